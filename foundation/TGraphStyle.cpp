/*
 * Keeps the graph's pens and brushes in step with the chosen window colours. Each colour setter
 * stores the window colour for GetColorById and writes its 32-bit form into the matching pen and
 * brush. SetColorById routes an id to those setters, while setWidth and the dash setters change
 * only the shape of a pen.
 */
#include "foundation/TGraphStyle.h"

namespace {

// Window colours as TColor values are $BBGGRR; these are the defaults as #RRGGBB.
constexpr TWinColor kNavy = 0x000080;
constexpr TWinColor kLime = 0x00FF00;
constexpr TWinColor kGreen = 0x008000;
constexpr TWinColor kRed = 0xFF0000;
constexpr TWinColor kWhite = 0xFFFFFF;
constexpr TWinColor kYellow = 0xFFFF00;

} // namespace

TGraphStyle::TGraphStyle()
{
    bClear = ToColor32(kNavy);
    // Each curve's pen and brush start in the same colour, and the setters below keep them equal.
    pLEQ = {ToColor32(kLime), 1.0, TDashStyle::Solid};
    bLEQ = ToColor32(kLime);
    pLEQP = {ToColor32(kGreen), 1.0, TDashStyle::Solid};
    bLEQP = ToColor32(kGreen);
    pLEQKurz = {ToColor32(kRed), 1.0, TDashStyle::Solid};
    bLeqKurz = ToColor32(kRed);
    pPeak = {ToColor32(kWhite), 1.0, TDashStyle::Solid};
    bPeak = ToColor32(kWhite);
    bLabel = ToColor32(kYellow);
    pGitter = {ToColor32(kLime), 1.0, TDashStyle::Dot};
    // The limit twice as wide as the grid: it stands out from it.
    pmaxLEQ = {ColorToArgb(120, kRed), 2.0, TDashStyle::Solid};
}

void TGraphStyle::SetBackgroundColor(TColor32 c)
{
    cBack32 = c;
    bClear = ToColor32(ToWinColor(c));
}

void TGraphStyle::SetLabelColor(TWinColor c)
{
    cLabel = c;
    bLabel = ToColor32(c);
    // The grid pen follows the label colour, so after the first SetLabelColor it no longer keeps
    // its lime default.
    pGitter.color = ToColor32(c);
}

void TGraphStyle::setLEQcolor(TWinColor c)
{
    cLEQ = c;
    pLEQ.color = bLEQ = ToColor32(c);
}

void TGraphStyle::setLEQKurzColor(TWinColor c)
{
    cLEQK = c;
    pLEQKurz.color = bLeqKurz = ToColor32(c);
}

void TGraphStyle::setPeakColor(TWinColor c)
{
    cPeak = c;
    pPeak.color = bPeak = ToColor32(c);
}

void TGraphStyle::setLeqPColor(TWinColor c)
{
    cLEQP = c;
    pLEQP.color = bLEQP = ToColor32(c);
}

TWinColor TGraphStyle::GetColorById(int id) const
{
    switch (id) {
    case kColorPeak:
        return cPeak;
    case kColorLeqK:
        return cLEQK;
    case kColorLeq:
        return cLEQ;
    case kColorLeqP:
        return cLEQP;
    default:
        // kColorLabel and every unknown id read the label colour, whereas SetColorById ignores
        // unknown ids.
        return cLabel;
    }
}

void TGraphStyle::SetColorById(int id, TWinColor c)
{
    switch (id) {
    case kColorPeak:
        setPeakColor(c);
        break;
    case kColorLeqK:
        setLEQKurzColor(c);
        break;
    case kColorLeq:
        setLEQcolor(c);
        break;
    case kColorLeqP:
        setLeqPColor(c);
        break;
    case kColorLabel:
        SetLabelColor(c);
        break;
    default:
        break;
    }
}

void TGraphStyle::setWidth(int px)
{
    TraceWidth = px;
    // Only pLEQ, pLEQKurz and pPeak get the width; pLEQP, the grid pen and the limit pen keep
    // theirs.
    pLEQ.width = pLEQKurz.width = pPeak.width = px;
}

bool TGraphStyle::setLeqKurzDash(TDashStyle style)
{
    // Returns false without change when the dash is already set, so the result tells whether
    // anything changed.
    if (pLEQKurz.dash == style)
        return false;
    pLEQKurz.dash = style;
    return true;
}

bool TGraphStyle::setPeakDash(TDashStyle style)
{
    if (pPeak.dash == style)
        return false;
    pPeak.dash = style;
    return true;
}
