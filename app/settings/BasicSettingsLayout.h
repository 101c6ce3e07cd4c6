#pragma once

#include "app/settings/BasicSettingsModel.h"

#include <QRect>
#include <QSize>

#include <array>

// Geometry of the basic-settings dialog at a scale (logical DPI / 96), from the
// sizes the widgets measure. Two columns of equal boxes: microphones and level
// meter on the left, password and precision on the right, calibration and
// verification below, the two buttons at the bottom.
struct BasicSettingsGeometry {
    int v = 7;  // small gap, round(7 x scale)
    int m = 16; // margin, round(16 x scale)
    QSize client;
    std::array<QRect, BasicSettingsModel::BoxCount> boxes;
    QRect headerMic;       // "Mic Configuration"
    QRect headerVu;        // "Assignment of the VU Meter"
    QRect headerPassword;
    QRect headerPrecision;
    QRect headerKal;       // "Calibration"
    QRect headerOff;       // "Verification"
    QRect kalIntervalLabel;
    QRect offIntervalLabel;
    QRect kalSpin;
    QRect offSpin;
    QRect kalDays;
    QRect offDays;
    QRect cancel;
    QRect ok;
};

struct BasicSettingsLayoutInput {
    int headerHeight = 15;  // a bold header line
    QSize kalIntervalLabel; // the interval labels' text sizes (bold)
    QSize offIntervalLabel;
    QSize daysLabel;        // "Days"
    QSize spin;             // a spin field
    QSize button;           // a standard painted button
};

class BasicSettingsLayout {
public:
    // A check box of either column: round(320 x scale) by round(25 x scale).
    static QSize BoxSize(double scale);
    static BasicSettingsGeometry Layout(double scale, const BasicSettingsLayoutInput& in);
};
