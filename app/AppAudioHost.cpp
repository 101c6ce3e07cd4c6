/*
 * Gives the audio device access to the program by forwarding each call to one service of
 * AppServices. The targets are the measurement status in the main state, the frame, the info panel
 * and the level meter, and the default data's sound-card text and calibration. The location list
 * and the correction wizard are reached the same way.
 */
#include "app/AppAudioHost.h"

#include "app/AppServices.h"
#include "app/hub/MainState.h"
#include "calibration/TKorrLocation.h"
#include "foundation/TDaten.h"

namespace {

constexpr int kCmdInputVolumeChanged = 259; // to the correction wizard: it cancels

} // namespace

int AppAudioHost::StatusMessung() const
{
    return services_.state()->statusMessung;
}

// The remote side is told only after the status is stored, so it takes up the new value.
void AppAudioHost::SetStatusMessung(int status)
{
    services_.state()->statusMessung = status;
    services_.remote().TakeProgramStatus();
}

void AppAudioHost::RepaintInfoPanel()
{
    services_.infoPanels().RepaintInfoPanel();
}

void AppAudioHost::SetBusyCursor(bool busy)
{
    services_.frame().SetBusyCursor(busy);
}

void AppAudioHost::CloseMainWindow()
{
    services_.frame().CloseMainWindow();
}

void AppAudioHost::LevelMeterLayout()
{
    services_.valueDisplays().LevelMeterLayout();
}

void AppAudioHost::SetDefaultSoundCard(const QString& text)
{
    // Without default data the text is dropped, and DefaultDataHasCalibration answers false.
    if (TDaten* d = services_.defaultData())
        d->techTexts().SetSoundCard(text);
}

bool AppAudioHost::DefaultDataHasCalibration() const
{
    const TDaten* d = services_.defaultData();
    return d && d->calibration().IsValidCal();
}

void AppAudioHost::ClearDefaultCalibration()
{
    if (TDaten* d = services_.defaultData())
        d->calibration().ClearCal();
}

void AppAudioHost::InvalidateLocationVolume()
{
    if (TKorrLocation* l = services_.calibrationServices().locations())
        l->Setup().InVolInvalid();
}

void AppAudioHost::NotifyCorrectionWizardVolumeChanged()
{
    // The open correction wizard's window gets code 259 and closes as cancelled.
    services_.calibrationServices().correctionWeb().PostToWizard(kCmdInputVolumeChanged, 1);
}
