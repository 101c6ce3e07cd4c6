#pragma once

#include <QRect>
#include <QSize>

#include <array>

// Geometry of the main window's face, computed without a display. Every size is
// given for 96 pixels per inch and multiplied by the DPI factor (logical DPI / 96;
// Qt already scales by the device pixel ratio). Every rounding is half to even.

// The sizes every display painter derives from the DPI factor.
struct MainMetrics {
    double dpiFactor = 1.0;
    int marginUnit = 16; // round(16 x f): margin around and between areas
    int smallGap = 7;    // round(7 x f): gaps of the peak fields
    int halfMargin = 8;  // round(marginUnit / 2)
    int iconSize = 22;   // round(22 x f): icons of the top bar and the panels
    int soundBarHeight = 22;  // round(22 x f)
    int smallFontHeight = 12; // round(12 x f): character height of the small panels
};

MainMetrics ScaleToDpi(double dpiFactor);

// Width of the left display column: three quarters of the client width, but the
// right column never narrower than round(320 x f).
int LeftColumnWidth(int clientWidth, double dpiFactor);

// The top bar is only a thin strip while the menu bar is shown; without the menu it
// carries the three buttons.
int TopBarHeight(bool menuShown, double dpiFactor);

// Design heights at 96 pixels per inch.
constexpr int kDesignMitteHeight = 144;
constexpr int kDesignGraphPanelHeight = 190;
constexpr int kDesignSliderHeight = 36;
constexpr int kDesignIpInfoHeight = 36;
constexpr int kDesignStatusHeight = 19;
constexpr int kDesignRightMinWidth = 320;
constexpr double kLogoWidthUnits = 466.34;
constexpr double kLogoHeightUnits = 85.34;

// Every rectangle of the main window in client coordinates of the window (below the
// menu bar). The peak areas 4 to 7 are in the peak display's own coordinates.
struct MainLayoutGeometry {
    MainMetrics metrics;
    QSize client;
    QRect topBar;
    QRect leftColumn;
    QRect pbTop;
    QRect pbMitte;
    QRect soundBar;
    QRect graphPanel;
    QRect pbGrafik;
    QRect sliderPanel;
    QRect rightColumn;
    QRect pbVU;
    QRect peakDisplay;
    std::array<QRect, 4> peakArea{}; // display areas 4, 5, 6 and 7 (the span of 5 and 6)
    QRect pbInfoMessung;
    QRect pbLogo;
    QRect pbRunten;
    QRect pbMInfo;
    QRect pbIpInfo;
    QRect statusLine;
    QRect levelScale; // the level meter's scale rectangle, in pbVU's coordinates
    // Where a notice the program gives by itself stands: over the level graph and its
    // slider, the largest area of the window that shows no value, limit, maximum or
    // block row, so the operator never loses sight of one while a notice is open.
    QRect noticeCorner;
};

MainLayoutGeometry ComputeMainLayout(QSize client, double dpiFactor, bool menuShown);

// Display areas 4 to 7 of a peak display of the given client size.
std::array<QRect, 4> LayoutPeakAreas(QSize peakDisplay, const MainMetrics& m);

// The test-noise control inside the peak display during the loudest-spot search:
// F the lowest peak field, P the span of the two lower fields.
struct TestNoiseControl {
    QRect volRect;   // level wedge
    QRect tasteRect; // on/off switch
    QRect arrowRect; // the two level arrows
};
TestNoiseControl LayoutTestNoiseRects(const QRect& lowestField, const QRect& lowerSpan, double dpiFactor);

// The blink counter of the value-field painters: 0..5, restarting past 5. A
// flashing field shows its state colour while the counter is below 3.
int StepBlinkCounter(int counter);
bool BlinkShowsState(int counter);

class TStatusLine;
// Lays the test-noise control out when an audio output exists; without one it says
// so in status slot 2 (text 1139) and gives nothing.
bool LayoutTestNoiseControl(const QRect& lowestField, const QRect& lowerSpan, double dpiFactor, bool hasOutput,
    TStatusLine& status, TestNoiseControl& out);
