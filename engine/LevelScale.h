#pragma once

#include <QRect>
#include <QString>

#include <array>

// The scale of the level meter: 27 segments per input from "CLIP" (-0.5 dB full
// scale) down to -80 dB full scale, index 0 at the top. What each segment shows is
// decided here; the meter painter only fills the rectangles with the colours.
constexpr int kLevelSegments = 27;

// Amplitude thresholds 10^(L/20) of the segments and their labels (odd indices
// have none).
const std::array<double, kLevelSegments>& LevelThresholds();
const std::array<QString, kLevelSegments>& LevelLabels();
// The dB full-scale value of segment i.
double LevelSegmentDb(int index);

// How one segment is filled.
enum class SegmentFill {
    Background, // the form colour
    Shade,      // the correction shading: text colour with alpha 0x32 over the form colour
    PeakRed,    // the held peak
    PeakYellow,
    PeakGreen,
    RmsRed,     // the RMS bar below the peak
    RmsYellow,
    RmsGreen,
};

struct LevelColumn {
    std::array<SegmentFill, kLevelSegments> rows{};
    // No peak segment at all: the last row gets a faint green mark (alpha 0x3C).
    bool faintBottomMark = false;
};

// One column of the meter for the held peak and the RMS amplitude of its input.
// shade is the amplitude of the correction shading (0 when the correction mode is
// off): a segment whose threshold is at or below it is shaded unless lit; the left
// column never shades its bottom row.
LevelColumn EvaluateLevelColumn(double peak, double rms, double shade, bool leftColumn);

// The 27 row rectangles of each column of the meter area: row pitch
// floor(height / 27), bar height 0.3 of the pitch; one column spans the width, two
// columns take 0 to 45 % and 55 to 100 % of it.
struct LevelMeterLayout {
    std::array<QRect, kLevelSegments> left;
    std::array<QRect, kLevelSegments> right; // empty rectangles with one column
    int rowPitch = 0;
};
LevelMeterLayout LayoutLevelMeter(const QRect& area, bool twoColumns);

// The clip notice of the meter: posts command 5 with 1 once per clip episode, that
// is when the left column's peak first exceeds the top threshold, and is ready
// again after a paint whose peak is at or below it.
class VuClipNotice {
public:
    // Returns whether the notice was posted by this call.
    bool Update(double leftPeak);
    bool clipping() const { return vuClip_; }

private:
    bool vuClip_ = false;
};
