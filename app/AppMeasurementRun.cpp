/*
 * Runs a measurement's life for the program. The lazily made MeasurementController drives start
 * and stop and calls back into this object, or into the tap's wrappers, for each step of program,
 * dialog and display work. SetIdleAfterStop sets finishPending_, and FinishMeasurement clears it;
 * that finish saves the protocol, ends its backup and clears MeasurementRunning, and marks the
 * registry idle only when every save succeeded. status_ holds the last readiness evaluation and
 * gates CanStartMessung. Limit and peak events reach RecordingControl with recording options
 * copied fresh from the settings each time.
 */
#include "app/AppMeasurementRun.h"

#include "app/AppServices.h"
#include "app/MeasurementRegulation.h"
#include "app/hub/HubTap.h"
#include "app/hub/MainCommandTable.h"
#include "app/hub/MainController.h"
#include "foundation/Labels.h"
#include "app/hub/MainState.h"
#include "calibration/CalibrationControl.h"
#include "calibration/CorrectionControl.h"
#include "engine/AudioServices.h"
#include "engine/EngineControl.h"
#include "engine/EngineGlobals.h"
#include "engine/InputChannels.h"
#include "engine/MeasurementController.h"
#include "engine/RecordingControl.h"
#include "foundation/CommandSink.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "protocol/ProtocolFileKeeper.h"

#include <QDebug>

#include <stdexcept>

// tap_ may be null; then this object itself serves as both the program and the dialogs the
// controller gets.
AppMeasurementRun::AppMeasurementRun(AppServices& services, HubTap* tap) : s_(services), tap_(tap) {}

AppMeasurementRun::~AppMeasurementRun() = default;

MeasurementController& AppMeasurementRun::measurement()
{
    // Made on first use and kept until FreeMeasurement. A later call builds a fresh controller on
    // the engine and recording control current at that time.
    if (!measurement_) {
        // The program's side and the dialogs, each through the tap when there is one.
        IMeasurementProgram& program = tap_ ? tap_->measurementProgram(*this) : *this;
        IMeasurementDialogs& dialogs = tap_ ? tap_->measurementDialogs(*this) : *this;
        measurement_ = std::make_unique<MeasurementController>(s_.engineServices().engine(), program, dialogs, MeasurementRunning,
                                                               s_.engineServices().recording());
    }
    return *measurement_;
}

void AppMeasurementRun::FreeMeasurement()
{
    // The controller is destroyed; the next measurement() call builds a new one.
    measurement_.reset();
}

MainState& AppMeasurementRun::state()
{
    // A static fallback lets callers write through state() without a hub; what is written there is
    // read by nobody.
    static MainState noState;
    return s_.state() ? *s_.state() : noState;
}

void AppMeasurementRun::ResetStatusMessung()
{
    // With logoOnStop the idle status is 6, otherwise 0; the remote side is told in either case,
    // even without hub state.
    if (s_.state())
        s_.state()->statusMessung = s_.settings().logoOnStop ? 6 : 0;
    s_.remote().TakeProgramStatus();
}

void AppMeasurementRun::MessungStarten(bool autoStart)
{
    // A start while a measurement runs is ignored.
    if (MeasurementRunning)
        return;
    // A protocol still waiting for its end dialog is finished first, so a new
    // measurement never leaves the last one unfinished (it was saved at its stop).
    if (finishPending_)
        FinishMeasurement(1, QString());
    measurement().MessungStarten(autoStart);
}

void AppMeasurementRun::StopMessung(int mode)
{
    measurement().StopMessung(mode);
}

void AppMeasurementRun::FinishMeasurement(int mode, const QString& password)
{
    // Exactly once per stopped measurement, however many ways ask for it.
    if (!finishPending_)
        return;
    // Cleared before any save, so a call made while the saves below run returns at once.
    finishPending_ = false;
    ProtocolFileKeeper& files = s_.protocolServices().protocolFiles();
    // This first save does not count toward saved; only the mode-specific saves below do.
    files.SaveRunningProtocol();
    if (IProtocolWindows* windows = s_.protocolServices().windows())
        windows->SettleHintsEditor(mode);
    bool saved = true;
    if (s_.protocolServices().runningData()) {
        QString why;
        // Mode 2 saves through the file keeper again. Any other mode saves the file directly with
        // the password and reports a failure with its reason.
        if (mode == 2) {
            // Saved once more as it ends; an emergency copy is written (and told) only
            // when the protocol cannot be saved in its place.
            saved = files.SaveRunningProtocol();
        } else if (!s_.protocolServices().runningData()->file().SaveToFile(s_.protocolServices().runningData()->techTexts().GetSaveName(), password, &why)) {
            files.ReportSaveFailure(s_.protocolServices().runningData()->techTexts().GetSaveName(), why);
            saved = false;
        }
        // The backup is ended in every mode, honouring the read-only setting; its failure also
        // clears saved.
        if (!s_.protocolServices().runningData()->backup().EndMessung(password, s_.settings().makeReadOnly, &why)) {
            // Told once per file: a save that failed before was told already.
            files.ReportSaveFailure(s_.protocolServices().runningData()->techTexts().GetSaveName(), why);
            saved = false;
        }
    }
    // The running flag is cleared and the idle menus shown even when a save failed.
    MeasurementRunning = false;
    emit s_.windowSignals().setIdleMenus(true);
    // A protocol that is not the finished one on disk keeps the crash marker, so the
    // next start keeps the backup set and offers the restore.
    if (saved) {
        if (s_.protocolServices().runningData())
            s_.programSettings().RememberLastProtocol(s_.protocolServices().runningData()->techTexts().GetSaveName());
        // The idle mark is only written after a full save, which keeps the crash marker in place
        // otherwise.
        files.RegMarkIdle();
    }
    if (s_.hub())
        s_.hub()->EndMeasuringHold();
    if (s_.state()) {
        // Command 8 hands back the input assignment latched by SwitchToOneMicrophone. It is posted
        // here, unlike the send there, so it runs after this returns.
        PostMainCommand(8, s_.state()->inputAssignLatch);
        s_.state()->canSetForeGround = true;
    }
}

void AppMeasurementRun::EvaluateStatus()
{
    try {
        const TDaten* stored = s_.protocolServices().defaultData();
        const TOBPresetHandler* presets = s_.protocolServices().presets();
        // A missing store takes the same failure path as an exception from the evaluation itself.
        if (!stored || !presets)
            throw std::runtime_error("no default data or regulation store");
        StatusSnapshot s = s_.engineServices().audioDevice().AudioStatusSnapshot();
        s.now = NowCorrected();
        s.calibrationValid = stored->calibration().IsValidCal();
        s.calibrationTime = stored->calibration().GetCalTime();
        s.secondMicCalibrationTime = stored->calibration().GetVMicCalDate();
        const Settings& set = s_.settings();
        s.kalIOMode = set.KalIOMode;
        s.kalIOID = set.KalIOID;
        s.kalC1 = set.KalC1;
        s.kalIODev = set.KalIODev;
        s.kalASIOIn = set.KalASIOIn;
        s.kalASIOGUID = set.KalASIOGUID;
        s.kalWasIn = set.KalWasIn;
        s.kalWasVol = set.KalWasVol;
        const TOBPreset regulation = presets->GetPreset(TOBPresetHandler::kCurrentId);
        // One entry per regulation measurement, three in all.
        for (size_t i = 0; i < 3; ++i) {
            s.protocolRoles[i] = regulation.messungen[i].Status;
            const int filter = regulation.messungen[i].Filter;
            // Filters 1 and 2 look up their own correction time; any other filter uses key 4. For
            // example, filter 3 reads GetKorrTime(4).
            const int key = filter == 1 || filter == 2 ? filter : 4;
            const TDateTime t = stored->correction().GetKorrTime(key);
            // A correction that was never determined has no time.
            s.korrTimes[i] = t > 0 ? t : -1.0;
        }
        // The lambda formats each time as text for the result.
        status_ = ::EvaluateStatus(s, [](TDateTime t) { return DateTimeText(t); });
    } catch (const std::exception& e) {
        // Not ready until an evaluation succeeds; the stored calibration and
        // corrections are kept (the hub answers this reset request by logging only).
        qWarning() << "status evaluation failed:" << e.what();
        status_ = StatusResult();
        // After a failure status_ holds id 4 with correction disabled, so CanStartMessung, which
        // needs 1 or 5, refuses a start.
        status_.statusId = 4;
        status_.correctionEnabled = false;
        PostMainCommand(26, kResetArgFailedEvaluation);
    }
    // Emitted after success and failure alike.
    emit s_.windowSignals().showStatus(status_);
}

void AppMeasurementRun::SpecialEvent(const QString& text, bool trayNotice, bool showWhenIdle)
{
    s_.engineServices().engine().events().SpecialEvent(text, trayNotice, showWhenIdle);
}

void AppMeasurementRun::RecordingEnded(int track)
{
    // Without a recording control the end is dropped.
    if (s_.engineServices().recording())
        s_.engineServices().recording()->RecordingEnded(track);
}

void AppMeasurementRun::SetStatusPeak(int s) { s_.engineServices().engine().events().SetStatusPeak(s); }

void AppMeasurementRun::SetStatusLeqK(int s) { s_.engineServices().engine().events().SetStatusLeqK(s); }

void AppMeasurementRun::SetStatusLeq(int s) { s_.engineServices().engine().events().SetStatusLeq(s); }

// Measure 0 maps to Leq, 1 to LeqK and 2 to Peak; any other value gives -1.
int AppMeasurementRun::LevelState(int measure) const
{
    switch (measure) {
    case 0: return s_.engineServices().engine().events().StatusLeq();
    case 1: return s_.engineServices().engine().events().StatusLeqK();
    case 2: return s_.engineServices().engine().events().StatusPeak();
    default: return -1;
    }
}

void AppMeasurementRun::ResetFindPeakHold()
{
    s_.engineServices().engine().spotSearch().ResetFindPeakHold();
}

bool AppMeasurementRun::IsLevelHighEnough()
{
    return measurement().IsLevelHighEnough();
}

bool AppMeasurementRun::StartDinMessung()
{
    // Nothing changes when the level is too low: neither the regulation nor the running state.
    if (!IsLevelHighEnough())
        return false;
    // Without presets the start goes ahead on whatever regulation is current.
    if (s_.protocolServices().presets()) {
        s_.protocolServices().presets()->SetCurrent(TOBPresetHandler::kDinId);
        s_.settingsSteps().applyCurrentRegulation();
    }
    MessungStarten(false);
    // True only if the start actually set MeasurementRunning; a start that did not happen gives
    // false.
    return MeasurementRunning;
}

void AppMeasurementRun::RecordOnLimit()
{
    RecordingControl* recording = s_.engineServices().recording();
    if (!recording)
        return;
    const Settings& set = s_.settings();
    // The options are copied from the settings on each event, so a settings change applies from
    // the next limit on.
    recording->SetOptions({set.recRecordP, set.recVor, set.recNach, set.recMax});
    recording->LimitExceeded();
}

void AppMeasurementRun::RecordingFellBack()
{
    if (s_.engineServices().recording())
        s_.engineServices().recording()->LimitFellBack();
}

void AppMeasurementRun::PeakLimitEvent(bool exceeded, const QString& peakLabel)
{
    RecordingControl* recording = s_.engineServices().recording();
    if (!recording)
        return;
    const Settings& set = s_.settings();
    recording->SetOptions({set.recRecordP, set.recVor, set.recNach, set.recMax});
    recording->PeakLimitEvent(exceeded, peakLabel);
}

bool AppMeasurementRun::CanStartMessung() const
{
    // Ready only with status 1 or 5 and no measurement running.
    return !MeasurementRunning && (status_.statusId == 1 || status_.statusId == 5);
}

void AppMeasurementRun::BeginFindPeakMode()
{
    // The engine already searches: the set-up the check restarts keeps the search on.
    s_.engineServices().engine().spotSearch().ResetFindPeakHold();
    // The noise is switched off before CheckCalData, and the peak hold is reset again after it.
    s_.engineServices().audioDevice().SetNoiseOn(false);
    s_.calibrationServices().CheckCalData();
    s_.engineServices().engine().spotSearch().ResetFindPeakHold();
    if (s_.state())
        s_.state()->statusMessung = 1;
    s_.remote().TakeProgramStatus();
    // The search flag is set only after the status is published, just before the pink noise
    // starts.
    s_.engineServices().engine().spotSearch().SetFindPeak(true);
    if (s_.engineServices().audio())
        s_.engineServices().audio()->noise().StartPinkNoise();
    emit s_.displays().refreshValueDisplays(0);
}

void AppMeasurementRun::EndFindPeakMode()
{
    // The audio output is stopped before the status is set back.
    s_.engineServices().audioDevice().StopAudioOut();
    PostMainCommand(18, 0);
    // A running measurement returns to status 2; otherwise the idle status is restored as after a
    // stop.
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

void AppMeasurementRun::ShowRunningFileName()
{
    const QString name = s_.protocolServices().runningData() ? s_.protocolServices().runningData()->techTexts().GetSaveName() : QString();
    // An empty or missing name shows the no-value text instead.
    emit s_.windowSignals().setStatusInfo(name.isEmpty() ? GetNoValueText() : name, 2);
}

void AppMeasurementRun::FindPeakClick(bool reference)
{
    s_.engineServices().engine().spotSearch().FindPeakClick(reference);
}

// The engine control starts with no limit state reported, as after each start.
void AppMeasurementRun::ClearLevelStatus() {}

void AppMeasurementRun::MeasurementStopped()
{
    // Arms FinishMeasurement for this stop.
    finishPending_ = true;
}

const StatusResult& AppMeasurementRun::status() const
{
    return status_;
}

void AppMeasurementRun::SetStatusId(int status)
{
    // Only the id changes; the rest of the last evaluation stays and is shown again.
    status_.statusId = status;
    emit s_.windowSignals().showStatus(status_);
}

void AppMeasurementRun::SetStartDialogs(std::unique_ptr<IPreStartDialog> preStart, std::unique_ptr<IHeadroomDialog> headroom)
{
    // After this call both members are non-null: a missing dialog becomes a CancelPreStartDialog
    // or CancelHeadroomDialog.
    preStart_ = preStart ? std::move(preStart) : std::make_unique<CancelPreStartDialog>();
    headroom_ = headroom ? std::move(headroom) : std::make_unique<CancelHeadroomDialog>();
}

MeasurementOptions AppMeasurementRun::Options() const
{
    MeasurementOptions o;
    o.regulation = CurrentRegulation(s_);
    const Settings& st = s_.settings();
    o.showLeq = st.showLeq;
    o.showLeqK = st.showLeqK;
    o.showPeak = st.showPeak;
    o.precision = st.precision;
    o.pwLength = st.pwLength;
    // The reference side is derived from the audio device's current input channels.
    o.referenceOnRight = IsRefRechts(s_.engineServices().audioDevice().inputChannels());
    // Without hub state the paths keep their defaults.
    if (const MainState* hubState = s_.state()) {
        o.basePath = hubState->paths.basisPfad;
        o.defaultDataFile = hubState->paths.defaultDatenDatei;
    }
    return o;
}

void AppMeasurementRun::CheckPowerSupply()
{
    // Services not attached to a main controller have no window to warn in.
    if (s_.hub())
        s_.hub()->CheckPowerSupply();
}

void AppMeasurementRun::ResetInfoPanel() { emit s_.displays().resetInfoPanel(); }

void AppMeasurementRun::StartWebTimeSync() { s_.remote().StartWebTimeSync(); }

void AppMeasurementRun::SwitchToOneMicrophone()
{
    emit s_.displays().resetLeqBar();
    // The current input assignment is latched, so FinishMeasurement can post it back.
    state().inputAssignLatch = s_.settings().inputAssign;
    // Sent, not posted: the input runs with one microphone before the start goes on.
    SendMainCommand(8, 1);
    state().canSetForeGround = true;
}

void AppMeasurementRun::ApplySettings()
{
    s_.programSettings().ApplySettingsNow();
}

int AppMeasurementRun::CheckFileSpace(const QString& file, int megabytes)
{
    return s_.protocolServices().protocolFiles().CheckFileSpace(file, megabytes);
}

void AppMeasurementRun::PrepareStartUi()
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

void AppMeasurementRun::EnterMeasuringState()
{
    // The last backup time is set to the start's corrected current time.
    s_.protocolServices().protocolFiles().SetLastBackup(NowCorrected());
    state().statusMessung = 2;
    ++state().statusInfo;
    s_.remote().TakeProgramStatus();
    s_.programSettings().WriteOptionsToRegistry();
}

bool AppMeasurementRun::BeginMeasuringHold()
{
    // The hold belongs to the main controller; without one there is nothing to refuse.
    return !s_.hub() || s_.hub()->BeginMeasuringHold();
}

void AppMeasurementRun::PrepareDisplays()
{
    s_.frame().SetModeCaption(297);
    emit s_.windowSignals().setIdleMenus(false);
    PostMainCommand(70, 1);
}

void AppMeasurementRun::SetLastProt(const QString& file)
{
    s_.settings().lastProt = file;
}

void AppMeasurementRun::CheckCalData()
{
    s_.calibrationServices().CheckCalData();
}

void AppMeasurementRun::ShowLeqFields()
{
    emit s_.displays().ensureLeqFieldsShown();
}

void AppMeasurementRun::ResetCalculation()
{
    s_.settingsSteps().resetCalculation();
}

void AppMeasurementRun::WriteRunningMarkers(TDateTime start)
{
    s_.protocolServices().protocolFiles().RegMarkStart(start);
}

void AppMeasurementRun::StartSpaceWatch(bool protocolSpaceShown)
{
    s_.protocolServices().protocolFiles().StartSpaceWatch(protocolSpaceShown);
}

void AppMeasurementRun::RepaintStartPanels()
{
    emit s_.displays().repaintInfoPanel();
}

void AppMeasurementRun::PrepareStop()
{
    // Cleared at the stop's start; FinishMeasurement and SwitchToOneMicrophone set it again.
    state().canSetForeGround = false;
}

void AppMeasurementRun::WriteStoppedMarkers()
{
    s_.protocolServices().protocolFiles().RegMarkEnded();
}

void AppMeasurementRun::SaveRunningProtocol()
{
    s_.protocolServices().protocolFiles().SaveRunningProtocol();
}

void AppMeasurementRun::SetIdleAfterStop()
{
    // The finish is armed before the status goes idle, so the end dialog or the next start can
    // complete it.
    MeasurementStopped();
    state().statusMessung = 0;
    ++state().statusInfo;
    s_.remote().TakeProgramStatus();
}

void AppMeasurementRun::FinishMeasurement(int mode) { FinishMeasurement(mode, QString()); }

void AppMeasurementRun::RepaintTopBar() { emit s_.displays().repaintInfoPanel(); }

void AppMeasurementRun::EndMeasuringHold()
{
    // Without a main controller no hold was taken.
    if (s_.hub())
        s_.hub()->EndMeasuringHold();
}

int AppMeasurementRun::ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId)
{
    return s_.frame().ShowMessage(text, headerId, leftId, centreId, rightId);
}

void AppMeasurementRun::RunKorrWizard() { s_.calibrationServices().correction().RunKorrWizard(); }

int AppMeasurementRun::AskSaveName()
{
    return s_.protocolServices().protocolFiles().AskSaveName();
}

int AppMeasurementRun::ShowPreStartDialog(int space)
{
    const TDaten* d = s_.protocolServices().defaultData();
    if (!d || !s_.protocolServices().presets())
        return kPreStartCancel;
    // Requires SetStartDialogs to have been called, since preStart_ is dereferenced without a
    // check.
    return ::ShowPreStartDialog(*preStart_, *d, *s_.protocolServices().presets(), CurrentRegulation(s_), space, d->calibration().GetCalTime());
}

int AppMeasurementRun::RunHeadroomCheck(double peakFullScale)
{
    TDaten* d = s_.protocolServices().defaultData();
    if (!d)
        return kHeadroomCancel;
    // As above, headroom_ must have been set by SetStartDialogs.
    return ::RunHeadroomCheck(*d, CurrentRegulation(s_), peakFullScale, *headroom_);
}

void AppMeasurementRun::RunCalibration() { s_.calibrationServices().calibration().RunCalibration(true, false); }

void AppMeasurementRun::ShowFreeMeasurementDialog() { s_.protocolServices().regulation().ShowFreeMeasurementDialog(); }

void AppMeasurementRun::EnterProtocolData()
{
    if (IProtocolWindows* windows = s_.protocolServices().windows())
        windows->EnterProtocolData();
}

void AppMeasurementRun::ShowEndOfMeasurement()
{
    // Without a window there is no end dialog: the finish follows at once.
    if (IProtocolWindows* windows = s_.protocolServices().windows())
        windows->ShowEndOfMeasurement();
    else
        FinishMeasurement(1, QString());
}
