#pragma once

#include "app/AppEngineHost.h"
#include "app/AppEngineView.h"
#include "app/AudioSetupNotice.h"
#include "app/settings/CurrentSettingsText.h"
#include "calibration/CalibrationServices.h"
#include "calibration/CalibrationWizardModel.h"
#include "app/settings/IBasicSettingsDialog.h"
#include "calibration/ICalibrationWizard.h"
#include "calibration/ICorrectionWizard.h"
#include "app/settings/IOptionsDialog.h"
#include "app/settings/ISettingsDialogs.h"
#include "app/settings/ProgramSettings.h"
#include "app/settings/SettingsSteps.h"
#include "app/hub/MainHooks.h"
#include "app/settings/Settings.h"
#include "app/settings/IApplySettingsSteps.h"
#include "app/settings/ISettingsFacts.h"
#include "app/settings/ISettingsSteps.h"
#include "remote/WebMirror.h"
#include "app/display/DisplaySignals.h"
#include "app/display/LevelGraph.h"
#include "app/WindowSignals.h"
#include "app/NoWindowFrame.h"
#include "app/OperatorMessages.h"
#include "app/AppCalibrationHost.h"
#include "app/AppCorrectionHost.h"
#include "app/AppMeasurementDialogs.h"
#include "app/AppMeasurementHost.h"
#include "app/AppMeasuringStatus.h"
#include "app/AppMeasurementSettings.h"
#include "app/AppProtocolHost.h"
#include "app/AppEngineHost.h"
#include "calibration/ICalibrationDialogs.h"
#include "calibration/ICalibrationServices.h"
#include "calibration/ICalibrationWindows.h"
#include "app/IWindowFrame.h"
#include "engine/IAudioDevice.h"
#include "engine/IAudioDialogs.h"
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
#include "engine/EngineServices.h"
#include "measurement/MeasurementRunner.h"
#include "measurement/MeasurementRunning.h"
#include "engine/RecordingControl.h"
#include "engine/WebTimeSync.h"
#include "protocol/IFileSystem.h"
#include "protocol/ISaveNameDialog.h"
#include "protocol/HeadroomWarning.h"
#include "protocol/PreStartContent.h"
#include "protocol/ProtocolFileKeeper.h"
#include "protocol/ProtocolServices.h"
#include "protocol/DefinitionEditorModel.h"
#include "protocol/RegulationChooserModel.h"
#include "remote/RemoteServices.h"
#include "remote/WebCommands.h"

#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

class EngineControl;
class HubTap;
class AppRemoteHost;
class AppWebConnections;
class IAudioDeviceLayers;
class IAudioSetupDialog;
class MainController;
class MainGraph;
struct MainState;
class RegistryStore;
class MeasurementController;
class ArtNetOutput;
class AudioServices;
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

// The program's services as far as the program has them without widgets: the
// settings passes, the regulation store, the light store, the address list and the
// network time. The window installs its parts for what needs a screen and takes them
// back before it goes; without them the program's own parts do what a program
// without a window does.
class AppServices {
public:
    // settingsFolder: where the settings files of this and the previous release lie;
    // tap: null, or what stands between the program's hook tables and their callers.
    explicit AppServices(QString settingsFolder, HubTap* tap = nullptr);
    ~AppServices();

    // The hub, made once the window's parts are in place (its hooks are the parts in
    // place then, through the tap when there is one) and joined; freed before the
    // window's parts are taken back, and with it the state and settings store it lent.
    MainController& CreateHub(RegistryStore& store);
    void FreeHub();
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
    // The hub's state and settings store; null until joinHub.
    MainState* state() const { return state_; }
    RegistryStore* store() const { return store_; }
    MainController* hub() const { return hub_; }
    // The engine: its control, rings, sound card, recordings and network time.
    EngineServices& engineServices() { return engineServices_; }
    // The calibration and correction: their procedures, windows, log and locations.
    CalibrationServices& calibrationServices() { return calibrationServices_; }
    // The measurement's start, stop and finish, its readiness and limit states.
    MeasurementRunner& measurementRun() { return measurementRun_; }
    // What the operator answers at a measurement's start and stop.
    AppMeasurementDialogs& measurementDialogs() { return measurementDialogs_; }
    // The protocol's data objects, regulation store and files, with the regulation's
    // chooser and editor.
    ProtocolServices& protocolServices() { return protocolServices_; }
    const ProtocolServices& protocolServices() const { return protocolServices_; }
    // The settings file, the language and the settings dialogs; what applying the
    // settings does to the program.
    ProgramSettings& programSettings() { return programSettingsPart_; }
    SettingsSteps& settingsSteps() { return settingsStepsPart_; }
    // The window's frame as far as the program needs it done or answered (without a
    // window: what a program without one does).
    IWindowFrame& frame() { return *frame_; }
    // What the window's frame is told; nothing is shown without a window.
    WindowSignals& windowSignals() { return windowSignals_; }
    // What the window's value displays and information panels are told; nothing is
    // shown without a window.
    DisplaySignals& displays() { return displays_; }
    // The window's maker of the settings dialogs; null without a window, where
    // nobody chooses and each dialog counts as cancelled.
    ISettingsDialogs* settingsDialogs() const { return settingsDialogs_; }
    // The web server and the light output.
    RemoteServices& remote() { return *remote_; }
    const RemoteServices& remote() const { return *remote_; }

    Settings& settings() { return settings_; }
    // The main window's level graph; null before the creation makes it and after the shutdown.
    MainGraph* graph() const { return levelGraph_.graph(); }
    // The level graph as the program makes, times and frees it.
    LevelGraph& levelGraph() { return levelGraph_; }
    MeasurementController& measurement();

    // What went wrong with a file or a part, told to the operator.
    OperatorMessages& messages() { return messages_; }
    // The window puts its frame in place of the program's own and installs its
    // protocol windows, and takes them back before it goes.
    void UseWindowParts(IWindowFrame& frame, IProtocolWindows* protocolWindows);
    void UseNoWindowParts()
    {
        UseWindowParts(noFrame_, nullptr);
        UseCalibrationWindows(nullptr);
        UseDialogs(nullptr, nullptr, nullptr);
    }
    // The window puts in its dialog makers (null takes them back).
    void UseDialogs(ISettingsDialogs* settings, IAudioDialogs* audio, ICalibrationDialogs* calibration)
    {
        settingsDialogs_ = settings;
        engineServices_.audioDevice().UseDialogs(audio);
        calibrationServices_.UseDialogs(calibration);
    }
    // The window installs its calibration windows (null takes them back).
    void UseCalibrationWindows(ICalibrationWindows* calibrationWindows);
    // The program's own frame, which the window's builds on.
    IWindowFrame& noWindowFrame() { return noFrame_; }

private:
    // What the engine control shows goes to the window's status line and displays.
    void ShowEngineStatus(HubTap* tap);
    // What a measurement's start and stop show goes to the window's frame, displays
    // and the hub's bring-to-front permission.
    void ShowMeasurement(HubTap* tap);
    // What the settings passes reach of the services and the window.
    SettingsProgram settingsProgram();

    // First made and last freed: every part below may tell the window something.
    DisplaySignals displays_;
    WindowSignals windowSignals_;
    MainState* state_ = nullptr;
    RegistryStore* store_ = nullptr;
    MainController* hub_ = nullptr;
    HubTap* tap_;
    // The program's side of the measurement: its part of each step, the operator's
    // answers, and the measuring status shown.
    AppMeasurementHost measurementHost_{*this};
    AppMeasurementDialogs measurementDialogs_{*this};
    AppMeasuringStatus measuringStatus_{*this};
    // The settings a measurement's run reads.
    AppMeasurementSettings measurementSettings_{settings_, state_};
    // What went wrong with a file or a part, told to the operator (the measurement's
    // event log is the engine's, made below).
    OperatorMessages messages_{state_, hub_, frame_, engineServices_};
    // What the settings passes do to the program, and the passes themselves.
    SettingsSteps settingsStepsPart_{settingsProgram(), programSettingsPart_};
    ProgramSettings programSettingsPart_;
    Settings settings_;
    // What the web server's connection threads and its life on the main thread reach
    // of the program: outlive it.
    std::unique_ptr<AppWebConnections> webConnections_;
    std::unique_ptr<AppRemoteHost> remoteHost_;
    // The web server and the light output with the address list and the light store
    // they read (freed in that order).
    std::unique_ptr<RemoteServices> remote_;
    // The program's side of the calibration and correction procedures, and the
    // calibration's log, locations, procedures and rules (their procedures are made
    // once the engine is).
    AppCalibrationHost calibrationHost_{*this};
    AppCorrectionHost correctionHost_{*this};
    CalibrationServices calibrationServices_{engineServices_, protocolServices_, calibrationHost_, calibrationHost_,
                                             calibrationHost_, calibrationHost_, calibrationHost_, correctionHost_};

    // The protocol's data objects, regulation store and files, and the program's side
    // of them (the graph below draws the display data: freed before it).
    AppProtocolHost protocolHost_{*this};
    ProtocolServices protocolServices_{protocolHost_, protocolHost_, protocolHost_, protocolHost_, protocolHost_,
                                       MeasurementRunning};
    LevelGraph levelGraph_{settings_, displays_};
    NoWindowFrame noFrame_{[this] { return static_cast<const MainState*>(state_); }};
    IWindowFrame* frame_ = &noFrame_;
    ISettingsDialogs* settingsDialogs_ = nullptr;
    AppEngineView engineView_{noFrame_, windowSignals_, {protocolServices_}};
    // What the engine reaches of the program: outlives it.
    AppEngineHost engineHost_{*this, store_};
    // The engine's control, rings, sound card, recordings and network time; its
    // threads stop before the data objects above go.
    EngineServices engineServices_;
    // The measurement's run above the engine, protocol and calibration: made after
    // them, freed before them.
    MeasurementRunner measurementRun_;
    // The hub CreateHub makes: made last, freed first.
    std::unique_ptr<MainController> ownHub_;
};
