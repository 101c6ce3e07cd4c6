#include "app/hub/MainController.h"

#include "app/hub/MainCommandTable.h"
#include "app/settings/IProgramSettings.h"
#include "app/display/DisplaySignals.h"
#include "app/display/ILevelGraph.h"
#include "app/IWindowFrame.h"
#include "app/WindowSignals.h"
#include "calibration/ICalibrationServices.h"
#include "calibration/CalibrationWindowSignals.h"
#include "calibration/ICalibrationWindows.h"
#include "engine/IAudioDevice.h"
#include "engine/IEngineRun.h"
#include "engine/IEventLine.h"
#include "engine/IMeasurementRun.h"
#include "engine/ITestNoiseControl.h"
#include "measurement/MeasurementSession.h"
#include "measurement/MeasuringMode.h"
#include "protocol/IProtocolData.h"
#include "protocol/IProtocolWindows.h"
#include "remote/IRemoteServices.h"
#include "app/hub/PowerHelpers.h"
#include "app/hub/StartupHelpers.h"
#include "app/hub/TBlocker.h"
#include "engine/TUpdateTime.h"
#include "foundation/CommandSink.h"
#include "foundation/SettingNames.h"
#include "foundation/TextTable.h"
#include "foundation/Version.h"
#include "platform/registry/RegistryStore.h"
#include "platform/shell/SystemInhibitor.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <exception>

namespace {

const QString kIamRunning = QString::fromLatin1(SettingName::IamRunning);
const QString kLaeuft = QString::fromLatin1(SettingName::Laeuft);

// The crash marker must survive a crash that follows it: written through at once.
void writeCrashMarker(RegistryStore& store, bool running)
{
    store.writeBool(kIamRunning, running);
    if (!store.flush())
        qWarning() << "the crash marker could not be saved";
}

} // namespace

MainController::MainController(RegistryStore& store, MeasurementSession& session, MeasuringMode& mode,
                               const MainHooks& hooks, QObject* parent)
    : QObject(parent)
    , store_(store)
    , session_(session)
    , mode_(mode)
    , hooks_(hooks)
    , sink_(this)
    , now_([] { return NowLocal(); })
{
    // Whoever made the store, the program's crash markers reach the disk at once.
    store_.setFlushAtOnce(CrashMarkerNames());
    BindMainCommands(dispatcher_, state_, session_, mode_, hooks_, [this] { return now_(); });
    dispatcher_.setFailureReport([this](int code, const QString& what, bool dataCode) { reportFailure(code, what, dataCode); });
}

MainController::~MainController()
{
    if (clock_) {
        hooks_.engineRun.ClockThreadChanged(nullptr);
        clock_->stop();
    }
    if (CommandSink() == &sink_) {
        // Nothing may post to a target that is gone.
        MainWindowReady = false;
        SetCommandSink(nullptr);
    }
}

void MainController::setClock(std::function<TDateTime()> nowLocal)
{
    now_ = std::move(nowLocal);
}

void MainController::FormCreate(const StartOptions& o)
{
    systemBackends_ = o.systemBackends;
    state_.displayLayout = o.displayLayout;
    state_.testMode = o.testMode;

    hooks_.settings.WatchSettingsSaves();
    hooks_.remote.CreateLightStore();
    state_.artNetSetupMode = 0;
    hooks_.testNoise.InitAudioOut();
    emit hooks_.displays.resetInfoPanel();
    emit hooks_.window.scaleToDpi();
    emit hooks_.window.buildTrayIcons();

    // From here on worker threads and windows may post the command message.
    MainWindowReady = true;
    state_.lastZoomId = 0;
    const bool migrated = MigrateRegistry();
    SetCommandSink(&sink_);

    hooks_.remote.ClearWebMirrorCounters();
    state_.statusInfo = 0;
    blocker_ = o.systemBackends ? std::make_unique<TBlocker>() : std::make_unique<TBlocker>(nullptr);
    awake_ = std::make_unique<SystemInhibitor>();
    hooks_.engineRun.AllocateSampleRings();
    hooks_.protocolData.CreateDisplayCopy();
    state_.leaving = false;
    dispatcher_.setLeaving(false);
    hooks_.audioDevice.InitDeviceState();
    state_.canSetForeGround = false;
    hooks_.settings.SetReminderDefaults();

    state_.paths = InitPaths(o.progDir, o.appDataRoot, o.documentsRoot);
    hooks_.protocolData.CreateRegulationStore(state_.paths.presetLibraryDir(), state_.paths.userPresetDir());
    state_.autoStart = false;
    hooks_.protocolData.CreateLocationList(state_.paths.basisPfad);
    if (migrated) {
        const QString oldDefault = QDir(state_.paths.previousBasisPfad).filePath(QStringLiteral("Default.obm"));
        // QFile::copy never overwrites an existing file.
        if (QFile::exists(oldDefault) && !QFile::exists(state_.paths.defaultDatenDatei))
            QFile::copy(oldDefault, state_.paths.defaultDatenDatei);
    }
    state_.windowsEnde = false;

    wasRunning_ = store_.readBool(kIamRunning).value_or(false);
    hooks_.settings.ReadFirstSettings();
    hooks_.measurementRun.ResetStatusMessung();
    hooks_.audioDevice.CreateDeviceLayer();
    hooks_.engineRun.SetEngineThreadsEnabled(o.systemBackends);
    hooks_.engineRun.StartVuThread();
    hooks_.engineRun.StartCalcer();
    if (o.systemBackends) {
        clock_ = std::make_unique<TUpdateTime>();
        clock_->start();
        hooks_.engineRun.ClockThreadChanged(clock_.get());
    }
    state_.showNoVals = false;

    const CommandLineFiles files = ParseCommandLine(o.args);
    state_.fileToOpen = files.fileToOpen;
    state_.presetToLoad = files.presetToLoad;

    writeCrashMarker(store_, true);
    hooks_.frame.SetModeCaption(209);

    hooks_.protocolData.CreateDefaultData();
    hooks_.remote.CreateIpList();
    if (!QFile::exists(state_.paths.defaultDatenDatei) || !hooks_.protocolData.LoadDefaultData(state_.paths.defaultDatenDatei))
        PostMainCommand(MainCmd::ResetData, 0);
    emit hooks_.displays.setDisplayColors(state_.displayLayout, true);
    hooks_.graph.CreateGraph();
    hooks_.protocolData.CreateRunningData();
    hooks_.testNoise.PreparePinkNoise();
    PostMainCommand(MainCmd::ClockTick, 0);

    state_.versionText = GetVersionString();
    state_.welcomeText = GetTextById(568);
    emit hooks_.window.setWindowCaption(GetTextById(101));
    hooks_.engineRun.ResetVuPeakLatch();
    emit hooks_.window.setIdleMenus(true);
    emit hooks_.window.hideStartUpWindow();
    hooks_.settings.ReadOptions();
    created_ = true;

    if (!state_.autoStart && (!o.testMode || o.testWelcome))
        emit hooks_.window.showWelcomeNotice(ProductVersionText(state_.versionText, CurrentLanguage()), state_.welcomeText);
    // The session may end while the start-up waits for an answer: nothing more is
    // started or asked then.
    if (state_.windowsEnde)
        return;
    AfterCreateStart(wasRunning_);
}

void MainController::AfterCreateStart(bool wasRunning)
{
    // The archive step points this at the new archive folder; when it cannot make
    // one, the restore dialog still opens in a real folder.
    state_.restorePfad = state_.paths.userPfad;
    // As the interrupted run left it: a restore clears it for the starts to come,
    // while this start still treats that measurement as interrupted.
    const bool interrupted = store_.readBool(kLaeuft).value_or(false);
    if (hooks_.protocolData.HasCrashedSets()) {
        hooks_.protocolData.ArchiveBackups();
        // An automatic start offers nothing to an operator who may not be there: the
        // sets wait in their archives, and the measurement says so.
        if (!state_.autoStart)
            if (hooks_.protocolWindows)
                hooks_.protocolWindows->OfferCrashedSets();
        if (state_.windowsEnde)
            return;
    }

    const bool stillMeasuring = hooks_.settings.LoadSettings() || interrupted;
    if (!stillMeasuring && hooks_.calibration.CheckCorrectionsAtStart() && hooks_.calibration.HasCorrectionData() && !state_.autoStart) {
        if (hooks_.frame.ShowMessage(GetTextById(266), 101, 1012, 0, 1127) == 2)
            hooks_.calibration.ClearKorrValues();
    }
    hooks_.calibration.ShowKorrText();
    if (state_.windowsEnde)
        return;

    if (wasRunning)
        qInfo().noquote() << "Orbalen: the last run ended without its shutdown; choosing the audio device again";
    // An automatic start after an unclean end has nobody to answer (a PC that
    // restarts after a power cut): the question takes the stored device by itself
    // when it is there, and the measurement tells so. A missing device waits for
    // the operator.
    QString startNote;
    const bool inputUsable = hooks_.audioDevice.StoredInputUsable();
    if (wasRunning && inputUsable && state_.autoStart)
        startNote = hooks_.audioDevice.RunAudioDialogUnattended(kUnattendedDeviceSeconds);
    else if (!inputUsable || wasRunning)
        hooks_.audioDevice.RunAudioDialog();
    else
        hooks_.audioDevice.ChangeMicCount(false, hooks_.audioDevice.InputAssignment() == 3);
    if (state_.windowsEnde)
        return;
    emit hooks_.displays.prepareLevelMeter();

    const int calFlags = hooks_.calibration.CheckCalData();
    hooks_.protocolData.PrepareDisplayData();
    if (!state_.grundEin)
        hooks_.settings.ShowBasicSettings();
    if (state_.windowsEnde)
        return;
    hooks_.graph.EnableGraphTimer(true);
    CheckPowerSupply();
    if (state_.windowsEnde)
        return;
    hooks_.testNoise.SetLevel(-60);

    if (state_.autoStart) {
        emit hooks_.displays.freeInfoWindow();
        // Posted: the start runs after what the start-up queued (the input assignment
        // of the settings and of the microphone count, the status evaluation), so it
        // takes the input last and measures it as a start by hand does. The reminder
        // follows it, as it follows a start made at once.
        QMetaObject::invokeMethod(
            this, [this, startNote] { hooks_.measurementRun.StartAutomatically(startNote); }, Qt::QueuedConnection);
        PostMainCommand(MainCmd::ArtNetSetupMode, 254);
        if (calFlags & 1)
            QMetaObject::invokeMethod(this, [this] { hooks_.calibration.ShowReminders(); }, Qt::QueuedConnection);
        return;
    }
    // The reminder is answered before the files named on the command line are
    // opened: a password question asked while it shows would wait behind it.
    if (calFlags & 1)
        hooks_.calibration.ShowReminders();
    if (state_.windowsEnde)
        return;
    if (!state_.fileToOpen.isEmpty() && QFile::exists(state_.fileToOpen))
        PostMainCommand(MainCmd::OpenProtocol, 0);
    PostMainCommand(MainCmd::ArtNetSetupMode, 254);
}

bool MainController::MigrateRegistry()
{
    if (!hooks_.settings.OnlyOlderSettingsExist())
        return false;
    if (hooks_.frame.ShowMessage(GetTextById(793), 101, 403, 0, 427) != 4)
        return false;
    return hooks_.settings.ImportOlderSettings();
}

bool MainController::FormCloseQuery()
{
    emit hooks_.displays.freeInfoWindow();
    if (hooks_.protocolWindows)
        hooks_.protocolWindows->CloseProt();
    emit hooks_.calibrationShown.closeCalTable();
    if (state_.windowsEnde)
        return true;
    // A start under way (waiting for the clock) is as good as measuring.
    const auto measuring = [this] { return session_.Running() || session_.Starting(); };
    if (measuring()) {
        state_.canSetForeGround = false;
        hooks_.frame.ShowMessage(GetTextById(76) + QStringLiteral("\r\n") + GetTextById(77), 78, 0, 0, 1054);
        state_.canSetForeGround = true;
        // The session may end while the message waits: its close comes in here, where
        // the window is closing already, and must not be refused.
        return state_.windowsEnde;
    }
    const bool exit = hooks_.frame.ShowMessage(GetTextById(1406), 101, 1125, 0, 208) == 4;
    // A start that began while the question waited (a browser's) is not closed over.
    return (exit && !measuring()) || state_.windowsEnde;
}

bool MainController::QueryEndSession()
{
    if (session_.Running() && state_.blockWinExit) {
        state_.windowsEnde = false;
        return false;
    }
    state_.windowsEnde = true;
    return true;
}

void MainController::EndSession(bool ending)
{
    if (ending) {
        EndSessionStop();
        return;
    }
    // The session goes on: closing while measuring must be refused again.
    state_.windowsEnde = false;
}

void MainController::EndSessionStop()
{
    // Nobody will answer any more: questions still open are closed unanswered.
    emit hooks_.window.closeOpenQuestions();
    emit hooks_.displays.freeInfoWindow();
    if (hooks_.protocolWindows)
        hooks_.protocolWindows->CloseProt();
    // A stopped measurement whose end window is open is finished as its normal end
    // would finish it, with what the operator entered there: it must not be left
    // unfinished for the next start to offer as a crash.
    if (hooks_.protocolWindows && hooks_.protocolWindows->EndOfMeasurementOpen())
        hooks_.protocolWindows->EndOfMeasurementClosed(2);
    // A start that waits for the clock ends with the session, before it measures.
    if (session_.Starting()) {
        hooks_.measurementRun.StopMessung(2);
        return;
    }
    if (!session_.Running())
        return;
    hooks_.eventLine.SpecialEvent(GetTextById(865), false, false);
    hooks_.measurementRun.StopMessung(2);
}

void MainController::SessionSignal(int signalNumber)
{
    if (!QueryEndSession()) {
        qWarning().noquote() << "Orbalen: end of session (signal" << signalNumber << ") refused while measuring";
        return;
    }
    EndSession(true);
    emit closeRequested();
}

bool MainController::SessionCommit(bool canRefuse)
{
    if (!QueryEndSession() && canRefuse) {
        qWarning().noquote() << "Orbalen: end of session refused while measuring";
        return false;
    }
    state_.windowsEnde = true;
    EndSession(true);
    emit closeRequested();
    return true;
}

void MainController::DisplayGone()
{
    qWarning().noquote() << "Orbalen: the display is gone: the session ends";
    state_.windowsEnde = true;
    EndSession(true);
}

void MainController::TimeChanged()
{
    // A running measurement keeps its own clock, and the engine's watch of the system
    // clock puts the change into its event lines with its size.
    hooks_.remote.StartWebTimeSync();
}

bool MainController::CheckPowerSupply()
{
    state_.isAkku = false;
    const bool onMains = IsOnMains(true);
    emit hooks_.window.repaintStatusLine();
    if (onMains)
        return true;
    state_.isAkku = true;
    QString text = GetTextById(1184);
    if (IsBatteryLow(false))
        text = GetTextById(1185) + QStringLiteral("\r\n\r\n") + text;
    hooks_.frame.ShowMessage(text, 1183, 0, 0, 1054);
    return false;
}

bool MainController::BeginMeasuringHold()
{
    const bool awake = awake_ && awake_->inhibit(SystemInhibitor::KeepAwake, GetTextById(76));
    const bool held = blocker_ && blocker_->BlockIt(windowId_ ? windowId_ : reinterpret_cast<quintptr>(this), GetTextById(76));
    return awake && held;
}

void MainController::EndMeasuringHold()
{
    if (blocker_)
        blocker_->UnBlock();
    if (awake_)
        awake_->release(SystemInhibitor::KeepAwake);
}

void MainController::FormDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    hooks_.remote.HaltArtNetOutput();
    hooks_.remote.StopWebServer();
    if (hooks_.testNoise.AudioOutputAvailable())
        hooks_.testNoise.StopAudioOut();
    hooks_.protocolData.SavePresetIntern();

    // No thread posts from now on; then stop the threads before what they use.
    MainWindowReady = false;
    if (clock_) {
        hooks_.engineRun.ClockThreadChanged(nullptr);
        clock_->stop();
    }
    state_.leaving = true;
    dispatcher_.setLeaving(true);
    hooks_.graph.EnableGraphTimer(false);
    hooks_.engineRun.StopCalcer();
    hooks_.engineRun.StopVuThread();
    hooks_.audioDevice.StopAudioDevice();
    emit hooks_.window.hideZoomWindow();

    hooks_.protocolData.SaveDefaultData(state_.paths.defaultDatenDatei);
    hooks_.settings.SaveSettings();
    hooks_.settings.WriteOptionsToRegistry();
    emit hooks_.displays.freeInfoWindow();
    if (hooks_.protocolWindows)
        hooks_.protocolWindows->CloseProt();
    hooks_.protocolData.FreeDisplayObjects();
    if (hooks_.calibrationWindows)
        hooks_.calibrationWindows->CloseKorrTextEditor(false);
    emit hooks_.calibrationShown.closeCalTable();
    if (awake_)
        awake_->release(SystemInhibitor::KeepAwake);
    hooks_.engineRun.FreeEngineObjects();
    hooks_.remote.StopArtNet();
    hooks_.calibration.EndCalLog();
    hooks_.calibration.CalLogEditClosed(0);
    hooks_.protocolData.FreeRemainingObjects();

    // Last registry write: a run that never gets here is taken as a crash next time.
    writeCrashMarker(store_, false);
    if (CommandSink() == &sink_)
        SetCommandSink(nullptr);
}

void MainController::reportFailure(int code, const QString& what, bool dataCode)
{
    Q_UNUSED(code); // logged by the dispatcher
    if (!dataCode)
        return;
    // Measured data may be lost: the user must hear of it.
    hooks_.frame.ShowMessage(what, 918, 0, 0, 1054);
}

void MainController::handleMessage(int kind, int code, qint64 arg)
{
    if (kind == kMsgCommand) {
        HandleMainCommand(code, arg);
        return;
    }
    try {
        if (kind == kMsgInputStarted && code == MainCmd::InputStarted) {
            hooks_.measurementRun.EvaluateStatus();
            hooks_.audioDevice.CheckInputVolume();
        } else if (kind == kMsgDriverReset) {
            hooks_.audioDevice.ResetASIODriver(static_cast<qint32>(arg));
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "message" << kind << code << "failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << "message" << kind << code << "failed";
    }
}

bool MainController::event(QEvent* e)
{
    if (e->type() == CommandEvent::eventType()) {
        auto* c = static_cast<CommandEvent*>(e);
        handleMessage(c->kind(), c->code(), c->arg());
        return true;
    }
    return QObject::event(e);
}
