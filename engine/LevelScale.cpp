/*
 * Turns the meter's dB scale into amplitude thresholds and labels, decides for each segment
 * whether it shows the held peak, the RMS bar, the correction shading or the background, lays out
 * the row rectangles, and posts a notice once when the left peak clips. Thresholds and labels are
 * built on the first call and shared afterwards.
 */
#include "engine/LevelScale.h"

#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"

#include <cmath>

namespace {

constexpr double kLevelDb[kLevelSegments] = {-0.5, -3,  -6,  -8,  -10,   -12, -14, -16,   -18, -20, -22, -24, -26, -28,
                                              -30,  -32.5, -35, -37.5, -40, -45, -50, -55, -60, -65, -70, -75, -80};

} // namespace

const std::array<double, kLevelSegments>& LevelThresholds()
{
    // 10^(dB/20): -6 dB gives about 0.501, -0.5 dB about 0.944.
    static const std::array<double, kLevelSegments> thresholds = [] {
        std::array<double, kLevelSegments> t{};
        for (int i = 0; i < kLevelSegments; ++i)
            t[i] = std::pow(10.0, kLevelDb[i] / 20.0);
        return t;
    }();
    return thresholds;
}

double LevelSegmentDb(int index)
{
    return index >= 0 && index < kLevelSegments ? kLevelDb[index] : 0.0;
}

const std::array<QString, kLevelSegments>& LevelLabels()
{
    static const std::array<QString, kLevelSegments> labels = [] {
        std::array<QString, kLevelSegments> l;
        l[0] = QStringLiteral("CLIP");
        // Only even indices get a label, truncated to int: index 2 reads "-6", index 15 (-32.5)
        // stays empty.
        for (int i = 2; i < kLevelSegments; i += 2)
            l[i] = QString::number(static_cast<int>(kLevelDb[i]));
        return l;
    }();
    return labels;
}

LevelColumn EvaluateLevelColumn(double peak, double rms, double shade, bool leftColumn)
{
    const auto& t = LevelThresholds();
    LevelColumn col;
    bool peakDrawn = false;
    for (int i = 0; i < kLevelSegments; ++i) {
        SegmentFill fill = SegmentFill::Background;
        if (shade >= t[i] && (!leftColumn || i < kLevelSegments - 1))
            fill = SegmentFill::Shade;
        // The first segment from the top whose threshold is below the peak shows the peak,
        // coloured by index (0 red, 1 to 5 yellow, else green); only segments beneath it whose
        // threshold is below rms show the RMS colour. A lit segment replaces the shading.
        if (!peakDrawn) {
            if (t[i] < peak) {
                fill = i == 0 ? SegmentFill::PeakRed : i <= 5 ? SegmentFill::PeakYellow : SegmentFill::PeakGreen;
                peakDrawn = true;
            }
        } else if (t[i] < rms) {
            fill = i == 0 ? SegmentFill::RmsRed : i <= 3 ? SegmentFill::RmsYellow : SegmentFill::RmsGreen;
        }
        col.rows[i] = fill;
    }
    // Set when the peak is at or below every threshold, so no peak segment was found.
    col.faintBottomMark = !peakDrawn;
    return col;
}

LevelMeterLayout LayoutLevelMeter(const QRect& area, bool twoColumns)
{
    LevelMeterLayout layout;
    // Integer division: a height of 270 gives pitch 10 and bar 3; leftover pixels stay below the
    // last row.
    const int pitch = area.height() / kLevelSegments;
    const int bar = static_cast<int>(std::nearbyint(pitch * 0.3));
    layout.rowPitch = pitch;
    const int width = area.width();
    int leftWidth = width;
    int rightX = 0, rightWidth = 0;
    if (twoColumns) {
        leftWidth = static_cast<int>(std::nearbyint(width * 0.45));
        rightX = area.left() + static_cast<int>(std::nearbyint(width * 0.55));
        rightWidth = area.left() + width - rightX;
    }
    for (int i = 0; i < kLevelSegments; ++i) {
        const int top = area.top() + pitch * i;
        layout.left[i] = QRect(area.left(), top, leftWidth, bar);
        if (twoColumns)
            layout.right[i] = QRect(rightX, top, rightWidth, bar);
    }
    return layout;
}

bool VuClipNotice::Update(double leftPeak)
{
    // Strictly above the -0.5 dB threshold; repeated calls while clipping return false and post
    // nothing.
    if (leftPeak > LevelThresholds()[0]) {
        if (vuClip_)
            return false;
        vuClip_ = true;
        PostMainCommand(MainCmd::BringToFrontIfAllowed, 1);
        return true;
    }
    vuClip_ = false;
    return false;
}
