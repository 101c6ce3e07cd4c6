#pragma once

#include "foundation/NotBuiltYet.h"

#include <QString>

class MainController;
struct MainState;
class RegistryStore;
class TUpdateTime;

// The main window's work that other parts of the program own: every action of the
// command table and every step of the start-up and the shutdown that is not the
// hub's own logic. The hub (MainController) decides when each runs; the owning part
// fills in what it does. A default whose work the program does not have yet calls
// NotBuiltYet; a default that is meant to do nothing says why. Hooks with neither
// are filled by the program's services (AppServices and the window); their empty
// defaults serve the hub's tests, which derive from this class to record calls.
class MainServices {
public:
    virtual ~MainServices() = default;

    // Called by the hub before anything else; the defaults use them. A table that
    // stands for another passes it on.
    virtual void attach(MainState* state, RegistryStore* store, MainController* hub = nullptr)
    {
        state_ = state;
        store_ = store;
        hub_ = hub;
    }

    // ---- Messages (message form) -------------------------------------------------
    // Shows text with the header and buttons of the given text ids (0: no button)
    // and waits; returns 4 right, 8 centre, 2 left, 1 closed. Without a form the
    // message counts as closed.
    virtual int ShowMessage(const QString& text, int headerId, int leftId, int centreId, int rightId);

    // ---- Start-up steps, in the order the creation calls them ------------------
    // Failed saves of the settings file reach the operator from now on.
    virtual void WatchSettingsSaves() {}
    virtual void CreateLightStore() {}
    virtual void InitAudioOut() {}
    virtual void ResetInfoPanel() {}
    virtual void ScaleToDpi() {}
    virtual void BuildTrayIcons() {}
    // The test-noise switch is a member of the peak display, made with it.
    virtual void CreateNoiseSwitch() {}
    virtual bool OnlyOlderSettingsExist() { return false; }
    virtual bool ImportOlderSettings() { return false; }
    // The web mirror is made empty with the window's displays.
    virtual void ClearWebMirrorCounters() {}
    virtual void CreateSyncObjects() {}
    // The engine control starts with no limit state reported, as after each start.
    virtual void ClearLevelStatus() {}
    virtual void AllocateSampleRings() {}
    // The engine control is made with its defaults (48000 Hz, no spot search).
    virtual void InitEngineDefaults() {}
    virtual void CreateDisplayCopy() {}
    virtual void InitDeviceState() {}
    virtual void SetReminderDefaults() {}
    virtual void CreateRegulationStore(const QString& libraryDir, const QString& userPresetDir)
    {
        Q_UNUSED(libraryDir);
        Q_UNUSED(userPresetDir);
    }
    virtual void CreateLocationList(const QString& folder) { Q_UNUSED(folder); }
    virtual void ReadFirstSettings() {}
    virtual void ResetStatusMessung();
    virtual void CreateDeviceLayer() {}
    // Off: the engine threads are made but never run (tests without system backends).
    virtual void SetEngineThreadsEnabled(bool on) { Q_UNUSED(on); }
    virtual void StartVuThread() {}
    virtual void StartCalcer() {}
    // The clock thread now running, or null before it stops.
    virtual void ClockThreadChanged(TUpdateTime* clock) { Q_UNUSED(clock); }
    // The audio input (re)started: the level meter and the engine start anew.
    virtual void ResetLevelCalc() {}
    virtual void ResetEngineCalculation() {}
    // A reference microphone can be used with the current device.
    virtual bool IsSecondInputUsable() const { return true; }
    virtual void SetModeCaption(int textId) { Q_UNUSED(textId); }
    virtual void CreateDefaultData() {}
    // Loads the default data file header-only; false when it could not be read.
    virtual bool LoadDefaultData(const QString& file)
    {
        Q_UNUSED(file);
        return false;
    }
    virtual void CreateIpList() {}
    virtual void SetDisplayColors(int layout, bool forced)
    {
        Q_UNUSED(layout);
        Q_UNUSED(forced);
    }
    virtual void CreateGraph() {}
    virtual void CreateRunningData() {}
    virtual void PreparePinkNoise() {}
    virtual void SetWindowCaption(const QString& caption) { Q_UNUSED(caption); }
    virtual void ResetVuPeakLatch() {}
    virtual void SetIdleMenus(bool idle)
    {
        Q_UNUSED(idle);
        NotBuiltYet("SetIdleMenus");
    }
    virtual void HideStartUpWindow() {}
    virtual void ReadOptions() {}
    // The welcome notice; returns when it is closed (messages keep being handled).
    virtual void ShowWelcomeNotice(const QString& header, const QString& text)
    {
        Q_UNUSED(header);
        Q_UNUSED(text);
    }

    // ---- Post-create start-up ---------------------------------------------------
    virtual void ArchiveBackups() {}
    // An archive of a backup set that a killed run left half done.
    virtual bool HasUnfinishedArchive() { return false; }
    // The restore of a crashed measurement's protocol from the backup set in folder.
    virtual void ShowRestoreDialog(const QString& folder) { Q_UNUSED(folder); }
    // Registry pass 3 with the window placement; answers the crash marker "Laeuft".
    virtual bool LoadSettings();
    virtual bool CheckCorrectionsAtStart() { return false; }
    virtual bool HasCorrectionData() { return false; }
    virtual void ClearKorrValues() {}
    virtual void ShowKorrText() {}
    virtual bool StoredInputUsable() { return false; }
    virtual void RunAudioDialog() {}
    // The audio device's own calls on the window: the wait cursor while a device
    // stops, the readiness code (StatusID), and the window's closing (the lost
    // device's "Exit").
    virtual void SetBusyCursor(bool busy)
    {
        Q_UNUSED(busy);
        NotBuiltYet("SetBusyCursor");
    }
    virtual void SetStatusID(int status)
    {
        Q_UNUSED(status);
        NotBuiltYet("SetStatusID");
    }
    virtual void CloseMainWindow() { NotBuiltYet("CloseMainWindow"); }
    // The input assignment now: 1 one microphone, 3 measurement and reference microphone.
    virtual int InputAssignment() const
    {
        NotBuiltYet("InputAssignment");
        return 1;
    }
    // One or two microphones: on a set-up program a change asks before it clears
    // calibration or correction data; then the input switches and the level meter
    // and the readiness follow.
    virtual void ChangeMicCount(bool wasSetUp, bool twoMics)
    {
        Q_UNUSED(wasSetUp);
        Q_UNUSED(twoMics);
        NotBuiltYet("ChangeMicCount");
    }
    // The menu entry that resets the meter's peak hold follows the return time, and
    // the meter takes its scale. Nothing to prepare without a window.
    virtual void PrepareLevelMeter() {}
    // Bit 0: the stored calibration is valid; bit 1: the corrections are valid.
    virtual int CheckCalData() { return 0; }
    virtual void PrepareDisplayData() {}
    // The basic-settings dialog (microphones, level meter, password, precision,
    // reminders); OK takes its values over and marks the program as set up.
    virtual void ShowBasicSettings() { NotBuiltYet("ShowBasicSettings"); }
    virtual void EnableGraphTimer(bool on) { Q_UNUSED(on); }
    // Starts a measurement (autoStart: at the end of the start-up, without dialogs).
    virtual void MessungStarten(bool autoStart) { Q_UNUSED(autoStart); }
    virtual void ShowReminders() {}

    // ---- Command actions ----------------------------------------------------------
    virtual void RestartGraphTimer() {}
    // Drawing and showing the graph need the window.
    virtual void RedrawGraph() {}
    virtual void RepaintGraph() {}
    virtual void StopAudioForRateChange() {}
    virtual void BringToFrontByMode() {}
    virtual void BringToFrontIfAllowed() {}
    virtual void SetInputMode(int assignment) { Q_UNUSED(assignment); }
    virtual void UpdateMaxValuesMemo() {}
    virtual void ClockTick() {}
    virtual void EvaluateStatus() {}
    virtual void ReevaluateStatus() {}
    virtual void RepaintLevelMeter() {}
    virtual void AudioDeviceLost() {}
    virtual bool AudioOutputAvailable() { return false; }
    virtual void SetNoiseOn(bool on) { Q_UNUSED(on); }
    virtual void RepaintPeakDisplay() {}
    virtual void SetLevel(int dB) { Q_UNUSED(dB); }
    // The protocol viewer: opened for the running measurement or a file; closed on
    // command 22/2; 22/3 reports that it is gone. Without a window there is none.
    virtual void ShowProt(const QString& file) { Q_UNUSED(file); }
    virtual void InfoWindowResult(int answer) { Q_UNUSED(answer); }
    virtual void CloseProt() {}
    virtual void HideTrayIcon() {}
    // The calibration and correction wizards and the dialogs a start can lead to.
    virtual void RunCalibration(bool canEdit, bool verify)
    {
        Q_UNUSED(canEdit);
        Q_UNUSED(verify);
    }
    virtual void RunKorrWizard() {}
    virtual void ShowFreeMeasurementDialog() {}
    virtual void EnterProtocolData() {}
    virtual void ForgetProt() {}
    virtual void LevelMeterLayout() {}
    virtual void ResetDataValues() {}
    // Codes 28 and 29: the hints editor closes, its text taken with true.
    virtual void EndHinweise(bool take) { Q_UNUSED(take); }
    virtual void UpdateSoundLabel() {}
    virtual void ShowBlockPeakBalloon() {}
    virtual void ShowMaxPeakBalloon() {}
    virtual void AddBlockSummary(int block) { Q_UNUSED(block); }
    // Nothing sends it: the watch restarts with every start of the audio input.
    virtual void RestartAudioWatch() {}
    virtual void RefreshValueDisplays(int arg) { Q_UNUSED(arg); }
    virtual void FetchMaxPeak() {}
    virtual void StoreNewValues(int upToId) { Q_UNUSED(upToId); }
    // Whether a record or block event of that engine set-up generation belongs to
    // the measurement. The hub's tests have no engine: every event counts.
    virtual bool EngineEventCurrent(quint32 generation) const
    {
        Q_UNUSED(generation);
        return true;
    }
    virtual void FetchMaxLeq() {}
    virtual void ShowNextBlockTime() {}
    virtual void LeqBlockFinished(int block) { Q_UNUSED(block); }
    virtual void RepaintInfoPanel() {}
    // Ends the running measurement (mode 2: forced, no question, no end dialog).
    virtual void StopMessung(int mode);
    virtual void UpdateServerLines() {}
    virtual void LeqEvent(int kind) { Q_UNUSED(kind); }
    virtual void SetStatusPeak(int s) { Q_UNUSED(s); }
    virtual void SetStatusLeqK(int s) { Q_UNUSED(s); }
    virtual void SetStatusLeq(int s) { Q_UNUSED(s); }
    virtual void SwitchLanguage(int language);
    virtual void ThreadProblem(int kind) { Q_UNUSED(kind); }
    virtual void RecordingEnded(int track) { Q_UNUSED(track); }
    virtual void InvalidateTopTexts() {}
    virtual void BackupRunningData() {}
    virtual void InputVolumeChanged(int event) { Q_UNUSED(event); }
    virtual void SetCalibrationStatus(bool open);
    // The position-description dialog closes, its text stored with true.
    virtual void CloseKorrTextEditor(bool take) { Q_UNUSED(take); }
    // The hints editor (0 centred over the main window, 1 at its top-left corner).
    virtual void ShowHinweise(int mode) { Q_UNUSED(mode); }
    virtual void EndOfMeasurementClosed(int mode) { Q_UNUSED(mode); }
    virtual bool EndOfMeasurementOpen() { return false; }
    // The end of a stopped measurement: the dialog that asks for the protocol's
    // password and the check after the measurement, or the finish without it. The
    // finish completes the protocol exactly once (mode 2: forced, emergency copy).
    virtual void ShowEndOfMeasurement() { FinishMeasurement(1, QString()); }
    virtual void FinishMeasurement(int mode, const QString& password)
    {
        Q_UNUSED(mode);
        Q_UNUSED(password);
    }
    virtual void AfterMeasurementCalibrationDone() {}
    virtual void CalLogEditClosed(int mode) { Q_UNUSED(mode); }
    // Code 298: the calibration list window asks to be released; without windows there is none.
    virtual void CloseCalTable() {}
    // Code 301: the correction wizard is remote-controlled (on) or not. Only the
    // status follows it; korrOn belongs to the wizard's run.
    virtual void SetKorrStatus(bool on) { Q_UNUSED(on); }
    virtual void SelectDisplayResult(int arg) { Q_UNUSED(arg); }
    virtual void RepaintStatusLine() {}
    // One of the three status-line slots (0 measuring state, 1 corrections, 2 light output / server).
    virtual void SetStatusInfo(const QString& text, int slot)
    {
        Q_UNUSED(text);
        Q_UNUSED(slot);
    }
    // The limit state of a measure (0 Leq, 1 short Leq, 2 peak): -1 no value yet,
    // 0 below the warning level, 1 warning, 2 over the limit.
    virtual int LevelState(int measure) const
    {
        Q_UNUSED(measure);
        return -1;
    }
    virtual void SwitchArtNet(int value) { Q_UNUSED(value); }
    virtual void SetArtNetSetupMode(int mode) { Q_UNUSED(mode); }
    // The status-check message (input started) and the driver-reset request.
    virtual void CheckInputVolume() {}
    virtual void ResetASIODriver(int reason) { Q_UNUSED(reason); }

    // ---- The window's displays, as the engine control and a start use them ----
    // Before a start: the Leq and short Leq get a field when the regulation uses them.
    virtual void EnsureLeqFieldsShown() {}
    // A start: the Leq progress bar is drawn again at the next refresh.
    virtual void ResetLeqBar() {}
    virtual void ShowNewestMessage() {}
    virtual void ShowNewestInterval() {}
    virtual void RepaintIntervalList() {}
    virtual void RepaintLimitsPanel() {}
    virtual void SetMiddleAreaHint(const QString& hint) { Q_UNUSED(hint); }
    virtual void RepaintValueDisplays() {}
    virtual void ResetIntervalMaxDisplay() {}
    // The decimals changed: the peak display's big font is fitted again.
    virtual void UpdateBigValueFont() {}
    // A special event of a running measurement on the tray icon: its hint and balloon.
    virtual void ShowTrayNotice(const QString& hint, const QString& balloon)
    {
        Q_UNUSED(hint);
        Q_UNUSED(balloon);
    }
    // A click on the sound bar. The audio paths of this program keep no timing
    // statistics of the input, so there is nothing to reset.
    virtual void ResetInputTimingStatistics() {}
    // Right click on a value area: the loudest-spot search's maxima start anew.
    virtual void ResetFindPeakHold() {}
    // During the loudest-spot search a click on field 3 or 4: the highest slow RMS
    // of the Leq weighting (1) or of the peak weighting (2) starts anew.
    virtual void ResetRmsPeak(int which) { Q_UNUSED(which); }

    // ---- Menu entries whose work other parts build ------------------------------
    // The options dialog on a page (outside 0..7: page 0); x and y place it on the
    // screen, (0, 0) centres it on the main window.
    virtual void ShowOptionsDialog(int page, int x, int y)
    {
        Q_UNUSED(page);
        Q_UNUSED(x);
        Q_UNUSED(y);
    }
    // The regulation choice: on OK the chosen regulation becomes current and the
    // settings are applied again.
    virtual void SelectRegulation() {}
    // The correction-text editor for a weighting set (1 A, 2 C, 4 Z, their sums,
    // 8 the substitute location), at the remembered editor position.
    virtual void ShowKorrTextEditor(int bits) { Q_UNUSED(bits); }
    // Brings an open correction-text editor to the front; false when none is open.
    virtual bool KorrTextEditorToFront() { return false; }
    // Prints a stored protocol file; a file that does not exist is reported.
    virtual void PrintIt(const QString& file)
    {
        Q_UNUSED(file);
        NotBuiltYet("PrintIt");
    }
    // Asks for a protocol file and prints it; Cancel does nothing.
    virtual void SelectAndPrintProt() { NotBuiltYet("SelectAndPrintProt"); }
    // The calibration list window (a new one replaces an open one).
    // Without windows there is no list to show.
    virtual void ShowCalTable() {}
    // The number of entries of the calibration log.
    virtual int CalLogEntryCount() const { return 0; }

    // ---- System events --------------------------------------------------------------
    virtual void FreeInfoWindow() {}
    // The end of the session: every question the program waits for closes unanswered.
    virtual void CloseOpenQuestions() {}
    // Logs a time-stamped event of the running measurement.
    virtual void SpecialEvent(const QString& text, bool trayNotice, bool showWhenIdle)
    {
        Q_UNUSED(text);
        Q_UNUSED(trayNotice);
        Q_UNUSED(showWhenIdle);
    }
    virtual void StartWebTimeSync() {}

    // ---- Shutdown steps, in the order the destruction calls them ----------------
    virtual void HaltArtNetOutput() {}
    virtual void StopWebServer() {}
    virtual void StopAudioOut() {}
    virtual void SavePresetIntern() {}
    // The audio callbacks only write the rings, which outlive them: StopAudioDevice
    // ends them before anything they use is freed.
    virtual void SetAudioStopFlags() {}
    virtual void StopCalcer() {}
    virtual void StopVuThread() {}
    virtual void StopAudioDevice() {}
    virtual void HideZoomWindow() {}
    virtual void SaveDefaultData(const QString& file) { Q_UNUSED(file); }
    virtual void SaveSettings() {}
    virtual void WriteOptionsToRegistry() {}
    virtual void FreeDisplayObjects() {}
    virtual void FreeEngineObjects() {}
    virtual void StopArtNet() {}
    virtual void EndCalLog() {}
    virtual void FreeRemainingObjects() {}

protected:
    MainState* state() const { return state_; }
    RegistryStore* store() const { return store_; }
    MainController* hub() const { return hub_; }

private:
    MainState* state_ = nullptr;
    RegistryStore* store_ = nullptr;
    MainController* hub_ = nullptr;
};
