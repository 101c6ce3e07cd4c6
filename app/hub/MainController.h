#pragma once

#include "app/hub/CommandDispatcher.h"
#include "app/hub/MainHooks.h"
#include "app/hub/MainState.h"
#include "foundation/CommandEvent.h"
#include "foundation/DateTime.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class MeasurementSession;
struct MeasuringMode;
class RegistryStore;
class SystemInhibitor;
class TBlocker;
class TUpdateTime;

// The hub of the main window without its widgets: the creation and post-create
// start-up, the command message, the close query, the end of the session, clock
// and power changes and the destruction. It is the program-wide command target.
// The work that other parts own goes through their interfaces (MainHooks).
class MainController : public QObject {
    Q_OBJECT
public:
    struct StartOptions {
        QString progDir;       // folder of the program file
        QString appDataRoot;   // empty: the system's folders
        QString documentsRoot;
        QStringList args;      // command line without the program name
        int displayLayout = 1; // chosen by the program block
        bool systemBackends = true; // login manager, clock thread; off in tests
        bool testMode = false;      // no welcome notice (test runs only)
        bool testWelcome = false;   // test runs that show the welcome notice all the same
    };

    // How long the audio device question after an unclean end waits for an operator
    // before an automatic start takes the stored device by itself.
    static constexpr int kUnattendedDeviceSeconds = 30;

    // session: the measurement's state, which the close query, the end of the
    // session and the commands of the test noise read (and the test noise sets the
    // measuring status through); mode: what the calibration's procedures told.
    MainController(RegistryStore& store, MeasurementSession& session, MeasuringMode& mode, const MainHooks& hooks,
                   QObject* parent = nullptr);
    ~MainController() override;

    MainState& state() { return state_; }
    const MainState& state() const { return state_; }
    CommandDispatcher& dispatcher() { return dispatcher_; }
    RegistryStore& store() { return store_; }
    void setClock(std::function<TDateTime()> nowLocal);
    // The identity of the window the shutdown-block reason belongs to.
    void setWindowId(quintptr id) { windowId_ = id; }

    // The creation of the main window followed by the post-create start-up.
    void FormCreate(const StartOptions& options);
    void AfterCreateStart(bool wasRunning);
    bool created() const { return created_; }
    bool wasRunning() const { return wasRunning_; }

    // The previous release's settings, imported once on request.
    bool MigrateRegistry();

    // Whether the window may close.
    bool FormCloseQuery();
    // The end of the session is announced: whether the program agrees.
    bool QueryEndSession();
    // The session really ends (true) or the end was cancelled (false).
    void EndSession(bool ending);
    void EndSessionStop();
    // A session-ending signal: agree or refuse, stop, and ask the window to close.
    void SessionSignal(int signalNumber);
    // The session manager asks to save before the session ends (canRefuse: it lets
    // the program cancel the end). False when the program refuses: it is measuring
    // and holds the session; else the measurement is finished and the window closes.
    bool SessionCommit(bool canRefuse);
    // The display is gone: the program leaves whatever it would answer, so the
    // measurement is stopped and saved as at the end of the session, at once.
    void DisplayGone();

    // The system clock was set: the network time is synchronised again.
    void TimeChanged();

    // True on mains power; warns on battery.
    bool CheckPowerSupply();

    // While measuring: refuse shutdown with a reason, keep the system awake.
    bool BeginMeasuringHold();
    void EndMeasuringHold();

    void FormDestroy();
    bool destroyed() const { return destroyed_; }

    // The command message: one code with its signed 32-bit argument.
    void HandleMainCommand(int code, qint64 arg) { dispatcher_.handle(code, arg); }

    bool event(QEvent* e) override;

signals:
    // The window should close now (session end agreed, measurement stopped).
    void closeRequested();

private:
    void reportFailure(int code, const QString& what, bool dataCode);
    void handleMessage(int kind, int code, qint64 arg);

    RegistryStore& store_;
    MeasurementSession& session_;
    MeasuringMode& mode_;
    MainHooks hooks_;
    MainState state_;
    CommandDispatcher dispatcher_;
    EventCommandSink sink_;
    std::function<TDateTime()> now_;
    std::unique_ptr<TBlocker> blocker_;
    std::unique_ptr<SystemInhibitor> awake_;
    std::unique_ptr<TUpdateTime> clock_;
    quintptr windowId_ = 0;
    bool systemBackends_ = true;
    bool created_ = false;
    bool destroyed_ = false;
    bool wasRunning_ = false;
};
