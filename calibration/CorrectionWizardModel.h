#pragma once

#include "calibration/CorrectionFilePage.h"
#include "calibration/CorrectionLocationPage.h"
#include "calibration/CorrectionModeChoice.h"
#include "calibration/CorrectionRemote.h"
#include "calibration/CorrectionTestNoise.h"
#include "calibration/CorrectionValues.h"
#include "calibration/CorrectionWizardView.h"
#include "calibration/ICorrectionEngine.h"
#include "foundation/DateTime.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

class CorrectionWebState;
class IProtocolPrompt;
class TDaten;
class TKorrLocation;

// The correction-factor wizard without its window: the modes, the steps with their
// pages and buttons, the correction measurement driven by ticks, the results, the
// copy from a protocol, typed factors, the measured locations and the remote
// control. Its parts hold what the window shows (View), the chosen kind and
// duration (Mode), the test noise (Noise), the correction values (Values), the
// location list page (LocationPage), the file page (FilePage) and the remote
// control (Remote); the model runs the steps and changes them. The window shows what the model says and forwards clicks, key presses,
// timer ticks and command messages; the model asks its questions through the
// message prompt and talks to the main window through the command message.
//
// Timers are the window's: it runs the measuring tick every MessInterval() ms while
// that is above 0, the level ramp every 25 ms while LevelRampOn(), and the error
// timer once after 3000 ms while ErrorTimerOn(), and calls the matching tick.
class CorrectionWizardModel {
public:
    using Page = CorrectionPage;
    enum class End { Running, Ok, Cancel };
    using Colour = CorrectionColour;
    using ResultRow = CorrectionValues::ResultRow;
    using LocationRow = CorrectionLocationPage::LocationRow;

    static constexpr int kSidebarEntries = CorrectionWizardView::kSidebarEntries;
    static constexpr double kInvalidFactor = CorrectionValues::kInvalidFactor;
    static constexpr int kMinLevel = CorrectionTestNoise::kMinLevel;
    static constexpr int kMaxLevel = CorrectionTestNoise::kMaxLevel;
    static constexpr int kNoiseOffLevel = -90;
    static constexpr int kFirstWaitMs = 1000;
    static constexpr int kTickMs = 100;
    static constexpr int kRampMs = 25;
    static constexpr int kErrorMs = 3000;
    static constexpr int kMaxWaitTicks = 30;
    // A step through a broken input is measured again this often before it is
    // refused: one break is the sound system's moment, three in a row are an input
    // that cannot be measured now.
    static constexpr int kMaxBrokenMeasurements = 3;

    struct Deps {
        ICorrectionEngine* engine = nullptr; // null: no engine object
        ICorrectionHost* host = nullptr;     // required
        TKorrLocation* locations = nullptr;  // null: no location list object
        TDaten* defaults = nullptr;          // the default data (calibration values, texts)
        IProtocolPrompt* protocolPrompt = nullptr; // password questions; null: the installed one
        CorrectionWebState* web = nullptr;   // where the web status is published
        std::function<TDateTime()> now;      // local time; null: the system clock
    };

    // A live level difference of the monitor.
    struct LiveDiff {
        bool shown = false;
        double dB = 0.0;
        Colour colour = Colour::Yellow;
    };

    explicit CorrectionWizardModel(const Deps& deps);
    ~CorrectionWizardModel();
    CorrectionWizardModel(const CorrectionWizardModel&) = delete;
    CorrectionWizardModel& operator=(const CorrectionWizardModel&) = delete;

    // Called after every change the window must show.
    void SetChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }

    // ---- parts -----------------------------------------------------------------------
    const CorrectionWizardView& View() const { return view_; }
    const CorrectionModeChoice& Mode() const { return mode_; }
    const CorrectionTestNoise& Noise() const { return noise_; }
    CorrectionValues& Values() { return values_; }
    const CorrectionValues& Values() const { return values_; }
    const CorrectionLocationPage& LocationPage() const { return locPage_; }
    const CorrectionFilePage& FilePage() const { return file_; }
    const CorrectionRemote& Remote() const { return remote_; }

    // ---- creation and the main window's preset -------------------------------------
    // The wizard's creation: may already ask about stored locations.
    void Create();
    void SetMode(bool canDualMode, int minSpl, bool music);
    void SetCorrMode(int kMode);
    void UseIp(bool useIpForKor);
    // The window is shown: the active page runs its show handling.
    void Show();

    // ---- results read by the main window -----------------------------------------
    End Result() const { return end_; }
    int GetCancelMode() const { return view_.cIndex == 30 ? mode_.KorrMode() : -1; }

    // ---- user actions ------------------------------------------------------------
    void LeftButton();
    void MiddleButton();
    void RightButton();
    // Enter: the right button while it is shown and no memo has the focus.
    void EnterKey(bool memoHasFocus);
    void SelectMode(int mode);
    void SelectDuration(int seconds);
    void ToggleUseIp();
    void ClickUsePink();
    void SetMemoText(const QString& text);
    // Typed factor 0 = A, 1 = C, 2 = Z (direct values page).
    void SetDirectValueText(int index, const QString& text);
    // The level spin edit changed by the user.
    void SetLevel(int dB);
    void LevelDoubleClick();
    void LevelButton(int dB);
    void SetNoiseTarget(int dB);
    // The file page's tree selection changed.
    void SelectPath(const QString& path);
    // The pointer is over a row of the location list (-1: none) / pressed.
    void HoverLocationRow(int row);
    void ClickLocationRow();
    // A command message to the wizard's window (remote control and code 321).
    void HandleCommand(int code, qint64 arg);

    // ---- timers ------------------------------------------------------------------
    int MessInterval() const { return messInterval_; }
    bool ErrorTimerOn() const { return errorTimer_; }
    void MessTick();
    void LevelTick();
    void ErrorTick();

    // ---- the measuring pages' monitor ----------------------------------------------
    LiveDiff Live(int weighting) const; // 0 A, 1 C, 2 Z

    // ---- what the remote control's status line reads ---------------------------------
    // The level differences A, C and Z in tenths of a dB as the monitor last showed them.
    std::array<int, 3> WaitLevels() const { return {wla_, wlc_, wlf_}; }
    // The seconds the running measurement step still takes.
    int RemainingSeconds() const { return (messEnd_ - messCount_ - 1) / 10 + 1; }

private:
    using TextPage = CorrectionWizardView::TextPage;

    TDateTime Now() const;
    void Changed();
    // The creation decided that the wizard closes as cancelled when shown.
    bool ClosesOnShow() const { return closeOnShow_; }
    bool AskReuseLocations();
    void ShowLocationList();
    void SetPage(Page p);
    void ActivatePage();
    void SetSidebar(int index);
    void RefreshSidebar();
    void OpenTextPage(const TextPage& labels, const QString& memo);
    void UpdateTextButtons();
    void ShowModePage();
    void ShowDurationPage();
    void ShowImmiPage();
    void ShowLevelPage();
    void ShowResults();
    void ShowDirectPage();
    void ShowFilePage();
    void ShowPositionTextPage(int sidebar);
    void ShowLoudestTextPage();
    void LockFromList();
    void PostRemoteState() const;
    void NextAction(int state);
    void StopMeasurement();
    void Close(End how);
    void UpdateFileInfo();
    void OnLevelChanged();
    void SetPink(bool selected);
    void UpdateLive(bool dual);
    void AddLocation(bool dual);
    // Measurement.
    void StartLoudestMeasurement();
    void StartPositionMeasurement();
    void StartWait();
    void StartLevelRamp();
    void CheckPositiveFactors();
    void AbortVolumeChanged(bool pinkNoise);
    void AbortLevelVaries();
    // Ends the measurement with a warning page that leads back (state 25).
    void AbortMeasurement(const QString& header, const QString& text);
    // The input broke while the step measured: it is measured again, or, after
    // kMaxBrokenMeasurements broken ones in a row, refused with a warning.
    void MeasurementBroken();
    // The level left the stability bounds: a break of the input, or a level that varies.
    void LevelLeftItsBounds();
    void AbortLevelLow();
    void HideMonitors();
    bool LoudestTick();
    bool PositionTick();
    bool InVolUnchanged() const;
    bool OutVolUnchanged() const;
    bool VolumesUnchanged() const;
    bool UsesBuiltInNoise() const;
    QString RemainingText() const;
    void SendNoiseOff() const;
    void PostNoiseOff() const;

    Deps deps_;
    std::function<void()> changed_;
    End end_ = End::Running;
    bool closeOnShow_ = false;
    bool shown_ = false;

    CorrectionWizardView view_;
    CorrectionModeChoice mode_;
    CorrectionTestNoise noise_;
    CorrectionValues values_;
    CorrectionLocationPage locPage_;
    CorrectionFilePage file_;
    CorrectionRemote remote_;
    bool canOut_ = false;

    // Measurement.
    TDateTime meT_ = 0.0;
    int messInterval_ = 0;
    bool errorTimer_ = false;
    bool firstStartSampling_ = false;
    int llc_ = 0;
    int messCount_ = 0;
    int messEnd_ = 0;
    int brokenMeasurements_ = 0; // broken measurements in a row of this step
    // While waiting for the start level: the input's breaks last seen, and how long
    // since then the input ran unbroken (the start's slow RMS of 1 s must hold none).
    quint32 breaksSeen_ = 0;
    bool silentSeen_ = false;
    int cleanMs_ = 0;
    bool checkAmpJitter_ = true;
    double latchRmsStart_ = 0.0;
    double ampThresStart_ = 0.001;
    double ampJumpMax_ = 0.0;
    double ampJumpMin_ = 0.0;
    double meA_ = 0.0, meC_ = 0.0, meZ_ = 0.0;
    double aMess_ = 0.0, cMess_ = 0.0, zMess_ = 0.0;
    double aDirectV_ = 0.0, cDirectV_ = 0.0, zDirectV_ = 0.0;
    double zrA_ = 0.0, zrC_ = 0.0, zrZ_ = 0.0;
    int wla_ = 0, wlc_ = 0, wlf_ = 0;
};
