#pragma once

#include "engine/AudioSetupModel.h"

#include <QString>

// What the audio device set-up needs of the program around its dialog: the stored
// set-up, the steps that free the device, the operator's messages and the restart.
class IAudioSetupHost {
public:
    virtual ~IAudioSetupHost() = default;
    // The stored audio set-up the dialog starts from.
    virtual AudioSetupValues StoredAudioSetup() = 0;
    // Takes the chosen set-up into the stored one, with the names of the wave devices it names.
    virtual void TakeAudioSetup(const AudioSetupValues& values, const QString& waveInName, const QString& waveOutName) = 0;
    // The loudest-spot search ends before the device is released.
    virtual void LeaveFindPeak() = 0;
    // Stops the input device and its lost-device watch.
    virtual void StopAudioDevice() = 0;
    // Closes the notification window (it may offer this very dialog).
    virtual void FreeInfoWindow() = 0;
    // The message form; returns its answer.
    virtual int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) = 0;
    // A warning with a caption of its own (not from the text table).
    virtual void ShowWarning(const QString& caption, const QString& text) = 0;
    // The level meter's header shows the new channels.
    virtual void RedrawLevelMeterHeader() = 0;
    // Writes the stored audio set-up to the registry.
    virtual void SaveAudioSettings() = 0;
    // Takes the stored audio set-up and starts the input it names.
    virtual void StartAudioDevice() = 0;
};
