// The options dialog in the program's own window and services: opened from the
// menu, a person's clicks go to the real dialog, the main window's commands are
// recorded, and the settings file and the default data file are read from disk.

#include "app/hub/MainController.h"
#include "app/hub/MainState.h"
#include "app/hub/PowerHelpers.h"
#include "app/ui/MainMenu.h"
#include "app/ui/TOBProMaster.h"
#include "app/ui/TestInputReader.h"
#include "app/settings/ui/TobpOptionen.h"
#include "TestStartOptions.h"
#include "engine/EngineControl.h"
#include "foundation/CommandSink.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/FitRectToWorkArea.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/TextFit.h"
#include "platform/audio/WaveDeviceNames.h"
#include "platform/registry/IniRegistryStore.h"
#include "remote/TDMXData.h"
#include "support/CommandRecorder.h"
#include "support/ModalDialogActor.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/TestCertificates.h"
#include "remote/ui/TDMXSetup.h"
#include "remote/ui/TSSLManager.h"
#include <QKeyEvent>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

using OptionsWindowM = OptionsModel;

using OptionsWindowDialogActor = ModalDialogActor<TobpOptionen>;

// Empty when the file cannot be opened, so two reads of a missing file compare equal.
QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Only command messages count, and both code and argument must match.
bool OptionsWindowPosted(const CommandRecorder& r, int code, qint64 arg)
{
    for (const CommandRecorder::Message& m : r.messages())
        if (m.kind == kMsgCommand && m.code == code && m.arg == arg)
            return true;
    return false;
}

// One program with its own settings and data folders, the virtual input and
// network time off.
class OptionsWindowProgram {
public:
    // Declared first, so it is removed last, after the window and the store; every path below lies
    // inside it.
    QTemporaryDir dir;
    std::unique_ptr<IniRegistryStore> store;
    std::unique_ptr<TOBProMaster> window;

    QString config() const { return dir.filePath("config"); }
    // The settings file for the program's key inside the config folder.
    QString iniPath() const { return IniRegistryStore::FilePathForKey("Orbalen2025", config()); }
    QString defaultFile() const { return dir.filePath("data/Orbalen_2025/Default.obm"); }

    // Seeds the settings file before any start: web time sync off with a loopback time server,
    // English, the first wave input device, RLZ 1.5 and BlinkMode 0x13; then writes a default data
    // file with draw interval 15 and least correction -50.
    OptionsWindowProgram()
    {
        QDir().mkpath(config());
        IniRegistryStore seed(iniPath());
        seed.writeBool("SyncWebTime", false);
        seed.writeString("SntpServer", "127.0.0.1");
        seed.writeBool("Grundeinstellung", true);
        seed.writeInteger("Lang", kLangEnglish);
        seed.writeInteger("IoMode", 0);
        seed.writeString("WaveInName", GetWaveInDeviceName(0));
        seed.writeFloat("RLZ", 1.5);
        seed.writeInteger("BlinkMode", 0x13);
        seed.flush();
        QDir().mkpath(QFileInfo(defaultFile()).absolutePath());
        TDaten d;
        d.limits().SetDrawInterval(15);
        d.correction().SetMinKorrSpl(-50);
        d.file().SaveToFile(defaultFile());
    }
    // Stops a running program so its window is gone before dir removes the files.
    ~OptionsWindowProgram() { Stop(); }

    // The test input makes a test run open its dialogs.
    void Start()
    {
        // Reads the file as it is now, so a second Start sees what the first run wrote.
        store = std::make_unique<IniRegistryStore>(iniPath());
        store->load();
        window = std::make_unique<TOBProMaster>(*store, config());
        new TestInputReader(*window);
        // The start options place the program's data under dir.
        window->FormCreate(TestStartOptions(dir.path()));
    }
    void Stop()
    {
        // Does nothing once no window runs, so the destructor may call it after a test's own Stop.
        if (window)
            window->FormDestroy();
        window.reset();
        store.reset();
    }
    AppServices& services() { return window->services(); }
    MainWindowParts& windowParts() { return window->windowParts(); }
    MainState& state() { return window->controller().state(); }
    MeasuringMode& mode() { return services().measurementRun().mode(); }
    int StatusMessung() { return services().measurementRun().StatusMessung(); }
    void OpenFromMenu() { window->menu().Choose("Optionen1"); }
    // A new store loaded from disk on each call, so it shows only what the program has written to
    // the file, not what it holds in memory.
    std::unique_ptr<IniRegistryStore> Stored() const
    {
        auto s = std::make_unique<IniRegistryStore>(iniPath());
        s->load();
        return s;
    }
    // Loads the default data file anew; a load that fails counts as a test failure.
    std::unique_ptr<TDaten> StoredDefaults() const
    {
        auto d = std::make_unique<TDaten>();
        EXPECT_EQ(d->file().LoadFromFile(defaultFile(), TDatenFile::kLoadHeaderQuiet), TDatenFile::kLoadOk);
        return d;
    }
};

class OptionsWindow : public ::testing::Test {
protected:
    // Every test runs with English texts, the virtual audio input set to "sine:1000:-20", and a
    // power reader that succeeds with acLineStatus 1.
    void SetUp() override
    {
        SetCurrentLanguage(kLangEnglish);
        ::setenv("ORBALEN_VIRTUAL_AUDIO", "sine:1000:-20", 1);
        SetPowerStatusReader([](SystemPowerStatus& s) {
            s.acLineStatus = 1;
            return true;
        });
    }
    // Undoes SetUp and clears MainWindowReady.
    void TearDown() override
    {
        ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
        SetPowerStatusReader({});
        MainWindowReady = false;
    }
};

} // namespace

TEST_F(OptionsWindow, OkStoresAndAppliesAtOnce)
{
    OptionsWindowProgram p;
    p.Start();
    ASSERT_TRUE(p.services().remote().lightStore());
    // The page the dialog must open on.
    p.state().lastOptionID = 3;
    // Made after Start, so only commands posted from the dialog on are recorded.
    std::unique_ptr<CommandRecorder> recorder = std::make_unique<CommandRecorder>();
    int statusWhileOpen = -1;
    QString peakHoldShown;
    // Runs while the modal dialog is open; statusWhileOpen catches the measuring status during
    // that time.
    auto actor = std::make_unique<OptionsWindowDialogActor>([&](TobpOptionen& d) {
        statusWhileOpen = p.StatusMessung();
        EXPECT_EQ(d.Pages()->currentIndex(), 3);
        peakHoldShown = d.ComboView(OptionsWindowM::cbRLZ)->currentText();
        EXPECT_EQ(d.ComboView(OptionsWindowM::cbBlink)->currentIndex(), 3);
        EXPECT_EQ(d.ComboView(OptionsWindowM::cbIntervall)->currentText(), "1 Minute");
        EXPECT_EQ(d.ComboView(OptionsWindowM::cbMinKorrSpl)->currentText(), "-60 dB");
        // Peak hold until reset, no progress bar, flashing from 5 dB without the flash box.
        d.ComboView(OptionsWindowM::cbRLZ)->setCurrentIndex(7);
        uitest::Click(d.BoxView(OptionsWindowM::sLeqBar));
        uitest::Click(d.BoxView(OptionsWindowM::sFlashRed));
        // Blink index 5 is kept as blink mode 5, as checked below.
        d.ComboView(OptionsWindowM::cbBlink)->setCurrentIndex(5);
        d.Pages()->setCurrentIndex(OptionsWindowM::PageLogging);
        d.ComboView(OptionsWindowM::cbIntervall)->setCurrentIndex(8);
        d.Pages()->setCurrentIndex(OptionsWindowM::PageDisplay);
        d.ComboView(OptionsWindowM::cbOben)->setCurrentIndex(21); // the clock
        uitest::Click(d.OkButton());
    });
    p.OpenFromMenu();
    ASSERT_EQ(actor->opened(), 1);
    actor.reset();
    // 6 while the dialog was open, 0 once it closed.
    EXPECT_EQ(statusWhileOpen, 6);
    // The peak hold list showed "1 Second" for the seeded RLZ of 1.5.
    EXPECT_EQ(peakHoldShown, "1 Second");
    EXPECT_EQ(p.StatusMessung(), 0) << "idle again";
    // OK remembers the page shown last.
    EXPECT_EQ(p.state().lastOptionID, OptionsWindowM::PageDisplay);
    EXPECT_EQ(p.state().artNetSetupMode, -1);
    // Command 513 with 255 and command 257 with 3 were posted.
    EXPECT_TRUE(OptionsWindowPosted(*recorder, 513, 255));
    EXPECT_TRUE(OptionsWindowPosted(*recorder, 257, 3));

    // In effect at once: the window's settings, the menu entry, the engine.
    const Settings& s = p.services().settings();
    // Peak hold index 7 became 0.0, in the settings and in the file.
    EXPECT_EQ(s.peakHoldTime, 0.0);
    EXPECT_FALSE(s.showProgress);
    EXPECT_EQ(s.blinkMode, 5);
    // Display index 21 became field type 201.
    EXPECT_EQ(s.fieldType[0], 201);
    EXPECT_TRUE(p.window->menu().action("resetVuPeak")->isVisible());
    // Interval index 8 became 300, in the live display copy and in the file.
    EXPECT_EQ(p.services().protocolServices().displayData()->limits().GetDrawInterval(), 300) << "the display copy took the default data";

    // Written at once, before any shutdown: every changed option and the default data file.
    {
        // Read from disk while the program still runs.
        const auto stored = p.Stored();
        EXPECT_EQ(stored->readFloat("RLZ"), 0.0);
        EXPECT_EQ(stored->readBool("showProgress"), false);
        EXPECT_EQ(stored->readInteger("Oben"), 201);
        EXPECT_EQ(stored->readInteger("BlinkMode"), 5);
        EXPECT_EQ(p.StoredDefaults()->limits().GetDrawInterval(), 300);
        EXPECT_EQ(p.StoredDefaults()->correction().GetMinKorrSpl(), -60);
    }
    // Dropped before Stop.
    recorder.reset();
    p.Stop();
    // Still there after shutdown, not overwritten.
    EXPECT_EQ(p.Stored()->readInteger("BlinkMode"), 5);

    // The next start shows what was chosen.
    QString shownAgain;
    int blinkAgain = -1;
    // A second actor for the second start; it cancels.
    OptionsWindowDialogActor again([&](TobpOptionen& d) {
        shownAgain = d.ComboView(OptionsWindowM::cbRLZ)->currentText();
        blinkAgain = d.Model().display().GetBlinkMode();
        uitest::Click(d.CancelButton());
    });
    p.Start();
    p.OpenFromMenu();
    ASSERT_EQ(again.opened(), 1);
    // Shown as text 454 after the restart.
    EXPECT_EQ(shownAgain, GetTextById(454));
    EXPECT_EQ(blinkAgain, 5);
}

TEST_F(OptionsWindow, CancelLeavesTheFilesAndRestoresTheLightStore)
{
    OptionsWindowProgram p;
    p.Start();
    // The seeded settings leave the light output off.
    TDMXData* light = p.services().remote().lightStore();
    ASSERT_TRUE(light);
    ASSERT_FALSE(light->GetUseIt());
    // Taken before the dialog, to compare the bytes afterwards.
    const QByteArray defaultsBefore = FileBytes(p.defaultFile());
    const Settings settingsBefore = p.services().settings();
    // Changes three options and switches the live light store on, then cancels.
    OptionsWindowDialogActor actor([&](TobpOptionen& d) {
        d.ComboView(OptionsWindowM::cbRLZ)->setCurrentIndex(7);
        uitest::Click(d.BoxView(OptionsWindowM::sAInfo));
        d.ComboView(OptionsWindowM::cbIntervall)->setCurrentIndex(8);
        // The light page hands its changes to the live store while the dialog is open.
        light->SetUseIt(true);
        uitest::Click(d.CancelButton());
    });
    p.OpenFromMenu();
    ASSERT_EQ(actor.opened(), 1);
    // Cancel puts back the store's state from before the dialog.
    EXPECT_FALSE(light->GetUseIt()) << "the backup from before the dialog";
    EXPECT_EQ(p.services().settings(), settingsBefore);
    // Nothing of the options was written (the audio start writes its own value).
    const auto stored = p.Stored();
    // The seeded RLZ stays; ShowInfo and Oben were never written.
    EXPECT_EQ(stored->readFloat("RLZ"), 1.5);
    EXPECT_FALSE(stored->readBool("ShowInfo"));
    EXPECT_FALSE(stored->readInteger("Oben"));
    // The default data file is the same byte for byte.
    EXPECT_EQ(FileBytes(p.defaultFile()), defaultsBefore);
    EXPECT_EQ(p.StatusMessung(), 0);
}

TEST_F(OptionsWindow, TheAddressBarOpensTheDialogAtTheBar)
{
    OptionsWindowProgram p;
    p.Start();
    QPoint at;
    QSize framed;
    int shown = -1;
    OptionsWindowDialogActor actor([&](TobpOptionen& d) {
        at = d.pos();
        framed = d.frameGeometry().size();
        shown = d.Pages()->currentIndex();
        uitest::Click(d.CancelButton());
    });
    // Asks for the communication page at 40, 30.
    p.services().programSettings().ShowOptionsDialog(OptionsWindowM::PageCommunication, 40, 30);
    ASSERT_EQ(actor.opened(), 1);
    // At the bar, moved left and up only as far as the dialog needs to stay on the
    // screen with its frame (before it shows, one like its owner's); a dialog wider
    // than the screen starts at its left edge.
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // The owner's frame margins, taken as the dialog's before it shows.
    const QMargins owner = WindowFrameMargins(p.window.get());
    EXPECT_GE(at.y(), room.top());
    EXPECT_LE(at.y() + framed.height(), room.bottom() + 1);
    EXPECT_LE(at.y(), 30);
    // Example: on a screen 1080 high with a frame 600 high, min(30, 480) is 30, so y lies from 30
    // minus the owner's top and bottom margins up to 30.
    EXPECT_GE(at.y(), std::min(30, room.bottom() + 1 - framed.height()) - owner.top() - owner.bottom());
    // Likewise x is at most 40 unless the dialog would pass the right edge, and never left of the
    // screen.
    EXPECT_LE(at.x(), std::max(room.left(), std::min(40, room.right() + 1 - framed.width())));
    EXPECT_GE(at.x(), std::max(room.left(), std::min(40, room.right() + 1 - framed.width()) - owner.left() - owner.right()));
    EXPECT_EQ(shown, OptionsWindowM::PageCommunication);
    EXPECT_EQ(p.state().lastOptionID, 0) << "Cancel keeps the page shown last";
}

TEST_F(OptionsWindow, SceneConfirmedInTheEditorSurvivesARestart)
{
    OptionsWindowProgram p;
    p.Start();
    TDMXData* light = p.services().remote().lightStore();
    ASSERT_TRUE(light);
    int edited = 0;
    OptionsWindowDialogActor actor([&](TobpOptionen& d) {
        // The light page is shown before its button is clicked.
        d.Pages()->setCurrentIndex(OptionsWindowM::PageLight);
        // The real editor, driven by keys as a person would, confirmed with OK.
        d.light().sceneEditor = [&](int mode, QPoint) {
            // Counts the editor's openings; exactly one is expected.
            ++edited;
            // Parented to the options dialog; edits the scene the page passes.
            TDMXSetup editor(*light, &d);
            editor.Init(mode);
            editor.show();
            // Two Rights select channel 2 and F sets it to 255; returning true confirms.
            for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_F}) {
                QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
                QCoreApplication::sendEvent(&editor, &press);
            }
            return true;
        };
        // Scene button 2 edits scene 18.
        uitest::Click(d.light().SceneButton(2), QPoint(5, 5));
        uitest::Click(d.OkButton());
    });
    p.OpenFromMenu();
    ASSERT_EQ(actor.opened(), 1);
    ASSERT_EQ(edited, 1);
    // OK keeps the scene in the live store.
    EXPECT_EQ(static_cast<unsigned char>(light->GetData(18)[2]), 255);
    p.Stop();

    p.Start();
    // The restarted program has a new store, so the pointer is fetched again.
    light = p.services().remote().lightStore();
    ASSERT_TRUE(light);
    EXPECT_EQ(static_cast<unsigned char>(light->GetData(18)[2]), 255);
    // Channel 1 stays 0: only the selected channel changed.
    EXPECT_EQ(static_cast<unsigned char>(light->GetData(18)[1]), 0);
}

TEST_F(OptionsWindow, CancelOfTheOptionsUndoesAConfirmedScene)
{
    OptionsWindowProgram p;
    p.Start();
    TDMXData* light = p.services().remote().lightStore();
    ASSERT_TRUE(light);
    OptionsWindowDialogActor actor([&](TobpOptionen& d) {
        d.light().sceneEditor = [&](int mode, QPoint) {
            // Writes 77 to channel 0 and confirms, as the editor would.
            light->UpdateVal(mode, 0, 77);
            return true;
        };
        // Scene button 0 edits scene 16.
        uitest::Click(d.light().SceneButton(0), QPoint(5, 5));
        EXPECT_EQ(static_cast<unsigned char>(light->GetData(16)[0]), 77);
        uitest::Click(d.CancelButton());
    });
    p.OpenFromMenu();
    ASSERT_EQ(actor.opened(), 1);
    // Cancel of the whole dialog takes the scene back although the editor confirmed it.
    EXPECT_EQ(static_cast<unsigned char>(light->GetData(16)[0]), 0);
}

// The certificate chosen on the communication page is checked at OK by the rule
// and in the words of the web server's start, and HTTPS stays chosen.
TEST_F(OptionsWindow, TheCertificateCheckAtOkNamesTheFaultAndKeepsHttpsChosen)
{
    // No keyring: the password goes to "KeyData", as on a machine without one.
    QTemporaryDir home;
    // Kept to restore the bus address at the end; null means it was not set.
    const QByteArray savedBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home.filePath("no-bus")).toLocal8Bit().constData(), 1);
    // Three certificates: one good, one with a three-letter password, one valid until two days
    // ago.
    const QString good = home.filePath("good.pfx");
    const QString shortPw = home.filePath("short.pfx");
    const QString expired = home.filePath("expired.pfx");
    ASSERT_TRUE(WriteTestPkcs12(good, "secret-1", {.rsa = false}));
    ASSERT_TRUE(WriteTestPkcs12(shortPw, "abc", {.rsa = false}));
    ASSERT_TRUE(WriteTestPkcs12(expired, "secret-1", {.rsa = false, .validFromDays = -20, .validToDays = -2}));
    // Each case: the file and password the dialog returns, the start of the expected warning, and
    // whether the key name changes.
    struct Case {
        QString file;
        QString password;
        QString notice; // the start of the message; empty: none
        bool kept;      // the password replaced the stored one
    };
    // Only the too short password leaves the stored key; a wrong password and an expired
    // certificate warn yet replace it.
    std::vector<Case> cases = {
        {good, "secret-1", "", true},
        {shortPw, "abc", "HTTPS could not be started: the certificate password is missing or shorter than 4 characters.",
            false},
        {good, "secret-2", "HTTPS could not be started: the password does not open " + good, true},
        {expired, "secret-1", "The certificate in\r\n" + expired + "\r\nexpired on ", true},
    };
    // The weak-key case only where the TLS layer refuses 1024-bit RSA keys; the expected message
    // names the least size it takes.
    if (const int least = LeastRsaBitsOfTls(); least > 1024) {
        const QString weak = home.filePath("weak.pfx");
        ASSERT_TRUE(WriteTestPkcs12(weak, "secret-3", {.rsaBits = 1024}));
        cases.push_back({weak, "secret-3",
            QStringLiteral("HTTPS could not be started: the key in %1 has 1024 bits; the TLS layer takes a key of "
                           "this kind only from %2 bits on.")
                .arg(weak)
                .arg(least),
            true});
    }
    // One program for all cases, so each case starts from the state the one before left.
    OptionsWindowProgram p;
    p.Start();
    bool httpsOn = false;
    for (const Case& c : cases) {
        // Compared after OK to see whether the password replaced the stored key.
        const QString keyBefore = p.services().settings().theKeyName;
        OptionsWindowDialogActor actor([&](TobpOptionen& d) {
            d.Pages()->setCurrentIndex(OptionsWindowM::PageCommunication);
            // Returns this case's file and password, whatever file it was started with.
            d.certificateDialog = [&](const QString&, QPoint) {
                return std::optional<TobpOptionen::Certificate>(TobpOptionen::Certificate {c.file, c.password});
            };
            d.PressSsl(QPoint(d.SslCheckRight() + 2, 5)); // the icon: the certificate dialog
            // HTTPS is switched on only in the first case; after that it is stored on, and another
            // press of the check part would switch it off.
            if (!httpsOn)
                d.PressSsl(QPoint(2, 5)); // the check part, once the file exists
            httpsOn = true;
            uitest::Click(d.OkButton());
        });
        // Made before the dialog opens, so it catches the message shown at OK.
        ScriptedMessagePrompt prompt;
        p.OpenFromMenu();
        ASSERT_EQ(actor.opened(), 1);
        const auto stored = p.Stored();
        // In every case HTTPS stays chosen and the certificate file is stored.
        EXPECT_EQ(stored->readBool("UseSSL"), true) << c.file.toStdString();
        EXPECT_EQ(stored->readString("Certfile").value_or(QString()), c.file);
        EXPECT_EQ(p.services().settings().theKeyName != keyBefore, c.kept) << c.password.toStdString();
        // No notice expected means no message at all; otherwise exactly one, headed "Warning".
        if (c.notice.isEmpty()) {
            EXPECT_TRUE(prompt.asked().empty()) << prompt.asked().front().text.toStdString();
        } else {
            ASSERT_EQ(prompt.asked().size(), 1u) << c.password.toStdString();
            EXPECT_TRUE(prompt.asked().front().text.startsWith(c.notice)) << prompt.asked().front().text.toStdString();
            EXPECT_EQ(prompt.asked().front().header, "Warning");
        }
    }
    // Puts the bus address back as it was, or removes it if there was none.
    if (savedBus.isNull())
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        ::setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.constData(), 1);
}

// The certificate dialog of the communication page picks the file where it was
// chosen last (its folder, once the file is gone) and offers both extensions of a
// PKCS#12 file, never the folder the program was started from.
TEST_F(OptionsWindow, TheCertificateChoiceStartsWhereItWasChosenAndOffersBothExtensions)
{
    OptionsWindowProgram p;
    const QString certs = p.dir.filePath("certs");
    ASSERT_TRUE(QDir().mkpath(certs));
    {
        // Stores a certificate file in certs that does not exist.
        IniRegistryStore seed(p.iniPath());
        seed.load();
        seed.writeString("Certfile", certs + "/venue.p12"); // chosen once, gone since
        seed.flush();
    }
    p.Start();
    QString startedIn;
    QStringList filters;
    // Notes the file dialog's start folder and its filters.
    ModalDialogActor<QFileDialog> files([&](QFileDialog& d) {
        startedIn = d.directory().absolutePath();
        filters = d.nameFilters();
    });
    // The certificate dialog has no meta-object of its own: found by its type.
    int certificateOpened = 0;
    // Sees every modal widget but acts only on the certificate dialog: its file box opens the file
    // dialog, then it is rejected.
    ModalWatch certificate([&](QWidget& open) {
        auto* d = dynamic_cast<TSSLManager*>(&open);
        if (!d)
            return;
        ++certificateOpened;
        uitest::Click(d->FileBox());
        d->reject();
    });
    OptionsWindowDialogActor options([](TobpOptionen& d) {
        d.Pages()->setCurrentIndex(OptionsWindowM::PageCommunication);
        d.PressSsl(QPoint(d.SslCheckRight() + 2, 5)); // the icon: the certificate dialog
    });
    p.OpenFromMenu();
    ASSERT_EQ(options.opened(), 1);
    ASSERT_EQ(certificateOpened, 1);
    // One file dialog, from the click on the file box.
    ASSERT_EQ(files.opened(), 1);
    // Started in the missing file's folder.
    EXPECT_EQ(QDir(startedIn), QDir(certs));
    ASSERT_EQ(filters.size(), 1);
    // One filter, offering both .pfx and .p12.
    EXPECT_TRUE(filters[0].endsWith("(*.pfx *.p12)")) << filters[0].toStdString();
}

// Every page of the dialog as the program opens it, in each language: the painted
// controls (check boxes, the address rows, buttons) paint their texts whole, and the
// labels, frame titles, list items and page tabs have the room their texts need.
TEST_F(OptionsWindow, EveryPageShowsItsTextsWholeInBothLanguages)
{
    // A fresh program with its own folders for each language.
    for (const int language : {kLangEnglish, kLangGerman}) {
        SCOPED_TRACE(language == kLangEnglish ? "English" : "German");
        OptionsWindowProgram p;
        {
            // Stores the language the start reads.
            IniRegistryStore seed(p.iniPath());
            seed.load();
            seed.writeInteger("Lang", language);
            seed.flush();
        }
        // As the program's start reads the stored language before the window.
        SetCurrentLanguage(language);
        p.Start();
        QList<PaintedText> painted;
        int addressRows = 0;
        OptionsWindowDialogActor actor([&](TobpOptionen& d) {
            // Each page is shown and grabbed; every text painted while grabbing goes into painted,
            // which grows across the pages.
            for (int page = 0; page < d.Pages()->count(); ++page) {
                d.Pages()->setCurrentIndex(page);
                SetPaintedTextSink([&](const PaintedText& t) { painted << t; });
                const QImage shot = d.grab().toImage();
                SetPaintedTextSink({});
                QDir().mkpath("artifacts");
                // The file names carry the language number and the page index.
                shot.save(QStringLiteral("artifacts/options_%1_page%2.png").arg(language).arg(page));
                QWidget* shown = d.Pages()->currentWidget();
                // Only visible labels with a single line of text are measured against their
                // contents width.
                for (QLabel* l : shown->findChildren<QLabel*>())
                    if (l->isVisibleTo(shown) && !l->wordWrap() && !l->text().isEmpty())
                        EXPECT_LE(TextRoom(l->font(), l->text()), l->contentsRect().width())
                            << "page " << page << ": " << l->text().toStdString();
                // Frame titles get 16 pixels less than the frame's width.
                for (QGroupBox* g : shown->findChildren<QGroupBox*>())
                    if (g->isVisibleTo(shown))
                        EXPECT_LE(TextRoom(g->font(), g->title()), g->width() - 16)
                            << "page " << page << ": " << g->title().toStdString();
                // Each item of a visible list must fit in 30 pixels less than the list's width.
                for (QComboBox* c : shown->findChildren<QComboBox*>())
                    for (int i = 0; c->isVisibleTo(shown) && i < c->count(); ++i)
                        EXPECT_LE(TextRoom(c->font(), c->itemText(i)), c->width() - 30)
                            << "page " << page << ": " << c->itemText(i).toStdString();
                // On the communication page, painted texts whose widget's accessible name is text
                // 347 count as address rows; texts from the pages before are in painted too.
                if (page == OptionsWindowM::PageCommunication)
                    for (const PaintedText& t : painted)
                        if (t.widget && t.widget->accessibleName() == GetTextById(347))
                            ++addressRows;
            }
            // The last tab must end within the bar.
            const QTabBar* tabs = d.Pages()->tabBar();
            EXPECT_LE(tabs->tabRect(tabs->count() - 1).right(), tabs->width()) << "the page tabs need scroll buttons";
            // Checked while the dialog's controls are there: they go with the dialog.
            EXPECT_FALSE(painted.isEmpty());
            // Only texts that must fit are checked: shown whole, with their ink inside their
            // widget.
            for (const PaintedText& t : painted) {
                if (t.kind != TextFitKind::MustFit)
                    continue;
                EXPECT_EQ(t.shown.toStdString(), t.text.toStdString());
                EXPECT_TRUE(t.widget && t.widget->rect().contains(t.ink))
                    << t.text.toStdString() << " at " << t.ink.x() << "," << t.ink.y() << " " << t.ink.width() << "x"
                    << t.ink.height() << " in " << (t.widget ? t.widget->width() : 0) << "x"
                    << (t.widget ? t.widget->height() : 0);
            }
            // Cancel, so nothing is stored.
            uitest::Click(d.CancelButton());
        });
        p.OpenFromMenu();
        ASSERT_EQ(actor.opened(), 1);
        // At least one address row was painted.
        EXPECT_GT(addressRows, 0) << "no address row painted";
    }
}
