#include "app/hub/PowerWatch.h"
#include "app/settings/SettingsReader.h"
#include "app/settings/SettingsStore.h"
#include "app/TestModePrompt.h"
#include "app/ui/TOBProMaster.h"
#include "app/ui/TestInputReader.h"
#include "app/ui/TestViewWriter.h"
#include "app/ui/TStartUp.h"
#include "foundation/TColorScheme.h"
#include "foundation/TextTable.h"
#include "foundation/ui/WidgetMessagePrompt.h"
#include "foundation/ui/WidgetProtocolPrompt.h"
#include "platform/shell/DisplayLoss.h"
#include "platform/shell/OpenFileLimit.h"
#include "platform/shell/SingleInstance.h"
#include "platform/shell/SystemEvents.h"

#include <QApplication>
#include <QDebug>
#include <QSessionManager>
#include <QTimer>

#include <csignal>

int main(int argc, char** argv)
{
    // Before anything opens a file: the web server's connections must never leave
    // the measurement without a descriptor for its backups and protocol.
    OpenFileLimit::RaiseToHard();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orbalen"));
    const bool testMode = IsTestMode();

    // A second start asks the running instance to come forward and ends,
    // changing nothing on disk.
    SingleInstance instance(QStringLiteral("OrbalenRun"));
    if (!instance.acquire()) {
        if (testMode)
            qInfo().noquote() << "Orbalen: already running; asked it to come forward";
        return 0;
    }

    const QString settingsFolder = IniRegistryStore::ConfigFolder();
    OpenedSettingsStore opened = OpenSettingsStore(settingsFolder);
    const StartupSettings startup = ReadStartupSettings(*opened.store);
    if (startup.language < 0)
        DetectLanguage();
    else
        SetCurrentLanguage(startup.language);

    // The stored layout's whole colour scheme from the start: what is asked before
    // the main window applies it (a damaged settings file, the import of older
    // settings) must be readable. A partial scheme put dark blue text on the dark
    // layout's panels.
    SetColorScheme(startup.displayLayout);

    // Test runs answer every question at once unless they answer the real dialogs.
    const bool realDialogs = !testMode || IsTestWithRealDialogs();
    WidgetMessagePrompt widgetPrompt;
    TestModePrompt testPrompt;
    SetMessagePrompt(realDialogs ? static_cast<IMessagePrompt*>(&widgetPrompt) : &testPrompt);
    WidgetProtocolPrompt protocolPrompt;
    TestModeProtocolPrompt testProtocolPrompt;
    SetProtocolPrompt(realDialogs ? static_cast<IProtocolPrompt*>(&protocolPrompt) : &testProtocolPrompt);

    auto* startUp = new TStartUp;
    startUp->show();
    startUp->raise();
    startUp->activateWindow();
    QApplication::processEvents();

    // The one product name; Qt adds it to the titles of the other windows.
    QApplication::setApplicationDisplayName(GetTextById(101));
    TOBProMaster window(*opened.store, settingsFolder, startUp);
    protocolPrompt.setOwner(&window);
    QObject::connect(&instance, &SingleInstance::raiseRequested, &window, [&window, testMode] {
        if (testMode)
            qInfo().noquote() << "Orbalen: raise requested";
        window.BringToFront();
    });

    MainController& controller = window.controller();
    SystemEvents systemEvents;
    if (!systemEvents.start())
        qWarning() << "system events: clock changes are not watched";
    QObject::connect(&systemEvents, &SystemEvents::sessionEnding, &controller, &MainController::SessionSignal);
    // The end of the session ends the program whatever waits for an answer. The
    // window's own close runs first (it was connected first); then every event loop,
    // nested waits included, is left at once. Not through quit(): it asks every open
    // window to close first, and the windows that never close themselves (the end
    // window asks its question again) would refuse, and the program run on. A close
    // already under way (the exit question) swallows the window's close.
    QObject::connect(&controller, &MainController::closeRequested, &app, [] { QCoreApplication::exit(0); });
    QObject::connect(&systemEvents, &SystemEvents::timeChanged, &controller, &MainController::TimeChanged);
    // A session manager that asks first: the measurement is saved before it answers.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &controller, [&controller](QSessionManager& manager) {
        if (!controller.SessionCommit(manager.allowsInteraction()))
            manager.cancel();
        manager.release();
    });
    PowerWatch powerWatch;
    powerWatch.start();
    QObject::connect(&powerWatch, &PowerWatch::powerChanged, &controller, [&controller] { controller.CheckPowerSupply(); });

    MainController::StartOptions options;
    options.progDir = QApplication::applicationDirPath();
    options.args = QApplication::arguments().mid(1);
    options.displayLayout = startup.displayLayout;
    options.testMode = testMode;
    options.testWelcome = testMode && qEnvironmentVariableIntValue("ORBALEN_TEST_WELCOME") != 0;
    // Test runs only: what the window shows goes to a file, clicks come on stdin.
    TestViewWriter* view = nullptr;
    if (testMode && !qEnvironmentVariableIsEmpty("ORBALEN_TEST_VIEW")) {
        view = new TestViewWriter(window, qEnvironmentVariable("ORBALEN_TEST_VIEW"));
        new TestInputReader(window);
    }
    // The display that goes first (a logout, a dead X server) ends the process at
    // once: the measurement is saved as at the end of the session before it goes.
    DisplayLoss::Watch([&controller, &window, &view] {
        controller.DisplayGone();
        window.FormDestroy();
        SetProtocolPrompt(nullptr);
        if (view)
            view->WriteNow();
    });
    if (!opened.problem.isEmpty()) {
        // The settings file could not be read: the user must know the program runs
        // on defaults and where the old file was kept, before the start-up asks
        // anything (the first-run settings) on those defaults.
        ShowMessageText({opened.ProblemText(), 101, 0, 0, 1054});
    }
    window.FormCreate(options);
    if (controller.state().windowsEnde) {
        DisplayLoss::Disarm();
        // The session ended while the start-up was waiting for an answer.
        window.FormDestroy();
        return 0;
    }
    window.show();
    if (testMode)
        qInfo().noquote() << "Orbalen: ready, language" << CurrentLanguage() << "layout" << ColorScheme().layout;
    if (qEnvironmentVariableIntValue("ORBALEN_QUIT_AFTER_START") != 0) {
        // Test runs only: end as the session manager would.
        QTimer::singleShot(0, &controller, [&controller] { controller.SessionSignal(SIGTERM); });
    }

    const int rc = QApplication::exec();
    DisplayLoss::Disarm();
    window.FormDestroy();
    SetProtocolPrompt(nullptr);
    if (view)
        view->WriteNow();
    return rc;
}
