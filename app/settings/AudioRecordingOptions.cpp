/*
 * Keeps the audio-recording page's three bar times here, while the recording box itself lives in
 * the shared options model.
 */
#include "app/settings/AudioRecordingOptions.h"

#include "app/settings/OptionsModel.h"
#include "foundation/TextTable.h"

#include <algorithm>

namespace {

constexpr int kBarTextIds[OptionsIds::BarCount] = {883, 884, 885};
constexpr int kBarMin[OptionsIds::BarCount] = {1, 1, 10};
constexpr int kBarMax[OptionsIds::BarCount] = {10, 10, 120};

} // namespace

// Only the times are copied; the box stays in each object's own model.
AudioRecordingOptions& AudioRecordingOptions::operator=(const AudioRecordingOptions& other)
{
    bars_ = other.bars_;
    return *this;
}

void AudioRecordingOptions::SetRecPeak(bool on)
{
    m_.box(sRecPeak).SetSelected(on);
}

bool AudioRecordingOptions::GetRecPeak() const
{
    return m_.box(sRecPeak).GetIsSelected();
}

int AudioRecordingOptions::BarMin(Bar b)
{
    return kBarMin[b];
}

int AudioRecordingOptions::BarMax(Bar b)
{
    return kBarMax[b];
}

void AudioRecordingOptions::SetBarPosition(Bar b, int seconds)
{
    // Out-of-range times are pulled to the nearest end: 200 on the third bar gives 120, 5 gives
    // 10.
    bars_[size_t(b)] = std::clamp(seconds, kBarMin[b], kBarMax[b]);
}

QString AudioRecordingOptions::BarLabel(Bar b) const
{
    // A bar at 4 seconds reads "4s " followed by its text.
    return QString::number(bars_[size_t(b)]) + QStringLiteral("s ") + GetTextById(kBarTextIds[b]);
}
