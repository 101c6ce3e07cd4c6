#include "app/AppAudioSetupHost.h"

#include "app/AppServices.h"
#include "app/AudioServices.h"
#include "app/Settings.h"
#include "app/SettingsWriter.h"
#include "engine/EngineControl.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TextTable.h"

#include <QDebug>

AudioSetupValues AudioSetupValuesOf(const Settings& s)
{
    AudioSetupValues v;
    v.ioMode = s.IOMode;
    v.inputAssign = s.inputAssign;
    v.kanal = s.kanal;
    v.wasKanal = s.wasKanal;
    v.waveID = s.waveID;
    v.waveOutID = s.waveOutID;
    v.highRes = s.highRes;
    v.soundExt = s.soundExt;
    v.asioDeviceName = s.ASIODeviceName;
    v.asioGuid = s.asioGuid;
    v.asioInputId = s.ASIOInputID;
    v.asioInputIdV = s.ASIOInputIDV;
    v.asioOutputId = s.ASIOOutputID;
    v.asio96 = s.asio96;
    v.cbm1 = s.cbm1;
    v.arar = s.arar;
    v.amb = s.amb;
    v.wasIn = s.wasIn;
    v.wasOut = s.wasOut;
    return v;
}

void TakeAudioSetupValues(const AudioSetupValues& v, Settings& s)
{
    s.IOMode = v.ioMode;
    s.kanal = v.kanal;
    s.wasKanal = v.wasKanal;
    s.waveID = v.waveID;
    s.waveOutID = v.waveOutID;
    s.highRes = v.highRes;
    s.soundExt = v.soundExt;
    s.ASIODeviceName = v.asioDeviceName;
    s.asioGuid = v.asioGuid;
    s.ASIOInputID = v.asioInputId;
    s.ASIOInputIDV = v.asioInputIdV;
    s.ASIOOutputID = v.asioOutputId;
    s.asio96 = v.asio96;
    s.cbm1 = v.cbm1;
    s.arar = v.arar;
    s.amb = v.amb;
    s.wasIn = v.wasIn;
    s.wasOut = v.wasOut;
}

AudioSetupValues AppAudioSetupHost::StoredAudioSetup()
{
    return AudioSetupValuesOf(services_.settings());
}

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
    services_.engine().StopFindPeak();
}

void AppAudioSetupHost::StopAudioDevice()
{
    services_.StopAudioDevice();
}

void AppAudioSetupHost::FreeInfoWindow()
{
    services_.FreeInfoWindow();
}

int AppAudioSetupHost::ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId)
{
    return services_.ShowMessage(text, headerId, leftId, centreId, rightId);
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
    services_.RepaintLevelMeter();
}

void AppAudioSetupHost::SaveAudioSettings()
{
    if (store_ && !::SaveAudioSettings(*store_, services_.settings()))
        qWarning() << "the audio set-up could not be stored";
}

void AppAudioSetupHost::StartAudioDevice()
{
    AudioServices* audio = services_.audio();
    if (!audio)
        return;
    audio->ApplySettings(services_.settings());
    audio->frame().StartAudioDevice(false);
    audio->StartWatch();
}
