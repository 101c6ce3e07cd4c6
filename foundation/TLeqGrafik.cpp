#include "foundation/TLeqGrafik.h"

#include "foundation/GraphClock.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TextMeasurer.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Window colours as TColor values are $BBGGRR; these are the defaults as #RRGGBB.
constexpr TWinColor kNavy = 0x000080;
constexpr TWinColor kLime = 0x00FF00;
constexpr TWinColor kGreen = 0x008000;
constexpr TWinColor kRed = 0xFF0000;
constexpr TWinColor kWhite = 0xFFFFFF;
constexpr TWinColor kYellow = 0xFFFF00;

constexpr int kMinTickPixels = 50;

int ClampToInt(double v)
{
    if (!(v > double(INT_MIN)))
        return INT_MIN;
    if (!(v < double(INT_MAX)))
        return INT_MAX;
    return int(v);
}

} // namespace

TLeqGrafik::TLeqGrafik()
{
    startIntern = NowCorrected();
    bClear = ToColor32(kNavy);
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
    pmaxLEQ = {ColorToArgb(120, kRed), 1.0, TDashStyle::Solid};
}

// ---------------------------------------------------------------- scales

double TLeqGrafik::CalcTimeStep(int intervalSeconds, double pixelsPerValue)
{
    if (intervalSeconds <= 0)
        return 60.0;
    const double perMinute = 60.0 / intervalSeconds;
    // Without a usable width no step would ever be wide enough.
    if (!(pixelsPerValue > 0.0) || !std::isfinite(pixelsPerValue))
        return perMinute;
    static constexpr double kMinutes[] = {1, 2, 5, 10, 15, 30, 60, 120, 240};
    for (double b : kMinutes) {
        const double step = b * perMinute;
        if (step * pixelsPerValue >= kMinTickPixels)
            return step;
    }
    double b = 480.0;
    // Stops long before b overflows: pixelsPerValue is at least the smallest double.
    while (b * perMinute * pixelsPerValue < kMinTickPixels && b < 1e300)
        b *= 2.0;
    return b * perMinute;
}

int TLeqGrafik::GetDbStep(int range)
{
    switch (range) {
    case 40:
    case 60:
        return 10;
    case 80:
    case 100:
        return 20;
    case 120:
    case 140:
        return 25;
    default:
        return 20;
    }
}

int TLeqGrafik::FontHeightFor(double factor)
{
    return int(RoundHalfEven(factor * 7 * -1.375));
}

void TLeqGrafik::InitFontSettings(double factor, const ITextMeasurer& m)
{
    fontFactor = factor;
    foHi = FontHeightFor(factor);
    const QString sample = QStringLiteral("140 dB");
    const int r = int(RoundHalfEven(factor));
    deltaT = r + m.TextHeight(sample, false);
    deltaL = r + m.TextWidth(sample, false);
}

// ---------------------------------------------------------------- colours

void TLeqGrafik::SetBackgroundColor(TColor32 c)
{
    cBack32 = c;
    bClear = ToColor32(ToWinColor(c));
}

void TLeqGrafik::SetLabelColor(TWinColor c)
{
    cLabel = c;
    bLabel = ToColor32(c);
    pGitter.color = ToColor32(c);
}

void TLeqGrafik::setLEQcolor(TWinColor c)
{
    cLEQ = c;
    pLEQ.color = bLEQ = ToColor32(c);
}

void TLeqGrafik::setLEQKurzColor(TWinColor c)
{
    cLEQK = c;
    pLEQKurz.color = bLeqKurz = ToColor32(c);
}

void TLeqGrafik::setPeakColor(TWinColor c)
{
    cPeak = c;
    pPeak.color = bPeak = ToColor32(c);
}

void TLeqGrafik::setLeqPColor(TWinColor c)
{
    cLEQP = c;
    pLEQP.color = bLEQP = ToColor32(c);
}

TWinColor TLeqGrafik::GetColorById(int id) const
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
        return cLabel;
    }
}

void TLeqGrafik::SetColorById(int id, TWinColor c)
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

void TLeqGrafik::setWidth(int px)
{
    TraceWidth = px;
    pLEQ.width = pLEQKurz.width = pPeak.width = px;
}

bool TLeqGrafik::setLeqKurzDash(TDashStyle style)
{
    if (pLEQKurz.dash == style)
        return false;
    pLEQKurz.dash = style;
    return true;
}

bool TLeqGrafik::setPeakDash(TDashStyle style)
{
    if (pPeak.dash == style)
        return false;
    pPeak.dash = style;
    return true;
}

// ---------------------------------------------------------------- cursor

bool TLeqGrafik::SetAntPos(int pos)
{
    if (antPos.exchange(pos) == pos)
        return false;
    useLeqBlock.store(false);
    return true;
}

void TLeqGrafik::AntEnd()
{
    antPos.store(kAntToEnd);
    useLeqBlock.store(false);
}

void TLeqGrafik::AntStart()
{
    antPos.store(kAntFollow);
    useLeqBlock.store(false);
}

void TLeqGrafik::AntPlus(int n)
{
    antPos.fetch_add(n);
}

void TLeqGrafik::AntMinus(int n)
{
    int cur = antPos.load();
    while (!antPos.compare_exchange_weak(cur, std::max(0, cur - n))) {
    }
}

void TLeqGrafik::SettleAntEnd(int pos)
{
    int expected = kAntToEnd;
    antPos.compare_exchange_strong(expected, pos);
}

// ---------------------------------------------------------------- view state

TLeqGrafik::ViewState TLeqGrafik::GetViewState() const
{
    std::lock_guard lock(csPos);
    return {startIntern, drawRange, blockIntern, intervalIntern, blockSizeIntern, xOffsetPoints, faktorIntern};
}

void TLeqGrafik::SetViewState(const ViewState& v)
{
    std::lock_guard lock(csPos);
    startIntern = v.startIntern;
    drawRange = v.drawRange;
    blockIntern = v.blockIntern;
    intervalIntern = v.intervalIntern;
    blockSizeIntern = v.blockSizeIntern;
    xOffsetPoints = v.xOffsetPoints;
    faktorIntern = v.faktorIntern;
}

void TLeqGrafik::SetLastDrawing(double lastX, int startId, double factor)
{
    lastXPos = lastX;
    lastStartId = startId;
    showFactor = factor;
}

TGraphStatus TLeqGrafik::GetGraphStatus() const
{
    return myGraphStatus;
}

double TLeqGrafik::GetLastXPos() const
{
    return std::max(lastXPos, double(deltaL));
}

TDateTime TLeqGrafik::gridStartUnlocked() const
{
    using namespace GraphClock;
    const qint64 t = SecondStart(ToMs(startIntern, NowCorrected()));
    const int s = Minute(t) * 60 + Second(t);
    if (s == 0 || intervalIntern <= 0)
        return FromMs(t);
    return FromMs(HourStart(t) + qint64(intervalIntern) * (s / intervalIntern) * kSecond);
}

TDateTime TLeqGrafik::GetGridStart() const
{
    std::lock_guard lock(csPos);
    return gridStartUnlocked();
}

TDateTime TLeqGrafik::GetTime(int x) const
{
    std::lock_guard lock(csPos);
    if (!(faktorIntern > 0.0))
        return 0.0;
    const qint64 a = RoundHalfEven(faktorIntern * (double(x) - xOffsetPoints));
    if (a < 0 || a > RoundHalfEven(drawRange * faktorIntern))
        return 0.0;
    const qint64 start = TDateTimeToMs(gridStartUnlocked());
    return GraphClock::FromMs(start + a * intervalIntern * GraphClock::kSecond);
}

int TLeqGrafik::GetXPos(TDateTime t) const
{
    std::lock_guard lock(csPos);
    const TDateTime g = gridStartUnlocked();
    if (!(t > g) || !GraphClock::IsValid(t))
        return -1;
    qint64 s = SecondsBetween(t, g);
    if (intervalIntern <= 0 || (blockIntern && drawRange > 0 && blockSizeIntern <= 0))
        return -1;
    s /= intervalIntern;
    if (faktorIntern > 0.0)
        return ClampToInt(double(RoundHalfEven(double(s) / faktorIntern)) + xOffsetPoints);
    return ClampToInt(double(s));
}
