/*
 * Keeps the default data's calibration and corrections usable and shows them. CheckCalData repairs
 * out-of-range values, sets the engine's full-scale levels and the RMS calibration level, and
 * tells the operator what was reset. The resets chain: ResetCalibration calls ResetKorrData, which
 * calls ShowKorrText, so each ends with the status line redrawn. The rest hands out the
 * calibration objects held in AppServices and builds the wizard's environment from lambdas that
 * read the program when called.
 */
#include "app/AppCalibrationServices.h"

#include "app/AppServices.h"
#include "app/hub/MainState.h"
#include "calibration/CalibrationControl.h"
#include "calibration/CalibrationLevels.h"
#include "calibration/CalibrationFiles.h"
#include "calibration/CorrectionControl.h"
#include "calibration/TCalLog.h"
#include "calibration/TKorrLocation.h"
#include "engine/AudioServices.h"
#include "engine/EngineControl.h"
#include "engine/EngineGlobals.h"
#include "foundation/CommandSink.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "app/settings/SettingsApply.h"

#include <QDir>

#include <cmath>

void AppCalibrationServices::SetCalibrationStatus(bool open)
{
    s_.calibration_->SetCalibrationStatus(open);
}

void AppCalibrationServices::SetKorrStatus(bool on)
{
    s_.correction_->SetKorrStatus(on);
}

bool AppCalibrationServices::CheckCorrectionsAtStart()
{
    return s_.settings_.checkStart;
}

// Foreground switching is off during the check and turned back on at both exits. Bit 0 of the
// result means the calibration value was usable and bit 1 that all corrections were; without
// default data the result is 0. Example: 250 dB with valid corrections gives 2.
int AppCalibrationServices::CheckCalData()
{
    if (s_.state())
        s_.state()->canSetForeGround = false;
    if (!s_.default_) {
        if (s_.state())
            s_.state()->canSetForeGround = true;
        return 0;
    }
    // A value fails when it is NaN or infinite or lies outside [low, high]; the bounds themselves
    // pass.
    auto bad = [](double v, double low, double high) { return !std::isfinite(v) || v < low || v > high; };
    bool calOk = true;
    bool korrOk = true;
    TDaten& d = *s_.default_;
    // A bad calibration becomes 120 with time 0. Bad offsets are reset too, but they do not change
    // the result.
    if (bad(d.calibration().GetCalVal(), 40.0, 200.0)) {
        calOk = false;
        d.calibration().SetCalVal(120.0);
        d.calibration().SetCalTime(0.0);
    }
    if (bad(d.calibration().GetOffValVor(), -30.0, 30.0)) {
        d.calibration().SetOffValVor(0.0);
        d.calibration().SetOffTimeVor(0.0);
    }
    if (bad(d.calibration().GetOffValNach(), -30.0, 30.0)) {
        // Its time 0 marks the check after the measurement as not done.
        d.calibration().SetOffValNach(120.0);
        d.calibration().SetOffTimeNach(0.0);
    }
    // Any one of A, C or Z outside ±100 resets all corrections, not just the bad one.
    for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ}) {
        if (bad(d.correction().GetKorr(id), -100.0, 100.0))
            korrOk = false;
    }
    if (!korrOk)
        ResetKorrData();

    // Without a preset handler a default preset is used. For each measurement, filter 1 or 2 is
    // used directly as the correction key and anything else uses Z. Full scale is the calibration
    // plus that correction, e.g. 120 and −1.5 give 118.5.
    const TOBPreset regulation = s_.presets_ ? s_.presets_->GetPreset(TOBPresetHandler::kCurrentId) : TOBPreset();
    for (int m = 0; m < 3; ++m) {
        const int filter = regulation.messungen[m].Filter;
        const int key = filter == 1 || filter == 2 ? filter : TDaten::kWeightZ;
        s_.engine_->live().SetFullScale(m, d.calibration().GetCalVal() + d.correction().GetKorr(key));
    }
    // The second microphone's calibration is used only when the spot search uses the reference and
    // both inputs are assigned (assignment 3).
    const bool refForRms = s_.engine_->spotSearch().UseRefForLLF() && s_.settings_.inputAssign == 3;
    s_.rmsCalLevel_ = refForRms ? d.calibration().GetVMicCalVal() : d.calibration().GetCalVal();
    PostMainCommand(15, 0);

    // The message comes after the repairs and level updates, so the program already uses the reset
    // values while it is shown.
    if (!calOk || !korrOk) {
        QString text;
        if (!calOk)
            text = GetTextById(105) + QStringLiteral("\r\n") + GetTextById(106) + QStringLiteral("\r\n\r\n");
        if (!korrOk)
            text += GetTextById(107) + QStringLiteral("\r\n") + GetTextById(108);
        s_.frame().ShowMessage(text, 101, 0, 0, 1126);
    }
    ShowKorrText();
    s_.settingsSteps().resetCalculation();
    if (s_.state())
        s_.state()->canSetForeGround = true;
    return (calOk ? 1 : 0) | (korrOk ? 2 : 0);
}

// Any stored location counts, even when A, C and Z are all 0.
bool AppCalibrationServices::HasCorrectionData()
{
    if (const TKorrLocation* l = s_.calibrationServices().locations(); l && l->GetLocCount() > 0)
        return true;
    return s_.default_
        && (s_.default_->correction().GetKorr(TDaten::kWeightA) != 0 || s_.default_->correction().GetKorr(TDaten::kWeightC) != 0
            || s_.default_->correction().GetKorr(TDaten::kWeightZ) != 0);
}

// After this the A, C and Z texts hold ResetKorrData's reset text, while the loudest correction's
// text stays empty.
void AppCalibrationServices::ClearKorrValues()
{
    if (s_.default_) {
        for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ}) {
            s_.default_->correction().SetKorrVal(id, 0.0);
            s_.default_->correction().SetKorrText(id, QString());
        }
        s_.default_->correction().SetKorrText(TDaten::kKorrLoudest, QString());
    }
    ResetKorrData();
    PostMainCommand(15, 0);
}

void AppCalibrationServices::ShowKorrText()
{
    if (!s_.default_)
        return;
    // Only A and C are shown; Z does not appear on the status line.
    const QString text = GetTextById(116) + FormatFixed(s_.default_->correction().GetKorr(TDaten::kWeightA), 1) + QStringLiteral("dB, ")
                       + GetTextById(115) + FormatFixed(s_.default_->correction().GetKorr(TDaten::kWeightC), 1) + QStringLiteral("dB");
    s_.frame().SetStatusInfo(text, 1);
    s_.frame().RepaintStatusLine();
}

int AppCalibrationServices::CalLogEntryCount() const
{
    const TCalLog* log = s_.calibrationServices().calLog();
    return log ? log->NumEntries() : 0;
}

void AppCalibrationServices::EndCalLog()
{
    s_.calFiles_->EndCalLog();
}

void AppCalibrationServices::ShowReminders()
{
    if (!s_.default_)
        return;
    ReminderInput in;
    in.now = NowCorrected();
    in.kalErinnern = s_.settings_.kalErinnern;
    in.offErinnern = s_.settings_.offErinnern;
    in.kalIntervall = s_.settings_.kalIntervall;
    in.offIntervall = s_.settings_.offIntervall;
    in.calibrationTime = s_.default_->calibration().GetCalTime();
    in.verificationBefore = s_.default_->calibration().GetOffTimeVor();
    in.verificationAfter = s_.default_->calibration().GetOffTimeNach();
    const QString text = ReminderText(in, [](TDateTime t) { return DateText(t); });
    // A text of one character or less counts as no reminder.
    if (text.size() > 1)
        s_.frame().ShowMessage(text, 1088, 0, 0, 1126);
}

void AppCalibrationServices::ResetKorrData()
{
    if (!s_.default_)
        return;
    // The loudest correction only has its time reset; its value is kept.
    for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ, TDaten::kKorrLoudest})
        s_.default_->correction().SetKorrTime(id, 0.0);
    for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ}) {
        s_.default_->correction().SetKorrVal(id, 0.0);
        s_.default_->correction().SetKorrText(id, GetTextById(725));
    }
    s_.default_->correction().SetKorrArt(-1);
    s_.settingsSteps().clearLocations();
    ShowKorrText();
}

// Only the times and the kind change; the calibration values stay, so CheckCalData still checks
// the same numbers.
void AppCalibrationServices::ResetCalibration()
{
    if (s_.default_) {
        s_.default_->calibration().SetCalTime(0.0);
        s_.default_->calibration().SetOffTimeNach(0.0);
        s_.default_->calibration().SetVMicCalTime(0.0);
        s_.default_->calibration().SetCalArt(0);
    }
    ResetKorrData();
}

// The levels object is made on the first call and kept in AppServices, so later environments share
// it. The lambdas capture this and read the program each time they run, so they must not outlive
// this object.
CalibrationWizardEnv AppCalibrationServices::calibrationEnv()
{
    if (!s_.calLevels_)
        s_.calLevels_ = std::make_unique<CalibrationLevels>(*s_.engine_, [this]() -> std::optional<qint32> {
            return s_.audio_ ? s_.audio_->CaptureVolume() : std::nullopt;
        });
    CalibrationWizardEnv env;
    env.levels = s_.calLevels_.get();
    env.log = calLog();
    env.highestLimit = [this] {
        return HighestLimit(s_.presets_ ? s_.presets_->GetPreset(TOBPresetHandler::kCurrentId) : s_.engine_->Regulation());
    };
    env.storedCalibrationTime = [this] { return s_.default_ ? s_.default_->calibration().GetCalTime() : 0.0; };
    env.activeAddresses = [this] { return s_.remote_->addressList() ? s_.remote_->addressList()->GetNumActive() : 0; };
    env.listedAddresses = [this] { return s_.remote_->addressList() ? s_.remote_->addressList()->GetNumIps() : 0; };
    env.now = [] { return NowLocal(); };
    return env;
}

TCalLog* AppCalibrationServices::calLog() const
{
    return s_.calFiles_->calLog();
}

TKorrLocation* AppCalibrationServices::locations() const
{
    return s_.calFiles_->locations();
}

QString AppCalibrationServices::calLogFile() const
{
    // Empty when there is no main state.
    return s_.state() ? QDir(s_.state()->paths.userPfad).filePath(QStringLiteral("CalLog.OBL")) : QString();
}

CalibrationControl& AppCalibrationServices::calibration()
{
    return *s_.calibration_;
}

CorrectionControl& AppCalibrationServices::correction()
{
    return *s_.correction_;
}

ICalibrationWindows& AppCalibrationServices::calibrationWindows()
{
    return *s_.calibrationWindows_;
}

bool AppCalibrationServices::CalibrationWizardOpen() const
{
    return s_.calibration_->CalibrationWizardOpen();
}

bool AppCalibrationServices::CorrectionWizardOpen() const
{
    return s_.correction_->CorrectionWizardOpen();
}

CorrectionWizardModel::Deps AppCalibrationServices::correctionDeps()
{
    return s_.correction_->wizardDeps();
}

CalibrationWebHolder& AppCalibrationServices::calibrationWeb()
{
    return s_.calWeb_;
}

CorrectionWebState& AppCalibrationServices::correctionWeb()
{
    return s_.correctionWeb_;
}
