/*
 * Computes value-field geometry and font heights as arithmetic on measured sizes. Fit scales the
 * reference height 50 by the tighter of a width ratio and a height ratio and enforces a minimum.
 * The layout functions split a client rectangle by margin units. FitPeakFonts alone has no
 * minimum.
 */
#include "app/display/ValueFieldLayout.h"

#include "foundation/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace {

// Ratio returns 0 for an empty sample, so a factor of 0 also lands on the minimum. For example, a
// factor of 0.6 gives 30.
int Fit(double factor, int minimum)
{
    if (!std::isfinite(factor))
        return minimum;
    return std::max(minimum, RoundToInt(kFitReferenceHeight * factor));
}

double Ratio(double space, int size)
{
    return size > 0 ? space / size : 0.0;
}

} // namespace

QString ValueSampleText(int decimals, QChar decimalSeparator)
{
    QString s = QStringLiteral("199");
    if (decimals > 0)
        s += decimalSeparator + QString(decimals, QLatin1Char('9'));
    return s;
}

std::pair<QRect, QRect> LayoutTopFields(const QRect& client, int marginUnit)
{
    // Two fields share the height minus 2.5 margins. For example, height 200 and margin 10 give
    // round(87.5) = 88, and the second field starts at 10+88+10 = 108. The top is the margin
    // itself, not client.top() plus it.
    const int h = std::max(0, RoundToInt((client.height() - 2.5 * marginUnit) * 0.5));
    const int left = client.left() + marginUnit;
    const int width = std::max(0, client.width() - 2 * marginUnit);
    const QRect a0(left, marginUnit, width, h);
    const QRect a1(left, marginUnit + h + marginUnit, width, h);
    return {a0, a1};
}

std::pair<QRect, QRect> LayoutMiddleFields(const QRect& client, int marginUnit, int halfMargin)
{
    // For example, width 300 and margin 10 give two fields 135 wide, the second ending one margin
    // from the right.
    const int a = std::max(0, RoundToInt((client.width() - 3 * marginUnit) * 0.5));
    const int top = client.top() + halfMargin;
    const int height = std::max(0, client.height() - 2 * halfMargin);
    const int right = client.left() + client.width();
    return {QRect(client.left() + marginUnit, top, a, height), QRect(right - marginUnit - a, top, a, height)};
}

int FitTopValueFont(QSize area, QSize sample)
{
    // For example, an area of 200x100 and a sample of 100x50 give ratios 1.9 and 1.6, so 1.6 x 50
    // = 80.
    return Fit(std::min(Ratio(area.width() * 0.95, sample.width()), Ratio(std::floor(area.height() * 0.8), sample.height())), 5);
}

int FitMiddleValueFont(QSize area, QSize sample)
{
    return Fit(std::min(Ratio(area.height() * 0.8, sample.height()), Ratio(area.width() * 0.95, sample.width())), 5);
}

int FitTopTitleFont(QSize topClient, QSize title)
{
    return Fit(std::min(Ratio(topClient.height() * 0.07, title.height()), Ratio(topClient.width() * 0.99, title.width())), 3);
}

int FitMiddleTitleFont(QSize middleClient, QSize title)
{
    return Fit(std::min(Ratio(middleClient.height() * 0.15, title.height()), Ratio(middleClient.width() * 0.4, title.width())), 3);
}

int FieldBaseline(const QRect& area, int textHeight, bool centred)
{
    const double k = centred ? 0.5 : 0.38;
    // The baseline is top + k x height + half the text height; 0.38 puts it above the middle.
    return RoundToInt(area.height() * k + area.top() + 0.5 * textHeight);
}

QRect TitleBox(const QRect& area, bool narrow, double dpiFactor, int textHeight)
{
    const int w = RoundToInt(area.width() * (narrow ? 0.85 : 0.95));
    const int x = area.left() + RoundToInt((area.width() - w) * 0.5);
    const int bottom = area.top() + area.height();
    // For example, dpi factor 1.5, text 20 and bottom 100 give 75.5, which rounds to 76.
    const int top = RoundToInt(bottom - 3 * dpiFactor - textHeight);
    return QRect(x, top, w, bottom - top);
}

PeakFonts FitPeakFonts(QSize area5, QSize sample)
{
    PeakFonts f;
    const double factor = std::min(Ratio(area5.height(), sample.height()), Ratio(area5.width() * 0.45, sample.width()));
    // A non-finite factor gives 0 here, not a minimum; the small font is 30 % of the big one.
    f.big = std::isfinite(factor) ? RoundToInt(kFitReferenceHeight * factor) : 0;
    f.small = RoundToInt(f.big * 0.3);
    return f;
}
