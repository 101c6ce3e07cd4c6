/*
 * Drives the main window's life cycle. FormCreate builds the services in a fixed order and then
 * hands over to AfterCreateStart for the start-up questions and dialogs. FormCloseQuery,
 * QueryEndSession, EndSession and FormDestroy decide whether and how the program ends. Posted
 * commands arrive as CommandEvents in event() and go to the dispatcher bound in the constructor,
 * while two other message kinds are handled in place. A registry flag set true at start-up and
 * false as the last step of FormDestroy marks a run that ended without shutdown, and the next
 * start answers it by running the audio dialog again.
 */
#include "app/MainController.h"

#include "app/MainCommandTable.h"
#include "app/MainServices.h"
#include "app/PowerHelpers.h"
#include "app/StartupHelpers.h"
#include "app/TBlocker.h"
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

// Atomic, so it can be read and written from different threads without a data race; FormCreate
// clears it, and closing, session end and command 52 consult it.
std::atomic<bool> MeasurementRunning{false};

namespace {

const QString kIamRunning = QString::fromLatin1(SettingName::IamRunning);

// The crash marker must survive a crash that follows it: written through at once.
void writeCrashMarker(RegistryStore& store, bool running)
{
    store.writeBool(kIamRunning, running);
    // A failed flush is only logged; start-up or shutdown carries on.
    if (!store.flush())
        qWarning() << "the crash marker could not be saved";
}

} // namespace

MainController::MainController(RegistryStore& store, MainServices& services, QObject* parent)
    : QObject(parent)
    , store_(store)
    , services_(services)
    , sink_(this)
    , now_([] { return NowLocal(); })
{
    // Whoever made the store, the program's crash markers reach the disk at once.
    store_.setFlushAtOnce(CrashMarkerNames());
    // The services get the state, the store and this controller before any command is bound or
    // posted.
    services_.attach(&state_, &store_, this);
    // The clock is reached through this object, so a later setClock also changes the time that
    // command 14 stores.
    BindMainCommands(dispatcher_, state_, services_, [this] { return now_(); });
    // Failures reach reportFailure, which tells the user only of those flagged as data codes.
    dispatcher_.setFailureReport([this](int code, const QString& what, bool dataCode) { reportFailure(code, what, dataCode); });
}

MainController::~MainController()
{
    // The services learn the clock thread is gone before it stops, as in FormDestroy.
    if (clock_) {
        services_.ClockThreadChanged(nullptr);
        clock_->stop();
    }
    // The global sink is cleared only while it still points at this controller's sink.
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

    services_.WatchSettingsSaves();
    services_.CreateLightStore();
    state_.artNetSetupMode = 0;
    services_.InitAudioOut();
    services_.ResetInfoPanel();
    services_.ScaleToDpi();
    services_.BuildTrayIcons();

    // From here on worker threads and windows may post the command message.
    MainWindowReady = true;
    state_.lastZoomId = 0;
    services_.CreateNoiseSwitch();
    // May ask a question before the sink is set; its result later decides whether the old default
    // data file is copied.
    const bool migrated = MigrateRegistry();
    SetCommandSink(&sink_);

    state_.statusMessung = 0;
    services_.ClearWebMirrorCounters();
    state_.statusInfo = 0;
    services_.CreateSyncObjects();
    blocker_ = o.systemBackends ? std::make_unique<TBlocker>() : std::make_unique<TBlocker>(nullptr);
    awake_ = std::make_unique<SystemInhibitor>();
    services_.ClearLevelStatus();
    services_.AllocateSampleRings();
    services_.InitEngineDefaults();
    services_.CreateDisplayCopy();
    state_.leaving = false;
    dispatcher_.setLeaving(false);
    services_.InitDeviceState();
    state_.canSetForeGround = false;
    services_.SetReminderDefaults();

    // The paths must exist before the regulation store, the location list and the default-data
    // copy that use them.
    state_.paths = InitPaths(o.progDir, o.appDataRoot, o.documentsRoot);
    services_.CreateRegulationStore(state_.paths.presetLibraryDir(), state_.paths.userPresetDir());
    state_.autoStart = false;
    services_.CreateLocationList(state_.paths.basisPfad);
    if (migrated) {
        const QString oldDefault = QDir(state_.paths.previousBasisPfad).filePath(QStringLiteral("Default.obm"));
        // QFile::copy never overwrites an existing file.
        if (QFile::exists(oldDefault) && !QFile::exists(state_.paths.defaultDatenDatei))
            QFile::copy(oldDefault, state_.paths.defaultDatenDatei);
    }
    state_.windowsEnde = false;

    // Read before the flag is set true below, so it tells how the previous run ended; a missing
    // value counts as a clean end.
    wasRunning_ = store_.readBool(kIamRunning).value_or(false);
    services_.ReadFirstSettings();
    services_.ResetStatusMessung();
    services_.CreateDeviceLayer();
    services_.SetEngineThreadsEnabled(o.systemBackends);
    services_.StartVuThread();
    services_.StartCalcer();
    if (o.systemBackends) {
        clock_ = std::make_unique<TUpdateTime>();
        clock_->start();
        services_.ClockThreadChanged(clock_.get());
    }
    state_.showNoVals = false;

    const CommandLineFiles files = ParseCommandLine(o.args);
    state_.fileToOpen = files.fileToOpen;
    state_.presetToLoad = files.presetToLoad;

    // From here on, a run that ends without FormDestroy is seen as unfinished at the next start.
    writeCrashMarker(store_, true);
    services_.SetModeCaption(209);

    services_.CreateDefaultData();
    services_.CreateIpList();
    // A missing or unreadable default file posts a reset instead of stopping the start-up; the
    // reset runs when that command is handled.
    if (!QFile::exists(state_.paths.defaultDatenDatei) || !services_.LoadDefaultData(state_.paths.defaultDatenDatei))
        PostMainCommand(MainCmd::ResetData, 0);
    services_.SetDisplayColors(state_.displayLayout, true);
    services_.CreateGraph();
    services_.CreateRunningData();
    services_.PreparePinkNoise();
    PostMainCommand(MainCmd::ClockTick, 0);

    state_.versionText = GetVersionString();
    state_.welcomeText = GetTextById(568);
    services_.SetWindowCaption(GetTextById(101));
    MeasurementRunning = false;
    services_.ResetVuPeakLatch();
    services_.SetIdleMenus(true);
    services_.HideStartUpWindow();
    services_.ReadOptions();
    created_ = true;

    // The welcome notice is skipped for auto-start, and in test mode unless testWelcome asks for
    // it.
    if (!state_.autoStart && (!o.testMode || o.testWelcome))
        services_.ShowWelcomeNotice(ProductVersionText(state_.versionText, CurrentLanguage()), state_.welcomeText);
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
    // Archiving runs for a pending backup or an unfinished archive; the restore dialog follows
    // only without auto-start and opens at restorePfad, which ArchiveBackups may have changed.
    if (HasPendingBackup(state_.paths.basisPfad, &store_) || services_.HasUnfinishedArchive()) {
        services_.ArchiveBackups();
        if (!state_.autoStart)
            services_.ShowRestoreDialog(state_.restorePfad);
        if (state_.windowsEnde)
            return;
    }

    // The correction question is asked only when no measurement is still marked as running, the
    // check is due, correction data exist and there is no auto-start.
    const bool stillMeasuring = services_.LoadSettings();
    if (!stillMeasuring && services_.CheckCorrectionsAtStart() && services_.HasCorrectionData() && !state_.autoStart) {
        // Only answer 2 clears the corrections; any other answer keeps them.
        if (services_.ShowMessage(GetTextById(266), 101, 1012, 0, 939) == 2)
            services_.ClearKorrValues();
    }
    services_.ShowKorrText();
    if (state_.windowsEnde)
        return;

    if (wasRunning)
        qInfo().noquote() << "Orbalen: the last run ended without its shutdown; choosing the audio device again";
    // An unusable stored input, or a previous run without shutdown, forces the audio dialog;
    // otherwise the mic count is set, with the second argument true only for assignment 3.
    if (!services_.StoredInputUsable() || wasRunning)
        services_.RunAudioDialog();
    else
        services_.ChangeMicCount(false, services_.InputAssignment() == 3);
    if (state_.windowsEnde)
        return;
    services_.PrepareLevelMeter();

    // Bit 0 of these flags decides, at the very end, whether the reminders are shown.
    const int calFlags = services_.CheckCalData();
    services_.PrepareDisplayData();
    if (!state_.grundEin)
        services_.ShowBasicSettings();
    if (state_.windowsEnde)
        return;
    services_.EnableGraphTimer(true);
    CheckPowerSupply();
    if (state_.windowsEnde)
        return;
    services_.SetLevel(-60);

    // Auto-start begins measuring at once and skips the command-line files; otherwise each named
    // file that exists is opened through a posted command.
    if (state_.autoStart) {
        services_.FreeInfoWindow();
        services_.MessungStarten(true);
    } else {
        if (!state_.fileToOpen.isEmpty() && QFile::exists(state_.fileToOpen))
            PostMainCommand(MainCmd::OpenProtocol, 0);
        if (!state_.presetToLoad.isEmpty() && QFile::exists(state_.presetToLoad))
            PostMainCommand(MainCmd::OpenPresetFile, 0);
    }
    PostMainCommand(MainCmd::ArtNetSetupMode, 254);
    if (calFlags & 1)
        services_.ShowReminders();
}

bool MainController::MigrateRegistry()
{
    // Returns true only when only older settings exist, the answer is 4 and the import succeeds.
    if (!services_.OnlyOlderSettingsExist())
        return false;
    if (services_.ShowMessage(GetTextById(793), 101, 403, 0, 427) != 4)
        return false;
    return services_.ImportOlderSettings();
}

bool MainController::FormCloseQuery()
{
    // These windows are closed even when closing is then refused.
    services_.FreeInfoWindow();
    services_.CloseProt();
    services_.CloseCalTable();
    if (state_.windowsEnde)
        return true;
    // While measuring, closing is refused after a message, and canSetForeGround is cleared only
    // while that message is shown.
    if (MeasurementRunning) {
        state_.canSetForeGround = false;
        services_.ShowMessage(GetTextById(76) + QStringLiteral("\r\n") + GetTextById(77), 78, 0, 0, 1054);
        state_.canSetForeGround = true;
        return false;
    }
    // Otherwise the program closes only on answer 4 to the confirmation.
    return services_.ShowMessage(GetTextById(1406), 101, 1125, 0, 208) == 4;
}

bool MainController::QueryEndSession()
{
    // The session end is refused only while measuring with blockWinExit set; windowsEnde is
    // cleared, so start-up and close checks carry on.
    if (MeasurementRunning && state_.blockWinExit) {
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
    services_.CloseOpenQuestions();
    services_.FreeInfoWindow();
    services_.CloseProt();
    // With a running measurement, a special event is logged and the measurement ends with 2:
    // through EndOfMeasurementClosed if that dialog is open, otherwise through StopMessung.
    if (!MeasurementRunning)
        return;
    services_.SpecialEvent(GetTextById(865), false, false);
    if (services_.EndOfMeasurementOpen())
        services_.EndOfMeasurementClosed(2);
    else
        services_.StopMessung(2);
}

void MainController::SessionSignal(int signalNumber)
{
    // A signal takes the same path as a session end: refused while measuring with blockWinExit
    // set; otherwise the measurement is stopped and closeRequested is emitted.
    if (!QueryEndSession()) {
        qWarning().noquote() << "Orbalen: end of session (signal" << signalNumber << ") refused while measuring";
        return;
    }
    EndSession(true);
    emit closeRequested();
}

bool MainController::IsClockJump(TDateTime lastTick, TDateTime now)
{
    // More than 10 seconds counts as a jump: 11 s does, exactly 10 s does not.
    return SecondsBetween(lastTick, now) > 10;
}

void MainController::TimeChanged()
{
    const TDateTime now = now_();
    // Only a running measurement logs the jump; the web time sync starts on every call.
    if (MeasurementRunning && IsClockJump(state_.zeitSpeicher, now)) {
        services_.SpecialEvent(GetTextById(925) + QStringLiteral(": ") + TimeText(now), true, false);
    }
    services_.StartWebTimeSync();
}

bool MainController::CheckPowerSupply()
{
    state_.isAkku = false;
    // Returns true on mains; on battery it sets isAkku and shows a message, with the low-battery
    // text placed first when IsBatteryLow.
    const bool onMains = IsOnMains(true);
    services_.RepaintStatusLine();
    if (onMains)
        return true;
    state_.isAkku = true;
    QString text = GetTextById(1184);
    if (IsBatteryLow(false))
        text = GetTextById(1185) + QStringLiteral("\r\n\r\n") + text;
    services_.ShowMessage(text, 1183, 0, 0, 1054);
    return false;
}

bool MainController::BeginMeasuringHold()
{
    // Both holds are attempted even when the first fails, and the result is true only if both
    // succeed; the blocker is keyed by windowId_ when set, else by this controller's address.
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
    // A second call does nothing.
    if (destroyed_)
        return;
    destroyed_ = true;
    services_.HaltArtNetOutput();
    services_.StopWebServer();
    if (services_.AudioOutputAvailable())
        services_.StopAudioOut();
    services_.SavePresetIntern();

    // No thread posts from now on; then stop the threads before what they use.
    MainWindowReady = false;
    if (clock_) {
        services_.ClockThreadChanged(nullptr);
        clock_->stop();
    }
    // The stop flags and leaving are set before the calculation, VU and audio threads are stopped;
    // saving follows after those stops.
    services_.SetAudioStopFlags();
    state_.leaving = true;
    dispatcher_.setLeaving(true);
    services_.EnableGraphTimer(false);
    services_.StopCalcer();
    services_.StopVuThread();
    services_.StopAudioDevice();
    services_.HideZoomWindow();

    services_.SaveDefaultData(state_.paths.defaultDatenDatei);
    services_.SaveSettings();
    services_.WriteOptionsToRegistry();
    services_.FreeInfoWindow();
    services_.CloseProt();
    services_.FreeDisplayObjects();
    services_.CloseKorrTextEditor(false);
    services_.CloseCalTable();
    if (awake_)
        awake_->release(SystemInhibitor::KeepAwake);
    services_.FreeEngineObjects();
    services_.StopArtNet();
    services_.EndCalLog();
    services_.CalLogEditClosed(0);
    services_.FreeRemainingObjects();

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
    services_.ShowMessage(what, 918, 0, 0, 1054);
}

void MainController::handleMessage(int kind, int code, qint64 arg)
{
    // Commands go straight to HandleMainCommand; only the other kinds run inside this try block,
    // where any exception is logged and swallowed.
    if (kind == kMsgCommand) {
        HandleMainCommand(code, arg);
        return;
    }
    try {
        // An input-started message with any other code is ignored; a driver reset passes the
        // argument narrowed to 32 bits.
        if (kind == kMsgInputStarted && code == MainCmd::InputStarted) {
            services_.EvaluateStatus();
            services_.CheckInputVolume();
        } else if (kind == kMsgDriverReset) {
            services_.ResetASIODriver(static_cast<qint32>(arg));
        }
    } catch (const std::exception& e) {
        qWarning().noquote() << "message" << kind << code << "failed:" << e.what();
    } catch (...) {
        qWarning().noquote() << "message" << kind << code << "failed";
    }
}

bool MainController::event(QEvent* e)
{
    // Command events are consumed here; every other event goes on to QObject.
    if (e->type() == CommandEvent::eventType()) {
        auto* c = static_cast<CommandEvent*>(e);
        handleMessage(c->kind(), c->code(), c->arg());
        return true;
    }
    return QObject::event(e);
}
