#include "app/AppMeasurementRun.h"

#include "app/AppServices.h"
#include "app/hub/MainCommandTable.h"
#include "app/hub/MainController.h"
#include "foundation/Labels.h"
#include "app/hub/MainState.h"
#include "engine/AudioServices.h"
#include "engine/EngineControl.h"
#include "engine/EngineGlobals.h"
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

void AppMeasurementRun::ResetStatusMessung()
{
    if (s_.state())
        s_.state()->statusMessung = s_.settings_.logoOnStop ? 6 : 0;
}

void AppMeasurementRun::MessungStarten(bool autoStart)
{
    if (MeasurementRunning)
        return;
    // A protocol still waiting for its end dialog is finished first, so a new
    // measurement never leaves the last one unfinished (it was saved at its stop).
    if (s_.finishPending_)
        FinishMeasurement(1, QString());
    s_.measurement().MessungStarten(autoStart);
}

void AppMeasurementRun::StopMessung(int mode)
{
    s_.measurement().StopMessung(mode);
}

void AppMeasurementRun::FinishMeasurement(int mode, const QString& password)
{
    // Exactly once per stopped measurement, however many ways ask for it.
    if (!s_.finishPending_)
        return;
    s_.finishPending_ = false;
    ProtocolFileKeeper& files = s_.protocolData().protocolFiles();
    files.SaveRunningProtocol();
    s_.protocolWindows().SettleHintsEditor(mode);
    bool saved = true;
    if (s_.running_) {
        QString why;
        if (mode == 2) {
            // Saved once more as it ends; an emergency copy is written (and told) only
            // when the protocol cannot be saved in its place.
            saved = files.SaveRunningProtocol();
        } else if (!s_.running_->file().SaveToFile(s_.running_->techTexts().GetSaveName(), password, &why)) {
            files.ReportSaveFailure(s_.running_->techTexts().GetSaveName(), why);
            saved = false;
        }
        if (!s_.running_->backup().EndMessung(password, s_.settings_.makeReadOnly, &why)) {
            // Told once per file: a save that failed before was told already.
            files.ReportSaveFailure(s_.running_->techTexts().GetSaveName(), why);
            saved = false;
        }
    }
    MeasurementRunning = false;
    s_.frame().SetIdleMenus(true);
    // A protocol that is not the finished one on disk keeps the crash marker, so the
    // next start keeps the backup set and offers the restore.
    if (saved) {
        if (s_.running_)
            s_.programSettings().RememberLastProtocol(s_.running_->techTexts().GetSaveName());
        files.RegMarkIdle();
    }
    if (s_.hub())
        s_.hub()->EndMeasuringHold();
    if (s_.state()) {
        PostMainCommand(8, s_.state()->inputAssignLatch);
        s_.state()->canSetForeGround = true;
    }
}

void AppMeasurementRun::EvaluateStatus()
{
    try {
        if (!s_.default_ || !s_.presets_)
            throw std::runtime_error("no default data or regulation store");
        StatusSnapshot s = s_.audioDevice().AudioStatusSnapshot();
        s.now = NowCorrected();
        s.calibrationValid = s_.default_->calibration().IsValidCal();
        s.calibrationTime = s_.default_->calibration().GetCalTime();
        s.secondMicCalibrationTime = s_.default_->calibration().GetVMicCalDate();
        s.kalIOMode = s_.settings_.KalIOMode;
        s.kalIOID = s_.settings_.KalIOID;
        s.kalC1 = s_.settings_.KalC1;
        s.kalIODev = s_.settings_.KalIODev;
        s.kalASIOIn = s_.settings_.KalASIOIn;
        s.kalASIOGUID = s_.settings_.KalASIOGUID;
        s.kalWasIn = s_.settings_.KalWasIn;
        s.kalWasVol = s_.settings_.KalWasVol;
        const TOBPreset regulation = s_.presets_->GetPreset(TOBPresetHandler::kCurrentId);
        for (size_t i = 0; i < 3; ++i) {
            s.protocolRoles[i] = regulation.messungen[i].Status;
            const int filter = regulation.messungen[i].Filter;
            const int key = filter == 1 || filter == 2 ? filter : 4;
            const TDateTime t = s_.default_->correction().GetKorrTime(key);
            // A correction that was never determined has no time.
            s.korrTimes[i] = t > 0 ? t : -1.0;
        }
        s_.status_ = ::EvaluateStatus(s, [](TDateTime t) { return DateTimeText(t); });
    } catch (const std::exception& e) {
        // Not ready until an evaluation succeeds; the stored calibration and
        // corrections are kept (the hub answers this reset request by logging only).
        qWarning() << "status evaluation failed:" << e.what();
        s_.status_ = StatusResult();
        s_.status_.statusId = 4;
        s_.status_.correctionEnabled = false;
        PostMainCommand(26, kResetArgFailedEvaluation);
    }
    s_.frame().ShowStatus(s_.status_);
}

void AppMeasurementRun::SpecialEvent(const QString& text, bool trayNotice, bool showWhenIdle)
{
    s_.engine().events().SpecialEvent(text, trayNotice, showWhenIdle);
}

void AppMeasurementRun::RecordingEnded(int track)
{
    if (s_.recording())
        s_.recording()->RecordingEnded(track);
}

void AppMeasurementRun::SetStatusPeak(int s) { s_.engine().events().SetStatusPeak(s); }

void AppMeasurementRun::SetStatusLeqK(int s) { s_.engine().events().SetStatusLeqK(s); }

void AppMeasurementRun::SetStatusLeq(int s) { s_.engine().events().SetStatusLeq(s); }

int AppMeasurementRun::LevelState(int measure) const
{
    switch (measure) {
    case 0: return s_.engine().events().StatusLeq();
    case 1: return s_.engine().events().StatusLeqK();
    case 2: return s_.engine().events().StatusPeak();
    default: return -1;
    }
}

void AppMeasurementRun::ResetFindPeakHold()
{
    s_.engine().spotSearch().ResetFindPeakHold();
}

bool AppMeasurementRun::IsLevelHighEnough()
{
    return s_.measurement().IsLevelHighEnough();
}

bool AppMeasurementRun::StartDinMessung()
{
    if (!IsLevelHighEnough())
        return false;
    if (s_.presets_) {
        s_.presets_->SetCurrent(TOBPresetHandler::kDinId);
        s_.settingsSteps().applyCurrentRegulation();
    }
    MessungStarten(false);
    return MeasurementRunning;
}

void AppMeasurementRun::RecordOnLimit()
{
    if (!s_.recording())
        return;
    s_.recording()->SetOptions({s_.settings_.recRecordP, s_.settings_.recVor, s_.settings_.recNach, s_.settings_.recMax});
    s_.recording()->LimitExceeded();
}

void AppMeasurementRun::RecordingFellBack()
{
    if (s_.recording())
        s_.recording()->LimitFellBack();
}

void AppMeasurementRun::PeakLimitEvent(bool exceeded, const QString& peakLabel)
{
    if (!s_.recording())
        return;
    s_.recording()->SetOptions({s_.settings_.recRecordP, s_.settings_.recVor, s_.settings_.recNach, s_.settings_.recMax});
    s_.recording()->PeakLimitEvent(exceeded, peakLabel);
}

bool AppMeasurementRun::CanStartMessung() const
{
    return !MeasurementRunning && (s_.status_.statusId == 1 || s_.status_.statusId == 5);
}

void AppMeasurementRun::BeginFindPeakMode()
{
    // The engine already searches: the set-up the check restarts keeps the search on.
    s_.engine().spotSearch().ResetFindPeakHold();
    s_.audioDevice().SetNoiseOn(false);
    s_.calibrationServices().CheckCalData();
    s_.engine().spotSearch().ResetFindPeakHold();
    if (s_.state())
        s_.state()->statusMessung = 1;
    s_.engine().spotSearch().SetFindPeak(true);
    if (s_.audio())
        s_.audio()->noise().StartPinkNoise();
    s_.valueDisplays().RefreshValueDisplays(0);
}

void AppMeasurementRun::EndFindPeakMode()
{
    s_.audioDevice().StopAudioOut();
    PostMainCommand(18, 0);
    if (MeasurementRunning) {
        if (s_.state())
            s_.state()->statusMessung = 2;
    } else {
        ResetStatusMessung();
    }
    ShowRunningFileName();
    s_.engine().spotSearch().SetFindPeak(false);
}

void AppMeasurementRun::ShowRunningFileName()
{
    const QString name = s_.running_ ? s_.running_->techTexts().GetSaveName() : QString();
    s_.frame().SetStatusInfo(name.isEmpty() ? GetNoValueText() : name, 2);
}

void AppMeasurementRun::FindPeakClick(bool reference)
{
    s_.engine().spotSearch().FindPeakClick(reference);
}

// The engine control starts with no limit state reported, as after each start.
void AppMeasurementRun::ClearLevelStatus() {}

void AppMeasurementRun::MeasurementStopped()
{
    s_.finishPending_ = true;
}

const StatusResult& AppMeasurementRun::status() const
{
    return s_.status_;
}

void AppMeasurementRun::SetStartDialogs(std::unique_ptr<IPreStartDialog> preStart, std::unique_ptr<IHeadroomDialog> headroom)
{
    s_.preStart_ = preStart ? std::move(preStart) : std::make_unique<CancelPreStartDialog>();
    s_.headroom_ = headroom ? std::move(headroom) : std::make_unique<CancelHeadroomDialog>();
}

IPreStartDialog& AppMeasurementRun::preStartDialog()
{
    return *s_.preStart_;
}

IHeadroomDialog& AppMeasurementRun::headroomDialog()
{
    return *s_.headroom_;
}
