#include "protocol/ui/ReportAttachments.h"

#include "foundation/TLeqGrafik.h"
#include "foundation/ui/GraphRenderer.h"
#include "protocol/ReportJob.h"
#include "protocol/ReportPrinter.h"
#include "protocol/SingleValuePages.h"

#include <QPainter>

namespace {

// The graph's fixed sizes are for 96 dots per inch.
constexpr double kScreenDpi = 96.0;

} // namespace

void ReportAttachments::PrintSingleValues(ReportJob& job, const TDaten& data, const TPrintInfo& info, bool doNewPage)
{
    PrintProtokoll(job, data, info, doNewPage);
}

void ReportAttachments::PrintGraphPage(ReportJob& job, TDaten& data, const TPrintInfo& info, bool highSpeed,
                                       bool doNewPage)
{
    if (doNewPage)
        job.NextPage();
    job.NewPage(ReportJob::BoldFont(), ReportAlign::Center, false);
    QPainter* painter = job.canvas().Painter();
    if (!painter)
        throw ReportDrawError();

    TLeqGrafik graph;
    InitFontSettings(graph, 1.0);
    SetUpPrintGraph(graph, info.option, colors_);
    AntiAliasedGraphOptions o;
    o.drawAll = true;
    o.showLeq = info.leq;
    o.showLeqK = info.leqK;
    o.showPeak = info.peak;
    o.highSpeed = highSpeed;
    o.scale = job.canvas().DotsPerInch() / kScreenDpi;
    o.langId = job.language();

    // The graph is laid out landscape, as wide as the box is high, and turned by 270
    // degrees: its left edge lies along the bottom of the box.
    const QRectF box = GraphPageBox(job.fullR);
    painter->save();
    painter->translate(box.left(), box.bottom());
    painter->rotate(-90);
    const GraphDrawResult r = DrawDirect(graph, *painter, &data, o, QRectF(0, 0, box.height(), box.width()));
    painter->restore();
    if (!r.drawn && !r.error.isEmpty())
        throw ReportDrawError();
}
