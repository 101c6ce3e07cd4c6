// Feeds arbitrary bytes to what the protocol viewer makes of a file it opened: the
// protocol reader (a full load, the password "pw" for an encrypted file), then the
// report's text form, the list of stored values, the single-value list's marks,
// overview and steps, and the graph of the whole measurement and of the window at
// the cursor. Every time and level of a loaded file reaches a formatter or a
// conversion here, so the sanitizers see whatever a file can make of them.
//
// Its seeds are those of fuzz_protocol_loader (the same reader in front).

#include "foundation/AntiAliasedGraphLayout.h"
#include "foundation/TDaten.h"
#include "foundation/TLeqGrafik.h"
#include "foundation/TextMeasurer.h"
#include "foundation/TextTable.h"
#include "protocol/SingleValueModel.h"
#include "protocol/TextProtocol.h"

#include "FuzzProtocol.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Fixed-width text: enough for the layout's arithmetic.
class FixedMeasurer : public ITextMeasurer {
public:
    int TextWidth(const QString& text, bool) const override { return int(text.size()) * 7; }
    int TextHeight(const QString&, bool) const override { return 12; }
    QSize WrappedSize(const QString& text, int width, bool) const override
    {
        const int perLine = width > 7 ? width / 7 : 1;
        return QSize(width, int(text.size() / perLine + 1) * 12);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TDaten d;
    if (!LoadFuzzProtocol(QStringLiteral("view.obm"), data, size, d))
        return 0;

    for (int language : {kLangGerman, kLangEnglish}) {
        SetCurrentLanguage(language);
        const TextProtocol text = MemoProtokoll(&d);
        if (!text.error.isEmpty())
            std::abort();
        QStringList list;
        DatenStringList(&d, list, true, true, true, true);
    }

    SingleValueModel model;
    model.Build(d, 640);
    const int rows = model.ValueCount();
    for (int start : {0, rows / 2, rows > 0 ? rows - 1 : 0}) {
        for (int step = int(ListStep::PreviousMark); step <= int(ListStep::ToEnd); ++step) {
            if (const std::optional<int> target = model.Target(ListStep(step), start, 30))
                model.ClampListStart(*target);
        }
        model.WheelTarget(start, -120);
        model.RowFromOverviewX(320, start);
    }
    model.RowForTime(d.run().GetStartTime());
    model.RowForTime(d.run().GetStopTime());

    TLeqGrafik graph;
    const FixedMeasurer measurer;
    graph.view().InitFontSettings(1.0, measurer);
    for (bool drawAll : {true, false}) {
        TLeqGrafik::OneDrawGuard guard(graph);
        AntiAliasedGraphOptions o;
        o.drawAll = drawAll;
        LayoutAntiAliasedGraph(graph, &d, o, QRectF(0, 0, 900, 500), measurer, 46000.5);
    }
    return 0;
}
