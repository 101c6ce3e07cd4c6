/*
 * Drives the real main window in-process and offscreen. The fixture builds TOBProMaster over an
 * in-memory registry with network time off and the time server on loopback, shows it, and stops
 * the audio device again so that readiness is status 4 on any machine. Tests then trigger actions,
 * send keys and emit signals. A CommandRecorder catches the commands posted while it lives; tests
 * compare the recorded code and argument pairs and, where the effect matters, hand them to the
 * controller through dispatch. TearDown destroys the window and resets the global flags, language,
 * colour scheme and bold values that tests change.
 */
#include "TestStartOptions.h"
#include "engine/AudioServices.h"
#include "engine/EngineGlobals.h"
#include "app/hub/MainController.h"
#include "app/MainMenuRules.h"
#include "app/hub/MainState.h"
#include "app/settings/SettingsApply.h"
#include "app/display/ui/InfoWindowHost.h"
#include "app/display/ui/MainDisplays.h"
#include "app/display/ui/MainFace.h"
#include "app/ui/MainMenu.h"
#include "calibration/ui/TEditKorr.h"
#include "app/ui/MenuBarStyle.h"
#include "app/display/ui/MainPanels.h"
#include "app/ui/TOBProMaster.h"
#include "app/display/ui/TinfoWindow.h"
#include "calibration/TCalLog.h"
#include "calibration/ui/TShowCalTable.h"
#include "engine/EngineControl.h"
#include "engine/EngineServices.h"
#include "engine/EngineTime.h"
#include "engine/WebTimeSync.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/DrawingState.h"
#include "foundation/SharedTools.h"
#include "foundation/TColorScheme.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/UiStyle.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "protocol/ui/TEndOfMeasurement.h"
#include "support/CommandRecorder.h"
#include "support/LanguageGuard.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/QStringPrinter.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

// The main window's menus, keys, language switch and colour layout, on the window
// the program starts (in-process, offscreen), with network time off and the time
// server on loopback.

namespace {

using MainMenuMessage = CommandRecorder::Message;
// Kind of a posted command; the helpers below skip recorded messages of any other kind.
constexpr int kCommand = kMsgCommand;

class MainMenuTest : public ::testing::Test {
protected:
    // Holds the configuration path and the start options' folder; it is removed together with the
    // fixture.
    QTemporaryDir dir;
    // In-memory registry the window reads its settings from; SetUp seeds it before the window
    // exists, and a test may write more and rebuild the window.
    MemoryRegistryStore store;
    // Scripted answers for message prompts: a test queues an answer before triggering an entry
    // that asks, and reads back what was asked.
    std::unique_ptr<ScriptedMessagePrompt> prompt = std::make_unique<ScriptedMessagePrompt>();
    std::unique_ptr<TOBProMaster> window;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(kLangEnglish);
        // Network time stays off and the time server points at loopback, so no test reaches the
        // network.
        store.writeBool("SyncWebTime", false);
        store.writeString("SntpServer", "127.0.0.1");
        store.writeBool("Grundeinstellung", true);
        store.writeInteger("Lang", kLangEnglish);
        window = std::make_unique<TOBProMaster>(store, dir.filePath("config"));
        // FormCreate runs the start-up; created() confirms it finished before any test touches the
        // menus.
        window->FormCreate(TestStartOptions(dir.path()));
        ASSERT_TRUE(window->controller().created());
        window->resize(1200, 800);
        window->show();
        // The start-up's posted commands start the audio device; stopped again, every
        // machine gives the same readiness (no input: 4).
        QCoreApplication::processEvents();
        services().engineServices().audioDevice().StopAudioDevice();
        QCoreApplication::processEvents();
        // Evaluated again after the stop so the status reflects the stopped input; several tests
        // rely on status 4 for the readiness notice.
        services().measurementRun().EvaluateStatus();
        ASSERT_EQ(services().measurementRun().status().statusId, 4);
    }
    void TearDown() override
    {
        // The globals below outlive the window, and the next SetUp starts from them, so each one a
        // test may change is set back here.
        window.reset();
        MainWindowReady = false;
        MeasurementRunning = false;
        SetCurrentLanguage(kLangEnglish);
        SetColorScheme(kLayoutDark);
        SetBoldValues(false);
    }

    AppServices& services() { return window->services(); }
    MainWindowParts& windowParts() { return window->windowParts(); }
    MainMenu& menu() { return window->menu(); }
    // Looks an action up by its object name in the menu's table.
    QAction* action(const char* name) { return menu().action(QString::fromLatin1(name)); }
    // What the recorder caught, handed to the window's own command handler.
    void dispatch(const CommandRecorder& r)
    {
        for (const MainMenuMessage& m : r.messages())
            if (m.kind == kCommand)
                window->controller().HandleMainCommand(m.code, m.arg);
    }
    // The commands posted, in order; only the given codes when there are some.
    std::vector<std::pair<int, qint64>> commands(const CommandRecorder& r, std::initializer_list<int> codes = {})
    {
        std::vector<std::pair<int, qint64>> out;
        for (const MainMenuMessage& m : r.messages())
            if (m.kind == kCommand && (codes.size() == 0 || std::find(codes.begin(), codes.end(), m.code) != codes.end()))
                out.emplace_back(m.code, m.arg);
        return out;
    }
    static QString plain(const QString& menuText)
    {
        // Menu texts double "&" to show a literal ampersand; this undoes the doubling so captions
        // compare with the text table.
        QString t = menuText;
        return t.replace("&&", "&");
    }
    // Every caption of the bar, its menus and the popups equals the text of its id.
    void expectCaptionsIn(int language)
    {
        // Covers every entry of the menu tree and every clock-mode popup entry; the time-sync
        // entry is compared as it stands.
        for (const MainMenuEntry& e : MainMenuEntries())
            EXPECT_EQ(plain(action(e.name)->text()), MainMenuCaption(e, language)) << e.name;
        for (const PopupEntry& e : TimeModeEntries())
            EXPECT_EQ(plain(action(e.name)->text()), GetTextByIdLang(e.textId, language)) << e.name;
        EXPECT_EQ(action(kTimeSyncEntry)->text(), GetTextByIdLang(kTimeSyncTextId, language));
    }
    TinfoWindow* notice() const
    {
        // Null when there is no host, otherwise whatever notice the host currently holds.
        InfoWindowHost* host = GetInfoWindowHost();
        return host ? host->Current() : nullptr;
    }
};

} // namespace

// A dialog and a notice are opened first, so the switch must re-caption windows already open, not
// only the menus.
TEST_F(MainMenuTest, CtrlDGermanCtrlEEnglishEverywhere)
{
    expectCaptionsIn(kLangEnglish);
    // An open dialog and an open notice.
    windowParts().protocolWindows().ShowEndOfMeasurement();
    TEndOfMeasurement* dialog = windowParts().protocolWindows().EndOfMeasurementDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), GetTextByIdLang(948, kLangEnglish));
    menu().MeasureOpening(); // the audio input does not run: the readiness notice opens
    ASSERT_TRUE(notice());
    EXPECT_EQ(notice()->Info(), GetTextByIdLang(82, kLangEnglish));

    {
        CommandRecorder r;
        // Ctrl+D on a panel box posts exactly one command, code 71 with argument 1; handed to the
        // controller it makes German current.
        QTest::keyClick(window->panels().face()->box(MainFace::Top), Qt::Key_D, Qt::ControlModifier);
        ASSERT_EQ(commands(r), (std::vector<std::pair<int, qint64>>{{71, 1}}));
        dispatch(r);
    }
    EXPECT_EQ(CurrentLanguage(), kLangGerman);
    expectCaptionsIn(kLangGerman);
    EXPECT_EQ(dialog->windowTitle(), GetTextByIdLang(948, kLangGerman));
    // Even the dialog's password placeholder follows the switch.
    EXPECT_EQ(dialog->PasswordEdit()->placeholderText(), GetTextByIdLang(1780, kLangGerman));
    ASSERT_TRUE(notice());
    EXPECT_EQ(notice()->Header(), GetTextByIdLang(6, kLangGerman));
    EXPECT_EQ(notice()->Info(), GetTextByIdLang(82, kLangGerman));
    EXPECT_EQ(notice()->LeftCaption(), GetTextByIdLang(81, kLangGerman));
    EXPECT_EQ(notice()->RightCaption(), GetTextByIdLang(19, kLangGerman));
    EXPECT_EQ(window->panels().face()->box(MainFace::SoundInfo)->toolTip(), GetTextByIdLang(267, kLangGerman));

    {
        CommandRecorder r;
        // Ctrl+E sent to the window itself posts argument 2, which brings English back.
        QTest::keyClick(window.get(), Qt::Key_E, Qt::ControlModifier);
        ASSERT_EQ(commands(r), (std::vector<std::pair<int, qint64>>{{71, 2}}));
        dispatch(r);
    }
    expectCaptionsIn(kLangEnglish);
    EXPECT_EQ(dialog->windowTitle(), GetTextByIdLang(948, kLangEnglish));
    EXPECT_EQ(notice()->Info(), GetTextByIdLang(82, kLangEnglish));
    // The choice is kept for the next start.
    EXPECT_EQ(services().settings().language, kLangEnglish);
}

TEST_F(MainMenuTest, LanguageMenuPostsAndChecksTheLanguage)
{
    CommandRecorder r;
    // The entries only post the command; nothing is dispatched, so the language stays English.
    action("Deutsch1")->trigger();
    action("English1")->trigger();
    EXPECT_EQ(commands(r), (std::vector<std::pair<int, qint64>>{{71, 1}, {71, 2}}));
    // Check marks are set when the language menu opens, from the language in force.
    menu().LanguageOpening();
    EXPECT_FALSE(action("Deutsch1")->isChecked());
    EXPECT_TRUE(action("English1")->isChecked());
}

TEST_F(MainMenuTest, SameLanguageRecaptionsNothingButRefreshesTheStateTexts)
{
    // A regulation whose Leq runs over the whole measurement, and one running since 20:15.
    TOBPreset whole = services().protocolServices().presets()->GetPreset(TOBPresetHandler::kCurrentId);
    // A Dauer of -2 for the first measurement, together with the start time and the running flag,
    // gives slot 0 text 41 followed by the start time.
    whole.messungen[0].Dauer = -2;
    services().engineServices().engine().SetRegulation(whole);
    const TDateTime start = 46000.84375;
    services().protocolServices().runningData()->run().SetStartTime(start);
    MeasurementRunning = true;

    // German is made current behind the window's back: the captions stay English.
    const QString englishLabel = services().engineServices().audio()->frame().soundLabel();
    // Made current without the handler, so the window still shows English; the markers reveal
    // which captions the handler rewrites.
    SetCurrentLanguage(kLangGerman);
    action("Beenden1")->setText("marker");
    TStatusLine& status = window->panels().status();
    // Both status slots are emptied so that a refill by the handler can be seen.
    status.SetStatusInfo(QString(), 0);
    status.SetStatusInfo(QString(), 1);
    action("dinStart")->setToolTip("marker");

    CommandRecorder r;
    // The requested language equals the current one: no menu caption is rewritten, as the marker
    // on Beenden1 shows, but the state texts are read again.
    window->controller().HandleMainCommand(MainCmd::Language, kLangGerman);
    EXPECT_EQ(action("Beenden1")->text(), "marker");
    EXPECT_EQ(action("Datei1")->text(), GetTextByIdLang(207, kLangEnglish));
    EXPECT_EQ(action("Einstellung1")->text(), GetTextByIdLang(209, kLangEnglish));
    // ... but the texts of the state are read again, in German.
    EXPECT_EQ(status.Text(0), GetTextByIdLang(41, kLangGerman) + DateTimeText(start));
    EXPECT_TRUE(status.Text(1).startsWith(GetTextByIdLang(116, kLangGerman))) << status.Text(1).toStdString();
    EXPECT_EQ(action("dinStart")->toolTip(), services().measurementRun().status().statusHint);
    ASSERT_GT(services().measurementRun().status().statusHintId, 0);
    EXPECT_EQ(services().measurementRun().status().statusHint, GetTextByIdLang(services().measurementRun().status().statusHintId, kLangGerman));
    EXPECT_NE(services().engineServices().audio()->frame().soundLabel(), englishLabel);

    // A fixed interval: the next interval end, once the engine's set-up has published
    // it; before, no end of a block that does not exist yet.
    services().engineServices().engine().SetRegulation(services().protocolServices().presets()->GetPreset(TOBPresetHandler::kCurrentId));
    // The current preset has a positive Dauer, so slot 0 turns to the interval-end text once a
    // next block time exists.
    ASSERT_GT(services().engineServices().engine().Regulation().messungen[0].Dauer, 0);
    window->controller().HandleMainCommand(MainCmd::Language, kLangGerman);
    // Before the engine publishes a next block time, slot 0 must show neither the interval-end
    // text nor an unset time printed as a date.
    EXPECT_FALSE(status.Text(0).startsWith(GetTextByIdLang(61, kLangGerman))) << status.Text(0).toStdString();
    EXPECT_FALSE(status.Text(0).contains("1899")) << status.Text(0).toStdString();
    {
        // Written under EngineLock like the engine's other values; 1.0 / 24 of a day puts the next
        // block one hour after the start.
        std::lock_guard<std::mutex> lock(EngineLock);
        services().engineServices().engine().Values().nextBlockTimeUtc = start + 1.0 / 24;
    }
    window->controller().HandleMainCommand(MainCmd::Language, kLangGerman);
    EXPECT_TRUE(status.Text(0).startsWith(GetTextByIdLang(61, kLangGerman))) << status.Text(0).toStdString();

    // The settings applied again re-caption even the current language; without a
    // chosen language the texts follow the one in force.
    services().programSettings().SwitchLanguage(kLangGerman, true);
    // SwitchLanguage with true forces a full re-caption even for the language already current.
    expectCaptionsIn(kLangGerman);
    SetCurrentLanguage(kLangEnglish);
    // A language of -1 stands for none chosen; applying the settings then keeps the language in
    // force, English.
    services().settings().language = -1;
    services().programSettings().ApplySettingsNow();
    expectCaptionsIn(kLangEnglish);
    EXPECT_EQ(CurrentLanguage(), kLangEnglish);
}

TEST_F(MainMenuTest, IdleMenusHideExactlyTheSetWhileMeasuring)
{
    std::map<QString, bool> before;
    // Snapshot of every action's visibility while idle, keyed by name.
    for (auto it = menu().actions().begin(); it != menu().actions().end(); ++it)
        before[it.key()] = it.value()->isVisible();
    EXPECT_FALSE(action("Messungbeenden1")->isVisible());

    emit services().windowSignals().setIdleMenus(false);
    // The hidden set is the idle-only items plus the four immission items; the stop item must
    // appear, and every other action must keep its snapshot value.
    const QStringList changed = IdleOnlyMenuItems() + QStringList{"miImmi1", "miImmi2", "miImmi3", "miEImmi"};
    for (auto it = menu().actions().begin(); it != menu().actions().end(); ++it) {
        const QString& name = it.key();
        if (changed.contains(name))
            EXPECT_FALSE(it.value()->isVisible()) << name.toStdString();
        else if (name == kStopMenuItem)
            EXPECT_TRUE(it.value()->isVisible());
        else
            EXPECT_EQ(it.value()->isVisible(), before[name]) << name.toStdString();
    }
    EXPECT_TRUE(action("Anzeigen1")->isVisible());

    emit services().windowSignals().setIdleMenus(true);
    // Idle again, every action must be back to its snapshot.
    for (auto it = menu().actions().begin(); it != menu().actions().end(); ++it)
        EXPECT_EQ(it.value()->isVisible(), before[it.key()]) << it.key().toStdString();
}

// While measuring the loudest-spot search is out of reach: its menu is hidden, so an
// entry of it cannot be chosen (also not by the test input's "menu" line), and the
// search itself refuses to start, since it would restart the engine's sums.
TEST_F(MainMenuTest, TheLoudestSpotSearchCannotStartWhileMeasuring)
{
    LoudestSpotSearch& search = services().engineServices().engine().spotSearch();
    emit services().windowSignals().setIdleMenus(false);
    MeasurementRunning = true;
    // Enabled by hand so that only the measuring state can refuse the choice.
    action("lsMic")->setEnabled(true); // whatever the readiness says of it
    // Choose returns false for the hidden entry and the search stays off; a direct click is
    // refused as well, and the run status stays 0.
    EXPECT_FALSE(menu().Choose("lsMic"));
    EXPECT_FALSE(search.IsFindPeak());
    search.FindPeakClick(false);
    EXPECT_FALSE(search.IsFindPeak());
    EXPECT_EQ(window->services().measurementRun().StatusMessung(), 0);
    MeasurementRunning = false;
    emit services().windowSignals().setIdleMenus(true);
    // Idle again, the same choice starts the search, and a second click stops it.
    action("lsMic")->setEnabled(true);
    EXPECT_TRUE(menu().Choose("lsMic"));
    EXPECT_TRUE(search.IsFindPeak());
    search.FindPeakClick(false);
    EXPECT_FALSE(search.IsFindPeak());
}

TEST_F(MainMenuTest, DataMenuShowsOneItemPerCorrectionLocation)
{
    TDaten* d = services().protocolServices().defaultData();
    // A and C share one time and Z has another, so there are two location items with tags 3 and 4
    // and the third stays hidden.
    d->correction().SetKorrTime(TDaten::kWeightA, 45000.5);
    d->correction().SetKorrTime(TDaten::kWeightC, 45000.5);
    d->correction().SetKorrTime(TDaten::kWeightZ, 45003.5);
    menu().DataOpening();
    const QString t = GetTextById(1069);
    EXPECT_EQ(action("miImmi1")->text(), t + " (A + C)");
    EXPECT_EQ(action("miImmi1")->data().toInt(), 3);
    EXPECT_EQ(action("miImmi2")->text(), t + " (Z)");
    EXPECT_EQ(action("miImmi2")->data().toInt(), 4);
    EXPECT_FALSE(action("miImmi3")->isVisible());
    EXPECT_TRUE(action("miEImmi")->isVisible());
    EXPECT_EQ(action("miEImmi")->data().toInt(), 8);

    // The entry opens the position-description dialog on the Z text.
    d->correction().SetKorrText(TDaten::kWeightZ, "Behind the mixing desk");
    // The Z item opens the correction-text editor in Z mode on the stored text and brings it to
    // the front.
    action("miImmi2")->trigger();
    TEditKorr* editor = windowParts().calibrationWindows().KorrTextEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->Getmode(), TDaten::kWeightZ);
    EXPECT_EQ(editor->GetIt(), "Behind the mixing desk");
    EXPECT_TRUE(windowParts().calibrationWindows().KorrTextEditorToFront());
}

TEST_F(MainMenuTest, MeasureMenuNoticeAndStartCaption)
{
    // The audio input does not run: status 4 and its notice at the item's corner.
    menu().MeasureOpening();
    TinfoWindow* n = notice();
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Header(), GetTextById(6));
    EXPECT_EQ(n->Info(), GetTextById(82));
    EXPECT_EQ(n->LeftCaption(), GetTextById(81));
    EXPECT_EQ(n->RightCaption(), GetTextById(19));
    QMenuBar* bar = menu().bar();
    QMenu* measure = menu().menu("DIN1590551");
    // Global position of the bottom-left corner of the Measure item, where its menu drops down.
    const QPoint corner = bar->mapToGlobal(bar->actionGeometry(measure->menuAction()).bottomLeft());
    // Beside the menu that opens at the item's corner, never under it.
    EXPECT_FALSE(QRect(corner, measure->sizeHint()).intersects(n->frameGeometry()));
    const TOBPreset current = services().protocolServices().presets()->GetPreset(TOBPresetHandler::kCurrentId);
    EXPECT_EQ(plain(action("dinStart")->text()), "Start Measurement (" + current.InfoE + ")");

    // The notice's left button opens the audio dialog (answer 1), the right one only closes.
    EXPECT_EQ(NoticeAnswerOf(EncodeNoticeAnswer(n->NoticeId(), 1)), 1);

    // While measuring the menu opens without a notice.
    emit services().displays().freeInfoWindow();
    // The notice is released first, so the check below can only see a newly opened one.
    MeasurementRunning = true;
    menu().MeasureOpening();
    EXPECT_FALSE(notice());
}

TEST_F(MainMenuTest, PopupsSetTheClockModeAndTheNoiseLevel)
{
    CommandRecorder r;
    // Each clock-mode entry sets the mode at once and posts command 14 with argument 4; mTimeDown
    // is not visible here.
    action("mTimeRun")->trigger();
    EXPECT_EQ(services().settings().clockMode, 2);
    action("mTimeTime")->trigger();
    EXPECT_EQ(services().settings().clockMode, 1);
    EXPECT_EQ(commands(r), (std::vector<std::pair<int, qint64>>{{14, 4}, {14, 4}}));
    EXPECT_FALSE(action("mTimeDown")->isVisible());

    r.clear();
    // Choosing the level already set posts nothing; another level posts command 19 with that level
    // as argument.
    const int current = services().engineServices().audio()->noise().OutLevelDB();
    for (const PopupEntry& e : NoiseLevelEntries())
        if (e.tag == current)
            action(e.name)->trigger();
    EXPECT_TRUE(commands(r).empty());
    // -20 when the current level is -30, otherwise -30, so the choice always differs from the
    // current one.
    const int other = current == -30 ? -20 : -30;
    for (const PopupEntry& e : NoiseLevelEntries())
        if (e.tag == other)
            action(e.name)->trigger();
    EXPECT_EQ(commands(r), (std::vector<std::pair<int, qint64>>{{19, other}}));
    // The level meter offers it only while the loudest-spot search runs.
    PaintBox* vu = window->panels().face()->box(MainFace::VU);
    // A right click on the level meter opens the noise-level popup only while the loudest-spot
    // search runs.
    QTest::mouseClick(vu, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_FALSE(menu().noiseLevelPopup()->isVisible());
    // (Its menu entry needs a running input; the search itself does not.)
    EXPECT_FALSE(action("lsMic")->isEnabled());
    // The click toggles the search; it starts without a running input, and the run status becomes
    // 1.
    services().engineServices().engine().spotSearch().FindPeakClick(false);
    ASSERT_TRUE(services().engineServices().engine().spotSearch().IsFindPeak());
    EXPECT_EQ(window->services().measurementRun().StatusMessung(), 1);
    QTest::mouseClick(vu, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_TRUE(menu().noiseLevelPopup()->isVisible());
    // Popup hidden and search stopped again, so the test ends idle.
    menu().noiseLevelPopup()->hide();
    services().engineServices().engine().spotSearch().FindPeakClick(false);
    EXPECT_FALSE(services().engineServices().engine().spotSearch().IsFindPeak());
}

TEST_F(MainMenuTest, ClockClicksOpenTheClockMenuExceptTheLeftOneWhileMeasuring)
{
    MainFace* face = window->panels().face();
    QMenu* pop = menu().timeModePopup();
    emit face->clockClicked(Qt::RightButton, QPoint(50, 60));
    // A right click opens the clock popup with the current mode, clock time, ticked.
    EXPECT_TRUE(pop->isVisible());
    EXPECT_TRUE(action("mTimeTime")->isChecked());
    EXPECT_EQ(action(kTimeSyncEntry)->isChecked(), false); // network time is off here
    pop->hide();

    MeasurementRunning = true;
    emit face->clockClicked(Qt::LeftButton, QPoint(50, 60));
    // While measuring, a left click switches the mode itself, from 1 to 2, instead of opening the
    // popup; a right click still opens it, with the sync entry disabled.
    EXPECT_FALSE(pop->isVisible());
    EXPECT_EQ(services().settings().clockMode, 2); // switched by the click itself
    emit face->clockClicked(Qt::RightButton, QPoint(50, 60));
    EXPECT_TRUE(pop->isVisible());
    EXPECT_FALSE(action(kTimeSyncEntry)->isEnabled());
    pop->hide();
}

// With network time on, a synchronisation that got no usable answer (or a refused
// one) leaves the option ticked and says so in its entry, in both languages; the next
// that succeeds takes the word back.
TEST_F(MainMenuTest, TheTimeSyncEntrySaysWhenTheLastSynchronisationFailed)
{
    WebTimeSync& sync = services().engineServices().timeSync();
    services().settings().syncWebTime = true;
    bool answer = false;
    // Replaces the network query: with answer false it reports a timeout, with true it returns the
    // system clock minus the time since boot as offset.
    sync.setQuery([&answer](SntpClient::Error* e) {
        if (answer) {
            SntpClient::Result r;
            r.offsetMs = SystemClockMs() - SinceBootMs();
            return std::optional<SntpClient::Result>(r);
        }
        *e = SntpClient::Error::Timeout;
        return std::optional<SntpClient::Result>();
    });
    for (int language : {kLangEnglish, kLangGerman}) {
        SCOPED_TRACE(language);
        // Each pass runs under one language, English and then German.
        LanguageGuard guard(language);
        bool on = true;
        answer = false;
        // The failed start leaves the entry reading the failed text; showTimeSync refreshes the
        // entry from the last result.
        sync.start(on);
        emit services().windowSignals().showTimeSync();
        EXPECT_EQ(plain(action(kTimeSyncEntry)->text()), GetTextByIdLang(kTimeSyncFailedTextId, language));
        emit window->panels().face()->clockClicked(Qt::RightButton, QPoint(50, 60));
        EXPECT_TRUE(action(kTimeSyncEntry)->isChecked()) << "the option stays on";
        EXPECT_EQ(plain(action(kTimeSyncEntry)->text()), GetTextByIdLang(kTimeSyncFailedTextId, language));
        menu().timeModePopup()->hide();
        answer = true;
        // A successful answer brings back the plain caption.
        sync.start(on);
        emit services().windowSignals().showTimeSync();
        EXPECT_EQ(plain(action(kTimeSyncEntry)->text()), GetTextByIdLang(kTimeSyncTextId, language));
    }
    // Network time off and the offset reset, so later tests see no shifted clock.
    services().settings().syncWebTime = false;
    SetTimeOffset(0);
}

TEST_F(MainMenuTest, LayoutSwitchRecoloursWindowAndPanels)
{
    ASSERT_EQ(ColorScheme().layout, kLayoutDark);
    CommandRecorder r;
    // mDLMod_D switches to the light layout and stores it in the settings; the scheme is then set
    // again locally to take a copy of its colours.
    action("mDLMod_D")->trigger();
    EXPECT_EQ(ColorScheme().layout, kLayoutLight);
    EXPECT_EQ(services().settings().displayLayout, kLayoutLight);
    SetColorScheme(kLayoutLight);
    const TColorScheme light = ColorScheme();
    EXPECT_EQ(window->palette().color(QPalette::Window), QWinColor(light.formColor));
    // The panels, the value areas and the peak display, each at its corner.
    for (MainFace::Box b : {MainFace::Status, MainFace::Top, MainFace::Mitte, MainFace::PeakDisplay}) {
        // Pixel (1, 1) of each box's render buffer lies in its background, which must be the light
        // form colour.
        const QImage image = window->panels().face()->box(b)->renderBuffer();
        EXPECT_EQ(image.pixel(1, 1), QColor32(light.formColor32).rgba()) << int(b);
    }
    // The level meter's own repaints may come in between.
    EXPECT_EQ(commands(r, {14, 2, 25, 257}), (std::vector<std::pair<int, qint64>>{{14, 0}, {2, 0}, {25, 4}, {257, 5}}));

    // The layout menu ticks the current layout when it opens.
    menu().LayoutOpening();
    EXPECT_TRUE(action("mDLMod_D")->isChecked());
    EXPECT_FALSE(action("mDlMod_N")->isChecked());

    // The same layout again without force changes nothing.
    r.clear();
    // false means no force: the layout already in force posts no repaint.
    emit services().displays().setDisplayColors(kLayoutLight, false);
    EXPECT_TRUE(commands(r, {14, 2, 25, 257}).empty());
    // mDlMod_N, with its name in a different case from mDLMod_D, goes back to the dark layout.
    action("mDlMod_N")->trigger();
    EXPECT_EQ(window->palette().color(QPalette::Window), QWinColor(ColorScheme().formColor));
    EXPECT_EQ(ColorScheme().layout, kLayoutDark);
}

TEST_F(MainMenuTest, ResetAllActsOnlyOnItsLeftButton)
{
    Settings& s = services().settings();
    // Only kMsgLeft resets: centre, closed and right each leave the settings as they were.
    for (int answer : {kMsgCentre, kMsgClosed, kMsgRight}) {
        s.lastProt = "/data/last.obm";
        s.boldLabel = true;
        prompt->answer(answer);
        action("miResetAll")->trigger();
        EXPECT_EQ(s.lastProt, "/data/last.obm") << answer;
        EXPECT_TRUE(s.boldLabel);
    }
    prompt->answer(kMsgLeft);
    action("miResetAll")->trigger();
    EXPECT_TRUE(s.lastProt.isEmpty());
    EXPECT_FALSE(s.boldLabel);
    EXPECT_FALSE(GetBoldValues());
    // The last prompt asked shows header 852, left button 1122 and centre button 403.
    const MessageRequest& asked = prompt->asked().back();
    EXPECT_EQ(asked.header, GetTextById(852));
    EXPECT_EQ(asked.left, GetTextById(1122));
    EXPECT_EQ(asked.centre, GetTextById(403));
}

TEST_F(MainMenuTest, ReportMenuPrintEntryFollowsTheLastProtocol)
{
    // An empty file at the last-protocol path is enough to enable the print entry, whose tooltip
    // shows that path.
    const QString file = dir.filePath("Protokoll 3.obm");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    services().settings().lastProt = file;
    QAction* print = action("ProtokollderletztenMessungdrucken1");
    menu().ReportOpening();
    EXPECT_TRUE(print->isEnabled());
    EXPECT_EQ(print->toolTip(), file);
    EXPECT_TRUE(action("AbgebrocheneMessungwiederherstellen1")->isVisible());

    // While measuring the print entry is disabled and the restore entry hidden.
    MeasurementRunning = true;
    menu().ReportOpening();
    EXPECT_FALSE(print->isEnabled());
    EXPECT_FALSE(action("AbgebrocheneMessungwiederherstellen1")->isVisible());
    MeasurementRunning = false;

    // Once the file is gone the entry is disabled and its tooltip shows text 109.
    ASSERT_TRUE(QFile::remove(file));
    menu().ReportOpening();
    EXPECT_FALSE(print->isEnabled());
    EXPECT_EQ(print->toolTip(), GetTextById(109));
}

TEST_F(MainMenuTest, KeyMAndTheTopBarButtonHideAndShowTheMenuBar)
{
    MainFace* face = window->panels().face();
    const double f = face->dpiFactor();
    ASSERT_TRUE(menu().bar()->isVisible());
    // M on a panel hides the bar and stores the choice; the top bar then grows to 30 scaled by the
    // face's dpi factor, rounded to nearest.
    QTest::keyClick(face->box(MainFace::Mitte), Qt::Key_M);
    EXPECT_FALSE(menu().bar()->isVisible());
    EXPECT_FALSE(face->MenuShown());
    EXPECT_EQ(face->geometry().topBar.height(), int(std::nearbyint(30 * f)));
    EXPECT_FALSE(services().settings().showMenu);
    emit face->topBarButtonClicked(2);
    // Top-bar button 2 shows the bar again and shrinks the top bar to 10 scaled units.
    EXPECT_TRUE(menu().bar()->isVisible());
    EXPECT_EQ(face->geometry().topBar.height(), int(std::nearbyint(10 * f)));
    EXPECT_TRUE(services().settings().showMenu);
    // Keys of another window are that window's.
    windowParts().protocolWindows().ShowEndOfMeasurement();
    QTest::keyClick(windowParts().protocolWindows().EndOfMeasurementDialog(), Qt::Key_M);
    EXPECT_TRUE(menu().bar()->isVisible());
}

TEST_F(MainMenuTest, BoldEntryAndPeakHoldEntry)
{
    // Each trigger toggles bold values and the stored setting; the layout menu ticks the entry
    // from the setting.
    action("mmLBoldLabel")->trigger();
    EXPECT_TRUE(GetBoldValues());
    EXPECT_TRUE(services().settings().boldLabel);
    menu().LayoutOpening();
    EXPECT_TRUE(action("mmLBoldLabel")->isChecked());
    action("mmLBoldLabel")->trigger();
    EXPECT_FALSE(GetBoldValues());

    // The peak-hold entry exists while the hold lasts until it is reset.
    EXPECT_FALSE(action("resetVuPeak")->isVisible());
    // A hold time of 0 means until reset; the entry appears once the settings are applied again.
    services().settings().peakHoldTime = 0;
    services().programSettings().SwitchLanguage(kLangEnglish, true);
    EXPECT_TRUE(action("resetVuPeak")->isVisible());
}

// A hold until reset read from the settings offers its entry from the start.
TEST_F(MainMenuTest, StoredPeakHoldUntilResetShowsItsEntryAtStart)
{
    window.reset();
    MainWindowReady = false;
    // The window is rebuilt after RLZ 0 is written to the store, so the hold time comes from the
    // start-up.
    store.writeFloat("RLZ", 0.0);
    window = std::make_unique<TOBProMaster>(store, dir.filePath("config"));
    window->FormCreate(TestStartOptions(dir.path()));
    ASSERT_TRUE(window->controller().created());
    EXPECT_EQ(services().settings().peakHoldTime, 0.0);
    EXPECT_TRUE(action("resetVuPeak")->isVisible());
}

TEST_F(MainMenuTest, AudioInputEntryShowsTheSetUpAndOffersTheDialogWhileIdle)
{
    // Opens the audio set-up notice, whose info starts with the sound-card text and a blank line.
    action("Soundkarten1")->trigger();
    TinfoWindow* n = notice();
    ASSERT_TRUE(n);
    EXPECT_EQ(n->Header(), GetTextById(18));
    EXPECT_TRUE(n->Info().startsWith(services().protocolServices().defaultData()->techTexts().GetSoundCard() + "\r\n\r\n"));
    EXPECT_EQ(n->LeftCaption(), GetTextById(20));
    // Its left button: the audio dialog (nobody answers in tests, so it is cancelled).
    window->controller().HandleMainCommand(MainCmd::InfoWindowResult, EncodeNoticeAnswer(n->NoticeId(), kAnswerAudioDialog));
    EXPECT_FALSE(notice());

    MeasurementRunning = true;
    action("Soundkarten1")->trigger();
    ASSERT_TRUE(notice());
    EXPECT_TRUE(notice()->LeftCaption().isEmpty());
}

TEST_F(MainMenuTest, CalibrationListOpensFromTheMenuAndIsReleasedWhenItCloses)
{
    TCalLog* log = services().calibrationServices().calLog();
    ASSERT_TRUE(log);
    // Two calibrations and one verification give three rows in the list.
    log->AddKal(114.0, "KL 1", "", "Mic A", kCalKindCalibration, 65551, 46000.5);
    log->AddKal(114.2, "KL 1", "", "Mic A", kCalKindCalibration, 65551, 46001.5);
    log->AddOff(0.3, "KL 1", "", "Mic A", kCalKindVerificationAfter, 65551, 46001.9);
    menu().ReportOpening();
    action("miShowCalList")->trigger();
    QPointer<TShowCalTable> list = windowParts().calibrationWindows().CalTable();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->windowTitle(), "Calibration & Verification");
    EXPECT_EQ(list->model().count(), 3);

    // Opened again, a new list replaces the open one.
    action("miShowCalList")->trigger();
    // The pointer still holds the old list, now hidden; deletion is deferred, and once deferred
    // deletes run it is null and a new list is in place.
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    list = windowParts().calibrationWindows().CalTable();
    ASSERT_TRUE(list);

    // The newest entry deleted in the list: the log file on disk follows at once.
    QTest::mouseClick(list->List(), Qt::LeftButton, {}, QPoint(20, int(2.5 * list->RowHeight())));
    ASSERT_EQ(list->model().selId(), 2);
    // The delete prompt is answered with the left button; reloading the file shows the removal was
    // written at once.
    prompt->answer(kMsgLeft);
    QTest::mouseClick(list->DeleteButton(), Qt::LeftButton, {}, list->DeleteButton()->rect().center());
    TCalLog onDisk;
    ASSERT_TRUE(onDisk.LoadData(services().calibrationServices().calLogFile()));
    EXPECT_EQ(onDisk.NumEntries(), 2);
    EXPECT_TRUE(list->model().ShowsStatistics());

    // Its close button asks the main window, which releases it.
    QTest::mouseClick(list->CloseButton(), Qt::LeftButton, {}, list->CloseButton()->rect().center());
    EXPECT_TRUE(list);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windowParts().calibrationWindows().CalTable(), nullptr);
    EXPECT_TRUE(list.isNull());
}

TEST_F(MainMenuTest, OptionsEntryOpensTheOptionsOnTheLastPage)
{
    // The test run has no test input: the dialog counts as cancelled, and the
    // status is idle again afterwards.
    window->controller().state().lastOptionID = 4;
    // lastOptionID 4 picks the page the options open on; after the cancel the status is idle and
    // artNetSetupMode is -1.
    action("Optionen1")->trigger();
    EXPECT_EQ(window->services().measurementRun().StatusMessung(), 0);
    EXPECT_EQ(window->controller().state().artNetSetupMode, -1);
}

TEST_F(MainMenuTest, PrintEntriesAskForTheFileOrPrintTheLastProtocol)
{
    // The dialog each entry opens first, closed again as a user would cancel it.
    auto firstDialog = [this](const char* entry) {
        // A zero-delay timer fires inside the modal dialog's event loop, records the dialog's
        // class name and closes it like a cancel, so trigger returns.
        QString shown;
        QTimer::singleShot(0, [&shown] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                shown = dialog->metaObject()->className();
                dialog->close();
            }
        });
        action(entry)->trigger();
        return shown;
    };
    EXPECT_EQ(firstDialog("Durcken1"), "QFileDialog");
    // Without a last protocol the entry asks for one too.
    services().settings().lastProt = dir.filePath("gone.obm");
    // A path whose file does not exist counts as no last protocol.
    EXPECT_EQ(firstDialog("ProtokollderletztenMessungdrucken1"), "QFileDialog");
    // With one it goes straight to the print options.
    const QString last = dir.filePath("last.obm");
    // A real protocol saved to disk makes the entry skip the file dialog.
    TDaten data;
    data.eventTexts().SetVeranstaltung("Open Air");
    ASSERT_TRUE(data.file().SaveToFile(last));
    services().settings().lastProt = last;
    EXPECT_EQ(firstDialog("ProtokollderletztenMessungdrucken1"), "TfPrint");
}

TEST_F(MainMenuTest, CalibrationListEntryOnlyWhileTheLogHoldsEntries)
{
    // The settings applied at the start opened the log of the documents folder.
    TCalLog* log = services().calibrationServices().calLog();
    ASSERT_TRUE(log);
    menu().ReportOpening();
    EXPECT_FALSE(action("miShowCalList")->isVisible());
    // One entry, even with time 0, makes the list entry visible while idle; while measuring it is
    // hidden again.
    log->AddKal(114.0, "KL", "", "Mic A", kCalKindCalibration, 65551, 0);
    menu().ReportOpening();
    EXPECT_TRUE(action("miShowCalList")->isVisible());
    MeasurementRunning = true;
    menu().ReportOpening();
    EXPECT_FALSE(action("miShowCalList")->isVisible());
}

TEST_F(MainMenuTest, SelectLimitsOpensTheRegulationChooser)
{
    QString shown;
    // Same approach: the modal dialog's class name is recorded and the dialog is closed.
    QTimer::singleShot(0, [&shown] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            shown = dialog->metaObject()->className();
            dialog->close();
        }
    });
    action("AuswahlMessung")->trigger();
    EXPECT_EQ(shown, "TSelectMV");
}

TEST(MenuBarStyle, TopLevelItemsOnTheLayoutColours)
{
    SetColorScheme(kLayoutLight);
    const TColorScheme& scheme = ColorScheme();
    MenuBarStyle style;
    // Draws a top-level menu-bar item into a transparent image in each state: normal items on the
    // form colour, selected ones on the bar colour.
    for (const bool hot : {false, true}) {
        QImage image(120, 24, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        QStyleOptionMenuItem item;
        item.rect = image.rect();
        item.text = "Calibration && Verification";
        item.state = QStyle::State_Enabled | (hot ? QStyle::State_Selected : QStyle::State_None);
        style.drawControl(QStyle::CE_MenuBarItem, &item, &p);
        p.end();
        const QColor expected = QWinColor(hot ? scheme.barColor : scheme.formColor);
        EXPECT_EQ(QColor(image.pixel(1, 1)), expected) << hot;
        // The caption is drawn in the middle, in the text colour.
        bool text = false;
        // Row 12 is the vertical middle of the 24-pixel image; any pixel there that differs from
        // the background shows the caption was drawn.
        for (int x = 0; x < image.width(); ++x)
            text |= QColor(image.pixel(x, 12)) != expected;
        EXPECT_TRUE(text);
    }
    // Dark restored for the tests that follow.
    SetColorScheme(kLayoutDark);
}
