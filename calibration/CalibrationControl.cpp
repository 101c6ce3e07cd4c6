// The calibration procedure: the wizard run, its results stored in the default
// data, the calibration input's identity and the calibration log, and the remark
// editor that may finish the run.

#include "calibration/CalibrationControl.h"

#include "calibration/CalRemarkOptions.h"
#include "calibration/CalibrationServices.h"
#include "calibration/CalibrationWizardModel.h"
#include "calibration/ICalibrationDialogs.h"
#include "calibration/ICalibrationHost.h"
#include "calibration/ICalibrationRunHost.h"
#include "calibration/ICalibrationWindows.h"
#include "calibration/TCalLog.h"
#include "engine/AudioServices.h"
#include "engine/EngineControl.h"
#include "engine/EngineServices.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/MessagePrompt.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPreset.h"
#include "foundation/TextTable.h"
#include "protocol/IProtocolWindows.h"
#include "protocol/ProtocolServices.h"

#include <memory>

namespace {

// Ids of the stored reference levels: the calibration's own and the verifications' before and
// after a measurement. A stored level below 0 is replaced with the host's reference level before
// the wizard starts.
constexpr int kRefCalibration = 1;
constexpr int kRefVerifyBefore = 3;
constexpr int kRefVerifyAfter = 4;
constexpr int kTextStartCalibration = 561;
constexpr int kTextResetCorrections = 266;
constexpr int kHeaderCorrectionData = 104;
constexpr int kButtonClear = 1012;
constexpr int kButtonKeep = 1127;
constexpr int kButtonOk = 1126;
constexpr int kShortLeqSeconds = 10;
constexpr int kPeakWindowSamples = 2;

} // namespace

// engine_ is fetched from engine once and kept as a reference, so that EngineControl must outlive
// this object, like every other reference held here.
CalibrationControl::CalibrationControl(EngineServices& engine, ProtocolServices& protocol, CalibrationServices& services,
                                       ICalibrationRunHost& run, ICalibrationHost& host)
    : engineServices_(engine)
    , engine_(engine.engine())
    , protocol_(protocol)
    , services_(services)
    , run_(run)
    , host_(host)
{
}

// Readies the engine and the screen, builds the wizard request for the kind of run, runs the
// wizard and takes its results, then restores everything. The closing steps run on every normal
// path, including a rejected input assignment. An exception from the wizard skips them all except
// the restored regulation and the cleared open flag.
void CalibrationControl::RunCalibration(bool canEdit, bool verify)
{
    // Without default data the run returns before the engine or the status is touched.
    TDaten* data = protocol_.defaultData();
    if (!data)
        return;
    TDaten& d = *data;

    // Status 6 is set before the full scale of indexes 0 to 2 is zeroed and the displays show no
    // values; both are undone in the closing steps.
    engine_.spotSearch().StopFindPeak();
    run_.setMeasurementStatus(6);
    run_.setForegroundAllowed(false);
    for (int m = 0; m < 3; ++m)
        engine_.live().SetFullScale(m, 0.0);
    run_.setShowNoValues(true);
    PostMainCommand(MainCmd::TopTexts, 2);
    emit services_.windowSignals().repaintValueDisplays();

    const double refLevel = host_.referenceLevel();
    const CalibrationChoices choices = host_.calibrationChoices();
    // This happens for every kind of run, so the calibration reference is never left below 0 once
    // a run has started.
    if (d.calibration().GetSplRef(kRefCalibration) < 0)
        d.calibration().SetSplRef(kRefCalibration, refLevel);

    CalibrationWizardRequest rq;
    rq.calibratorText = verify ? d.techTexts().GetOffDeviceText() : d.techTexts().GetCalText();
    rq.refVol = choices.refVol;
    bool runnable = true;
    // Verification after a measurement: compared with the last verification time, with the host's
    // reference level as the last reference, and with no calculation kind.
    if (!canEdit) {
        if (d.calibration().GetSplRef(kRefVerifyAfter) < 0)
            d.calibration().SetSplRef(kRefVerifyAfter, refLevel);
        rq.newCalMode = 0;
        rq.lastRefVal = refLevel;
        rq.lastCalTimeM = d.calibration().GetLastOffTime();
        rq.berechnungsArt = 0;
        rq.lastKalVal = d.calibration().GetCalVal();
        rq.kalPos = 4;
    } else if (!verify) {
        if (d.calibration().GetSplRef(kRefCalibration) < 0)
            d.calibration().SetSplRef(kRefCalibration, refLevel);
        rq.lastRefVal = refLevel;
        rq.lastCalTimeM = d.calibration().GetCalTime();
        rq.berechnungsArt = d.calibration().GetCalArt();
        rq.lastKalVal = d.calibration().GetCalVal();
        rq.kalPos = 1;
        const int assignment = choices.inputAssign;
        if (assignment == 1) {
            rq.newCalMode = 0;
        } else if (assignment == 3) {
            rq.newCalMode = 1;
            rq.lastCalTimeR = d.calibration().GetVMicCalDate();
            rq.lastCalValR = d.calibration().GetVMicCalVal();
        } else {
            run_.showMessage(FormatText(GetTextById(1412), {QString::number(assignment)}),
                kTextStartCalibration, 0, 0, kButtonOk);
            runnable = false;
        }
    } else {
        if (d.calibration().GetSplRef(kRefVerifyBefore) < 0)
            d.calibration().SetSplRef(kRefVerifyBefore, refLevel);
        rq.newCalMode = 0;
        rq.lastRefVal = d.calibration().GetSplRef(kRefVerifyBefore);
        rq.lastCalTimeM = d.calibration().GetCalTime();
        rq.berechnungsArt = 0;
        rq.lastKalVal = d.calibration().GetCalVal();
        rq.kalPos = 3;
    }
    // Only a calibration lets the operator select the mode, but both runs before a measurement let
    // the calibrator text be edited.
    rq.modeSelect = canEdit && !verify;
    rq.calibratorEdit = canEdit;
    rq.position = choices.position;

    // The wizard measures with a short Leq of 10 s and a peak over 2 samples.
    const TOBPreset saved = engine_.Regulation();
    // Only the copy changes, so saved stays intact for the restore on both the normal path and the
    // rethrow.
    TOBPreset forWizard = saved;
    forWizard.messungen[1].Dauer = kShortLeqSeconds;
    forWizard.messungen[2].Dauer = kPeakWindowSamples;
    engine_.SetRegulation(forWizard);
    // The engine's calculation and the peak latch are reset after the preset changes, so they
    // start under the wizard's durations.
    engineServices_.ResetEngineCalculation();
    engineServices_.ResetVuPeakLatch();

    bool editorOpened = false;
    bool taken = false;
    if (runnable) {
        // Without a wizard (nobody to answer it) the run counts as cancelled.
        CalibrationWizardOutcome out;
        // Seeded from the request, so keepWizardPosition still gets the request's position when no
        // wizard exists.
        out.position = rq.position;
        out.calibratorText = rq.calibratorText;
        if (const std::unique_ptr<ICalibrationWizard> wizard =
                dialogs_ ? dialogs_->MakeCalibrationWizard() : nullptr) {
            // SetCalibrationStatus reads this flag while the wizard is open. The catch clears it
            // and restores the regulation before rethrowing, so neither the flag nor the wizard's
            // preset outlives a failed wizard.
            calibrationOpen_ = true;
            try {
                out = wizard->Exec(rq);
            } catch (...) {
                calibrationOpen_ = false;
                engine_.SetRegulation(saved);
                throw;
            }
            calibrationOpen_ = false;
        }
        host_.keepWizardPosition(out.position);
        // Either ok or mcg counts as a result to take. Only ok also stores the second input's
        // values.
        taken = out.ok || out.mcg;
        if (taken)
            editorOpened = TakeCalibrationResults(canEdit, verify, out);
    }
    // Only a new calibration can leave the corrections behind; a cancelled wizard
    // changed nothing they were measured with.
    if (!editorOpened)
        EndCalibrationMode(canEdit && !verify && taken);

    // The regulation is restored first, and the engine's calculation is reset last, so the
    // restored preset is in place when the calculation restarts.
    engine_.SetRegulation(saved);
    engineServices_.ResetVuPeakLatch();
    services_.CheckCalData();
    run_.setShowNoValues(false);
    run_.setForegroundAllowed(true);
    PostMainCommand(MainCmd::RefreshValues, 3);
    PostMainCommand(MainCmd::EvaluateStatus, 0);
    protocol_.SaveDefaultDataNow();
    run_.resetMeasurementStatus();
    engineServices_.ResetEngineCalculation();
}

// Writes the outcome into the default data, saves it, logs the run and may open the remark editor.
// Returns true only when the editor opened. It is called only after RunCalibration found default
// data, so the pointer is not checked.
bool CalibrationControl::TakeCalibrationResults(bool canEdit, bool verify, const CalibrationWizardOutcome& out)
{
    TDaten& d = *protocol_.defaultData();
    d.calibration().SetCalArt(out.kalArtId);
    const double refVal = out.refVal;
    const QString text = out.calibratorText;
    // A verification before a measurement sets both verification references; one after sets only
    // the after reference. A calibration sets all three references to the new value.
    if (verify) {
        d.techTexts().SetOffDeviceText(text);
        if (canEdit)
            d.calibration().SetSplRef(kRefVerifyBefore, refVal);
        d.calibration().SetSplRef(kRefVerifyAfter, refVal);
    } else {
        d.techTexts().SetCalText(text);
        d.correction().SetRechMax(out.calM);
        for (int id : {kRefVerifyBefore, kRefVerifyAfter, kRefCalibration})
            d.calibration().SetSplRef(id, refVal);
    }
    // Read before SetCalVal below overwrites the stored value, so it is the change against the
    // previous calibration. For example, a stored 94.0 and a calM of 94.3 give 0.3.
    const double deviation = out.calM - d.calibration().GetCalVal();

    // The input the calibration was made with: the status evaluation compares it
    // with the input in use.
    const CalibrationInput input = RememberCalibrationInput();

    // The log kind follows the run: calibration, verification before (canEdit and verify) or
    // verification after (not canEdit).
    qint32 kind = kCalKindCalibration;
    if (canEdit) {
        d.techTexts().SetOffDeviceText(out.calibratorText);
        if (verify) {
            d.calibration().SetOffTimeVor(out.ctm);
            d.calibration().SetOffValVor(deviation);
            kind = kCalKindVerificationBefore;
        } else {
            d.calibration().SetCalTime(out.ctm);
            d.calibration().SetCalVal(out.calM);
            // The second input's calibration is stored only for an ok outcome, when that input is
            // usable and the assignment is 3.
            if (out.ok && engineServices_.audioDevice().IsSecondInputUsable() && host_.calibrationChoices().inputAssign == 3) {
                d.calibration().SetVMicCal(out.calR);
                d.calibration().SetVMicCalTime(out.ctr);
            }
        }
    } else {
        d.calibration().SetOffTimeNach(out.ctm);
        d.calibration().SetOffValNach(deviation);
        kind = kCalKindVerificationAfter;
    }
    // The & 6 keeps only the bits of values 2 and 4, so 7 becomes 6 and 5 becomes 4.
    d.run().SetCopyMode(d.run().GetCopyMode() & 6);
    protocol_.SaveDefaultDataNow();

    TCalLog* log = services_.calLog();
    // A reference-only outcome, a non-zero kalArtId or a missing log adds no entry. Returning
    // false lets RunCalibration end calibration mode itself.
    if (out.onlyRef || out.kalArtId != 0 || !log)
        return false;
    const QString remark = GetCalLogPresetText();
    // A calibration logs the measured value, and a verification logs its deviation. Each entry
    // starts with the preset remark.
    if (kind == kCalKindCalibration)
        log->AddKal(out.calM, text, remark, input.deviceName, kind, input.captureVolume, 0);
    else
        log->AddOff(deviation, text, remark, input.deviceName, kind, input.captureVolume, 0);
    // canEdit stands for before a measurement, which picks the before or after remark mode. The
    // wizard's calLogDif is the deviation that is judged.
    if (!NeedCalLogRemark(canEdit, out.calLogDif))
        return false;
    PostMainCommand(MainCmd::CalibrationStep, 7);
    return OpenCalLogEdit(canEdit, verify);
}

CalibrationInput CalibrationControl::RememberCalibrationInput()
{
    StatusSnapshot now = engineServices_.audioDevice().AudioStatusSnapshot();
    // The capture volume of the input in use, never the one kept from the
    // calibration this one replaces.
    AudioServices* audio = engineServices_.audio();
    // If there is no audio service or it has no capture volume, kNoCaptureVolume is used.
    now.captureVolume = audio ? audio->CaptureVolume().value_or(kNoCaptureVolume) : kNoCaptureVolume;
    // The volume the host keeps is the one passed to the sound card and returned, so it can differ
    // from the snapshot's.
    const qint32 volume = host_.rememberCalibrationInput(now);
    if (audio)
        audio->SetCalibrationInputVolume(volume);
    return CalibrationInput{now.deviceName, volume};
}

void CalibrationControl::RestoreEndOfMeasurement()
{
    if (IProtocolWindows* ends = protocol_.windows())
        ends->RestoreEndOfMeasurement();
}

// Empty unless the log and default data exist and bit 0x1000 is set. The chosen parts are joined
// by JoinWithBullet in a fixed order: event, location, signer. For example, bits 0x1005 give the
// event name followed by the signer.
QString CalibrationControl::GetCalLogPresetText() const
{
    const TCalLog* log = services_.calLog();
    const int bits = host_.calibrationChoices().remarkPreset;
    const TDaten* d = protocol_.defaultData();
    if (!log || !d || !CalRemarkOptions::IsUsePreset(bits))
        return {};
    QString text;
    if (CalRemarkOptions::IsPresetVA(bits))
        text = d->eventTexts().GetVeranstaltung();
    if (CalRemarkOptions::IsPresetLocation(bits))
        text = JoinWithBullet(text, d->eventTexts().GetLocationText());
    if (CalRemarkOptions::IsPresetSigner(bits))
        text = JoinWithBullet(text, d->eventTexts().GetUnterzeichner());
    return text;
}

// An empty log never asks for a remark: there is no entry for the editor to open.
bool CalibrationControl::NeedCalLogRemark(bool beforeMeasurement, double delta) const
{
    const TCalLog* log = services_.calLog();
    if (!log || log->NumEntries() == 0)
        return false;
    const CalibrationChoices choices = host_.calibrationChoices();
    return CalRemarkOptions::ShowEdit(delta, beforeMeasurement ? choices.remarkBefore : choices.remarkAfter);
}

// Opens the remark editor on the newest verification entry, or on the newest entry from
// GetLastCalId(3). A key of 0 means there is no such entry. Mode 1 is a calibration before a
// measurement, 2 a verification before, and 3 a run after a measurement. For mode 3, the
// end-of-measurement dialog is minimised first and restored if the editor does not open.
bool CalibrationControl::OpenCalLogEdit(bool beforeMeasurement, bool verification)
{
    const TCalLog* log = services_.calLog();
    if (!log)
        return false;
    const qint32 id = verification ? log->GetLastOffId() : log->GetLastCalId(3);
    const TCalEntryKey key = log->GetEntryKey(id);
    if (key == 0)
        return false;
    int mode = 3;
    if (beforeMeasurement)
        mode = verification ? 2 : 1;
    else if (IProtocolWindows* ends = protocol_.windows())
        ends->MinimiseEndOfMeasurement();
    if (windows_ && windows_->ShowCalLogEditor(key, mode))
        return true;
    if (mode == 3)
        RestoreEndOfMeasurement();
    return false;
}

// The editor is freed first. Mode 1 ends with the question about resetting corrections, 2 ends
// without it, and 3 first brings back the end-of-measurement dialog. Any other mode returns with
// nothing ended and the status untouched.
void CalibrationControl::CalLogEditClosed(int mode)
{
    if (windows_)
        windows_->FreeCalLogEditor();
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
    if (!engineServices_.engine().GetMessungLaeuft())
        run_.resetMeasurementStatus();
}

// The status is written only when no measurement runs. It is 3 only while the calibration is on
// and the wizard is open.
void CalibrationControl::SetCalibrationStatus(bool open)
{
    host_.setCalibrationOn(open);
    // The editor of a finished run may close while a measurement runs: its status stays.
    if (!engineServices_.engine().GetMessungLaeuft())
        run_.setMeasurementStatus(open && calibrationOpen_ ? 3 : 6);
}

// The status is switched off before the operator is asked, so the question never appears under the
// calibration status.
void CalibrationControl::EndCalibrationMode(bool check)
{
    SetCalibrationStatus(false);
    if (check && AskResetCorrections())
        services_.ClearKorrValues();
}

// Returns true only when correction data exists and the operator picks the left button, which is
// kButtonClear.
bool CalibrationControl::AskResetCorrections()
{
    if (!services_.HasCorrectionData())
        return false;
    return run_.showMessage(GetTextById(kTextResetCorrections), kHeaderCorrectionData, kButtonClear, 0, kButtonKeep)
        == kMsgLeft;
}
