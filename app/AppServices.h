#pragma once

#include "app/AppAudioHost.h"
#include "app/AppAudioPathProgram.h"
#include "app/AppEngineView.h"
#include "app/AudioSetupInfo.h"
#include "app/settings/CurrentSettingsText.h"
#include "calibration/CalibrationControl.h"
#include "calibration/CalibrationWebHolder.h"
#include "calibration/CalibrationWizardModel.h"
#include "app/settings/IBasicSettingsDialog.h"
#include "calibration/ICalibrationWizard.h"
#include "calibration/ICorrectionWizard.h"
#include "app/settings/IOptionsDialog.h"
#include "app/settings/IProgramSettings.h"
#include "app/hub/MainHooks.h"
#include "app/settings/Settings.h"
#include "app/settings/IApplySettingsSteps.h"
#include "app/settings/ISettingsFacts.h"
#include "app/settings/ISettingsSteps.h"
#include "app/display/WebMirror.h"
#include "app/display/NoWindowDisplays.h"
#include "app/display/NoWindowPanels.h"
#include "app/NoWindowFrame.h"
#include "app/AppAudioDevice.h"
#include "app/AppCalibrationServices.h"
#include "app/AppMeasurementRun.h"
#include "app/AppProtocolData.h"
#include "app/AppRegulation.h"
#include "app/AppEngineRun.h"
#include "app/NoWindowProtocolWindows.h"
#include "calibration/CorrectionControl.h"
#include "calibration/CorrectionWebState.h"
#include "calibration/ICalibrationServices.h"
#include "calibration/ICalibrationWindows.h"
#include "calibration/NoWindowCalibrationWindows.h"
#include "app/display/IInfoPanels.h"
#include "app/display/IValueDisplays.h"
#include "app/IWindowFrame.h"
#include "engine/IAudioDevice.h"
#include "engine/IEngineRun.h"
#include "engine/IMeasurementEvents.h"
#include "engine/IMeasurementRun.h"
#include "engine/ITestNoiseControl.h"
#include "protocol/IProtocolData.h"
#include "protocol/IProtocolWindows.h"
#include "remote/IRemoteServices.h"
#include "calibration/CorrectionWizardModel.h"
#include "calibration/TCalLog.h"
#include "engine/StatusEvaluation.h"
#include "foundation/TOBPreset.h"
#include "engine/InputChannels.h"
#include "engine/RecordingControl.h"
#include "engine/WebTimeSync.h"
#include "protocol/IFileSystem.h"
#include "protocol/ISaveNameDialog.h"
#include "protocol/HeadroomWarning.h"
#include "protocol/PreStartContent.h"
#include "protocol/ProtocolFileKeeper.h"
#include "protocol/DefinitionEditorModel.h"
#include "protocol/RegulationChooserModel.h"
#include "remote/RemoteServices.h"
#include "remote/WebCommands.h"

#include <QStringList>

#include <memory>
#include <optional>

class EngineControl;
class HubTap;
class AppCalibrationHost;
class AppCorrectionHost;
class AppRemoteHost;
class IAudioDeviceLayers;
class IAudioSetupDialog;
class MainController;
class MainGraph;
struct MainState;
class RegistryStore;
class MeasurementController;
class MeasurementWindow;
class ArtNetOutput;
class AudioServices;
class CalibrationFiles;
class CalibrationLevels;
class RecordRing;
class RecordingControl;
class SampleRings;
class TCalLog;
class TDaten;
class TDMXData;
class TIpHandling;
class TKorrLocation;
class TOBPresetHandler;
class WebServer;

// The main window's services as far as the program has them without widgets:
// the settings passes, the regulation store, the light store, the address list
// and the network time. The window derives from it for what needs a screen; the
// window's parts here do what a program without a window does.
class AppServices : public IProgramSettings,
                    public ISettingsFacts,
                    public ISettingsSteps,
                    public IApplySettingsSteps {
public:
    // settingsFolder: where the settings files of this and the previous release lie;
    // tap: null, or what stands between the program's hook tables and their callers.
    explicit AppServices(QString settingsFolder, HubTap* tap = nullptr);
    ~AppServices() override;

    // The hub these services work for: its state and its settings store from now on.
    void joinHub(MainController& hub);
    // Without a hub: the state and the settings store the services read and change.
    void attach(MainState* state, RegistryStore* store, MainController* hub = nullptr)
    {
        state_ = state;
        store_ = store;
        hub_ = hub;
    }
    // These services as the hub calls them.
    MainHooks hooks();
    AppAudioDevice& audioDevice() { return audioDevicePart_; }
    AppCalibrationServices& calibrationServices() { return calibrationServicesPart_; }
    AppMeasurementRun& measurementRun() { return measurementRunPart_; }
    AppProtocolData& protocolData() { return protocolDataPart_; }
    AppRegulation& regulation() { return regulationPart_; }
    AppEngineRun& engineRun() { return engineRunPart_; }
    // The window's frame, value displays and information panels (without a window:
    // what a program without one does).
    IWindowFrame& frame() { return *frame_; }
    IValueDisplays& valueDisplays() { return *valueDisplays_; }
    IInfoPanels& infoPanels() { return *infoPanels_; }
    // The protocol's windows (without a window: nothing to open, the finish at once).
    IProtocolWindows& protocolWindows() { return *protocolWindows_; }

    Settings& settings() { return settings_; }
    WindowPlacement& placement() { return placement_; }
    TOBPresetHandler* presets() const { return presets_.get(); }
    WebTimeSync& timeSync() { return timeSync_; }
    SampleRings* sampleRings() const { return rings_.get(); }
    RecordRing* recordRing() const { return recordRing_.get(); }
    AudioServices* audio() const { return audio_.get(); }
    TDaten* defaultData() const { return default_.get(); }
    TDaten* runningData() const { return running_.get(); }
    TDaten* displayData() const { return anzeige_.get(); }
    EngineControl& engine() { return *engine_; }
    // Puts the settings into effect through the settings passes' hosts.
    void ApplySettingsNow();
    // What the calibration wizard reads of the program: the live levels, the
    // calibration log, the current regulation's highest limit, the stored
    // calibration time, the web server's addresses and the clock.
    CalibrationWizardEnv calibrationEnv();
    // What the web status reads of an open calibration wizard.
    CalibrationWebHolder& calibrationWeb() { return calWeb_; }

    // ---- The calibration and correction procedures (calibration/) -------------------
    CalibrationControl& calibration() { return *calibration_; }
    CorrectionControl& correction() { return *correction_; }
    // The calibration's windows (without a window: the runs only).
    ICalibrationWindows& calibrationWindows() { return *calibrationWindows_; }
    // The window gives its widget wizard (without: the run counts as cancelled).
    virtual std::unique_ptr<ICalibrationWizard> MakeCalibrationWizard();
    // The calibrator's reference level ("RefVal", 94 when absent).
    double ReadRefVal();
    bool CalibrationWizardOpen() const { return calibration_->CalibrationWizardOpen(); }
    // The window gives its widget wizard (without: the run counts as cancelled).
    virtual std::unique_ptr<ICorrectionWizard> MakeCorrectionWizard();
    CorrectionWizardModel::Deps correctionDeps() { return correction_->wizardDeps(); }
    bool CorrectionWizardOpen() const { return correction_->CorrectionWizardOpen(); }
    // The main window's level graph; null before the creation makes it and after the shutdown.
    MainGraph* graph() const { return graph_.get(); }
    // The audio set-up as the engine's input choices see it.
    InputChannelSettings inputChannels() const;
    // The life of the protocol file: folders, data objects and settings as they are now.
    ProtocolFileKeeper& protocolFiles();
    // The window's protocol save dialog; without one every save question is cancelled.
    void SetSaveNameDialog(std::unique_ptr<ISaveNameDialog> dialog);
    // The window's pre-start and headroom dialogs; without them a start that would
    // ask is cancelled (an automatic start asks nothing).
    void SetStartDialogs(std::unique_ptr<IPreStartDialog> preStart, std::unique_ptr<IHeadroomDialog> headroom);
    IPreStartDialog& preStartDialog() { return *preStart_; }
    IHeadroomDialog& headroomDialog() { return *headroom_; }

    // ---- A measurement ----------------------------------------------------------
    MeasurementController& measurement();
    // Full-scale level of the RMS value fields, as the last check set it.
    double RmsCalLevel() const { return rmsCalLevel_; }

    // The calibration log (from the first application of the settings on) and the
    // list of measured locations (from the creation on); null before and after.
    TCalLog* calLog() const;
    TKorrLocation* locations() const;
    // What a running correction wizard publishes for the web server's threads.
    CorrectionWebState& correctionWeb() { return correctionWeb_; }
    // The value fields as remote displays see them; the window's displays write it.
    TWebMirror& webMirror() { return webMirror_; }

    // ---- The web server and the light output (remote/RemoteServices) ----------------
    RemoteServices& remote() { return *remote_; }
    const RemoteServices& remote() const { return *remote_; }
    void startWebServer() override { remote_->StartWebServer(); }
    void stopWebServer() override { remote_->StopWebServer(); }
    // Without a window there is no popup to show it in.
    virtual void ShowServerInfo() {}
    // "CalLog.OBL" in the user data folder.
    QString calLogFile() const;
    void reopenCalibrationLog() override;
    void clearLocations() override;

    // ---- The rest of the hub's calls ------------------------------------------------
    bool OnlyOlderSettingsExist() override;
    bool ImportOlderSettings() override;
    void SetReminderDefaults() override;
    void ReadFirstSettings() override;
    bool graphExists() const override { return graph_ != nullptr; }
    void graphSettingsRead(const Settings& s) override;
    void collectGraphSettings(Settings& s) override;
    void ReadOptions() override;
    bool LoadSettings() override;
    void WatchSettingsSaves() override;
    // Command 71: the language when it is another one.
    void SwitchLanguage(int language) override { SwitchLanguage(language, false); }
    void SaveSettings() override;
    void WriteOptionsToRegistry() override;
    // A finished or restored protocol becomes the last one, in memory and at once on disk.
    void RememberLastProtocol(const QString& file);

    // The basic-settings dialog: the window gives its widget dialog (without: Cancel).
    void ShowBasicSettings() override;
    virtual std::unique_ptr<IBasicSettingsDialog> MakeBasicSettingsDialog();
    // The options dialog: every option put in, on OK taken back, stored and applied
    // at once; the light store's state from before it is restored on Cancel. The
    // window gives its widget dialog (without: Cancel).
    void ShowOptionsDialog(int page, int x, int y) override;
    virtual std::unique_ptr<IOptionsDialog> MakeOptionsDialog();
    virtual std::unique_ptr<IAudioSetupDialog> MakeAudioSetupDialog();
    std::unique_ptr<IAudioDeviceLayers> MakeAudioDeviceLayers();

    void startArtNet() override { remote_->SwitchArtNet(1); }
    void stopArtNet() override { remote_->StopArtNet(); }

    // Recordings around limit violations: a limit exceeded, a limit state back below
    // its limit, and the peak's two events (when the peak is part of the protocol).
    RecordingControl* recording() const { return recording_.get(); }

    // What the evaluation reads of the running audio path (the window fills it in).
    virtual StatusSnapshot AudioStatusSnapshot() const;
    virtual void ShowStatus(const StatusResult& result) { Q_UNUSED(result); }


    // ---- Language, menu entries and keys -----------------------------------------
    // The interface texts in a language (forced: even the current one, after the
    // settings were applied), then the texts that show the state: the sound bar,
    // status slot 0 while measuring, the readiness and the correction line.
    void SwitchLanguage(int language, bool force);
    // Makes the language current; false when nothing is to be re-captioned (the
    // current language again, not forced). A language other than German or English
    // keeps the current one. The window re-captions itself on top of it.
    virtual bool SetGuiLabels(int language, bool force);
    // "Reset All" after the user confirmed it; false when the user did not.
    bool ResetAll();
    // The audio set-up as the "Audio Input" entry tells it.
    AudioSetupInfo CollectAudioSetupInfo() const;
    void ShowAudioSetupInfo();
    // What the "Current Settings" entry reports.
    CurrentSettingsInput CurrentSettings() const;

    // The settings passes' hosts (ISettingsFacts, ISettingsSteps, IApplySettingsSteps). The
    // window overrides the steps it has; without a window there is nothing to show.
    QRect workArea() const override { return QRect(0, 0, 990, 720); }
    void valueTypeError(const QString& name) override;
    void applyMenuAndFullScreen(bool showMenu, bool fullScreen) override
    {
        Q_UNUSED(showMenu);
        Q_UNUSED(fullScreen);
    }
    void buildValueLabels() override {}
    // The protocol files take the option from the settings at each question.
    void setSaveDialogOverwritePrompt(bool prompt) override { Q_UNUSED(prompt); }
    void setUpperAreaHints(bool on) override { Q_UNUSED(on); }
    void layoutValueFields() override {}
    void repaintAddressBar() override {}
    TIpHandling* addressList() const override { return remote_->addressList(); }
    TDMXData* lightStore() const override { return remote_->lightStore(); }
    void resetOptionState() override;
    QString userDataFolder() const override;
    QList<AsioDriverInfo> asioDrivers() const override;
    void initDataValues() override;
    void switchLanguage(int language) override { SwitchLanguage(language, true); }
    int askResetAll(const ResetAllQuestion& q) override;
    void startWebTimeSync() override { remote_->StartWebTimeSync(); }
    void applyCurrentRegulation() override;
    void applyRegulationToDefaultData() override;
    void resetLevelMeterAndDisplayValues() override;
    void resetCalculation() override;
    int findWaveInDevice(const QString& name) const override;
    int findWaveOutDevice(const QString& name) const override;
    void setCurrentInputAssignment(int assign) override;
    void sendInputAssignment(int assign) override;

protected:
    // The window puts its frame, displays and panels in place of the program's own,
    // and takes them back before it goes.
    void UseWindowParts(IWindowFrame& frame, IValueDisplays& displays, IInfoPanels& panels,
                        IProtocolWindows& protocolWindows);
    void UseNoWindowParts()
    {
        UseWindowParts(noFrame_, noDisplays_, noPanels_, noProtocolWindows_);
        UseCalibrationWindows(*noCalibrationWindows_);
    }
    // The window puts its calibration windows in place of the program's own.
    void UseCalibrationWindows(ICalibrationWindows& calibrationWindows);
    // The program's own frame and graph keeping, which the window's build on.
    IWindowFrame& noWindowFrame() { return noFrame_; }
    IValueDisplays& noWindowDisplays() { return noDisplays_; }
    // The hub's state and settings store; null until joinHub.
    MainState* state() const { return state_; }
    RegistryStore* store() const { return store_; }
    MainController* hub() const { return hub_; }
    // The window's remark editor for a log entry (mode 1 calibration, 2 verification
    // before, 3 verification after); false when it could not be opened.
    virtual bool ShowCalLogEditor(TCalEntryKey key, int mode);
    virtual void FreeCalLogEditor() {}
    // The end-of-measurement dialog steps aside for the remark editor and comes back.
    virtual void MinimiseEndOfMeasurement() {}
    virtual void RestoreEndOfMeasurement() {}
    // The finish closes an open hints editor, asking about changed hints unless the
    // stop was forced. Without a window there is no editor.
    virtual void SettleHintsEditor(int mode) { Q_UNUSED(mode); }
    // The limits panel steps aside while the correction wizard is open. Without a
    // window there is no panel.
    virtual void ShowLimitsPanel(bool shown) { Q_UNUSED(shown); }
    // Writes the default data file now; a failed write is shown to the operator.
    void SaveDefaultDataNow();

public:
    // What went wrong with a file, told to the operator: while measuring as a notice
    // that stays open and an event message of the measurement, otherwise in the
    // message form once the current handler has ended (at once while the program
    // ends, and only logged at the end of the session).
    void TellOperator(const QString& text, int headerId);
    // "Orbalen could not save <file>" with the reason, through TellOperator.
    void ReportFileNotSaved(const QString& file, const QString& why);
    // The notice and event message of TellOperator while measuring.
    void WarnWhileMeasuring(const QString& text, int headerId);

private:
    // The engine's copies of the settings and data objects it reads.
    void syncEngine();

    MainState* state_ = nullptr;
    RegistryStore* store_ = nullptr;
    MainController* hub_ = nullptr;
    friend class AppAudioDevice;
    AppAudioDevice audioDevicePart_{*this};
    friend class AppCalibrationServices;
    AppCalibrationServices calibrationServicesPart_{*this};
    friend class AppMeasurementRun;
    AppMeasurementRun measurementRunPart_{*this};
    friend class AppProtocolData;
    AppProtocolData protocolDataPart_{*this};
    friend class AppEngineRun;
    AppEngineRun engineRunPart_{*this};
    friend class AppRegulation;
    AppRegulation regulationPart_{*this};
    QString settingsFolder_;
    Settings settings_;
    WindowPlacement placement_;
    std::unique_ptr<TOBPresetHandler> presets_;
    friend class AppRemoteHost;
    std::unique_ptr<AppRemoteHost> remoteHost_;
    // The web server and the light output with the address list and the light store
    // they read (freed in that order).
    std::unique_ptr<RemoteServices> remote_;
    std::unique_ptr<CalibrationFiles> calFiles_;
    std::unique_ptr<CalibrationLevels> calLevels_;
    CalibrationWebHolder calWeb_;
    CorrectionWebState correctionWeb_;
    TWebMirror webMirror_;
    void applyAudioSettings();

    std::unique_ptr<SampleRings> rings_;
    std::unique_ptr<RecordRing> recordRing_;
    // What the audio device reaches of the program: outlive it.
    friend class AppAudioHost;
    AppAudioHost audioHost_{*this};
    AppAudioPathProgram audioPathProgram_{&settings_};
    std::unique_ptr<AudioServices> audio_; // uses the rings: freed before them
    std::unique_ptr<TDaten> default_; // "Default.obm": regulation, calibration, corrections, header
    std::unique_ptr<TDaten> running_; // the measurement that runs or ran last
    std::unique_ptr<TDaten> anzeige_; // what the main graph draws
    std::unique_ptr<MainGraph> graph_;
    NoWindowFrame noFrame_{[this] { return static_cast<const MainState*>(state_); }};
    NoWindowDisplays noDisplays_{graph_, settings_};
    NoWindowPanels noPanels_;
    IWindowFrame* frame_ = &noFrame_;
    IValueDisplays* valueDisplays_ = &noDisplays_;
    IInfoPanels* infoPanels_ = &noPanels_;
    NoWindowProtocolWindows noProtocolWindows_{*this};
    IProtocolWindows* protocolWindows_ = &noProtocolWindows_;
    WebTimeSync timeSync_;
    StatusResult status_;
    std::unique_ptr<IRecordingHost> recordingHost_;
    class ProtocolHost;
    std::unique_ptr<ProtocolHost> protocolHost_;
    // The settings file could not be saved and the operator was told; cleared by
    // the next save that works.
    bool settingsFailureTold_ = false;
    // Expires with these services; listeners kept by longer-lived objects ask it.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::unique_ptr<RecordingControl> recording_; // freed before the ring
    HubTap* tap_ = nullptr;
    // The settings passes' view of these services (through the tap when there is one).
    ISettingsFacts* settingsFacts_ = this;
    ISettingsSteps* settingsSteps_ = this;
    IApplySettingsSteps* applySettingsSteps_ = this;
    AppEngineView engineView_{noFrame_, noPanels_, noDisplays_};
    std::unique_ptr<EngineControl> engine_;
    TUpdateTime* clock_ = nullptr;
    LocalFileSystem fileSystem_;
    std::unique_ptr<ISaveNameDialog> saveDialog_ = std::make_unique<CancelSaveNameDialog>();
    std::unique_ptr<ProtocolFileKeeper> protocolFiles_;
    std::unique_ptr<IPreStartDialog> preStart_ = std::make_unique<CancelPreStartDialog>();
    std::unique_ptr<IHeadroomDialog> headroom_ = std::make_unique<CancelHeadroomDialog>();
    std::unique_ptr<MeasurementWindow> measurementWindow_;
    std::unique_ptr<MeasurementController> measurement_;
    // A stopped measurement whose protocol is not finished yet.
    bool finishPending_ = false;
    double rmsCalLevel_ = 0.0;
    friend class AppCalibrationHost;
    friend class AppCorrectionHost;
    friend class AppProtocolWindowsHost;
    friend class AppOptionsHost;
    std::unique_ptr<AppCalibrationHost> calibrationHost_;
    std::unique_ptr<AppCorrectionHost> correctionHost_;
    std::unique_ptr<CalibrationControl> calibration_;
    std::unique_ptr<CorrectionControl> correction_;
    std::unique_ptr<NoWindowCalibrationWindows> noCalibrationWindows_;
    ICalibrationWindows* calibrationWindows_ = nullptr;
};
