// The program's side of the calibration procedure: the run's state in the main
// state, the calibration options and input in the settings, and the window's hooks.

#include "app/AppCalibrationHost.h"

#include "app/AppServices.h"
#include "engine/AudioServices.h"
#include "app/hub/MainState.h"

TDaten* AppCalibrationHost::defaultData()
{
    return services_.state() ? services_.default_.get() : nullptr;
}

void AppCalibrationHost::saveDefaultData()
{
    services_.SaveDefaultDataNow();
}

int AppCalibrationHost::checkCalData()
{
    return services_.calibrationServices().CheckCalData();
}

void AppCalibrationHost::resetCalculation()
{
    services_.settingsSteps().resetCalculation();
}

void AppCalibrationHost::resetVuPeakLatch()
{
    services_.engineRun().ResetVuPeakLatch();
}

bool AppCalibrationHost::measurementRunning() const
{
    return MeasurementRunning.load();
}

void AppCalibrationHost::setMeasurementStatus(int status)
{
    if (MainState* st = services_.state())
        st->statusMessung = status;
}

void AppCalibrationHost::resetMeasurementStatus()
{
    services_.measurementRun().ResetStatusMessung();
}

void AppCalibrationHost::setForegroundAllowed(bool allowed)
{
    if (MainState* st = services_.state())
        st->canSetForeGround = allowed;
}

void AppCalibrationHost::setShowNoValues(bool hidden)
{
    if (MainState* st = services_.state())
        st->showNoVals = hidden;
}

void AppCalibrationHost::setCorrectionOn(bool on)
{
    if (MainState* st = services_.state())
        st->korrOn = on;
}

void AppCalibrationHost::repaintValueDisplays()
{
    services_.valueDisplays().RepaintValueDisplays();
}

void AppCalibrationHost::repaintLevelMeter()
{
    services_.valueDisplays().RepaintLevelMeter();
}

int AppCalibrationHost::showMessage(const QString& text, int headerId, int leftId, int centreId, int rightId)
{
    return services_.frame().ShowMessage(text, headerId, leftId, centreId, rightId);
}

double AppCalibrationHost::referenceLevel()
{
    return services_.programSettings().ReadRefVal();
}

CalibrationChoices AppCalibrationHost::calibrationChoices() const
{
    const Settings& s = services_.settings_;
    CalibrationChoices c;
    c.refVol = s.KalWasVol;
    c.inputAssign = s.inputAssign;
    c.position = s.kalPos;
    c.remarkPreset = s.clModePreset;
    c.remarkBefore = s.clModePre;
    c.remarkAfter = s.clModePost;
    return c;
}

void AppCalibrationHost::keepWizardPosition(QPoint position)
{
    services_.settings_.kalPos = position;
}

CalibrationInput AppCalibrationHost::rememberCalibrationInput()
{
    Settings& s = services_.settings_;
    s.KalWasVol = kVolumeNotSet;
    const StatusSnapshot now = services_.audioDevice().AudioStatusSnapshot();
    s.KalIODev = now.deviceName;
    s.KalIOMode = s.IOMode;
    s.KalC1 = s.IOMode == 2 ? s.wasKanal : s.kanal;
    switch (s.IOMode) {
    case 0:
        s.KalIOID = s.waveID;
        break;
    case 1:
        s.KalASIOIn = now.asioInputName;
        s.KalASIOGUID = s.asioGuid;
        break;
    case 2:
        s.KalWasIn = s.wasIn;
        s.KalWasVol = now.captureVolume;
        break;
    default:
        break;
    }
    if (AudioServices* audio = services_.audio())
        audio->SetCalibrationInputVolume(s.KalWasVol);
    return CalibrationInput{now.deviceName, s.KalWasVol};
}

bool AppCalibrationHost::isSecondInputUsable() const
{
    return services_.audioDevice().IsSecondInputUsable();
}

TCalLog* AppCalibrationHost::calLog() const
{
    return services_.calibrationServices().calLog();
}

bool AppCalibrationHost::hasCorrectionData()
{
    return services_.calibrationServices().HasCorrectionData();
}

void AppCalibrationHost::clearCorrections()
{
    services_.calibrationServices().ClearKorrValues();
}

void AppCalibrationHost::setCalibrationOn(bool on)
{
    if (MainState* st = services_.state())
        st->calOn = on;
}

std::unique_ptr<ICalibrationWizard> AppCalibrationHost::makeCalibrationWizard()
{
    return services_.dialogs().MakeCalibrationWizard();
}

bool AppCalibrationHost::showCalLogEditor(TCalEntryKey key, int mode)
{
    return services_.ShowCalLogEditor(key, mode);
}

void AppCalibrationHost::freeCalLogEditor()
{
    services_.FreeCalLogEditor();
}

void AppCalibrationHost::minimiseEndOfMeasurement()
{
    services_.protocolWindows().MinimiseEndOfMeasurement();
}

void AppCalibrationHost::restoreEndOfMeasurement()
{
    services_.protocolWindows().RestoreEndOfMeasurement();
}
