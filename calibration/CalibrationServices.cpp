/*
 * Wires the calibration and correction procedures to the engine, the protocol's stored data and
 * the program's hosts, and applies the rules that check, show and reset the stored calibration and
 * corrections. The constructor makes only the files object. CreateProcedures must run once the
 * engine exists: it fetches the engine pointer, connects the audio device's signals and builds
 * both procedures, which UseWindows, UseDialogs and the status setters dereference without a
 * check. Most methods read the default data through storedData and skip their work while it is
 * null. Corrections are reset in one place, ResetKorrData, which ClearKorrValues, ResetCalibration
 * and a failed CheckCalData call.
 */
#include "calibration/CalibrationServices.h"

#include "calibration/CalibrationControl.h"
#include "calibration/CalibrationLevels.h"
#include "calibration/CorrectionControl.h"
#include "calibration/CorrectionWizardTexts.h"
#include "calibration/ICalibrationOptions.h"
#include "calibration/ICalibrationProgram.h"
#include "calibration/ICalibrationReports.h"
#include "calibration/ICalibrationRunHost.h"
#include "calibration/ICorrectionControlHost.h"
#include "calibration/TCalLog.h"
#include "calibration/TKorrLocation.h"
#include "engine/AudioServices.h"
#include "engine/EngineControl.h"
#include "engine/EngineServices.h"
#include "engine/StatusEvaluation.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/DateTime.h"
#include "foundation/Labels.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "protocol/ProtocolServices.h"
#include "foundation/TextTable.h"

#include <QDir>

#include <cmath>

// files_ is declared after reports_, so the reference its report lambda uses is already bound when
// the files are made.
CalibrationServices::CalibrationServices(EngineServices& engine, ProtocolServices& protocol, ICalibrationProgram& program,
                                         ICalibrationOptions& options, ICalibrationReports& reports,
                                         ICalibrationRunHost& run, ICalibrationHost& host,
                                         ICorrectionControlHost& correctionHost)
    : engineServices_(engine)
    , protocol_(protocol)
    , program_(program)
    , options_(options)
    , reports_(reports)
    , run_(run)
    , host_(host)
    , correctionHost_(correctionHost)
    , files_(std::make_unique<CalibrationFiles>(
          [this](const QString& text, int headerId) { reports_.reportFileProblem(text, headerId); }))
{
}

CalibrationServices::~CalibrationServices() = default;

void CalibrationServices::CreateProcedures()
{
    engine_ = &engineServices_.engine();
    // A changed capture volume: the locations no longer match it, and the open
    // correction wizard's window gets code 259 and closes as cancelled.
    const AudioDeviceSignals& device = engineServices_.deviceSignals();
    // Direct connections run the handlers on the emitting thread; with windowSignals_ as context
    // the connections end when this object is destroyed.
    QObject::connect(&device, &AudioDeviceSignals::locationVolumeInvalid, &windowSignals_, [this] {
        // The location list exists only between its creation and its end, so it is looked up and
        // checked at each signal.
        if (TKorrLocation* l = locations())
            l->Setup().InVolInvalid();
    }, Qt::DirectConnection);
    QObject::connect(&device, &AudioDeviceSignals::correctionWizardVolumeChanged, &windowSignals_,
                     [this] { correctionWeb_.PostToWizard(CorrectionTexts::kRemoteCancel, 1); }, Qt::DirectConnection);
    // calibration_ must exist before UseWindows, UseDialogs or SetCalibrationStatus is called,
    // since they use it unchecked.
    calibration_ = std::make_unique<CalibrationControl>(engineServices_, protocol_, *this, run_, host_);
    correction_ = std::make_unique<CorrectionControl>(engineServices_, protocol_, *this, run_, correctionHost_, correctionWeb_);
}

TDaten* CalibrationServices::storedData() const
{
    return protocol_.defaultData();
}

std::optional<TOBPreset> CalibrationServices::currentRegulation() const
{
    // Without a preset store callers fall back to their own default regulation.
    if (const TOBPresetHandler* presets = protocol_.presets())
        return presets->GetPreset(TOBPresetHandler::kCurrentId);
    return std::nullopt;
}

void CalibrationServices::UseWindows(ICalibrationWindows* windows)
{
    windows_ = windows;
    calibration_->UseWindows(windows);
}

void CalibrationServices::UseDialogs(ICalibrationDialogs* dialogs)
{
    calibration_->UseDialogs(dialogs);
    correction_->UseDialogs(dialogs);
}


void CalibrationServices::SetCalibrationStatus(bool open)
{
    calibration_->SetCalibrationStatus(open);
}

void CalibrationServices::SetKorrStatus(bool on)
{
    correction_->SetKorrStatus(on);
}

bool CalibrationServices::CheckCorrectionsAtStart()
{
    return options_.checkCorrectionsAtStart();
}

// Returns a bit set: 1 when the calibration value was in range, 2 when all three weighting
// corrections were, so 3 means nothing was replaced and 0 also means no stored data. Foreground is
// disallowed for the whole check and allowed again on both return paths.
int CalibrationServices::CheckCalData()
{
    run_.setForegroundAllowed(false);
    TDaten* data = storedData();
    if (!data) {
        run_.setForegroundAllowed(true);
        return 0;
    }
    // A value fails when it is NaN, infinite or outside [low, high]; e.g. a calibration value of
    // 35 dB fails 40 to 200 and becomes 120 with time 0.
    auto bad = [](double v, double low, double high) { return !std::isfinite(v) || v < low || v > high; };
    bool calOk = true;
    bool korrOk = true;
    TDaten& d = *data;
    if (bad(d.calibration().GetCalVal(), 40.0, 200.0)) {
        calOk = false;
        d.calibration().SetCalVal(120.0);
        d.calibration().SetCalTime(0.0);
    }
    // A bad verification before the measurement is reset quietly: it leaves calOk set, so it
    // raises no message.
    if (bad(d.calibration().GetOffValVor(), -30.0, 30.0)) {
        d.calibration().SetOffValVor(0.0);
        d.calibration().SetOffTimeVor(0.0);
    }
    if (bad(d.calibration().GetOffValNach(), -30.0, 30.0)) {
        // Its time 0 marks the check after the measurement as not done.
        d.calibration().SetOffValNach(120.0);
        d.calibration().SetOffTimeNach(0.0);
    }
    // One bad weighting correction is enough to discard all corrections through ResetKorrData,
    // which also empties the location list.
    for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ}) {
        if (bad(d.correction().GetKorr(id), -100.0, 100.0))
            korrOk = false;
    }
    if (!korrOk)
        ResetKorrData();

    // Without a current regulation, a default-built TOBPreset supplies the filters.
    const TOBPreset regulation = currentRegulation().value_or(TOBPreset());
    // Each of the three measurement definitions gets full scale = calibration value + the
    // correction stored under its filter number when that is 1 or 2, else under Z; e.g. 120 with a
    // correction of -0.5 gives 119.5.
    for (int m = 0; m < 3; ++m) {
        const int filter = regulation.messungen[m].Filter;
        const int key = filter == 1 || filter == 2 ? filter : TDaten::kWeightZ;
        engine_->live().SetFullScale(m, d.calibration().GetCalVal() + d.correction().GetKorr(key));
    }
    // The RMS fields use the second microphone's calibration only when the spot search uses the
    // reference for LLF and the input assignment is 3.
    const bool refForRms = engine_->spotSearch().UseRefForLLF() && correctionHost_.inputAssignment() == 3;
    rmsCalLevel_ = refForRms ? d.calibration().GetVMicCalVal() : d.calibration().GetCalVal();
    PostMainCommand(MainCmd::EvaluateStatus, 0);

    if (!calOk || !korrOk) {
        QString text;
        // Texts 105 and 106 describe the calibration, 107 and 108 the corrections; when both apply
        // a blank line separates them in one message.
        if (!calOk)
            text = GetTextById(105) + QStringLiteral("\r\n") + GetTextById(106) + QStringLiteral("\r\n\r\n");
        if (!korrOk)
            text += GetTextById(107) + QStringLiteral("\r\n") + GetTextById(108);
        run_.showMessage(text, 101, 0, 0, 1126);
    }
    ShowKorrText();
    // Reset after the full-scale levels and the corrections are settled, so the engine starts its
    // calculation from the checked values.
    engineServices_.ResetEngineCalculation();
    run_.setForegroundAllowed(true);
    return (calOk ? 1 : 0) | (korrOk ? 2 : 0);
}

// True when the location list holds any location, or else when any of the A, C and Z corrections
// in the stored data is non-zero; false with neither list nor data.
bool CalibrationServices::HasCorrectionData()
{
    if (const TKorrLocation* l = locations(); l && l->GetLocCount() > 0)
        return true;
    const TDaten* d = storedData();
    return d
        && (d->correction().GetKorr(TDaten::kWeightA) != 0 || d->correction().GetKorr(TDaten::kWeightC) != 0
            || d->correction().GetKorr(TDaten::kWeightZ) != 0);
}

// Values and texts are emptied first, then ResetKorrData writes text 725 into the three weighting
// texts, zeroes the times and empties the locations; the loudest text stays empty. Without stored
// data nothing changes, but the status evaluation is still posted.
void CalibrationServices::ClearKorrValues()
{
    if (TDaten* d = storedData()) {
        for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ}) {
            d->correction().SetKorrVal(id, 0.0);
            d->correction().SetKorrText(id, QString());
        }
        d->correction().SetKorrText(TDaten::kKorrLoudest, QString());
    }
    ResetKorrData();
    PostMainCommand(MainCmd::EvaluateStatus, 0);
}

void CalibrationServices::ShowKorrText()
{
    const TDaten* d = storedData();
    if (!d)
        return;
    // Only the A and C corrections reach the status line; the Z correction is not shown.
    emit windowSignals_.correctionLine(GetTextById(116) + FormatCorrectionDb(d->correction().GetKorr(TDaten::kWeightA))
                                       + QStringLiteral(", ") + GetTextById(115)
                                       + FormatCorrectionDb(d->correction().GetKorr(TDaten::kWeightC)));
}

int CalibrationServices::CalLogEntryCount() const
{
    const TCalLog* log = calLog();
    // 0 while there is no log, before it is loaded and after EndCalLog.
    return log ? log->NumEntries() : 0;
}

void CalibrationServices::EndCalLog()
{
    files_->EndCalLog();
}

void CalibrationServices::CalLogEditClosed(int mode)
{
    calibration_->CalLogEditClosed(mode);
}

void CalibrationServices::ShowReminders()
{
    const TDaten* d = storedData();
    if (!d)
        return;
    const CalibrationReminderOptions options = options_.reminderOptions();
    ReminderInput in;
    in.now = NowCorrected();
    in.kalErinnern = options.calibration;
    in.offErinnern = options.verification;
    in.kalIntervall = options.calibrationDays;
    in.offIntervall = options.verificationDays;
    in.calibrationTime = d->calibration().GetCalTime();
    in.verificationBefore = d->calibration().GetOffTimeVor();
    in.verificationAfter = d->calibration().GetOffTimeNach();
    // Built from the reminder switches and intervals and the stored calibration and verification
    // times, with dates formatted by DateText.
    const QString text = ReminderText(in, [](TDateTime t) { return DateText(t); });
    // A text of one character or less counts as no reminder, so no message opens.
    if (text.size() > 1)
        run_.showMessage(text, 1088, 0, 0, 1126);
}

void CalibrationServices::ResetKorrData()
{
    TDaten* d = storedData();
    if (!d)
        return;
    // The loudest correction has its time zeroed here but keeps its value and text.
    for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ, TDaten::kKorrLoudest})
        d->correction().SetKorrTime(id, 0.0);
    for (int id : {TDaten::kWeightA, TDaten::kWeightC, TDaten::kWeightZ}) {
        d->correction().SetKorrVal(id, 0.0);
        d->correction().SetKorrText(id, GetTextById(725));
    }
    d->correction().SetKorrArt(-1);
    // Without stored data the early return above leaves the location list untouched as well.
    if (TKorrLocation* l = locations())
        l->Clear();
    ShowKorrText();
}

void CalibrationServices::ResetCalibration()
{
    // The calibration values stay; their times, the second microphone's time and the kind are
    // cleared, while the verification before the measurement keeps its time.
    if (TDaten* d = storedData()) {
        d->calibration().SetCalTime(0.0);
        d->calibration().SetOffTimeNach(0.0);
        d->calibration().SetVMicCalTime(0.0);
        d->calibration().SetCalArt(0);
    }
    ResetKorrData();
}

CalibrationWizardEnv CalibrationServices::calibrationEnv()
{
    // Made once and reused by later wizards; its capture-volume function looks up the audio
    // services at each call, so it yields nothing while there is no audio path.
    if (!levels_)
        levels_ = std::make_unique<CalibrationLevels>(*engine_, [this] {
            const AudioServices* audio = engineServices_.audio();
            return audio ? audio->CaptureVolume() : std::nullopt;
        });
    CalibrationWizardEnv env;
    env.levels = levels_.get();
    env.log = calLog();
    // The functions capture this and read the current state when called; without a regulation
    // store the engine's own regulation supplies the highest limit.
    env.highestLimit = [this] {
        const std::optional<TOBPreset> current = currentRegulation();
        return HighestLimit(current ? *current : engine_->Regulation());
    };
    env.storedCalibrationTime = [this] {
        const TDaten* d = storedData();
        return d ? d->calibration().GetCalTime() : 0.0;
    };
    env.activeAddresses = [this] { return program_.activeAddresses(); };
    env.listedAddresses = [this] { return program_.listedAddresses(); };
    env.now = [] { return NowLocal(); };
    return env;
}

QString CalibrationServices::calLogFile() const
{
    const std::optional<QString> folder = program_.userDataFolder();
    // Without a user data folder the path is empty.
    return folder ? QDir(*folder).filePath(QStringLiteral("CalLog.OBL")) : QString();
}
