#pragma once

#include <QString>

// What the audio device needs of the program beyond the engine: the measurement
// status, the window parts that show the device, the default data's device text and
// calibration, and what a changed capture volume invalidates. Main thread only.
class IAudioServicesHost {
public:
    virtual ~IAudioServicesHost() = default;
    // The measurement status integer (0 idle, 1 spot search, 4 spot search with noise, ...).
    virtual int StatusMessung() const = 0;
    // Sets the measurement status integer.
    virtual void SetStatusMessung(int status) = 0;
    // The info panel repaints (it shows the sound label).
    virtual void RepaintInfoPanel() = 0;
    // The busy cursor while the device opens or closes.
    virtual void SetBusyCursor(bool busy) = 0;
    // The main window closes (the operator's answer to a device that cannot be used).
    virtual void CloseMainWindow() = 0;
    // The level meter lays its bars out anew for the input channels.
    virtual void LevelMeterLayout() = 0;
    // The default data's device text.
    virtual void SetDefaultSoundCard(const QString& text) = 0;
    // The default data holds a valid calibration.
    virtual bool DefaultDataHasCalibration() const = 0;
    // Clears the default data's calibration.
    virtual void ClearDefaultCalibration() = 0;
    // The measured locations no longer match the capture volume.
    virtual void InvalidateLocationVolume() = 0;
    // An open correction wizard learns that the capture volume changed (it cancels).
    virtual void NotifyCorrectionWizardVolumeChanged() = 0;
};
