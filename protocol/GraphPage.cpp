/*
 * Prepares a level graph for printing and places it on a page. Every print uses a 2-wide curve on
 * white. The curves are then drawn either in the printer colours or in black, told apart by dash
 * styles.
 */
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
    g.style().SetLabelColor(colors.grid);
    g.style().setLEQcolor(colors.leq);
    g.style().setPeakColor(colors.peak);
    g.style().setLEQKurzColor(colors.leqK);
    // Coloured curves are told apart by colour, so the dashes are reset to solid. This overrides
    // any dash left over from a black set-up.
    g.style().setLeqKurzDash(TDashStyle::Solid);
    g.style().setPeakDash(TDashStyle::Solid);
}

void SetUpPrintGraph(TLeqGrafik& g, bool coloured, const TPrintColors& colors)
{
    g.style().setWidth(kCurveWidth);
    g.style().SetBackgroundColor(kWhite);
    if (coloured) {
        SetPrintColors(g, colors);
        // Returning here skips the black scheme below.
        return;
    }
    g.style().SetLabelColor(kDarkGreyLabels);
    g.style().setLEQcolor(kBlack);
    g.style().setPeakColor(kBlack);
    g.style().setLEQKurzColor(kBlack);
    g.style().setLeqKurzDash(TDashStyle::Dash);
    g.style().setPeakDash(TDashStyle::Dot);
}

QRectF GraphPageBox(const QRectF& page)
{
    // For a 1000 × 1000 page at the origin this gives a box at (100, 120) of size 800 × 800,
    // leaving 8 % of the height free below it.
    return QRectF(page.x() + 0.1 * page.width(), page.y() + 0.12 * page.height(), 0.8 * page.width(),
                  0.8 * page.height());
}
