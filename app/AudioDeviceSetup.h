#pragma once

#include "app/IAudioDeviceLayers.h"
#include "app/IAudioSetupDialog.h"
#include "engine/AudioSetupModel.h"

#include <QString>

struct Settings;

// What the audio set-up needs of the main window around its dialog.
class IAudioSetupHost {
public:
    virtual ~IAudioSetupHost() = default;
    virtual Settings& settings() = 0;
    virtual void LeaveFindPeak() = 0;
    virtual void StopAudioDevice() = 0;
    virtual void FreeInfoWindow() = 0;
    // The message form; returns its answer.
    virtual int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId) = 0;
    // A warning with a caption of its own (not from the text table).
    virtual void ShowWarning(const QString& caption, const QString& text) = 0;
    virtual void RedrawLevelMeterHeader() = 0;
    // Writes the audio set-up of settings() to the registry.
    virtual void SaveAudioSettings() = 0;
    // Takes the audio set-up of settings() and starts the input it names.
    virtual void StartAudioDevice() = 0;
};

// The main window's audio device set-up: stops the audio, lets the user choose in the
// dialog, takes the choice over (Cancel still takes the channel assignments), stores
// it and starts the audio again.
class AudioDeviceSetup {
public:
    AudioDeviceSetup(IAudioSetupHost& host, IAudioDeviceLayers& layers, IAudioSetupDialog& dialog);

    void Run();

    // The dialog's starting point from the stored set-up and back.
    static AudioSetupValues ValuesFromSettings(const Settings& s);
    static void TakeValues(const AudioSetupValues& v, Settings& s);

    // Fills the model from the stored set-up and the layers' device lists.
    void Fill(AudioSetupModel& model, AudioSetupValues& v);
    // The channel lists of a driver; they stay as they were when it cannot be opened.
    void RefillChannels(AudioSetupModel& model, int driver);
    // The endpoint lists anew; they stay as they were when the enumeration fails.
    void RescanEndpoints(AudioSetupModel& model, const QString& storedIn, const QString& storedOut);

private:
    void FillEndpoints(AudioSetupModel& model, const EndpointLists& lists, const QString& storedIn,
                       const QString& storedOut);

    IAudioSetupHost& host_;
    IAudioDeviceLayers& layers_;
    IAudioSetupDialog& dialog_;
};
