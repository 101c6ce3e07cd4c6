#pragma once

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
// control. The window shows what the model says and forwards clicks, key presses,
// timer ticks and command messages; the model asks its questions through the
// message prompt and talks to the main window through the command message.
//
// Timers are the window's: it runs the measuring tick every MessInterval() ms while
// that is above 0, the level ramp every 25 ms while LevelRampOn(), and the error
// timer once after 3000 ms while ErrorTimerOn(), and calls the matching tick.
class CorrectionWizardModel {
public:
    enum class Page { Mode, Direct, Edit, MessMess, Ende, DualInfo, Load, Immi, Error, VglConfig, LocList };
    enum class End { Running, Ok, Cancel };
    enum class Colour { Red, Yellow, Green };

    static constexpr int kSidebarEntries = 17;
    static constexpr double kInvalidFactor = -1000.0;
    static constexpr int kMinLevel = -60;
    static constexpr int kMaxLevel = 0;
    static constexpr int kNoiseOffLevel = -90;
    static constexpr int kFirstWaitMs = 1000;
    static constexpr int kTickMs = 100;
    static constexpr int kRampMs = 25;
    static constexpr int kErrorMs = 3000;
    static constexpr int kMaxWaitTicks = 30;

    struct Deps {
        ICorrectionEngine* engine = nullptr; // null: no engine object
        ICorrectionHost* host = nullptr;     // required
        TKorrLocation* locations = nullptr;  // null: no location list object
        TDaten* defaults = nullptr;          // the default data (calibration values, texts)
        IProtocolPrompt* protocolPrompt = nullptr; // password questions; null: the installed one
        CorrectionWebState* web = nullptr;   // where the web status is published
        std::function<TDateTime()> now;      // local time; null: the system clock
    };

    // A row of the location list page.
    struct LocationRow {
        qint32 locPos = -1;   // the list entry
        QStringList labels;   // "RIA", "RIC", "RIZ" as the row stands for them
        QString text;         // the place's text, one line
        TDateTime time = 0.0; // when it was measured
    };
    // A row of the results box.
    struct ResultRow {
        QString label;
        QString locText;
        TDateTime time = 0.0;
        double factor = 0.0;
        Colour colour = Colour::Yellow;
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

    // ---- creation and the main window's preset -------------------------------------
    // The wizard's creation: may already ask about stored locations.
    void Create();
    // The creation decided that the wizard closes as cancelled when shown.
    bool ClosesOnShow() const { return closeOnShow_; }
    void SetMode(bool canDualMode, int minSpl, bool music);
    void SetCorrMode(int kMode);
    void SetCorrFileName(const QString& kFile);
    QString GetCorrFileName() const { return loadFileName_; }
    void SetEOrtText(const QString& text) { eOrtText_ = text; }
    void SetKorrEText(const QString& text) { eOrtText_ = text; }
    void SetDirectInfo(const QString& locA, const QString& locC, const QString& locZ);
    void SetKorrCalcText(const QString& text) { calcText_ = text; }
    QString GetKorrCalcText() const { return calcText_; }
    void UseIp(bool useIpForKor);
    bool GetUseIP() const { return useIp_; }
    bool IsIpEnabled() const;
    void SetVMicInfo(TDateTime calDate, double calVal, double calValVMic);
    // The window is shown: the active page runs its show handling.
    void Show();

    // ---- results read by the main window -----------------------------------------
    End Result() const { return end_; }
    bool SetKorrResults(TDaten& theData);
    int GetCancelMode() const { return cIndex_ == 30 ? korrMode_ : -1; }
    bool DataLoaded() const { return korrMode_ == 4; }
    TDateTime GetCorrDate() const { return korrDate_; }
    TDateTime GetVKorrDate() const { return vKorrDate_; }
    QString GetKorrIText(int id) const;
    bool LoadCorrFile(const QString& fileName);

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
    void SetCalcMemoText(const QString& text) { calcText_ = text; }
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
    bool LevelRampOn() const { return levelRamp_; }
    bool ErrorTimerOn() const { return errorTimer_; }
    void MessTick();
    void LevelTick();
    void ErrorTick();

    // ---- what the window shows -----------------------------------------------------
    int State() const { return cIndex_; }
    Page CurrentPage() const { return page_; }
    int KorrMode() const { return korrMode_; }
    bool IsDualMeasurement() const { return canDual_ && korrMode_ == 3; }
    bool CanDual() const { return canDual_; }
    bool ModeOffered(int mode) const;
    QString LeftCaption() const;
    QString MiddleCaption() const;
    QString RightCaption() const;
    bool MiddleShown() const { return middleShown_; }
    bool RightShown() const { return rightShown_; }
    bool Busy() const { return busy_; }
    // Step sidebar.
    QString SidebarLabel(int index) const;
    bool SidebarVisible(int index) const { return index >= 0 && index < kSidebarEntries && sideVisible_[index]; }
    int SidebarIndex() const { return rectIndex_; }
    bool SidebarMarkerRed() const { return markerRed_; }
    // Text page.
    std::array<QString, 3> EditLabels() const;
    QString MemoText() const { return memo_; }
    bool MinTextHintShown() const { return page_ == Page::Edit && !rightShown_; }
    // Duration page.
    int Duration() const;
    bool DurationEnabled(int seconds) const;
    bool MusicLineShown() const { return doMusic_; }
    bool UseIpOptionShown() const;
    // Loudest-place page.
    QString HeaderLine1() const { return hImmi1_; }
    QString HeaderLine2() const { return hImmi2_; }
    QString Label42() const { return label42_; }
    QString Label43() const { return label43_; }
    bool LinesShown() const { return linesShown_; }
    bool PinkOptionShown() const { return pinkShown_; }
    bool PinkOptionEnabled() const { return pinkEnabled_ && !pinkLocked_; }
    bool PinkSelected() const { return pinkSelected_; }
    bool PinkLocked() const { return pinkLocked_; }
    QString PinkLockedText() const;
    bool LevelControlsShown() const { return levelShown_; }
    bool LevelControlsEnabled() const { return levelEnabled_; }
    int Level() const { return level_; }
    QString BottomLine1() const { return unten1_; }
    QString BottomLine2() const { return unten2_; }
    QString Progress() const { return progress_; }
    bool ProgressShown() const { return progressShown_; }
    // Position page.
    QString PositionHeader() const { return posHeader_; }
    QString PositionInstruction() const { return messMess_; }
    QString Progress2() const { return progress2_; }
    QString NoDataLine() const { return label9_; }
    bool MonitorShown() const { return monitorShown_; }
    bool DualMonitorShown() const { return dualMonitorShown_; }
    LiveDiff Live(int weighting) const; // 0 A, 1 C, 2 Z
    // Error page.
    bool WarnIsInfo() const { return isWarnInfo_; }
    QString WarnHeader() const { return warnHeader_; }
    QString WarnText() const { return warnText_; }
    // Direct values.
    double Factor(int index) const { return index == 0 ? klA_ : index == 1 ? klC_ : klZ_; }
    bool FactorValid(int index) const { return Factor(index) > kInvalidFactor; }
    // File page.
    QString SelectedPath() const { return selectedPath_; }
    QString FileInfoText() const { return fileInfo_; }
    QString PathBarText() const;
    // Results page.
    ResultRow Result(int index) const; // 0 A, 1 C, 2 Z
    // Location list page.
    std::vector<LocationRow> LocationRows() const;
    int SelectedLocationRow() const { return locListSel_; }
    QString LocationBottomLine() const;
    QString BuildLocationSummary() const;
    bool AskReuseLocations();
    void ShowLocationList();

    // ---- remote status -----------------------------------------------------------
    QString GetWebString() const;
    // Publishes the web status (also for the window's display timer: the slow RMS
    // level of the level page changes without any action of the wizard).
    void PublishWeb() const;

    // The colour of a level difference or factor in dB.
    static Colour DiffColour(double dB);
    static QString DurationText(int seconds);

private:
    struct TextPage {
        int l1, l2, l3;
    };

    TDateTime Now() const;
    void Changed();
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
    void AbortLevelLow();
    void HideMonitors();
    bool LoudestTick();
    bool PositionTick();
    bool InVolUnchanged() const;
    bool OutVolUnchanged() const;
    bool VolumesUnchanged() const;
    bool UsesBuiltInNoise() const;
    int DurationSeconds() const;
    QString RemainingText() const;
    void SendNoiseOff() const;
    void PostNoiseOff() const;

    Deps deps_;
    std::function<void()> changed_;
    End end_ = End::Running;
    bool closeOnShow_ = false;
    bool shown_ = false;

    // Steps and pages.
    int cIndex_ = 1;
    Page page_ = Page::Mode;
    bool rightShown_ = true;
    bool middleShown_ = false;
    bool busy_ = false;
    std::array<bool, kSidebarEntries> sideVisible_{};
    int rectIndex_ = 0;
    bool markerRed_ = false;
    TextPage textPage_{0, 0, 0};
    QString memo_;

    // Modes and presets.
    bool canDual_ = false;
    bool canOut_ = false;
    bool doMusic_ = false;
    int korrMode_ = -1;
    int korrModeLoad_ = -1;
    bool useIp_ = false;
    QString loadFileName_;
    QString selectedPath_;
    QString fileInfo_;
    QString calcText_;
    TDateTime calDate_ = 0.0;
    double calVal_ = 0.0;
    double calValVMic_ = 0.0;

    // Texts and times.
    QString hImmi1_, hImmi2_;
    QString label42_, label43_;
    bool linesShown_ = true;
    QString eOrtText_, imText_;
    QString textReA_, textReC_, textReZ_;
    QString ktA_, ktC_, ktZ_;
    TDateTime ldA_ = 0.0, ldC_ = 0.0, ldZ_ = 0.0, ldE_ = 0.0;
    TDateTime eGetTime_ = 0.0;
    TDateTime korrDate_ = 0.0;
    TDateTime vKorrDate_ = 0.0;
    TDateTime meT_ = 0.0;

    // Loudest-place and level controls.
    bool pinkShown_ = false;
    bool pinkEnabled_ = false;
    bool pinkSelected_ = false;
    bool pinkLocked_ = false;
    bool levelShown_ = false;
    bool levelEnabled_ = false;
    int level_ = kMinLevel;
    int levelTarget_ = kMinLevel;
    QString unten1_, unten2_;
    QString progress_, progress2_;
    bool progressShown_ = false;
    QString posHeader_, messMess_;
    QString label9_;

    // Error page.
    bool isWarnInfo_ = false;
    QString warnHeader_, warnText_;

    // Measurement.
    int messInterval_ = 0;
    bool levelRamp_ = false;
    bool errorTimer_ = false;
    bool firstStartSampling_ = false;
    int llc_ = 0;
    int messCount_ = 0;
    int messEnd_ = 0;
    bool checkAmpJitter_ = true;
    double latchRmsStart_ = 0.0;
    double ampThresStart_ = 0.001;
    double ampJumpMax_ = 0.0;
    double ampJumpMin_ = 0.0;
    bool monitorShown_ = false;
    bool dualMonitorShown_ = false;
    double meA_ = 0.0, meC_ = 0.0, meZ_ = 0.0;
    double aMess_ = 0.0, cMess_ = 0.0, zMess_ = 0.0;
    double aDirectV_ = 0.0, cDirectV_ = 0.0, zDirectV_ = 0.0;
    double zrA_ = 0.0, zrC_ = 0.0, zrZ_ = 0.0;
    int wla_ = 0, wlc_ = 0, wlf_ = 0;
    double klA_ = 0.0, klC_ = 0.0, klZ_ = 0.0;

    // Location list page.
    int locListSel_ = -1;
};
