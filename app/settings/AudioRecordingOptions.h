#pragma once

#include "app/settings/OptionsIds.h"

#include <QString>

#include <array>

class OptionsModel;

// The options of the audio-recording page: recording on limit violations and
// its three times, each clamped to its track bar's range.
class AudioRecordingOptions : public OptionsIds {
public:
    explicit AudioRecordingOptions(OptionsModel& model) : m_(model) {}
    AudioRecordingOptions(const AudioRecordingOptions&) = delete;
    // Takes the other's values; stays a part of its own model.
    AudioRecordingOptions& operator=(const AudioRecordingOptions& other);

    void SetRecPeak(bool on);
    bool GetRecPeak() const;

    static int BarMin(Bar b);
    static int BarMax(Bar b);
    void SetBarPosition(Bar b, int seconds);
    int BarPosition(Bar b) const { return bars_[size_t(b)]; }
    // "<seconds>s " + the bar's text.
    QString BarLabel(Bar b) const;
    // The bars are enabled exactly while the recording box is on.
    bool BarsEnabled() const { return GetRecPeak(); }

private:
    OptionsModel& m_;
    std::array<int, BarCount> bars_{1, 4, 60};
};
