#include "protocol/GraphPage.h"

#include "foundation/TLeqGrafik.h"

namespace {

constexpr TWinColor kBlack = 0x000000;
constexpr TWinColor kDarkGreyLabels = 0x222222;
constexpr TColor32 kWhite = 0x00FFFFFF;
constexpr int kCurveWidth = 2;

} // namespace

void SetPrintColors(TLeqGrafik& g, const TPrintColors& colors)
{
    g.SetLabelColor(colors.grid);
    g.setLEQcolor(colors.leq);
    g.setPeakColor(colors.peak);
    g.setLEQKurzColor(colors.leqK);
    g.setLeqKurzDash(TDashStyle::Solid);
    g.setPeakDash(TDashStyle::Solid);
}

void SetUpPrintGraph(TLeqGrafik& g, bool coloured, const TPrintColors& colors)
{
    g.setWidth(kCurveWidth);
    g.SetBackgroundColor(kWhite);
    if (coloured) {
        SetPrintColors(g, colors);
        return;
    }
    g.SetLabelColor(kDarkGreyLabels);
    g.setLEQcolor(kBlack);
    g.setPeakColor(kBlack);
    g.setLEQKurzColor(kBlack);
    g.setLeqKurzDash(TDashStyle::Dash);
    g.setPeakDash(TDashStyle::Dot);
}

QRectF GraphPageBox(const QRectF& page)
{
    return QRectF(page.x() + 0.1 * page.width(), page.y() + 0.12 * page.height(), 0.8 * page.width(),
                  0.8 * page.height());
}
