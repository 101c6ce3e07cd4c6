/*
 * Routes the audio side's IAudioFrameHost calls to the engine, device, measurement and event-line
 * interfaces in Hooks, to the default data's sound-card text and calibration, and to
 * AudioDeviceSignals emissions. The only value it holds itself is the newest calibration's capture
 * volume, and both volume queries answer from that one field.
 */
#include "engine/AudioFrameProgram.h"

#include "engine/AudioDeviceSignals.h"
#include "engine/IEngineProgram.h"
#include "foundation/TDaten.h"

#include "engine/IAudioDevice.h"
#include "engine/IAudioPathProgram.h"
#include "engine/IAudioServicesHost.h"
#include "engine/IEngineRun.h"
#include "engine/IEventLine.h"
#include "engine/IMeasurementRun.h"
#include "engine/TWasAudio.h"

// The volume starts as kVolumeNone and keeps it until SetCalibrationInputVolume stores a
// calibration's value.
AudioFrameProgram::AudioFrameProgram(Hooks hooks)
    : hooks_(hooks)
    , kalWasVol_(kVolumeNone)
{
}

bool AudioFrameProgram::IsSecondInputUsable() const
{
    return hooks_.audioDevice.IsSecondInputUsable();
}

void AudioFrameProgram::SetBusyCursor(bool busy)
{
    emit hooks_.deviceSignals.setBusyCursor(busy);
}

void AudioFrameProgram::ResetCalculation()
{
    hooks_.engineRun.ResetEngineCalculation();
}

void AudioFrameProgram::CloseMainWindow()
{
    emit hooks_.deviceSignals.closeMainWindow();
}

void AudioFrameProgram::SetStatusID(int status)
{
    hooks_.audioDevice.SetStatusID(status);
}

void AudioFrameProgram::SoundLabelChanged(const QString&)
{
    emit hooks_.deviceSignals.soundLabelChanged();
}

void AudioFrameProgram::SetDefaultSoundCard(const QString& text)
{
    // Without default data the sound-card text is dropped and nothing else happens.
    if (TDaten* d = hooks_.program.engineData().defaults)
        d->techTexts().SetSoundCard(text);
}

void AudioFrameProgram::ResetLevelMeter()
{
    hooks_.engineRun.ResetLevelCalc();
}

void AudioFrameProgram::RefreshVuLayout()
{
    emit hooks_.deviceSignals.levelMeterLayout();
}

void AudioFrameProgram::StopMeasurementForLostDevice()
{
    // A forced stop: no question, no end dialog; the protocol is finished at once.
    hooks_.measurementRun.InputLost();
}

void AudioFrameProgram::RunAudioDeviceDialog()
{
    hooks_.audioDevice.RunAudioDialog();
}

bool AudioFrameProgram::DefaultDataHasCalibration() const
{
    const TDaten* d = hooks_.program.engineData().defaults;
    // Missing default data counts as no calibration, which makes HandleInputVolumeChange return at
    // once.
    return d && d->calibration().IsValidCal();
}

void AudioFrameProgram::SpecialEvent(const QString& text)
{
    // The text goes to the event line with the icon flag false.
    hooks_.eventLine.SpecialEvent(text, false, true);
}

void AudioFrameProgram::ClearDefaultCalibration()
{
    // Missing default data leaves nothing to clear.
    if (TDaten* d = hooks_.program.engineData().defaults)
        d->calibration().ClearCal();
}

double AudioFrameProgram::MeasurementInputLevel() const
{
    // A measurement keeps the capture volume of the calibration as its input level.
    return kalWasVol_;
}

// This is the same field that MeasurementInputLevel returns, here as an integer, so
// CheckInputVolume compares against one stored value whether or not a measurement runs.
qint32 AudioFrameProgram::CalibrationInputVolume() const
{
    return kalWasVol_;
}

int AudioFrameProgram::StatusMessung() const
{
    return hooks_.host.StatusMessung();
}

void AudioFrameProgram::SetStatusMessung(int status)
{
    hooks_.host.SetStatusMessung(status);
}

void AudioFrameProgram::InvalidateLocationVolume()
{
    emit hooks_.deviceSignals.locationVolumeInvalid();
}

void AudioFrameProgram::NotifyCorrectionWizardVolumeChanged()
{
    emit hooks_.deviceSignals.correctionWizardVolumeChanged();
}
