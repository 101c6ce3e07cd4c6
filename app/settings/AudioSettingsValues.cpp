/*
 * Copies the stored audio set-up field by field between Settings and the device dialog's value
 * struct, whose members carry other names, and hands the stored set-up to the audio device.
 */
#include "app/settings/AudioSettingsValues.h"

#include "app/settings/Settings.h"
#include "engine/AudioServices.h"

AudioSetupValues AudioSetupValuesOf(const Settings& s)
{
    AudioSetupValues v;
    // Each renamed pair appears in both functions; a new field needs both directions or it is lost
    // on the way back.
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

void ApplyAudioSettings(AudioServices& audio, const Settings& s)
{
    // The input's name and the calibration volume travel beside the value struct, not inside it.
    audio.ApplySettings(AudioSetupValuesOf(s), s.waveInName, s.KalWasVol);
}
