#include "app/AppMeasurementHost.h"

#include "app/AppServices.h"
#include "app/hub/MainCommandTable.h"
#include "app/hub/MainController.h"
#include "foundation/Labels.h"
#include "app/hub/MainState.h"
#include "calibration/CalibrationControl.h"
#include "calibration/CorrectionControl.h"
#include "engine/AudioServices.h"
#include "engine/EngineControl.h"
#include "engine/EngineGlobals.h"
#include "measurement/MeasurementRunner.h"
#include "foundation/CommandSink.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "protocol/ProtocolFileKeeper.h"

AppMeasurementHost::AppMeasurementHost(AppServices& services) : s_(services) {}

AppMeasurementHost::~AppMeasurementHost() = default;

MainState& AppMeasurementHost::state()
{
    static MainState noState;
    return s_.state() ? *s_.state() : noState;
}

void AppMeasurementHost::ResetStatusMessung()
{
    if (s_.state())
        s_.state()->statusMessung = s_.settings().logoOnStop ? 6 : 0;
    s_.remote().TakeProgramStatus();
}

void AppMeasurementHost::MeasurementFinished(bool saved)
{
    emit s_.windowSignals().setIdleMenus(true);
    // A protocol that is not the finished one on disk keeps the crash marker, so the
    // next start keeps the backup set and offers the restore.
    if (saved) {
        if (s_.protocolServices().runningData())
            s_.programSettings().RememberLastProtocol(s_.protocolServices().runningData()->techTexts().GetSaveName());
        s_.protocolServices().protocolFiles().RegMarkIdle();
    }
    if (s_.hub())
        s_.hub()->EndMeasuringHold();
    if (s_.state()) {
        PostMainCommand(8, s_.state()->inputAssignLatch);
        s_.state()->canSetForeGround = true;
    }
}

void AppMeasurementHost::ShowReadiness(const StatusResult& status)
{
    emit s_.windowSignals().showStatus(status);
}

// The hub answers this reset request by logging only.
void AppMeasurementHost::ReadinessFailed()
{
    PostMainCommand(MainCmd::ResetData, kResetArgFailedEvaluation);
}

bool AppMeasurementHost::StartDinMessung()
{
    MeasurementRunner& run = s_.measurementRun();
    if (!run.IsLevelHighEnough())
        return false;
    if (s_.protocolServices().presets()) {
        s_.protocolServices().presets()->SetCurrent(TOBPresetHandler::kDinId);
        s_.settingsSteps().applyCurrentRegulation();
    }
    run.MessungStarten(false);
    return MeasurementRunning;
}

void AppMeasurementHost::BeginFindPeakMode()
{
    // The engine already searches: the set-up the check restarts keeps the search on.
    s_.engineServices().engine().spotSearch().ResetFindPeakHold();
    s_.engineServices().audioDevice().SetNoiseOn(false);
    s_.calibrationServices().CheckCalData();
    s_.engineServices().engine().spotSearch().ResetFindPeakHold();
    if (s_.state())
        s_.state()->statusMessung = 1;
    s_.remote().TakeProgramStatus();
    s_.engineServices().engine().spotSearch().SetFindPeak(true);
    if (s_.engineServices().audio())
        s_.engineServices().audio()->noise().StartPinkNoise();
    emit s_.displays().refreshValueDisplays(0);
}

void AppMeasurementHost::EndFindPeakMode()
{
    s_.engineServices().audioDevice().StopAudioOut();
    PostMainCommand(18, 0);
    if (MeasurementRunning) {
        if (s_.state())
            s_.state()->statusMessung = 2;
        s_.remote().TakeProgramStatus();
    } else {
        ResetStatusMessung();
    }
    ShowRunningFileName();
    s_.engineServices().engine().spotSearch().SetFindPeak(false);
}

void AppMeasurementHost::ShowRunningFileName()
{
    const QString name = s_.protocolServices().runningData() ? s_.protocolServices().runningData()->techTexts().GetSaveName() : QString();
    emit s_.windowSignals().setStatusInfo(name.isEmpty() ? GetNoValueText() : name, 2);
}

void AppMeasurementHost::SetStartDialogs(std::unique_ptr<IPreStartDialog> preStart, std::unique_ptr<IHeadroomDialog> headroom)
{
    preStart_ = std::move(preStart);
    headroom_ = std::move(headroom);
}

void AppMeasurementHost::CheckPowerSupply()
{
    // Services not attached to a main controller have no window to warn in.
    if (s_.hub())
        s_.hub()->CheckPowerSupply();
}

void AppMeasurementHost::ResetInfoPanel() { emit s_.displays().resetInfoPanel(); }

void AppMeasurementHost::StartWebTimeSync() { s_.remote().StartWebTimeSync(); }

void AppMeasurementHost::LatchInputAssignment()
{
    emit s_.displays().resetLeqBar();
    state().inputAssignLatch = s_.settings().inputAssign;
    state().canSetForeGround = true;
}

void AppMeasurementHost::ApplySettings()
{
    s_.programSettings().ApplySettingsNow();
}

void AppMeasurementHost::PrepareStartUi()
{
    emit s_.windowSignals().hideTrayIcon();
    emit s_.displays().repaintInfoPanel();
    if (const TDaten* d = s_.protocolServices().defaultData()) {
        SetCurrentPeakLabel(d->measures().GetPeakLabel());
        SetCurrentLeqLabel(d->measures().GetLEQLabel(CurrentLanguage()));
    }
    if (IProtocolWindows* windows = s_.protocolServices().windows())
        windows->CloseProt();
}

void AppMeasurementHost::EnterMeasuringState()
{
    s_.protocolServices().protocolFiles().SetLastBackup(NowCorrected());
    state().statusMessung = 2;
    ++state().statusInfo;
    s_.remote().TakeProgramStatus();
    s_.programSettings().WriteOptionsToRegistry();
}

bool AppMeasurementHost::BeginMeasuringHold()
{
    // The hold belongs to the main controller; without one there is nothing to refuse.
    return !s_.hub() || s_.hub()->BeginMeasuringHold();
}

void AppMeasurementHost::PrepareDisplays()
{
    s_.frame().SetModeCaption(297);
    emit s_.windowSignals().setIdleMenus(false);
}

void AppMeasurementHost::ShowLeqFields()
{
    emit s_.displays().ensureLeqFieldsShown();
}

void AppMeasurementHost::RepaintStartPanels()
{
    emit s_.displays().repaintInfoPanel();
}

void AppMeasurementHost::PrepareStop()
{
    state().canSetForeGround = false;
}

void AppMeasurementHost::SaveRunningProtocol()
{
    // Once it is on disk the stopped protocol is the last one (stored with the other
    // settings; the finish stores it at once); never before, so that a protocol that
    // could not be written is never named.
    TDaten* running = s_.protocolServices().runningData();
    if (s_.protocolServices().protocolFiles().SaveRunningProtocol() && running)
        s_.settings().lastProt = running->techTexts().GetSaveName();
}

void AppMeasurementHost::SetIdleAfterStop()
{
    state().statusMessung = 0;
    ++state().statusInfo;
    s_.remote().TakeProgramStatus();
}

void AppMeasurementHost::RepaintTopBar() { emit s_.displays().repaintInfoPanel(); }

void AppMeasurementHost::EndMeasuringHold()
{
    // Without a main controller no hold was taken.
    if (s_.hub())
        s_.hub()->EndMeasuringHold();
}

int AppMeasurementHost::ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId)
{
    return s_.frame().ShowMessage(text, headerId, leftId, centreId, rightId);
}

void AppMeasurementHost::RunKorrWizard() { s_.calibrationServices().correction().RunKorrWizard(); }

int AppMeasurementHost::AskSaveName()
{
    return s_.protocolServices().protocolFiles().AskSaveName();
}

void AppMeasurementHost::NameProtocolAt(TDateTime start)
{
    s_.protocolServices().protocolFiles().NameProtocolAt(start);
}

int AppMeasurementHost::ShowPreStartDialog(int space)
{
    const TDaten* d = s_.protocolServices().defaultData();
    if (!d || !s_.protocolServices().presets() || !preStart_)
        return kPreStartCancel;
    return ::ShowPreStartDialog(*preStart_, *d, *s_.protocolServices().presets(), s_.protocolServices().CurrentRegulation(), space, d->calibration().GetCalTime());
}

int AppMeasurementHost::RunHeadroomCheck(double peakFullScale)
{
    TDaten* d = s_.protocolServices().defaultData();
    if (!d)
        return kHeadroomCancel;
    return ::RunHeadroomCheck(*d, s_.protocolServices().CurrentRegulation(), peakFullScale, headroom_.get());
}

void AppMeasurementHost::RunCalibration() { s_.calibrationServices().calibration().RunCalibration(true, false); }

void AppMeasurementHost::ShowFreeMeasurementDialog() { s_.protocolServices().regulation().ShowFreeMeasurementDialog(); }

void AppMeasurementHost::EnterProtocolData()
{
    if (IProtocolWindows* windows = s_.protocolServices().windows())
        windows->EnterProtocolData();
}

void AppMeasurementHost::ShowEndOfMeasurement()
{
    // Without a window there is no end dialog: the finish follows at once.
    if (IProtocolWindows* windows = s_.protocolServices().windows())
        windows->ShowEndOfMeasurement();
    else
        s_.measurementRun().FinishMeasurement(1, QString());
}
