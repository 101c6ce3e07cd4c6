#pragma once

#include <QString>
#include <QtGlobal>

// What the audio input frame and the test noise need of the main window. Main thread
// only. AudioFrameProgram implements it; tests record the calls.
class IAudioFrameHost {
public:
    virtual ~IAudioFrameHost() = default;

    // Whether a reference microphone can be used with the current device.
    virtual bool IsSecondInputUsable() const = 0;

    // The device strip shows a new text (repaint it).
    virtual void SoundLabelChanged(const QString& label) = 0;
    virtual void SetBusyCursor(bool busy) = 0;
    // The device text of the default data object (the protocol's sound card).
    virtual void SetDefaultSoundCard(const QString& text) = 0;

    // After a start while no measurement runs: the level meter's and the calculation
    // thread's resets (each only where that thread exists; the calculation with the
    // network-time offset).
    virtual void ResetLevelMeter() = 0;
    virtual void ResetCalculation() = 0;
    virtual void RefreshVuLayout() = 0;

    // Ends the running measurement at once (forced stop), or the start that holds
    // the input as a start on a dead input ends.
    virtual void StopMeasurementForLostDevice() = 0;
    virtual void RunAudioDeviceDialog() = 0;
    virtual void CloseMainWindow() = 0;

    // Capture-volume change.
    virtual bool DefaultDataHasCalibration() const = 0;
    virtual void SetStatusID(int status) = 0;
    // Logs a time-stamped event with an icon, also while no measurement runs.
    virtual void SpecialEvent(const QString& text) = 0;
    virtual void InvalidateLocationVolume() = 0;
    // Tells the correction wizard, when it is open, that the volume changed.
    virtual void NotifyCorrectionWizardVolumeChanged() = 0;
    virtual void ClearDefaultCalibration() = 0;
    // The capture volume recorded with the running measurement and at the last
    // calibration, tenths of a dB.
    virtual double MeasurementInputLevel() const = 0;
    virtual qint32 CalibrationInputVolume() const = 0;

    // statusMessung (0 idle, 1 spot search, 4 spot search with noise, ...).
    virtual int StatusMessung() const = 0;
    virtual void SetStatusMessung(int status) = 0;
};
