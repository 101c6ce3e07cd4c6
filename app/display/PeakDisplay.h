#pragma once

#include "app/display/DisplayContext.h"
#include "foundation/TColorScheme.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QString>

#include <vector>

// The peak display without its widget: the current peak (area 4), the highest peak
// of the running interval (area 5) and of the measurement (area 6), coloured by the
// peak limit and warning level; during the loudest-spot search areas 5 and 6 give
// way to the test-noise controls.

// 32-bit colour of a peak level: neutral below 1 dB, green, yellow above the
// effective warning level, red above the effective limit.
TColor32 GetPeakColor32(double level, const DisplayContext& ctx);
// The window colour of the same, without the neutral step.
TWinColor GetPeakColor(double level, const DisplayContext& ctx);

struct PeakAreaPaint {
    bool draw = false;   // false: the area stays as cleared
    QString text;
    double level = 0.0;
    QString caption;
    TColor32 frameFill = 0;
    TWinColor textColour = 0;
    bool operator==(const PeakAreaPaint&) const = default;
};

struct PeakDisplayPlan {
    PeakAreaPaint current;  // area 4
    PeakAreaPaint interval; // area 5
    PeakAreaPaint measurement; // area 6
    bool noiseControls = false; // areas 5 and 6 show the test-noise controls
    bool operator==(const PeakDisplayPlan&) const = default;
};

// Frame fill and text colour of a peak area for the colour layout.
void SetPeakAreaColours(PeakAreaPaint& area, const DisplayContext& ctx);

// Keeps the last current peak so that a paint without a new peak shows the previous one.
class TPeakDisplay {
public:
    // area4LaidOut: area 4 has a size (its right and bottom above 0).
    PeakDisplayPlan Plan(const DisplayContext& ctx, bool area4LaidOut);
    double oldPeak() const { return oldPeak_; }

private:
    double oldPeak_ = 0.0;
};

// A left click on the peak display outside the loudest-spot search while measuring:
// 0 on area 5 (balloon with the block's highest peak), 1 on area 6 (the
// measurement's), -1 nothing. Edges belong to the areas.
int PeakClickBalloon(QPoint pos, const QRect& area5, const QRect& area6, bool running);

// The level arrow under the mouse: 1 the down arrow (the square at the left end of
// arrowRect), 2 the up arrow (the rest), 0 none.
int HoveredLevelArrow(QPoint pos, const QRect& arrowRect);

// The test-noise level wedge and its arrows for an output level in dB (-80 to 0).
struct NoiseWedge {
    std::vector<QPointF> outline;     // right-bottom, left-bottom, right-top of volRect
    bool filled = false;   // level above -80 dB
    std::vector<QPointF> fill;       // the wedge filled up to the level
    bool downArrow = false; // the level can go down
    bool upArrow = false;   // the level can go up
    QRect downSquare;
    QRect upSquare;
};
NoiseWedge ComputeNoiseWedge(const QRect& volRect, const QRect& arrowRect, double outLevelDb);

// Sample text for the big peak font: "199" with the decimals as nines after a full stop.
QString PeakSampleText(int decimals);
