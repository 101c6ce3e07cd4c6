/*
 * Builds and wires the program's services. The settings, engine, measurement run, calibration,
 * protocol and remote parts are constructed here, and the engine and measurement calls are wrapped
 * by a HubTap when one is given. Status signals from the engine, the measurement run, calibration,
 * regulation and the sound card are connected with direct connections to the display and window
 * signals. After those connections, the web connections, the remote host and remote services are
 * made, and the calibration procedures are created last. Teardown stops the remote connections and
 * then the engine's threads before any member is destroyed.
 */
#include "app/AppServices.h"

#include "app/AppAudioSetupHost.h"
#include "app/settings/AudioSettingsValues.h"
#include "engine/AudioDeviceSetup.h"
#include "engine/PlatformAudioDeviceLayers.h"

#include "engine/AudioServices.h"
#include "app/settings/BasicSettingsModel.h"
#include "app/hub/HubTap.h"
#include "app/hub/MainCommandTable.h"
#include "app/display/MainGraph.h"
#include "app/hub/MainController.h"
#include "app/hub/MainState.h"
#include "app/display/NoticeSink.h"
#include "app/settings/SettingsApply.h"
#include "app/settings/SettingsReader.h"
#include "app/settings/SettingsWriter.h"
#include "calibration/TCalLog.h"
#include "calibration/TKorrLocation.h"
#include "engine/AsioInputPath.h"
#include "engine/EngineControl.h"
#include "engine/EngineGlobals.h"
#include "measurement/MeasurementController.h"
#include "engine/RecordRing.h"
#include "engine/RecordingControl.h"
#include "engine/SampleRings.h"
#include "engine/TUpdateTime.h"
#include "engine/TVuThread.h"
#include "engine/TWasAudio.h"
#include "foundation/CommandSink.h"
#include "foundation/DrawingState.h"
#include "foundation/Labels.h"
#include "foundation/MessagePrompt.h"
#include "foundation/NumberFormat.h"
#include "foundation/SharedTools.h"
#include "foundation/PresetLibrary.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "platform/audio/AsioDriverList.h"
#include "platform/audio/WaveDeviceNames.h"
#include "platform/registry/IniRegistryStore.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "app/AppCalibrationHost.h"
#include "app/AppCorrectionHost.h"
#include "app/AppRemoteHost.h"
#include "app/AppWebConnections.h"
#include "remote/ArtNetOutput.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"
#include "remote/WebServer.h"
#include "protocol/IProtocolFileHost.h"
#include "app/TestModePrompt.h"
#include "platform/fs/DamagedFile.h"

#include <utility>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {
constexpr int kTextMeasuringCaption = 297;

// The engine control's parts, each through the tap when there is one.
EngineControl::View Tapped(HubTap* tap, EngineControl::View v)
{
    // Without a tap the view passes through unchanged; with one, the notices and run parts are
    // wrapped, while spotRun always stays as given.
    if (!tap)
        return v;
    return {tap->engineNotices(v.notices), tap->engineRunHost(v.run), v.spotRun};
}
} // namespace

void AppServices::ShowEngineStatus(HubTap* tap)
{
    EngineStatusSignals& engine = engineServices_.status();
    // The tap hears each one first, before the window acts on it.
    if (tap)
        tap->engineStatus(engine);
    const auto on = [&engine, this](auto signal, auto handler) {
        // displays_ is the context object, so each connection ends when displays_ is destroyed;
        // Qt::DirectConnection runs the handler on the thread that emits the signal.
        QObject::connect(&engine, signal, &displays_, handler, Qt::DirectConnection);
    };
    // The engine sends the slot first and the text second; the window signal takes them the other
    // way round.
    on(&EngineStatusSignals::setStatusInfo, [this](int slot, const QString& text) { emit windowSignals().setStatusInfo(text, slot); });
    on(&EngineStatusSignals::showNewestInterval, [this] { emit displays_.showNewestInterval(); });
    on(&EngineStatusSignals::repaintIntervalList, [this] { emit displays_.repaintIntervalList(); });
    on(&EngineStatusSignals::repaintLimitsPanel, [this] { emit displays_.repaintLimitsPanel(); });
    on(&EngineStatusSignals::showNewestMessage, [this] { emit displays_.showNewestMessage(); });
    on(&EngineStatusSignals::repaintTopAndMiddleAreas, [this] { emit displays_.repaintValueDisplays(); });
    on(&EngineStatusSignals::setMiddleAreaHint, [this](const QString& hint) { emit displays_.setMiddleAreaHint(hint); });
    on(&EngineStatusSignals::resetIntervalMaxDisplay, [this] { emit displays_.resetIntervalMaxDisplay(); });
    on(&EngineStatusSignals::updateBigValueFont, [this] { emit displays_.updateBigValueFont(); });
    // An input break is shown only as a repaint of the level meter.
    on(&EngineStatusSignals::inputBreak, [this] { emit displays_.repaintLevelMeter(); });
}

void AppServices::ShowMeasurement(HubTap* tap)
{
    MeasurementSignals& shown = measurementRun_.shown();
    // The tap hears each one first, before the window acts on it.
    if (tap)
        tap->measurementShown(shown);
    const auto on = [&shown, this](auto signal, auto handler) {
        QObject::connect(&shown, signal, &displays_, handler, Qt::DirectConnection);
    };
    on(&MeasurementSignals::startBegins, [this] { emit displays_.resetInfoPanel(); });
    on(&MeasurementSignals::inputTakenForStart, [this] {
        emit displays_.resetLeqBar();
        // canSetForeGround becomes true once input is taken for a start and false when a stop
        // begins, and only while a main state exists.
        if (state_)
            state_->canSetForeGround = true;
    });
    on(&MeasurementSignals::startConfirmed, [this] {
        emit windowSignals_.hideTrayIcon();
        emit displays_.repaintInfoPanel();
    });
    on(&MeasurementSignals::measuringEntered, [this] {
        // Entering measuring sets caption text 297 and turns the idle menus off.
        frame_->SetModeCaption(kTextMeasuringCaption);
        emit windowSignals_.setIdleMenus(false);
    });
    on(&MeasurementSignals::calibrationCheckedAtStart, [this] { emit displays_.ensureLeqFieldsShown(); });
    // The top bar shows whether a measurement runs: it follows each end of a start or a stop.
    const auto repaintTopBar = [this] { emit displays_.repaintInfoPanel(); };
    on(&MeasurementSignals::startEnded, repaintTopBar);
    on(&MeasurementSignals::stopBegins, [this] {
        if (state_)
            state_->canSetForeGround = false;
    });
    on(&MeasurementSignals::stopEnded, repaintTopBar);
    on(&MeasurementSignals::readinessEvaluated, [this](const StatusResult& status) { emit windowSignals_.showStatus(status); });
    on(&MeasurementSignals::spotSearchBegun, [this] { emit displays_.refreshValueDisplays(0); });
    // Status slot 2: the running measurement's file, or the placeholder without one.
    on(&MeasurementSignals::spotSearchEnded, [this](const QString& file) {
        emit windowSignals_.setStatusInfo(file.isEmpty() ? GetNoValueText() : file, 2);
    });
}

SettingsProgram AppServices::settingsProgram()
{
    // The bundle holds the members by reference for the settings part.
    return SettingsProgram{state_, store_, settings_, engineServices_, protocolServices_, calibrationServices_, measurementRun_, remote_,
                           levelGraph_, displays_, windowSignals_, frame_, settingsDialogs_, messages_};
}

AppServices::AppServices(QString settingsFolder, HubTap* tap)
    : tap_(tap)
    , programSettingsPart_(settingsProgram(), settingsStepsPart_, std::move(settingsFolder), tap)
    // The measuring status, the recordings' side and the sound card's failures are
    // the measurement's run's.
    , engineServices_(EngineServices::Program{engineHost_, engineHost_, measurementRun_, engineHost_.pathProgram(),
                                              measurementRun_, measurementRun_},
                      MeasurementRunning,
                      // The loudest-spot search's steps are the measurement's run's.
                      Tapped(tap, {engineView_, engineView_, measurementRun_}))
    // The measurement control's calls, each through the tap when there is one.
    , measurementRun_({tap ? tap->measurementProgram(measurementHost_) : measurementHost_,
                       tap ? tap->measurementDialogs(measurementDialogs_) : measurementDialogs_, measurementSettings_,
                       measuringStatus_},
                      engineServices_, calibrationServices_, protocolServices_, MeasurementRunning)
{
    // The signal wiring runs after every member is constructed, so each connected object already
    // exists.
    ShowEngineStatus(tap);
    ShowMeasurement(tap);
    // What the calibration only shows goes to the window's displays and status line.
    const CalibrationWindowSignals& calibration = calibrationServices_.windowSignals();
    QObject::connect(&calibration, &CalibrationWindowSignals::repaintValueDisplays, &displays_,
                     &DisplaySignals::repaintValueDisplays, Qt::DirectConnection);
    QObject::connect(&calibration, &CalibrationWindowSignals::repaintLevelMeter, &displays_,
                     &DisplaySignals::repaintLevelMeter, Qt::DirectConnection);
    // A correction line goes to status slot 1 and then repaints the status line.
    QObject::connect(&calibration, &CalibrationWindowSignals::correctionLine, &displays_, [this](const QString& text) {
        emit windowSignals_.setStatusInfo(text, 1);
        emit windowSignals_.repaintStatusLine();
    }, Qt::DirectConnection);
    // What a changed regulation shows goes to the window's displays.
    const RegulationSignals& regulation = protocolServices_.regulationSignals();
    QObject::connect(&regulation, &RegulationSignals::updateBigValueFont, &displays_,
                     &DisplaySignals::updateBigValueFont, Qt::DirectConnection);
    QObject::connect(&regulation, &RegulationSignals::repaintInfoPanel, &displays_, &DisplaySignals::repaintInfoPanel,
                     Qt::DirectConnection);
    // What the sound card's changes only show goes to the window's frame and displays.
    const AudioDeviceSignals& device = engineServices_.deviceSignals();
    QObject::connect(&device, &AudioDeviceSignals::setBusyCursor, &windowSignals_, &WindowSignals::setBusyCursor,
                     Qt::DirectConnection);
    QObject::connect(&device, &AudioDeviceSignals::closeMainWindow, &windowSignals_, &WindowSignals::closeMainWindow,
                     Qt::DirectConnection);
    QObject::connect(&device, &AudioDeviceSignals::levelMeterLayout, &displays_, &DisplaySignals::levelMeterLayout,
                     Qt::DirectConnection);
    // A changed sound label has no signal of its own and repaints the info panel.
    QObject::connect(&device, &AudioDeviceSignals::soundLabelChanged, &displays_, &DisplaySignals::repaintInfoPanel,
                     Qt::DirectConnection);
    // One object built from the calibration's two web parts serves as both web-connection
    // references for RemoteServices.
    webConnections_ = std::make_unique<AppWebConnections>(calibrationServices_.calibrationWeb(),
                                                          calibrationServices_.correctionWeb());
    remoteHost_ = std::make_unique<AppRemoteHost>(*this);
    // The remote services take references to the host and the connections, so both are made first.
    remote_ = std::make_unique<RemoteServices>(*remoteHost_, *webConnections_, *webConnections_);
    calibrationServices_.CreateProcedures();
}

AppServices::~AppServices()
{
    // Connection threads reach the wizards' holders: no request may outlive them.
    remote_->StopConnections();
    // The threads read the rings and the data objects: stop them first.
    engineServices_.StopCalcer();
    // The destructor body runs before members are destroyed, so the threads stop while the rings
    // and data objects still exist.
    engineServices_.StopVuThread();
}

MeasurementController& AppServices::measurement()
{
    // Forwards to the measurement run, which owns the controller.
    return measurementRun_.measurement();
}


