#pragma once

#include "calibration/CalibrationWizardModel.h"

#include <functional>
#include <optional>

class EngineControl;

// The calibration wizard's view of the live input: the engine's peak, slow RMS and
// short-Leq energy of each input and the breaks it found, the level meter's count of
// clipped samples, and the capture volume of the PulseAudio input (none on the other
// audio paths).
class CalibrationLevels : public ICalibrationLevelSource {
public:
    // captureVolume: the PulseAudio input's capture volume as it is now; nothing on
    // the other audio paths and while there is no audio path.
    CalibrationLevels(const EngineControl& engine, std::function<std::optional<qint32>()> captureVolume)
        : engine_(engine)
        , captureVolume_(std::move(captureVolume))
    {
    }

    double GetCPeak() const override;
    double GetCPeakV() const override;
    double GetRMSSlow(int input) const override;
    double GetLEQCal(int input) const override;
    qint32 CaptureVolume() const override;
    quint64 ClippedSamples(int input) const override;
    quint32 InputBreaks(int input) const override;
    bool InputSilent(int input) const override;

private:
    const EngineControl& engine_;
    std::function<std::optional<qint32>()> captureVolume_;
};

struct TOBPreset;
// The highest limit of a regulation's three measurement definitions (dB).
double HighestLimit(const TOBPreset& regulation);
