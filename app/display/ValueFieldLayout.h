#pragma once

#include <QChar>
#include <QRect>
#include <QSize>
#include <QString>

#include <utility>

// Geometry and font fitting of the value fields and the peak display. Font heights
// are pixel heights of the program font (positive here; the painters take them as
// they are). Text sizes come measured at the reference height 50 from the caller,
// so everything here runs without fonts. Every rounding is half to even.

constexpr int kFitReferenceHeight = 50;

// The widest value a field may show: "199" with the decimals as nines.
QString ValueSampleText(int decimals, QChar decimalSeparator);

// Areas 0 and 1, one above the other in the top value area.
std::pair<QRect, QRect> LayoutTopFields(const QRect& client, int marginUnit);
// Areas 2 and 3, side by side in the middle value area.
std::pair<QRect, QRect> LayoutMiddleFields(const QRect& client, int marginUnit, int halfMargin);

// Value fonts from the sample text's size at the reference height; never below 5.
int FitTopValueFont(QSize area, QSize sample);
int FitMiddleValueFont(QSize area, QSize sample);
// Title fonts from the wider of the two titles; never below 3.
int FitTopTitleFont(QSize topClient, QSize title);
int FitMiddleTitleFont(QSize middleClient, QSize title);

// Baseline of a value text: a little above the middle of the area (or in the middle
// when centred), for the text height of the font.
int FieldBaseline(const QRect& area, int textHeight, bool centred);

// The title box of a field: 85 % of the area's width with the progress bar, 95 %
// otherwise, centred, its bottom on the area's bottom and its text block ending
// 3 x DPI factor above it.
QRect TitleBox(const QRect& area, bool narrow, double dpiFactor, int textHeight);

// The big peak font (the three peak values) and the small one (test-noise caption).
struct PeakFonts {
    int big = 0;
    int small = 0;
};
PeakFonts FitPeakFonts(QSize area5, QSize sample);
