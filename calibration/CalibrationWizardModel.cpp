/*
 * Drives a calibration and verification wizard as a state machine over pages and a step index,
 * `cIndex_`. The index is read by `NextStep` and rewritten by the page show handlers, the timers
 * and the warnings. Buttons carry numeric modes that `PressButton` turns into `ControlKal`
 * actions. Those actions start a level check ticked by `LevelTick` while `view_.levelTimer` is
 * set, then a sampling ticked by `SampleTick` while `view_.sampleTimer` is set. `FinishSampling`
 * and `EvaluateResult` turn the sums into levels stored in `results_`. All displayed state lives
 * in `view_`, and `closed_` latches once the run is accepted or cancelled, after which ticks and
 * actions do nothing.
 */
#include "calibration/CalibrationWizardModel.h"

#include "calibration/TCalLog.h"
#include "foundation/CommandSink.h"
#include "foundation/Labels.h"
#include "foundation/MainCommands.h"
#include "foundation/NumberFormat.h"
#include "foundation/PlaceholderText.h"
#include "foundation/TextTable.h"

#include <algorithm>
#include <cmath>

namespace {

// Ticks and windows of the measurement.
constexpr int kRingEntries = 2;
// At 0.25 s per tick, calibration samples for 25 s, and verification's 75 ticks take 18.75 s,
// shown as 19 s.
constexpr int kSamplesCalibration = 100;
constexpr int kSamplesVerification = 75;
// The acceptance window is fixed from this sample's RMS; earlier samples are only counted, and
// later samples are summed if they fall inside it.
constexpr int kWindowTick = 9;
// Leq energy is summed only from this sample on: samples 61 to 100 give at most 40 values in
// calibration, and 61 to 75 give at most 15 in verification.
constexpr int kFirstLeqTick = 61;
constexpr double kTickSeconds = 0.25;
// `LevelTick` offers Next when the good-tick counter equals this. From -1, the first good tick
// brings it to 0, so seven good ticks in a row are needed.
constexpr int kGoodTicksNeeded = 6;
// Shown as "---" because it is above 99, coloured red because it is outside 2 to 4, and counted as
// low input in calibration because it is above 50.
constexpr double kNoCrest = 200.0;
// The crest factor of a sine is 3.0 dB; the level check accepts 2 to 4 dB, and so
// does the evaluation of a sampling.
constexpr double kCrestAcceptedMin = 2.0;
constexpr double kCrestAcceptedMax = 4.0;
// Differences from the log are worth a note from here on; the figure is shown
// with three decimals, so rounding noise of the sums does not count.
constexpr double kLogNoteFrom = 0.25 + 1e-9;

// Sound levels the wizard accepts (dB).
constexpr double kRefMin = 70.0;
constexpr double kRefMaxOpen = 140.0;   // when the nominal-level page opens, and for Next
constexpr double kRefMaxTyped = 180.0;  // while typing the nominal level
constexpr double kMeterMax = 120.0;     // the sound level meter's reading

// Separates the lines of the warning and result texts built in `EvaluateResult`.
const QString kCrLf = QStringLiteral("\r\n");

// Why a sampling is not evaluated.
constexpr int kTextClippedHeader = 1333;
constexpr int kTextClipped = 1334;
constexpr int kTextCrestHeader = 1335;
constexpr int kTextCrest = 1336;
constexpr int kTextMeasuringAgain = 1689;
constexpr int kTextBrokenHeader = 1696;
constexpr int kTextBroken = 1697;
// A sampling through a broken input is measured again this often before the step
// is refused: one break is the sound system's moment, three in a row are an input
// that cannot be calibrated now.
constexpr int kMaxBrokenSamplings = 3;
// Ticks a sampling waits for the signal to come back from a silence: a dropped block
// lasts a fraction of a second, an input that stays silent is refused after 2 s.
constexpr int kMaxSilentTicks = 8;

// The factor of the engine: exactly 3 dB per doubling of energy.
const double kLevelFactor = 3.0 / std::log10(2.0);

// Inclusive on both ends: 2.0 and 4.0 are accepted, 4.05 is not.
bool CrestAccepted(double crest)
{
    return crest >= kCrestAcceptedMin && crest <= kCrestAcceptedMax;
}

// Truncates toward zero, so 12.9 gives 12 and -3.7 gives -3; used for whole-dB displays and
// limits.
qint32 Trunc(double v)
{
    return static_cast<qint32>(std::trunc(v));
}

QString Text(int id)
{
    return GetTextById(id);
}

} // namespace

// `limitFactor_` is 10^0.075 ≈ 1.189. On an RMS amplitude this is ±1.5 dB, the width of the
// sampling window. `shown_` is still false here, so `ShowFirstPage` only sets the page and no show
// handler runs.
CalibrationWizardModel::CalibrationWizardModel(CalibrationWizardEnv env)
    : env_(std::move(env))
    , limitFactor_(std::pow(10.0, 0.075))
{
    checkUseIp_.SetLabel(950);
    LoadStepLabels();
    ShowFirstPage(false);
}

// The figure sent as `maxDb` depends on the step. At verification step 15 it is the deviation of
// the new value from the last result (94.3 against 94.0 gives 0.3). At verification step 21 it is
// the level status, 100 or 0. Otherwise it is `maxDb_`. The microphone id is 1, 2 or 0, plus 256
// in verification, so the verification of microphone 2 gives 258.
CalibrationWebSnapshot CalibrationWizardModel::WebSnapshot() const
{
    CalibrationWebSnapshot s;
    s.ipEnabled = IpEnabled();
    s.crest = crestVal_;
    if (IsVerification() && cIndex_ == 15)
        s.maxDb = std::fabs(calResM_ - Last_Result_);
    else if (IsVerification() && cIndex_ == 21)
        s.maxDb = levelStatus_;
    else
        s.maxDb = maxDb_;
    s.seconds = webTimeValue_;
    const qint32 mic = mode_.CurrentMic();
    s.micId = (mic == 1 ? 1 : mic == 2 ? 2 : 0) + (IsVerification() ? 256 : 0);
    s.infoText = warnungText_;
    return s;
}

// ---- Opening a run ----------------------------------------------------------------------

void CalibrationWizardModel::SetMode(qint32 newCalMode, double lastRefVal, TDateTime lastCalTimeM,
    qint32 berechnungsArt, double lastKalVal, qint32 kalPos, bool showVgl, TDateTime lastCalTimeR,
    double lastCalValR)
{
    // `calResM_` and `Last_Result_` start equal, so the verification deviation is 0 until
    // `EvaluateResult` sets a new `calResM_`.
    KALART_ = newCalMode;
    enableVgl_ = showVgl || berechnungsArt == 1;
    calResM_ = Last_Result_ = lastKalVal;
    results_.SetKalM(lastKalVal);
    calResR_ = lastCalValR;
    results_.SetKalR(lastCalValR);
    results_.SetRefVal(lastRefVal);
    results_.SetCalTimeM(lastCalTimeM);
    results_.SetCalTimeR(lastCalTimeR);
    Kal_Pos_ = kalPos;
    // A negative method is taken as 0. The step labels are reloaded because their texts depend on
    // verification, and the first page is then rebuilt for the new mode.
    mode_.SetMethod(berechnungsArt < 0 ? 0 : berechnungsArt);

    LoadStepLabels();
    LayoutModePage();
    mode_.UpdateMethodBoxes();
    ShowFirstPage(false);
    UpdateStatusTexts();
    mode_.UpdateMicBoxes();
}

void CalibrationWizardModel::EnableModeSelect(bool enableIt)
{
    mode_.EnableModeSelect(enableIt);
}

// Runs only once: `SetPage` skipped show handlers while the window was hidden, so the current
// page's handler has to catch up here.
void CalibrationWizardModel::WindowShown()
{
    if (shown_)
        return;
    shown_ = true;
    RunShowHandler(view_.page);
}

// ---- Pages ----------------------------------------------------------------------------------

void CalibrationWizardModel::SetPage(CalPage page)
{
    // As with a page control: the show handler runs when another page becomes
    // active, and only once the window is visible.
    const bool changed = page != view_.page;
    view_.page = page;
    if (changed && shown_)
        RunShowHandler(page);
}

// `Ende` and `Warnung` have no show handler; their contents are set by whoever switches to them.
void CalibrationWizardModel::RunShowHandler(CalPage page)
{
    switch (page) {
    case CalPage::Art:
        ArtShow();
        break;
    case CalPage::Beschreibung:
        BeschreibungShow();
        break;
    case CalPage::Kalibrierung:
        KalibrierungShow();
        break;
    case CalPage::VGL:
        VglShow();
        break;
    case CalPage::Ref:
        RefShow();
        break;
    case CalPage::Ende:
    case CalPage::Warnung:
        break;
    }
}

// Step 1 is the mode page. Next (mode 2) is offered at once, and the middle button is hidden.
void CalibrationWizardModel::ArtShow()
{
    SetRightButton(2);
    SetMiddleButton(0);
    cIndex_ = 1;
    UpdateStepList();
    LayoutModePage();
}

void CalibrationWizardModel::BeschreibungShow()
{
    view_.descriptionHeader = Text(mode_.Method() == 1 ? 515 : 514);
    UpdateCaption();
    SetStepMarker(1);
    UpdateStepList();
}

// Opening the page checks the nominal level against 140 dB, not the 180 dB allowed while typing.
// So "150,0" that was accepted while typing hides Next when the page is reopened. Unparsable text
// is stored as -100, which is always invalid.
void CalibrationWizardModel::KalibrierungShow()
{
    cIndex_ = 3;
    SetRightButton(2);
    SetStepMarker(2);
    StopLevelScan();
    bool ok = false;
    const double v = ParseDecimal(view_.nominalText, &ok);
    results_.SetRefVal(ok ? v : -100.0);
    const bool valid = results_.GetRefVal() >= kRefMin && results_.GetRefVal() <= kRefMaxOpen;
    view_.nominalRed = !valid;
    SetRightButton(valid ? 2 : 0);
}

// The meter field is seeded with the reference level and then validated against 120 dB. A
// reference of 130 therefore opens the page with the meter field red and Next hidden.
void CalibrationWizardModel::RefShow()
{
    view_.meterText = FormatFixed(results_.GetRefVal(), 1);
    SetStepMarker(4);
    MeterTextEdited(view_.meterText);
}

// Texts and step marker depend on method and microphone, for example marker 5 or 9 for method 1
// and 3 or 10 otherwise. The right button becomes mode 3, which is the mode `StartLevelScan`
// requires.
void CalibrationWizardModel::VglShow()
{
    const bool m1 = mode_.CurrentMic() == 1;
    if (mode_.Method() == 1) {
        view_.label3 = Text(m1 ? 518 : 519);
        SetStepMarker(m1 ? 5 : 9);
        view_.label4 = Text(520);
        view_.label5 = Text(521);
    } else {
        view_.label4 = Text(522);
        view_.label5 = Text(523);
        view_.label3 = Text(m1 ? 525 : 524);
        SetStepMarker(m1 ? 3 : 10);
    }
    view_.calDataVisible = true;
    UpdateIpControl();
    SetMiddleButton(0);
    SetRightButton(3);
    view_.bigTextVisible = false;
    view_.label3Visible = view_.label4Visible = view_.label5Visible = true;
    view_.label6 = Text(IsVerification() ? 1101 : 526);
    view_.label6Visible = true;
}

// ---- Buttons, steps, texts ---------------------------------------------------------------------

QString CalibrationWizardModel::ButtonCaption(qint32 mode, bool verification)
{
    switch (mode) {
    case 0:
        return {};
    case 1:
        return Text(939);
    case 2:
        return Text(562);
    case 3:
        return Text(verification ? 1100 : 561);
    case 4:
    case 5:
        return Text(938);
    default:
        return QStringLiteral("Mode Id: ") + QString::number(mode);
    }
}

// `modeBRechts_` is what `ControlKal`, `StartLevelScan` and `ShowNextElapsed` check, so it must
// follow every change of the right button.
void CalibrationWizardModel::SetRightButton(qint32 mode)
{
    modeBRechts_ = mode;
    view_.modeRight = mode;
    view_.rightVisible = mode != 0;
    view_.rightCaption = ButtonCaption(mode, IsVerification());
}

void CalibrationWizardModel::SetMiddleButton(qint32 mode)
{
    modeBMitte_ = mode;
    view_.modeMiddle = mode;
    view_.middleVisible = mode != 0;
    view_.middleCaption = ButtonCaption(mode, IsVerification());
}

// Unlike `SetRightButton`, this leaves visibility alone, so `ShowWarning` can keep the buttons
// hidden until `ShowNextElapsed` restores these modes.
void CalibrationWizardModel::StoreButtonModes(qint32 right, qint32 middle)
{
    // The buttons stay as they are; a warning page shows them after its delay.
    modeBRechts_ = right;
    modeBMitte_ = middle;
    view_.modeRight = right;
    view_.modeMiddle = middle;
    view_.rightCaption = ButtonCaption(right, IsVerification());
    view_.middleCaption = ButtonCaption(middle, IsVerification());
}

void CalibrationWizardModel::SetStepMarker(qint32 n)
{
    view_.markerIndex = n;
    view_.markerColour = ColorScheme().accentColor32;
}

// The list holds fourteen ids, one for each entry of `stepVisible`. Entries 7 and 8 change with
// verification, so this must run again after the mode changes.
void CalibrationWizardModel::LoadStepLabels()
{
    const bool v = IsVerification();
    const int ids[kCalStepEntries] = {492, 493, 494, 1046, 495, 1047, 1045, v ? 1087 : 496, v ? 1109 : 497, 1047,
        1046, 1045, 498, 497};
    for (int i = 0; i < kCalStepEntries; ++i)
        view_.stepLabels[i] = Text(ids[i]);
}

// Entries 9 to 13 are the second-microphone steps. `rest` is true unless microphone 1 is current
// and dual mode is not 2. With microphone 1 in dual mode 1, only entries up to 8 can show, and
// entries 0 to 2 also need `Kal_Pos_` equal to 1.
void CalibrationWizardModel::UpdateStepList()
{
    const bool first = Kal_Pos_ == 1;
    const bool cal = mode_.Method() == 0;
    const bool meter = mode_.Method() == 1;
    const bool m1 = mode_.CurrentMic() == 1;
    const bool rest = !(m1 && mode_.DualMode() != 2);
    auto& v = view_.stepVisible;
    v[0] = first && (enableVgl_ || KALART_ == 1);
    v[1] = first;
    v[2] = first && cal;
    v[3] = m1 && cal;
    v[4] = v[5] = meter;
    v[6] = v[7] = v[8] = m1;
    v[9] = meter && rest;
    v[10] = cal && rest;
    v[11] = v[12] = v[13] = rest;
    view_.calDataVisible = true;
}

void CalibrationWizardModel::UpdateCaption()
{
    // The caption for microphone 1 depends on `Kal_Pos_`: 3 and 4 have their own texts, and every
    // other position uses the default one.
    if (mode_.CurrentMic() == 1)
        view_.caption = Text(Kal_Pos_ == 3 ? 1080 : Kal_Pos_ == 4 ? 66 : 516);
    else
        view_.caption = Text(517);
}

// Times above 1 count as set. A missing log or a `GetLastOffId` of -1 shows the "never" text. The
// current reference level is also kept in `oldKalRef_` for "last used", and it overwrites both
// typed fields.
void CalibrationWizardModel::UpdateStatusTexts()
{
    if (IsVerification()) {
        // The last verification is the log's; the calibration's time is not one.
        const qint32 last = env_.log ? env_.log->GetLastOffId() : -1;
        const TDateTime verified = last >= 0 ? env_.log->GetEntryDateTime(last) : 0.0;
        view_.statusL = verified > 1 ? Text(1094) + QStringLiteral(": ") + DateTimeText(verified) : Text(1091);
    } else {
        view_.statusL = results_.GetCTM() > 1 ? Text(503) + DateTimeText(results_.GetCTM()) : Text(504);
        if (results_.GetCTR() > 1)
            view_.statusR = Text(505) + DateTimeText(results_.GetCTR());
        else
            view_.statusR = KALART_ == 1 ? Text(506) : QStringLiteral("---");
    }
    view_.statusSplit = KALART_ == 1;
    oldKalRef_ = results_.GetRefVal();
    view_.nominalText = FormatFixed(results_.GetRefVal(), 1);
    view_.meterText = view_.nominalText;
    UpdateCaption();
}

// Only '.' and ',' get an extra hint; any other decimal separator leaves just the base text.
void CalibrationWizardModel::SetDecimalHint()
{
    QString hint = Text(508);
    const QChar sep = UserFormatSettings().decimalSeparator;
    if (sep == QLatin1Char('.'))
        hint += Text(509);
    else if (sep == QLatin1Char(','))
        hint += Text(510);
    view_.decimalHint = hint;
}

// Step codes reach the main window only while the IP box is ticked; every caller's status is
// dropped otherwise.
void CalibrationWizardModel::PostKalStatus(qint32 code)
{
    if (checkUseIp_.GetIsSelected())
        PostMainCommand(MainCmd::CalibrationStep, code);
}

// Active only at steps 9 or 20 with neither timer running. It then posts the step code directly,
// whether the box is ticked or not. The box itself is also hidden for microphone 2 in dual mode 2,
// and when no addresses are listed.
void CalibrationWizardModel::UpdateIpControl()
{
    bool active = env_.activeAddresses && env_.activeAddresses() > 0;
    if (active)
        active = (cIndex_ == 9 || cIndex_ == 20) && !view_.sampleTimer && !view_.levelTimer;
    if (active)
        PostMainCommand(MainCmd::CalibrationStep, mode_.Method() == 1 ? 6 : 0);
    if (mode_.DualMode() == 2 && mode_.CurrentMic() == 2)
        active = false;
    view_.ipBoxVisible = active && env_.listedAddresses && env_.listedAddresses() > 0;
}

// Toggles the box and reports the new state at once, 1 for ticked and 0 for not.
void CalibrationWizardModel::ClickUseIp()
{
    checkUseIp_.DoClick();
    PostMainCommand(MainCmd::CalibrationRemote, checkUseIp_.GetIsSelected() ? 1 : 0);
}

// ---- Mode page -------------------------------------------------------------------------------

void CalibrationWizardModel::SelectMics(bool both, bool refOnly)
{
    mode_.SelectMics(both, refOnly);
}

// With `KALART_` equal to 1, both microphones are selected each time the page is laid out, which
// overrides an earlier single choice.
void CalibrationWizardModel::LayoutModePage()
{
    view_.micRowsVisible = KALART_ == 1;
    view_.methodRowsVisible = enableVgl_;
    if (KALART_ == 1) {
        SelectMics(true, false);
        mode_.UpdateMicBoxes();
    }
}

// Outside `KALART_` 1 the run is forced to a single microphone, number 1, before the step list is
// rebuilt.
void CalibrationWizardModel::ApplyMicMode()
{
    if (KALART_ == 1) {
        mode_.UpdateMicBoxes();
    } else {
        mode_.SetDualMode(1);
        mode_.SetCurrentMic(1);
    }
    UpdateStepList();
}

void CalibrationWizardModel::SelectMethod(qint32 method)
{
    mode_.SetMethod(method);
    mode_.UpdateMethodBoxes();
    LayoutModePage();
    ApplyMicMode();
}

// Any value other than 1 selects method 0.
void CalibrationWizardModel::ClickMethod(qint32 method)
{
    // The boxes are disabled when the caller does not let the method change; a
    // click there must not change it behind their back.
    if (!mode_.ModeSelectEnabled() || view_.page != CalPage::Art || !view_.methodRowsVisible)
        return;
    SelectMethod(method == 1 ? 1 : 0);
}

// Ignored unless the mode page is open and its microphone rows are shown, so hidden rows cannot
// change the selection.
void CalibrationWizardModel::SelectMicRow(bool both, bool refOnly)
{
    if (view_.page != CalPage::Art || !view_.micRowsVisible)
        return;
    SelectMics(both, refOnly);
    mode_.UpdateMicBoxes();
    UpdateStepList();
}

// ---- First page, Next, Repeat, Apply -----------------------------------------------------------

void CalibrationWizardModel::ShowFirstPage(bool restart)
{
    StopLevelScan();
    SetStepMarker(0);
    mode_.SetCurrentMic(1);
    if (restart || Kal_Pos_ == 1) {
        if (KALART_ == 0)
            SelectMics(false, false);
        if (enableVgl_ || KALART_ == 1) {
            cIndex_ = 1;
            SetPage(CalPage::Art);
        } else {
            mode_.SetMethod(0);
            mode_.UpdateMethodBoxes();
            cIndex_ = 2;
            SetPage(CalPage::Beschreibung);
        }
    } else {
        cIndex_ = 20;
        SetPage(CalPage::VGL);
        SelectMics(false, false);
    }
    SetRightButton(2);
    SetMiddleButton(0);
    iCCounter_ = iACounter_ = 0;
    SetDecimalHint();
    UpdateStepList();
}

// Clears the sample count and hides the remaining time, but does not stop the sampling timer.
void CalibrationWizardModel::ResetSampling()
{
    sampleCounter_ = 0;
    view_.remainingVisible = false;
    view_.calDataSymbols = true;
}

// Only the steps listed here advance; any other `cIndex_` makes Next do nothing.
void CalibrationWizardModel::NextStep()
{
    switch (cIndex_) {
    case 1:
        if (mode_.Method() == 1) {
            cIndex_ = 4;
        } else {
            cIndex_ = 2;
        }
        SetPage(CalPage::Beschreibung);
        break;
    case 2:
        cIndex_ = 3;
        SetPage(CalPage::Kalibrierung);
        break;
    case 3:
        // Strict bounds: a reference of exactly 70 or 140 still switches to the VGL page, but
        // `cIndex_` stays 3 and sampling is not reset.
        if (results_.GetRefVal() > kRefMin && results_.GetRefVal() < kRefMaxOpen) {
            cIndex_ = 9;
            ResetSampling();
        }
        SetPage(CalPage::VGL);
        break;
    case 4:
        cIndex_ = 3;
        SetPage(CalPage::Ref);
        break;
    // Step 15 is the result. Next moves on only in dual mode 2, where the reference microphone
    // follows; otherwise the result is taken with Apply.
    case 15:
        if (mode_.DualMode() == 2)
            SwitchToReferenceMic();
        break;
    case 19:
        if (mode_.DualMode() == 2) {
            SetMarkerColour(ColorScheme().accentColor32);
            cIndex_ = 21;
            SetRightButton(0);
            SetMiddleButton(0);
            SetPage(CalPage::VGL);
            UpdateStatusTexts();
        }
        break;
    case 20:
        if (mode_.Method() == 1) {
            cIndex_ = 3;
            SetPage(CalPage::Ref);
        } else {
            cIndex_ = 9;
            ResetSampling();
            SetPage(CalPage::VGL);
        }
        break;
    case 21:
        StartSampling();
        break;
    // 257 and 258 are set by `ShowLevelVaries`. Returning to VGL runs `VglShow` when the window is
    // shown, which sets the right-button mode 3 that `StartLevelScan` requires. `StartLevelScan`
    // then sets step 21 itself.
    case 257:
    case 258:
        cIndex_ = cIndex_ == 257 ? 19 : 21;
        SetPage(CalPage::VGL);
        SetMarkerColour(ColorScheme().accentColor32);
        StartLevelScan();
        ResetSampling();
        break;
    case 259:
        ShowFirstPage(true);
        break;
    default:
        break;
    }
}

// The first microphone's value and time are committed to `results_` before the current microphone
// changes, because `EvaluateResult` overwrites `calResM_` only while microphone 1 is current.
void CalibrationWizardModel::SwitchToReferenceMic()
{
    mode_.SetCurrentMic(2);
    results_.SetKalM(calResM_);
    results_.SetCalTimeM(env_.now ? env_.now() : NowLocal());
    results_.SetMicCalGood(true);
    cIndex_ = 9;
    ResetSampling();
    SetRightButton(0);
    SetMiddleButton(0);
    SetPage(CalPage::VGL);
    UpdateStatusTexts();
}

// Sets a step that `NextStep` then advances. Step 3 leads to sampling at step 9 if the reference
// level is in range, and step 19 leads to step 21 in dual mode. At position 4 the run restarts
// from the first page instead.
void CalibrationWizardModel::RepeatStep()
{
    if (Kal_Pos_ == 4)
        ShowFirstPage(false);
    else
        cIndex_ = (mode_.DualMode() == 2 && mode_.CurrentMic() == 2) ? 19 : 3;
    SetMarkerColour(ColorScheme().accentColor32);
    ResetSampling();
    SetRightButton(3);
    SetMiddleButton(0);
    PostKalStatus(mode_.Method() == 1 ? 6 : 0);
    if (Kal_Pos_ == 4)
        SetStepMarker(0);
    UpdateStepList();
    NextStep();
}

// For microphone 1 in dual mode 1, the run closes as accepted (mode 6). Otherwise mode 5 calls
// `NextStep`, which at step 15 switches to the reference microphone. Microphone 2 always closes as
// accepted.
void CalibrationWizardModel::ApplyResult()
{
    const TDateTime now = env_.now ? env_.now() : NowLocal();
    if (mode_.CurrentMic() == 1) {
        results_.SetKalM(calResM_);
        results_.SetCalTimeM(now);
        ControlKal(mode_.DualMode() == 1 ? 6 : 5);
    } else {
        results_.SetKalR(calResR_);
        results_.SetCalTimeR(now);
        ControlKal(6);
    }
}

// `closed_` latches on the first 0 (cancel) or 6 (accept), and every later call is ignored. Mode 1
// starts the level check only when the right button is in mode 3. Mode 3 applies only while an
// Apply button is visible.
void CalibrationWizardModel::ControlKal(qint32 cMode)
{
    if (closed_ != Closed::No)
        return;
    switch (cMode) {
    case 0:
    case 6:
        StopLevelScan();
        view_.sampleTimer = false;
        view_.showNextTimer = false;
        closed_ = cMode == 6 ? Closed::Ok : Closed::Cancel;
        break;
    case 1:
        if (modeBRechts_ == 3)
            StartLevelScan();
        break;
    case 3:
        if (view_.rightVisible && modeBRechts_ == 1)
            ApplyResult();
        break;
    case 4:
        RepeatStep();
        break;
    case 5:
        NextStep();
        break;
    default:
        break;
    }
}

// Maps a button's mode to its action: 1 applies, 2 and 5 go on, 3 starts the level check, and 4
// repeats. Mode 0 does nothing.
void CalibrationWizardModel::PressButton(qint32 mode)
{
    switch (mode) {
    case 1:
        ControlKal(3);
        break;
    case 2:
    case 5:
        ControlKal(5);
        break;
    case 3:
        ControlKal(1);
        break;
    case 4:
        ControlKal(4);
        break;
    default:
        break;
    }
}

// Enter is ignored on the description page.
void CalibrationWizardModel::EnterKey()
{
    if (view_.rightVisible && view_.page != CalPage::Beschreibung)
        PressRight();
}

// `kCalSampleDone` is what `AddSample` posts to itself through `postToSelf`; here it only
// refreshes the remaining time.
void CalibrationWizardModel::RemoteCode(int code, qint64 arg)
{
    Q_UNUSED(arg);
    switch (code) {
    case kCalRemoteStart:
        ControlKal(1);
        break;
    case kCalRemoteCancel:
        ControlKal(0);
        break;
    case kCalRemoteMiddle:
        // A remote press acts like a click: only on a button the operator sees.
        if (view_.middleVisible)
            PressMiddle();
        break;
    case kCalRemoteApply:
        ControlKal(3);
        break;
    case kCalRemoteRight:
        // The volume warning offers its Repeat after the delay; a remote Repeat
        // may come before it.
        if (view_.rightVisible || (volumeWarning_ && view_.showNextTimer && modeBRechts_ == 4))
            PressRight();
        break;
    case kCalSampleDone:
        UpdateRemaining();
        break;
    default:
        break;
    }
}

// ---- Typed values ------------------------------------------------------------------------------

void CalibrationWizardModel::CheckNominalLevel()
{
    bool ok = false;
    const double v = ParseDecimal(view_.nominalText, &ok);
    results_.SetRefVal(ok ? v : -100.0);
    const bool valid = results_.GetRefVal() >= kRefMin && results_.GetRefVal() <= kRefMaxTyped;
    view_.nominalRed = !valid;
    SetRightButton(valid ? 2 : 0);
}

void CalibrationWizardModel::NominalTextEdited(const QString& text)
{
    view_.nominalText = text;
    CheckNominalLevel();
}

void CalibrationWizardModel::MeterTextEdited(const QString& text)
{
    view_.meterText = text;
    bool ok = false;
    const double v = ParseDecimal(text, &ok);
    results_.SetRefVal(ok ? v : -100.0);
    const bool valid = results_.GetRefVal() >= kRefMin && results_.GetRefVal() <= kMeterMax;
    view_.meterRed = !valid;
    SetRightButton(valid ? 2 : 0);
}

// Builds the text with the user's decimal separator, so 94 with ',' becomes "94,0", then validates
// it like typed input.
void CalibrationWizardModel::ChooseNominal(int level)
{
    view_.nominalText = QString::number(level) + UserFormatSettings().decimalSeparator + QLatin1Char('0');
    CheckNominalLevel();
}

// `oldKalRef_` is the reference level captured by the last `UpdateStatusTexts`.
void CalibrationWizardModel::ChooseLastUsed()
{
    view_.nominalText = FormatFixed(oldKalRef_, 1);
    CheckNominalLevel();
}

QString CalibrationWizardModel::LastUsedCaption() const
{
    return Text(930) + QStringLiteral(": ") + FormatFixed(oldKalRef_, 1) + QStringLiteral(" dB");
}

// The remaining time is visible only while sampling, so edits are refused during a measurement.
void CalibrationWizardModel::EditCalibratorData()
{
    if (view_.remainingVisible)
        return;
    ShowFirstPage(true);
}

void CalibrationWizardModel::EditNominalLevel()
{
    if (view_.remainingVisible)
        return;
    cIndex_ = 3;
    SetPage(CalPage::Kalibrierung);
}

// ---- Warning page ------------------------------------------------------------------------------

void CalibrationWizardModel::ShowWarning(const QString& header, const QString& text, bool isInfo)
{
    view_.sampleTimer = false;
    view_.levelTimer = false;
    view_.warningHeader = header;
    warnungText_ = text;
    view_.warningText = text;
    view_.warningIsInfo = isInfo;
    volumeWarning_ = false;
    SetPage(CalPage::Warnung);
    view_.rightVisible = false;
    view_.middleVisible = false;
    view_.showNextTimer = true;
    PostKalStatus(isInfo ? 5 : 4);
}

// Modes stored by `StoreButtonModes` or the last setters reappear. A stored mode of 0 keeps that
// button hidden.
void CalibrationWizardModel::ShowNextElapsed()
{
    view_.showNextTimer = false;
    if (modeBRechts_ != 0)
        SetRightButton(modeBRechts_);
    if (modeBMitte_ != 0)
        SetMiddleButton(modeBMitte_);
}

// ---- Level check -------------------------------------------------------------------------------

void CalibrationWizardModel::ShowLowInput(bool show)
{
    view_.lowInput = Text(IsVerification() ? 1115 : 604);
    view_.lowInputVisible = show;
    view_.label6Visible = !show;
    view_.crestVisible = !show;
}

// Verification shows only the first two squares; calibration shows all six.
void CalibrationWizardModel::ShowLevelIndicators()
{
    const bool all = !IsVerification();
    for (int i = 0; i < 6; ++i)
        view_.squareVisible[i] = i < 2 || all;
    view_.crestVisible = true;
    view_.calDataVisible = true;
}

void CalibrationWizardModel::ResetLevelScan()
{
    cLatch_ = lLatch_ = 0.0;
    iCCounter_ = 0;
    clpos_ = 0;
    view_.bigText = QStringLiteral("---");
    view_.bigTextVisible = true;
    view_.label3Visible = view_.label4Visible = view_.label5Visible = false;
    view_.label6 = Text(IsVerification() ? 1114 : 513);
    SetStepMarker(mode_.CurrentMic() == 2 ? 11 : 6);
}

// Proceeds only when the right button is in mode 3, so a stray start from the remote or `NextStep`
// does nothing. The good-tick counter starts at -1 and the peak ring is cleared.
void CalibrationWizardModel::StartLevelScan()
{
    if (modeBRechts_ != 3)
        return;
    SetRightButton(0);
    SetMiddleButton(0);
    SetCrest(0.0);
    view_.lowInput2 = Text(mode_.Method() == 1 ? 511 : 512);
    ShowLevelIndicators();
    ResetLevelScan();
    maxDb_ = -1.0;
    cIndex_ = 21;
    UpdateIpControl();
    aClatch_ = {0.0, 0.0};
    view_.sampleTimer = false;
    view_.levelTimer = true;
    ShowLowInput(false);
    iCounterShowWeiter_ = -1;
    iLowLevelBlink_ = 0;
    if (IsVerification())
        view_.bigText = Text(1113);
    for (SquareColour& c : view_.squares)
        c = SquareColour::White;
    PostKalStatus(1);
}

// Hides the indicators and stops the level timer, but leaves the square colours and counters as
// they are.
void CalibrationWizardModel::StopLevelScan()
{
    view_.squareVisible.fill(false);
    view_.calDataVisible = false;
    view_.crestVisible = false;
    view_.levelTimer = false;
}

// A crest of 2.8 to 3.2 gets the normal text colour, the rest of the accepted 2 to 4 is yellow,
// and anything else is red. Above 99 the figure is replaced by "---". So 3.0 is plain, 3.5 yellow,
// 4.5 red, and 200 shows "---" in red.
void CalibrationWizardModel::SetCrest(double crest)
{
    crestVal_ = crest;
    view_.crestText = crest > 99 ? QStringLiteral("---") : FormatFixed(crest, 1);
    if (crest >= 2.8 && crest <= 3.2)
        view_.crestColour = CrestColour::Text;
    else if (CrestAccepted(crest))
        view_.crestColour = CrestColour::Yellow;
    else
        view_.crestColour = CrestColour::Red;
}

void CalibrationWizardModel::LevelTick()
{
    if (!view_.levelTimer || closed_ != Closed::No)
        return;
    double peakSq = 0.0;
    double rms = 0.0;
    if (env_.levels && mode_.CurrentMic() == 1) {
        const double p = env_.levels->GetCPeak();
        peakSq = p * p;
        rms = env_.levels->GetRMSSlow(1);
    } else if (env_.levels && mode_.CurrentMic() == 2) {
        const double p = env_.levels->GetCPeakV();
        peakSq = p * p;
        rms = env_.levels->GetRMSSlow(2);
    }
    const double rmsDb = rms > 0 ? 20.0 * std::log10(rms) : -200.0;

    // The value leaving the slot is subtracted and the new one added, so the sum always covers
    // exactly the ring's entries.
    cLatch_ = cLatch_ - aClatch_[clpos_] + peakSq;
    aClatch_[clpos_] = peakSq;
    clpos_ = (clpos_ + 1) % kRingEntries;
    ++iCCounter_;

    // Evaluated from the second tick on, once the ring is full.
    if (iCCounter_ > kRingEntries - 1) {
        std::array<SquareColour, 6> sq;
        sq.fill(SquareColour::White);
        double vWert = 0.0;
        if (cLatch_ > 0) {
            const double peakDb = 10.0 * std::log10(cLatch_ / kRingEntries);
            vWert = results_.GetRefVal() - peakDb;
            SetCrest(rmsDb > -200 ? peakDb - rmsDb : kNoCrest);
        } else {
            // A sum that is not positive, from silence or from rounding in the running
            // subtraction, is reset to zero.
            cLatch_ = 0.0;
            SetCrest(kNoCrest);
        }
        const double lastPeakDb = peakSq > 0 ? 10.0 * std::log10(peakSq) : -100.0;
        bool bad = false;

        // Verification checks the level against the log, within 10 dB, and the crest. If either
        // fails, the two squares blink red in turn and the good-tick counter drops to 0.
        if (IsVerification()) {
            const double dif = env_.log ? env_.log->GetDifference(kCalMaskCalibrations, vWert) : 0.0;
            const bool near = std::fabs(dif) < 10.0;
            const bool crestOk = CrestAccepted(crestVal_);
            if (near)
                sq[0] = SquareColour::Green;
            if (crestOk)
                sq[1] = SquareColour::Green;
            if (near && crestOk) {
                ++iCounterShowWeiter_;
                iLowLevelBlink_ = -1;
            } else {
                iCounterShowWeiter_ = 0;
                if (iLowLevelBlink_ == 0) {
                    sq[0] = SquareColour::Red;
                    iLowLevelBlink_ = 1;
                } else {
                    sq[1] = SquareColour::Red;
                    iLowLevelBlink_ = 0;
                }
            }
            levelStatus_ = near ? 100 : 0;
            ShowLowInput(!near);
            bad = !near;
        } else {
            // Low input is a peak below -60 dB or a crest above 50, which includes the 200 used
            // when there is no signal. The red blink walks squares 1 to 5, then none, then 0, and
            // repeats.
            const bool low = lastPeakDb < -60.0 || std::fabs(crestVal_) > 50.0;
            ShowLowInput(low);
            if (low) {
                PostKalStatus(9);
                ++iLowLevelBlink_;
                if (iLowLevelBlink_ >= 0 && iLowLevelBlink_ <= 5)
                    sq[iLowLevelBlink_] = SquareColour::Red;
                else
                    iLowLevelBlink_ = -1;
                SetRightButton(0);
                iCounterShowWeiter_ = -1;
                maxDb_ = -100.0;
                view_.label6Visible = false;
                view_.bigText = Text(1034);
            } else {
                if (iCounterShowWeiter_ < 0)
                    PostKalStatus(1);
                ++iCounterShowWeiter_;
                iLowLevelBlink_ = -1;
                // Bands relative to the highest limit. With a limit of 90: 68 lights square 0, 87
                // square 1, 89 square 2, 93 square 3 in yellow, 100 square 4 and 106 square 5.
                const double lim = env_.highestLimit ? env_.highestLimit() : 0.0;
                if (vWert < lim - 20)
                    sq[0] = SquareColour::Red;
                else if (vWert < lim - 5)
                    sq[1] = SquareColour::Red;
                else if (vWert < lim)
                    sq[2] = SquareColour::Red;
                else if (vWert < lim + 5)
                    sq[3] = SquareColour::Yellow;
                else if (vWert < lim + 15)
                    sq[4] = SquareColour::Green;
                else
                    sq[5] = SquareColour::Green;
                maxDb_ = vWert;
                view_.bigText = QString::number(Trunc(vWert)) + QStringLiteral(" dB");
            }
            bad = low;
        }
        view_.squares = sq;
        if (!view_.crestVisible && !bad)
            view_.crestVisible = true;
    }

    // Equality makes this fire once per run of good ticks, not on every later good tick.
    if (iCounterShowWeiter_ == kGoodTicksNeeded) {
        PostKalStatus(8);
        SetRightButton(2);
    }
}

// ---- Sampling ------------------------------------------------------------------------------------

void CalibrationWizardModel::StartSampling()
{
    view_.levelTimer = false;
    ShowLowInput(false);
    view_.squareVisible.fill(false);
    view_.crestVisible = false;
    view_.calDataVisible = true;
    cLatch_ = lLatch_ = 0.0;
    iCCounter_ = iACounter_ = 0;
    if (env_.levels) {
        const qint32 vol = env_.levels->CaptureVolume();
        if (vol != kNoCaptureVolume)
            volRef_ = vol;
        clipsAtStart_ = env_.levels->ClippedSamples(mode_.CurrentMic() == 2 ? 2 : 1);
        breaksAtStart_ = env_.levels->InputBreaks(mode_.CurrentMic() == 2 ? 2 : 1);
    }
    brokenSamplings_ = 0;
    silentTicks_ = 0;
    maxSamples_ = IsVerification() ? kSamplesVerification : kSamplesCalibration;
    view_.remainingVisible = true;
    sampleCounter_ = 0;
    view_.calDataSymbols = false;
    UpdateRemaining();
    view_.sampleTimer = true;
    PostKalStatus(2);
    if (mode_.CurrentMic() == 1) {
        view_.bigText = Text(IsVerification() ? 1099 : 501);
        SetStepMarker(7);
    } else {
        view_.bigText = Text(502);
        SetStepMarker(12);
    }
    view_.bigTextVisible = true;
    view_.label3Visible = view_.label4Visible = view_.label5Visible = view_.label6Visible = false;
    SetRightButton(0);
    SetMiddleButton(0);
}

// Rounds up: with 37 of 100 samples taken, 63 × 0.25 = 15.75 shows as 16 s.
void CalibrationWizardModel::UpdateRemaining()
{
    webTimeValue_ = static_cast<qint32>(std::ceil((maxSamples_ - sampleCounter_) * kTickSeconds));
    view_.remainingSeconds = webTimeValue_;
}

// The checks run in order: volume, then break, then silence. Any of them ends the tick without a
// sample, and only a normal tick clears `silentTicks_`. `FinishSampling` runs only if the sampling
// is still active, because `AddSample` may have stopped it.
void CalibrationWizardModel::SampleTick()
{
    if (!view_.sampleTimer || closed_ != Closed::No)
        return;
    if (env_.levels) {
        const qint32 vol = env_.levels->CaptureVolume();
        if (vol != kNoCaptureVolume && vol != volRef_) {
            // A sample taken at another volume would mix two calibrations.
            ShowVolumeChanged();
            return;
        }
    }
    // Values of a window in which the microphone's own input broke are no measurement
    // of the tone; the other microphone's input is none of this calibration's business.
    const int input = mode_.CurrentMic() == 2 ? 2 : 1;
    if (env_.levels && env_.levels->InputBreaks(input) != breaksAtStart_) {
        SamplingBroken(false);
        return;
    }
    if (env_.levels && env_.levels->InputSilent(input)) {
        SamplingBroken(true);
        return;
    }
    silentTicks_ = 0;
    double leqE = 0.0, peak = 0.0, rms = 0.0;
    if (env_.levels) {
        leqE = env_.levels->GetLEQCal(input);
        peak = input == 1 ? env_.levels->GetCPeak() : env_.levels->GetCPeakV();
        rms = env_.levels->GetRMSSlow(input);
    }
    AddSample(leqE, peak, rms);
    if (view_.sampleTimer && sampleCounter_ >= maxSamples_)
        FinishSampling();
}

// At sample 9 the sums are cleared and the window is set to this RMS divided and multiplied by
// about 1.189. An RMS of 0.1 gives a window of 0.0841 to 0.1189. Samples 1 to 9 are therefore
// never summed. From sample 10, in-window peaks are summed, and from 61, Leq values too. One
// out-of-window sample stops everything.
void CalibrationWizardModel::AddSample(double leqE, double peak, double rms)
{
    ++sampleCounter_;
    UpdateRemaining();
    if (env_.postToSelf)
        env_.postToSelf(kCalSampleDone, sampleCounter_);
    if (sampleCounter_ == kWindowTick) {
        cLatch_ = 0.0;
        iCCounter_ = 0;
        lowLimit_ = rms / limitFactor_;
        highLimit_ = rms * limitFactor_;
        lLatch_ = 0.0;
        iACounter_ = 0;
    }
    if (sampleCounter_ > kWindowTick) {
        if (lowLimit_ <= rms && rms <= highLimit_) {
            cLatch_ += peak * peak;
            ++iCCounter_;
            if (sampleCounter_ >= kFirstLeqTick) {
                lLatch_ += leqE * leqE;
                ++iACounter_;
            }
        } else {
            ShowLevelVaries();
        }
    }
}

// 259 restarts the run at position 4. Otherwise 257 or 258 lets `NextStep` return to the level
// check, using 257 for microphone 2 in dual mode 2.
void CalibrationWizardModel::ShowLevelVaries()
{
    SetMarkerColour(ColorScheme().redColor32);
    view_.sampleTimer = false;
    view_.bigText = Text(940);
    if (Kal_Pos_ == 4)
        cIndex_ = 259;
    else
        cIndex_ = (mode_.DualMode() == 2 && mode_.CurrentMic() == 2) ? 257 : 258;
    // Repeat acts as Next here, which restarts the level check (or the run after a
    // measurement); without it only Cancel would leave the page.
    StoreButtonModes(5, 0);
    ShowWarning(Text(940), Text(935), false);
}

// Trace of breaks: the first makes `broken` 1 and the second 2, and each restarts the sampling;
// the third reaches 3 and is refused. Silence reuses the existing count (at least 1) and restarts
// on every tick, and the ninth silent tick in a row is refused. Restarting takes a new break
// snapshot, so one break is not counted twice.
void CalibrationWizardModel::SamplingBroken(bool stillSilent)
{
    // A break starts the sampling anew; while its silence lasts the sampling waits
    // for the signal without counting another break, but not for ever.
    const qint32 broken = stillSilent ? std::max(brokenSamplings_, 1) : brokenSamplings_ + 1;
    const bool refused = stillSilent ? ++silentTicks_ > kMaxSilentTicks : broken >= kMaxBrokenSamplings;
    if (!refused) {
        const qint32 silent = silentTicks_;
        StartSampling();
        brokenSamplings_ = broken;
        silentTicks_ = silent;
        view_.bigText = Text(kTextMeasuringAgain);
        return;
    }
    view_.sampleTimer = false;
    view_.remainingVisible = false;
    view_.calDataSymbols = true;
    cIndex_ = 15;
    SetMarkerColour(ColorScheme().redColor32);
    view_.bigText = Text(kTextBrokenHeader);
    StoreButtonModes(4, 0);
    ShowWarning(Text(kTextBrokenHeader), Text(kTextBroken), false);
}

// `ShowWarning` clears `volumeWarning_`, so it is set afterwards. `RemoteCode` uses it to let a
// remote Repeat in before the button appears.
void CalibrationWizardModel::ShowVolumeChanged()
{
    view_.sampleTimer = false;
    StoreButtonModes(4, 0);
    ShowWarning(Text(855), Text(856), false);
    volumeWarning_ = true;
}

void CalibrationWizardModel::ShowNoSignal()
{
    // Without any signal the sums say nothing: the calibration value would be the
    // reference level itself. Only a new attempt is offered.
    StoreButtonModes(4, 0);
    ShowWarning(Text(IsVerification() ? 1115 : 604), Text(mode_.Method() == 1 ? 511 : 512), false);
}

void CalibrationWizardModel::FinishSampling()
{
    view_.sampleTimer = false;
    PostKalStatus(3);
    const bool noSignal = !(cLatch_ > 0 && iCCounter_ > 0 && lLatch_ > 0 && iACounter_ > 0);
    const double cMess = (cLatch_ > 0 && iCCounter_ > 0) ? 10.0 * std::log10(cLatch_ / iCCounter_) : 0.0;
    const double messVal
        = (lLatch_ > 0 && iACounter_ > 0) ? kLevelFactor * std::log10(std::sqrt(lLatch_ / iACounter_)) : 0.0;
    if (mode_.CurrentMic() == 1) {
        cMessM_ = cMess;
        messValM_ = messVal;
    } else {
        cMessR_ = cMess;
        messValR_ = messVal;
        cIndex_ = 17;
    }
    // A tone that reached full scale, or whose crest factor is not a sine's, gives a
    // level that is not the calibrator's: no result is offered, only a new attempt.
    const bool clipped
        = env_.levels && env_.levels->ClippedSamples(mode_.CurrentMic() == 2 ? 2 : 1) > clipsAtStart_;
    const double crest = cMess - messVal;
    if (noSignal || clipped || !CrestAccepted(crest)) {
        view_.remainingVisible = false;
        view_.calDataSymbols = true;
        cIndex_ = 15;
        if (noSignal) {
            ShowNoSignal();
        } else {
            SetCrest(crest);
            ShowToneRefused(clipped, crest);
        }
        return;
    }
    EvaluateResult();
}

// Repeat (mode 4) is the only stored action. Clipping takes precedence over a bad crest in the
// message.
void CalibrationWizardModel::ShowToneRefused(bool clipped, double crest)
{
    SetMarkerColour(ColorScheme().redColor32);
    view_.bigText = Text(1034);
    StoreButtonModes(4, 0);
    if (clipped)
        ShowWarning(Text(kTextClippedHeader), Text(kTextClipped), false);
    else
        ShowWarning(Text(kTextCrestHeader), FormatText(Text(kTextCrest), {FormatFixed(crest, 1)}), false);
}

// The calibration value is the reference level minus the measured level: 94.0 and -30.2 give
// 124.2. `q` is the reference minus the peak level, truncated. A first-position run below the
// highest limit and every verification show an info instead of the finish page. `FillResultPage`
// runs in every case, and when there is no finish page its buttons are then replaced: right 2 for
// microphone 1 in dual mode 2, otherwise 1, and middle 4.
void CalibrationWizardModel::EvaluateResult()
{
    maxDBCR_ = maxDBCM_ = 0.0;
    double crest = 0.0;
    qint32 q = 0;
    if (mode_.CurrentMic() == 1) {
        maxDBCM_ = results_.GetRefVal() - cMessM_;
        calResM_ = results_.GetRefVal() - messValM_;
        crest = cMessM_ - messValM_;
        q = Trunc(maxDBCM_);
        view_.micInfo = Text(539);
        SetStepMarker(8);
    } else {
        maxDBCR_ = results_.GetRefVal() - cMessR_;
        calResR_ = results_.GetRefVal() - messValR_;
        crest = cMessR_ - messValR_;
        q = Trunc(maxDBCR_);
        view_.micInfo = Text(540);
        SetStepMarker(13);
    }
    const double lim = env_.highestLimit ? env_.highestLimit() : 0.0;
    maxDb_ = q;
    SetCrest(crest);
    bool ok = true;
    view_.remainingVisible = false;
    view_.calDataSymbols = true;

    if (lim > q && Kal_Pos_ == 1 && mode_.CurrentMic() == 1) {
        ClearResultLabels();
        const QString text = FormatText(Text(560), {QString::number(q)}) + kCrLf
            + FormatText(Text(558), {QString::number(Trunc(lim))}) + kCrLf + kCrLf + Text(528) + FormatFixed(crest, 1);
        ShowWarning(Text(559), text, true);
        ok = false;
    }
    if (IsVerification()) {
        ClearResultLabels();
        const TDateTime calTime = env_.storedCalibrationTime ? env_.storedCalibrationTime() : 0.0;
        const QString text = Text(557) + QLatin1Char(' ') + FormatFixed(std::fabs(calResM_ - Last_Result_), 1)
            + QStringLiteral(" dB ") + kCrLf + FormatText(Text(555), {DateText(calTime)}) + kCrLf + Text(528)
            + FormatFixed(crest, 1);
        ShowWarning(Text(556), text, true);
        ok = false;
    }
    FillResultPage(q, crest);
    cIndex_ = 15;
    if (ok) {
        if (Kal_Pos_ == 1) {
            PostKalStatus(3);
            SetPage(CalPage::Ende);
        }
    } else {
        SetRightButton(mode_.CurrentMic() == 1 && mode_.DualMode() == 2 ? 2 : 1);
        SetMiddleButton(4);
    }
}

// The log note appears only for method 0 with microphone 1, and only when the difference exceeds
// 0.25 dB: 0.25 stays silent, 0.26 shows. In dual mode with microphone 1, the right button is Next
// toward the reference microphone; otherwise it is Apply.
void CalibrationWizardModel::FillResultPage(qint32 q, double crest)
{
    if (mode_.Method() == 1 || mode_.CurrentMic() != 1) {
        view_.resultInfoVisible = false;
    } else {
        results_.SetCalLogDif(env_.log ? env_.log->GetDifference(kCalMaskCalibrations, calResM_) : 0.0);
        if (std::fabs(results_.GetCalLogDif()) > kLogNoteFrom) {
            const TDateTime last = env_.log ? env_.log->GetLastCalDate(kCalMaskCalibrations) : 0.0;
            calLogInfo_ = FormatText(Text(1002), {FormatSignedDb(results_.GetCalLogDif(), kCorrectionDecimals), DateText(last)});
            view_.resultInfo = calLogInfo_;
            view_.resultInfoVisible = true;
        } else {
            view_.resultInfoVisible = false;
        }
    }
    view_.label13 = Text(527) + QString::number(q) + QStringLiteral(" dB.");
    view_.label14 = Text(528) + FormatFixed(crest, 1) + QStringLiteral(" dB.");
    view_.label15 = Text(529);
    if (mode_.DualMode() == 2 && mode_.CurrentMic() == 1) {
        view_.label16 = Text(530);
        SetRightButton(2);
        SetStepMarker(8);
        view_.label17 = Text(531);
    } else {
        view_.label16 = Text(532);
        SetStepMarker(mode_.CurrentMic() == 2 ? 13 : 8);
        view_.label17 = Text(533);
        SetRightButton(1);
    }
    SetMiddleButton(4);
}

// Also rebuilds the step list so the step list matches the current mode when an info replaces the
// result.
void CalibrationWizardModel::ClearResultLabels()
{
    view_.label13.clear();
    view_.label14.clear();
    view_.label15.clear();
    view_.label16.clear();
    view_.label17.clear();
    view_.resultInfoVisible = false;
    UpdateStepList();
}

