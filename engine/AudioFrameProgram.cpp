#include "engine/AudioFrameProgram.h"

#include "engine/IAudioDevice.h"
#include "engine/IAudioPathProgram.h"
#include "engine/IAudioServicesHost.h"
#include "engine/IEngineRun.h"
#include "engine/IMeasurementRun.h"
#include "engine/TWasAudio.h"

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
    hooks_.host.SetBusyCursor(busy);
}

void AudioFrameProgram::ResetCalculation()
{
    hooks_.engineRun.ResetEngineCalculation();
}

void AudioFrameProgram::CloseMainWindow()
{
    hooks_.host.CloseMainWindow();
}

void AudioFrameProgram::SetStatusID(int status)
{
    hooks_.audioDevice.SetStatusID(status);
}

bool AudioFrameProgram::MeasurementRunning() const
{
    return hooks_.pathProgram.MeasurementRunning();
}

void AudioFrameProgram::SoundLabelChanged(const QString&)
{
    hooks_.host.RepaintInfoPanel();
}

void AudioFrameProgram::SetDefaultSoundCard(const QString& text)
{
    hooks_.host.SetDefaultSoundCard(text);
}

void AudioFrameProgram::ResetLevelMeter()
{
    hooks_.engineRun.ResetLevelCalc();
}

void AudioFrameProgram::RefreshVuLayout()
{
    hooks_.host.LevelMeterLayout();
}

void AudioFrameProgram::StopMeasurementForLostDevice()
{
    // A forced stop: no question, no end dialog; the protocol is finished at once.
    hooks_.measurementRun.StopMessung(2);
}

void AudioFrameProgram::RunAudioDeviceDialog()
{
    hooks_.audioDevice.RunAudioDialog();
}

bool AudioFrameProgram::DefaultDataHasCalibration() const
{
    return hooks_.host.DefaultDataHasCalibration();
}

void AudioFrameProgram::SpecialEvent(const QString& text)
{
    hooks_.measurementRun.SpecialEvent(text, false, true);
}

void AudioFrameProgram::ClearDefaultCalibration()
{
    hooks_.host.ClearDefaultCalibration();
}

double AudioFrameProgram::MeasurementInputLevel() const
{
    // A measurement keeps the capture volume of the calibration as its input level.
    return kalWasVol_;
}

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
    hooks_.host.InvalidateLocationVolume();
}

void AudioFrameProgram::NotifyCorrectionWizardVolumeChanged()
{
    hooks_.host.NotifyCorrectionWizardVolumeChanged();
}
