#pragma once

#include "engine/IAudioDeviceLayers.h"
#include "engine/IAudioSetupDialog.h"
#include "engine/IAudioSetupHost.h"
#include "engine/AudioSetupModel.h"

#include <QString>

// The program's audio device set-up: stops the audio, lets the user choose in the
// dialog, takes the choice over (Cancel still takes the channel assignments), stores
// it and starts the audio again.
class AudioDeviceSetup {
public:
    // dialog: null when nobody chooses; the set-up then runs as cancelled.
    AudioDeviceSetup(IAudioSetupHost& host, IAudioDeviceLayers& layers, IAudioSetupDialog* dialog);

    // Returns whether the dialog closed by its count-down (TakeAfter), nobody's hand in it.
    bool Run();
    // Nobody is expected to answer: the dialog takes the stored choice by itself after
    // seconds, counted down, unless someone takes a hand in it first.
    void TakeAfter(int seconds) { takeAfterSeconds_ = seconds; }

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
    IAudioSetupDialog* dialog_;
    int takeAfterSeconds_ = 0;
};
