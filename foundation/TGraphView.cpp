/*
 * Turns a DPI factor into the graph font's height and margins, and maps between screen x positions
 * and times using the view state the last screen drawing stored. The view state is copied in and
 * out under csPos. gridStartUnlocked expects that lock to be held already, so GetGridStart,
 * GetTime and GetXPos each take it once and then call it. The font settings, graph status and
 * last-drawing values are plain fields read and written without the lock.
 */
#include "foundation/TGraphView.h"

#include "foundation/GraphClock.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TextMeasurer.h"

#include <algorithm>
#include <climits>

namespace {

// Saturates to the int range. The negated tests also send NaN to INT_MIN, because NaN fails v >
// INT_MIN; 3e9 gives INT_MAX.
int ClampToInt(double v)
{
    if (!(v > double(INT_MIN)))
        return INT_MIN;
    if (!(v < double(INT_MAX)))
        return INT_MAX;
    return int(v);
}

} // namespace

TGraphView::TGraphView()
{
    v_.startIntern = NowCorrected();
}

// ---------------------------------------------------------------- font and margins

int TGraphView::FontHeightFor(double factor)
{
    // Factor 1 gives -9.625, rounded to -10, the field's default; factor 2 gives -19.25, rounded
    // to -19.
    return int(RoundHalfEven(factor * 7 * -1.375));
}

void TGraphView::InitFontSettings(double factor, const ITextMeasurer& m)
{
    fontFactor = factor;
    foHi = FontHeightFor(factor);
    const QString sample = QStringLiteral("140 dB");
    // Both margins add the rounded factor; factor 1.5 adds 2 and factor 2.5 also adds 2, because
    // halves round to even.
    const int r = int(RoundHalfEven(factor));
    deltaT = r + m.TextHeight(sample, false);
    deltaL = r + m.TextWidth(sample, false);
}

// ---------------------------------------------------------------- view state

TGraphView::ViewState TGraphView::GetViewState() const
{
    std::lock_guard lock(csPos);
    return v_;
}

void TGraphView::SetViewState(const ViewState& v)
{
    std::lock_guard lock(csPos);
    v_ = v;
}

void TGraphView::SetLastDrawing(double lastX, int startId, double factor)
{
    lastXPos = lastX;
    lastStartId = startId;
    showFactor = factor;
}

TGraphStatus TGraphView::GetGraphStatus() const
{
    return myGraphStatus;
}

double TGraphView::GetLastXPos() const
{
    // Before any drawing lastXPos is -1, so the left margin is answered instead and the position
    // is never left of the plot.
    return std::max(lastXPos, double(deltaL));
}

TDateTime TGraphView::gridStartUnlocked() const
{
    using namespace GraphClock;
    const qint64 t = SecondStart(ToMs(v_.startIntern, NowCorrected()));
    // The start is cut to its second and then snapped down to the interval grid of its hour. With
    // interval 60 and a start at 10:07:25, s is 445, 445 / 60 is 7, and the grid start is
    // 10:07:00.
    const int s = Minute(t) * 60 + Second(t);
    if (s == 0 || v_.intervalIntern <= 0)
        return FromMs(t);
    return FromMs(HourStart(t) + qint64(v_.intervalIntern) * (s / v_.intervalIntern) * kSecond);
}

TDateTime TGraphView::GetGridStart() const
{
    std::lock_guard lock(csPos);
    return gridStartUnlocked();
}

TDateTime TGraphView::GetTime(int x) const
{
    std::lock_guard lock(csPos);
    if (!(v_.faktorIntern > 0.0))
        return 0.0;
    // a is the value index under x. With factor 2, offset 50 and x 60, a is 20; a drawRange of 100
    // allows up to 200, and the answer is the grid start plus 20 intervals.
    const qint64 a = RoundHalfEven(v_.faktorIntern * (double(x) - v_.xOffsetPoints));
    if (a < 0 || a > RoundHalfEven(v_.drawRange * v_.faktorIntern))
        return 0.0;
    const qint64 start = TDateTimeToMs(gridStartUnlocked());
    return GraphClock::FromMs(start + a * v_.intervalIntern * GraphClock::kSecond);
}

int TGraphView::GetXPos(TDateTime t) const
{
    std::lock_guard lock(csPos);
    const TDateTime g = gridStartUnlocked();
    if (!(t > g) || !GraphClock::IsValid(t))
        return -1;
    qint64 s = SecondsBetween(t, g);
    if (v_.intervalIntern <= 0 || (v_.blockIntern && v_.drawRange > 0 && v_.blockSizeIntern <= 0))
        return -1;
    s /= v_.intervalIntern;
    // This is the inverse of GetTime: 600 s at interval 60 is 10 values, and with factor 2 that is
    // 5, plus offset 50, giving 55.
    if (v_.faktorIntern > 0.0)
        return ClampToInt(double(RoundHalfEven(double(s) / v_.faktorIntern)) + v_.xOffsetPoints);
    return ClampToInt(double(s));
}
