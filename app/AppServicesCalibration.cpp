// The main window's calibration procedure: the wizard run, its results stored in
// the default data, the calibration input's identity and the calibration log, and
// the remark editor that may finish the run.

#include "app/AppServices.h"

#include "app/AudioServices.h"
#include "app/MainState.h"
#include "app/SettingsReader.h"
#include "calibration/TCalLog.h"
#include "calibration/TKorrLocation.h"
#include "engine/EngineControl.h"
#include "foundation/CommandSink.h"
#include "foundation/MessagePrompt.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"

#include <QDebug>

#include <atomic>
#include <optional>

namespace {

constexpr int kRefCalibration = 1;
constexpr int kRefVerifyBefore = 3;
constexpr int kRefVerifyAfter = 4;
constexpr int kTextStartCalibration = 561;
constexpr int kTextResetCorrections = 266;
constexpr int kHeaderCorrectionData = 104;
constexpr int kButtonReset = 1122;
constexpr int kButtonKeep = 1127;
constexpr int kButtonOk = 1126;
constexpr int kShortLeqSeconds = 10;
constexpr int kPeakWindowSamples = 2;

} // namespace

// A new wizard is made for each run and freed as soon as its Exec returns in RunCalibration, so no
// wizard outlives the run that made it.
std::unique_ptr<ICalibrationWizard> AppServices::MakeCalibrationWizard()
{
    return std::make_unique<CancelCalibrationWizard>();
}

// Returning false tells OpenCalLogEdit that no editor is open, so RunCalibration ends the
// calibration mode itself instead of leaving it to CalLogEditClosed.
bool AppServices::ShowCalLogEditor(TCalEntryKey key, int mode)
{
    Q_UNUSED(key);
    Q_UNUSED(mode);
    return false; // without a window there is nobody to write a remark
}

// Reads the reference level through the settings store; without a store, 94.0 is returned, so a
// run without a hub still has a level for the empty reference slots.
double AppServices::ReadRefVal()
{
    return store() ? ::ReadRefVal(*store(), this) : 94.0;
}

// The file path comes from the state, so nothing is saved before both the default data and the
// state exist; RunCalibration saves once in TakeCalibrationResults and again at its end.
void AppServices::SaveDefaultDataNow()
{
    if (!default_ || !state())
        return;
    const QString file = state()->paths.defaultDatenDatei;
    QString why;
    // The calibration is the basis of every level: the operator must know it is not on disk.
    if (!default_->SaveToFile(file, QString(), &why))
        ReportFileNotSaved(file, why);
}

// canEdit with !verify is a calibration (kalPos 1), canEdit with verify a verification before
// (kalPos 3), and !canEdit a verification after (kalPos 4), whatever verify says; verify still
// picks the calibrator text. The engine's regulation is swapped for the wizard and put back
// afterwards, also when the wizard throws.
void AppServices::RunCalibration(bool canEdit, bool verify)
{
    if (!default_ || !state())
        return;
    MainState& st = *state();
    TDaten& d = *default_;

    engine_->StopFindPeak();
    // The calibration's status 6 stays until ResetStatusMessung at the end or in CalLogEditClosed;
    // while the wizard runs, SetCalibrationStatus may write 3 over it.
    st.statusMessung = 6;
    st.canSetForeGround = false;
    // Full scale is set to 0.0 for indices 0, 1 and 2.
    for (int m = 0; m < 3; ++m)
        engine_->SetFullScale(m, 0.0);
    st.showNoVals = true;
    PostMainCommand(257, 2);
    RepaintValueDisplays();

    const double refLevel = ReadRefVal();
    // A negative reference counts as unset and is filled: with no store, a slot holding -1 becomes
    // 94.0.
    if (d.GetSplRef(kRefCalibration) < 0)
        d.SetSplRef(kRefCalibration, refLevel);

    CalibrationWizardRequest rq;
    rq.calibratorText = verify ? d.GetOffDeviceText() : d.GetCalText();
    rq.refVol = settings_.KalWasVol;
    bool runnable = true;
    // The verification after compares with the last verification time; the after-slot is filled
    // first in the same way as the calibration slot.
    if (!canEdit) {
        if (d.GetSplRef(kRefVerifyAfter) < 0)
            d.SetSplRef(kRefVerifyAfter, refLevel);
        rq.newCalMode = 0;
        rq.lastRefVal = refLevel;
        rq.lastCalTimeM = d.GetLastOffTime();
        rq.berechnungsArt = 0;
        rq.lastKalVal = d.GetCalVal();
        rq.kalPos = 4;
    } else if (!verify) {
        if (d.GetSplRef(kRefCalibration) < 0)
            d.SetSplRef(kRefCalibration, refLevel);
        rq.lastRefVal = refLevel;
        rq.lastCalTimeM = d.GetCalTime();
        rq.berechnungsArt = d.GetCalArt();
        rq.lastKalVal = d.GetCalVal();
        rq.kalPos = 1;
        const int assignment = settings_.inputAssign;
        // Assignment 1 calibrates one input (mode 0); assignment 3 also passes the second input's
        // last date and value (mode 1). Any other value shows a message and skips the wizard, but
        // the regulation swap and all end steps still run.
        if (assignment == 1) {
            rq.newCalMode = 0;
        } else if (assignment == 3) {
            rq.newCalMode = 1;
            rq.lastCalTimeR = d.GetVMicCalDate();
            rq.lastCalValR = d.GetVMicCalVal();
        } else {
            ShowMessage(FormatText(GetTextById(1412), {QString::number(assignment)}),
                kTextStartCalibration, 0, 0, kButtonOk);
            runnable = false;
        }
    } else {
        if (d.GetSplRef(kRefVerifyBefore) < 0)
            d.SetSplRef(kRefVerifyBefore, refLevel);
        rq.newCalMode = 0;
        rq.lastRefVal = d.GetSplRef(kRefVerifyBefore);
        rq.lastCalTimeM = d.GetCalTime();
        rq.berechnungsArt = 0;
        rq.lastKalVal = d.GetCalVal();
        rq.kalPos = 3;
    }
    // The operator may pick the mode only in a plain calibration; the calibrator text is editable
    // whenever canEdit is set.
    rq.modeSelect = canEdit && !verify;
    rq.calibratorEdit = canEdit;
    rq.position = settings_.kalPos;

    // The wizard measures with a short Leq of 10 s and a peak over 2 samples.
    const TOBPreset saved = engine_->Regulation();
    TOBPreset forWizard = saved;
    forWizard.messungen[1].Dauer = kShortLeqSeconds;
    forWizard.messungen[2].Dauer = kPeakWindowSamples;
    engine_->SetRegulation(forWizard);
    resetCalculation();
    ResetVuPeakLatch();

    bool editorOpened = false;
    if (runnable) {
        CalibrationWizardOutcome out;
        {
            const std::unique_ptr<ICalibrationWizard> wizard = MakeCalibrationWizard();
            // SetCalibrationStatus reads this flag, so the status is 3 only while Exec runs. On an
            // exception, the flag and the regulation are put back before rethrowing; the other end
            // steps do not run.
            calibrationOpen_ = true;
            try {
                out = wizard->Exec(rq);
            } catch (...) {
                calibrationOpen_ = false;
                engine_->SetRegulation(saved);
                throw;
            }
            calibrationOpen_ = false;
        }
        // The position is kept even when the wizard is cancelled.
        settings_.kalPos = out.position;
        // Results are taken only when the wizard ends with ok or mcg.
        if (out.ok || out.mcg)
            editorOpened = TakeCalibrationResults(canEdit, verify, out);
    }
    // When the remark editor has opened, ending the calibration mode is left to CalLogEditClosed.
    if (!editorOpened)
        EndCalibrationMode(canEdit && !verify);

    engine_->SetRegulation(saved);
    ResetVuPeakLatch();
    CheckCalData();
    st.showNoVals = false;
    st.canSetForeGround = true;
    PostMainCommand(45, 3);
    PostMainCommand(15, 0);
    SaveDefaultDataNow();
    ResetStatusMessung();
    resetCalculation();
}

// default_ is dereferenced without a check; RunCalibration only calls this after checking it.
bool AppServices::TakeCalibrationResults(bool canEdit, bool verify, const CalibrationWizardOutcome& out)
{
    TDaten& d = *default_;
    d.SetCalArt(out.kalArtId);
    const double refVal = out.refVal;
    // The volume is cleared here and set again only for IOMode 2, so other modes store
    // kVolumeNotSet.
    settings_.KalWasVol = kVolumeNotSet;
    const QString text = out.calibratorText;
    if (verify) {
        d.SetOffDeviceText(text);
        if (canEdit)
            d.SetSplRef(kRefVerifyBefore, refVal);
        // A verification writes only its slots; a calibration puts the new reference into all
        // three.
        d.SetSplRef(kRefVerifyAfter, refVal);
    } else {
        d.SetCalText(text);
        d.SetRechMax(out.calM);
        for (int id : {kRefVerifyBefore, kRefVerifyAfter, kRefCalibration})
            d.SetSplRef(id, refVal);
    }
    // This must be computed before SetCalVal overwrites the old value: for an old value of 1.20
    // and calM of 1.35, the deviation is 0.15.
    const double deviation = out.calM - d.GetCalVal();

    // The input the calibration was made with: the status evaluation compares it
    // with the input in use.
    const StatusSnapshot now = AudioStatusSnapshot();
    settings_.KalIODev = now.deviceName;
    settings_.KalIOMode = settings_.IOMode;
    // In IOMode 2, the channel is taken from wasKanal, otherwise from kanal.
    settings_.KalC1 = settings_.IOMode == 2 ? settings_.wasKanal : settings_.kanal;
    switch (settings_.IOMode) {
    case 0:
        settings_.KalIOID = settings_.waveID;
        break;
    case 1:
        settings_.KalASIOIn = now.asioInputName;
        settings_.KalASIOGUID = settings_.asioGuid;
        break;
    case 2:
        settings_.KalWasIn = settings_.wasIn;
        settings_.KalWasVol = now.captureVolume;
        break;
    default:
        break;
    }
    if (audio_)
        audio_->SetCalibrationInputVolume(settings_.KalWasVol);

    // The kind is a calibration unless canEdit with verify (before) or !canEdit (after).
    qint32 kind = kCalKindCalibration;
    if (canEdit) {
        d.SetOffDeviceText(out.calibratorText);
        if (verify) {
            d.SetOffTimeVor(out.ctm);
            d.SetOffValVor(deviation);
            kind = kCalKindVerificationBefore;
        } else {
            d.SetCalTime(out.ctm);
            d.SetCalVal(out.calM);
            // The second input's calibration is stored only when the wizard ended with ok, not mcg
            // alone, and both inputs are assigned.
            if (out.ok && IsSecondInputUsable() && settings_.inputAssign == 3) {
                d.SetVMicCal(out.calR);
                d.SetVMicCalTime(out.ctr);
            }
        }
    } else {
        d.SetOffTimeNach(out.ctm);
        d.SetOffValNach(deviation);
        kind = kCalKindVerificationAfter;
    }
    // Masking with 6 clears bit 0 and keeps bits 1 and 2: a copy mode of 7 becomes 6, and 5
    // becomes 4.
    d.SetCopyMode(d.GetCopyMode() & 6);
    SaveDefaultDataNow();

    TCalLog* log = calLog();
    // With no log entry written, false is returned, and RunCalibration ends the calibration mode.
    if (out.onlyRef || out.kalArtId != 0 || !log)
        return false;
    const QString remark = GetCalLogPresetText();
    // A calibration is logged with its new value, a verification with its deviation from the
    // stored value.
    if (kind == kCalKindCalibration)
        log->AddKal(out.calM, text, remark, now.deviceName, kind, settings_.KalWasVol, 0);
    else
        log->AddOff(deviation, text, remark, now.deviceName, kind, settings_.KalWasVol, 0);
    // canEdit is passed as beforeMeasurement, so the pre- or post-measurement rule decides whether
    // a remark is asked for.
    if (!NeedCalLogRemark(canEdit, out.calLogDif))
        return false;
    PostMainCommand(264, 7);
    return OpenCalLogEdit(canEdit, verify);
}

// The parts chosen in the preset bits are joined in the order event, location, signer; without a
// log, default data or preset use, the text is empty.
QString AppServices::GetCalLogPresetText() const
{
    const TCalLog* log = calLog();
    const int bits = settings_.clModePreset;
    if (!log || !default_ || !TCalLog::IsUsePreset(bits))
        return {};
    QString text;
    if (TCalLog::IsPresetVA(bits))
        text = default_->GetVeranstaltung();
    if (TCalLog::IsPresetLocation(bits))
        text = JoinWithBullet(text, default_->GetLocationText());
    if (TCalLog::IsPresetSigner(bits))
        text = JoinWithBullet(text, default_->GetUnterzeichner());
    return text;
}

// An empty log never asks for a remark; the delta is judged against the mode for before or after
// the measurement.
bool AppServices::NeedCalLogRemark(bool beforeMeasurement, double delta) const
{
    const TCalLog* log = calLog();
    if (!log || log->NumEntries() == 0)
        return false;
    return TCalLog::ShowEdit(delta, beforeMeasurement ? settings_.clModePre : settings_.clModePost);
}

bool AppServices::OpenCalLogEdit(bool beforeMeasurement, bool verification)
{
    const TCalLog* log = calLog();
    if (!log)
        return false;
    // A verification edits the last verification entry, a calibration the entry GetLastCalId(3)
    // returns; a key of 0 means none, and nothing opens.
    const qint32 id = verification ? log->GetLastOffId() : log->GetLastCalId(3);
    const TCalEntryKey key = log->GetEntryKey(id);
    if (key == 0)
        return false;
    // Mode 1 is a calibration and mode 2 a verification before a measurement; mode 3, after one,
    // minimises the end-of-measurement view and restores it if the editor does not open.
    int mode = 3;
    if (beforeMeasurement)
        mode = verification ? 2 : 1;
    else
        MinimiseEndOfMeasurement();
    if (ShowCalLogEditor(key, mode))
        return true;
    if (mode == 3)
        RestoreEndOfMeasurement();
    return false;
}

// The modes match OpenCalLogEdit's: only mode 1 offers to reset the corrections. An unknown mode
// frees the editor and returns without touching the status.
void AppServices::CalLogEditClosed(int mode)
{
    FreeCalLogEditor();
    switch (mode) {
    case 1:
        EndCalibrationMode(true);
        break;
    case 2:
        EndCalibrationMode(false);
        break;
    case 3:
        RestoreEndOfMeasurement();
        EndCalibrationMode(false);
        break;
    default:
        return;
    }
    // The run itself has already set the status back; the editor must not leave
    // the calibration's 6 behind.
    if (!MeasurementRunning)
        ResetStatusMessung();
}

// calOn always follows open; the status is written only without a running measurement, as 3 while
// the wizard's Exec runs with open set, else 6.
void AppServices::SetCalibrationStatus(bool open)
{
    if (state())
        state()->calOn = open;
    // The editor of a finished run may close while a measurement runs: its status stays.
    if (state() && !MeasurementRunning)
        state()->statusMessung = open && calibrationOpen_ ? 3 : 6;
}

// check is true only after a plain calibration, where the operator may reset the corrections.
void AppServices::EndCalibrationMode(bool check)
{
    SetCalibrationStatus(false);
    if (check && AskResetCorrections())
        ClearKorrValues();
}

// Without correction data nothing is asked; only the left button, the reset, returns true.
bool AppServices::AskResetCorrections()
{
    if (!HasCorrectionData())
        return false;
    return ShowMessage(GetTextById(kTextResetCorrections), kHeaderCorrectionData, kButtonReset, 0, kButtonKeep)
        == kMsgLeft;
}
