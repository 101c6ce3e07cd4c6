#pragma once

#include "calibration/CalibrationModeChoice.h"
#include "calibration/CalibrationResults.h"
#include "calibration/CalibrationWebHolder.h"
#include "calibration/CalibrationWebHolder.h"
#include "calibration/CalibratorDescription.h"
#include "foundation/DateTime.h"
#include "foundation/TColorScheme.h"
#include "foundation/TSelBox.h"

#include <QString>

#include <array>
#include <functional>

class TCalLog;

// Command codes the calibration wizard takes on its own window.
constexpr int kCalRemoteStart = 261;   // start the level check
constexpr int kCalRemoteCancel = 262;
constexpr int kCalRemoteMiddle = 263;  // the middle button
constexpr int kCalRemoteApply = 266;
constexpr int kCalRemoteRight = 267;   // the right button
constexpr int kCalSampleDone = 268;    // a sampling tick was added (the wizard to itself)

// The capture volume reading when the input has none.
constexpr qint32 kNoCaptureVolume = 65551;

// What the wizard reads of the live input, as the engine publishes it.
class ICalibrationLevelSource {
public:
    virtual ~ICalibrationLevelSource() = default;
    // Linear peak amplitude of input 1 / input 2 (full scale 1.0).
    virtual double GetCPeak() const = 0;
    virtual double GetCPeakV() const = 0;
    // Slow (1 s) RMS amplitude of input 1 or 2.
    virtual double GetRMSSlow(int input) const = 0;
    // Short-Leq energy (linear mean square) of input 1 or 2.
    virtual double GetLEQCal(int input) const = 0;
    // Capture volume in tenths of a dB, kNoCaptureVolume when the input has none.
    virtual qint32 CaptureVolume() const = 0;
    // Samples of input 1 or 2 at full scale (clipped) since the input was first
    // measured; only ever grows, so two readings tell whether it clipped between them.
    virtual quint64 ClippedSamples(int input) const = 0;
    // Breaks of input 1 or 2 the engine found in what it measured (a silence that no
    // converter gives, samples the sound system lost); only ever grows, so two
    // readings tell whether the input broke between them.
    virtual quint32 InputBreaks(int input) const = 0;
    // A break of input 1 or 2 runs now.
    virtual bool InputSilent(int input) const = 0;
};

// Everything the wizard needs of the program, injected.
struct CalibrationWizardEnv {
    ICalibrationLevelSource* levels = nullptr;
    // The program's calibration log; none: no deviation from the log.
    const TCalLog* log = nullptr;
    // The highest limit of the current regulation's measurement definitions (dB).
    std::function<double()> highestLimit;
    // The calibration time of the stored data, named by a verification's result.
    std::function<TDateTime()> storedCalibrationTime;
    // Addresses of the web server: selected (active) and listed. Without them the
    // remote-control box is never offered.
    std::function<int()> activeAddresses;
    std::function<int()> listedAddresses;
    // The computer's clock without the network correction.
    std::function<TDateTime()> now;
    // Posts a code to the wizard's own window (the sampling-tick repaint).
    std::function<void(int code, qint64 arg)> postToSelf;
};

// Pages of the wizard.
enum class CalPage { Art, Beschreibung, Kalibrierung, VGL, Ende, Ref, Warnung };

// Colours of the six level squares.
enum class SquareColour { White, Red, Yellow, Green };

// How the crest reading is coloured.
enum class CrestColour { Red, Yellow, Text };

constexpr int kCalStepEntries = 14;

// Everything the window shows, as the model leaves it after each call.
struct CalibrationView {
    CalPage page = CalPage::Art;
    qint32 step = 0;
    QString caption;

    qint32 modeRight = 0;
    qint32 modeMiddle = 0;
    bool rightVisible = false;
    bool middleVisible = false;
    QString rightCaption;
    QString middleCaption;

    // Step list.
    std::array<QString, kCalStepEntries> stepLabels;
    std::array<bool, kCalStepEntries> stepVisible{};
    qint32 markerIndex = 0;
    TColor32 markerColour = 0;

    // Status line: with two microphones the right half holds statusR.
    QString statusL;
    QString statusR;
    bool statusSplit = false;

    // Mode page.
    bool methodRowsVisible = false;
    bool micRowsVisible = false;

    // Description page.
    QString descriptionHeader;
    QString calibratorText;
    QString calibratorHint; // shown while the memo is empty
    bool calibratorEditable = false;

    // Nominal level and meter reading pages.
    QString nominalText;
    bool nominalRed = false;
    QString meterText;
    bool meterRed = false;
    QString decimalHint;

    // Level-check page.
    QString label3, label4, label5, label6;
    bool label3Visible = false, label4Visible = false, label5Visible = false, label6Visible = false;
    QString bigText; // lKalOn
    bool bigTextVisible = false;
    QString lowInput, lowInput2;
    bool lowInputVisible = false;
    std::array<SquareColour, 6> squares{};
    std::array<bool, 6> squareVisible{};
    bool crestVisible = false;
    QString crestText;
    CrestColour crestColour = CrestColour::Red;
    bool calDataVisible = false;
    bool calDataSymbols = false; // the two edit symbols (hidden while sampling)
    bool ipBoxVisible = false;
    bool remainingVisible = false;
    qint32 remainingSeconds = 0;

    // Result page.
    QString micInfo;
    QString label13, label14, label15, label16, label17;
    bool resultInfoVisible = false;
    QString resultInfo;

    // Warning page.
    QString warningHeader;
    QString warningText;
    bool warningIsInfo = false;

    // Timers the window runs: level check and sampling every 250 ms, the warning's
    // 3-s delay once.
    bool levelTimer = false;
    bool sampleTimer = false;
    bool showNextTimer = false;
};

// The calibration and verification wizard without its window: steps, pages,
// buttons, the level check, the timed sampling and the evaluation. The window
// calls the operations for every click, key, remote code and timer tick and then
// shows View(); tests call them directly with no real time.
//
// The wizard never writes stored data: the caller reads the results through the
// getters after the run ends (Result() is then OK or Cancel).
class CalibrationWizardModel {
public:
    enum class Closed { No, Ok, Cancel };

    explicit CalibrationWizardModel(CalibrationWizardEnv env);
    // A copy is a run in the same state (its parts read the copy).
    CalibrationWizardModel(const CalibrationWizardModel& other)
        : env_(other.env_)
    {
        *this = other;
    }
    CalibrationWizardModel& operator=(const CalibrationWizardModel&) = default;

    // ---- Parts ----------------------------------------------------------------------
    // The method and microphones of the mode page.
    const CalibrationModeChoice& Mode() const { return mode_; }
    // What the run leaves for the caller (read after it ends).
    const CalibrationResults& Results() const { return results_; }
    // The remote-control box that lets the web server drive the wizard.
    bool IpEnabled() const { return checkUseIp_.GetIsSelected(); }
    const TSelBox& BoxUseIp() const { return checkUseIp_; }
    // What the web server shows of the run: crest factor, level difference, remaining
    // time, microphone, warning.
    CalibrationWebSnapshot WebSnapshot() const;
    // The calibrator's description (set before the window is shown).
    CalibratorDescription& Calibrator() { return calibrator_; }
    const CalibratorDescription& Calibrator() const { return calibrator_; }

    // ---- Preparing a run (before the window is shown) --------------------------
    void SetMode(qint32 newCalMode, double lastRefVal, TDateTime lastCalTimeM, qint32 berechnungsArt,
        double lastKalVal, qint32 kalPos, bool showVgl, TDateTime lastCalTimeR, double lastCalValR);
    void EnableModeSelect(bool enableIt);
    void SetRefVol(qint32 newVol) { volRef_ = newVol; }
    // The window became visible: the current page's show handler runs now.
    void WindowShown();
    Closed Result() const { return closed_; }

    // ---- Actions ----------------------------------------------------------------------
    void ShowFirstPage(bool restart);
    void SelectMics(bool both, bool refOnly);
    void ControlKal(qint32 cMode);
    void NextStep();
    void RepeatStep();
    void ApplyResult();
    void PressButton(qint32 mode);
    void PressRight() { PressButton(modeBRechts_); }
    void PressMiddle() { PressButton(modeBMitte_); }
    void Cancel() { ControlKal(0); }
    // Enter on the window (not on the description page, where it belongs to the memo).
    void EnterKey();
    // The remote codes 261..268 on the wizard's window.
    void RemoteCode(int code, qint64 arg);

    // Mode page rows. A click on a disabled method row does nothing.
    void ClickMethod(qint32 method);
    void ClickMics(bool both, bool refOnly) { SelectMicRow(both, refOnly); }
    // The remote-control box.
    void ClickUseIp();
    // The two edit symbols of the calibration-data box (ignored while sampling).
    void EditCalibratorData();
    void EditNominalLevel();

    // Typed texts.
    void NominalTextEdited(const QString& text);
    void MeterTextEdited(const QString& text);
    // The nominal-level menu: a fixed level (94, 114) or the last used one.
    void ChooseNominal(int level);
    void ChooseLastUsed();
    bool LastUsedOffered() const { return results_.GetRefVal() != oldKalRef_; }
    QString LastUsedCaption() const;

    // ---- Timers ------------------------------------------------------------------------
    void LevelTick();
    void SampleTick();
    void ShowNextElapsed();

    // ---- Reading --------------------------------------------------------------------------
    const CalibrationView& View() const { return view_; }
    static QString ButtonCaption(qint32 mode, bool verification);
    bool IsVerification() const { return Kal_Pos_ == 3 || Kal_Pos_ == 4; }
    qint32 Step() const { return cIndex_; }

private:
    // Pages and their show handlers.
    void SetPage(CalPage page);
    void RunShowHandler(CalPage page);
    void ArtShow();
    void BeschreibungShow();
    void KalibrierungShow();
    void RefShow();
    void VglShow();

    void SetRightButton(qint32 mode);
    void SetMiddleButton(qint32 mode);
    void StoreButtonModes(qint32 right, qint32 middle);
    void SetStepMarker(qint32 n);
    void SetMarkerColour(TColor32 c) { view_.markerColour = c; }
    void LoadStepLabels();
    void UpdateStepList();
    void UpdateStatusTexts();
    void UpdateCaption();
    void UpdateIpControl();
    void LayoutModePage();
    void ApplyMicMode();
    void SelectMethod(qint32 method);
    void SelectMicRow(bool both, bool refOnly);
    void SwitchToReferenceMic();
    void ResetSampling();
    void PostKalStatus(qint32 code);
    void ShowWarning(const QString& header, const QString& text, bool isInfo);
    void SetDecimalHint();
    void CheckNominalLevel();

    // Measuring.
    void StartLevelScan();
    void StopLevelScan();
    void ShowLowInput(bool show);
    void ShowLevelIndicators();
    void ResetLevelScan();
    void StartSampling();
    void AddSample(double leqE, double peak, double rms);
    void FinishSampling();
    void EvaluateResult();
    void FillResultPage(qint32 q, double crest);
    void ClearResultLabels();
    void ShowLevelVaries();
    void ShowVolumeChanged();
    void ShowNoSignal();
    void ShowToneRefused(bool clipped, double crest);
    // The input broke while the sampling ran (stillSilent: a silence goes on): it
    // starts again, or, after three broken ones in a row or a silence that does not
    // end, ends with a warning.
    void SamplingBroken(bool stillSilent);
    void UpdateRemaining();
    void SetCrest(double crest);

    CalibrationWizardEnv env_;
    CalibrationView view_;
    CalibrationModeChoice mode_;
    CalibrationResults results_;
    TSelBox checkUseIp_;
    CalibratorDescription calibrator_{view_};
    Closed closed_ = Closed::No;
    bool shown_ = false;

    qint32 sampleCounter_ = 0;
    qint32 maxSamples_ = 100;
    qint32 KALART_ = 0;
    QString calLogInfo_;
    qint32 modeBMitte_ = 0;
    qint32 modeBRechts_ = 0;
    double oldKalRef_ = 0.0;
    double messValM_ = 0.0, messValR_ = 0.0;
    qint32 cIndex_ = 0;
    double cLatch_ = 0.0, lLatch_ = 0.0;
    double cMessR_ = 0.0, cMessM_ = 0.0;
    double maxDBCR_ = 0.0, maxDBCM_ = 0.0;
    double calResM_ = 0.0, calResR_ = 0.0;
    qint32 iCCounter_ = 0, iACounter_ = 0;
    qint32 Kal_Pos_ = 0;
    double Last_Result_ = 0.0;
    std::array<double, 2> aClatch_{};
    qint32 clpos_ = 0;
    qint32 volRef_ = kNoCaptureVolume;
    quint64 clipsAtStart_ = 0;
    quint32 breaksAtStart_ = 0;
    qint32 brokenSamplings_ = 0; // broken samplings in a row of this step
    qint32 silentTicks_ = 0;     // ticks in a row the sampling waited for a silence to end
    double crestVal_ = 0.0;
    double lowLimit_ = 0.0, highLimit_ = 0.0;
    double limitFactor_;
    bool enableVgl_ = false;
    QString warnungText_;
    bool volumeWarning_ = false; // the warning page is "Input Volume Changed"
    double maxDb_ = 0.0;
    qint32 iCounterShowWeiter_ = -1;
    qint32 iLowLevelBlink_ = 0;
    qint32 levelStatus_ = 0;
    qint32 webTimeValue_ = 0;
};
