/*
 * Lets the audio set-up read and take its values into the program's settings, stop and restart the
 * engine's audio device, and reach the window parts. Writing to the registry store happens only in
 * SaveAudioSettings, and only when a store was given.
 */
#include "app/AppAudioSetupHost.h"

#include "app/AppServices.h"
#include "app/settings/AudioSettingsValues.h"
#include "engine/AudioServices.h"
#include "app/settings/Settings.h"
#include "app/settings/SettingsWriter.h"
#include "engine/EngineControl.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TextTable.h"

#include <QDebug>

AudioSetupValues AppAudioSetupHost::StoredAudioSetup()
{
    return AudioSetupValuesOf(services_.settings());
}

// The device names are written after the values, so they stand even if TakeAudioSetupValues
// touches those fields.
void AppAudioSetupHost::TakeAudioSetup(const AudioSetupValues& values, const QString& waveInName,
                                       const QString& waveOutName)
{
    Settings& s = services_.settings();
    TakeAudioSetupValues(values, s);
    s.waveInName = waveInName;
    s.waveOutName = waveOutName;
}

void AppAudioSetupHost::LeaveFindPeak()
{
    services_.engineServices().engine().spotSearch().StopFindPeak();
}

void AppAudioSetupHost::StopAudioDevice()
{
    services_.engineServices().audioDevice().StopAudioDevice();
}

void AppAudioSetupHost::FreeInfoWindow()
{
    emit services_.displays().freeInfoWindow();
}

int AppAudioSetupHost::ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId)
{
    return services_.frame().ShowMessage(text, headerId, leftId, centreId, rightId);
}

void AppAudioSetupHost::ShowWarning(const QString& caption, const QString& text)
{
    MessageRequest r;
    r.header = caption;
    r.text = text;
    r.right = GetTextById(1054);
    ShowTMessage(r);
}

void AppAudioSetupHost::RedrawLevelMeterHeader()
{
    emit services_.displays().repaintLevelMeter();
}

void AppAudioSetupHost::SaveAudioSettings()
{
    // A null store skips saving. A failed save only logs a warning, and the taken values stay in
    // the settings in memory.
    if (store_ && !::SaveAudioSettings(*store_, services_.settings()))
        qWarning() << "the audio set-up could not be stored";
}

// The settings are applied before the start, so the device opens with the set-up just taken.
// Without audio services nothing starts.
void AppAudioSetupHost::StartAudioDevice()
{
    AudioServices* audio = services_.engineServices().audio();
    if (!audio)
        return;
    ApplyAudioSettings(*audio, services_.settings());
    audio->StartAudioDevice();
}
