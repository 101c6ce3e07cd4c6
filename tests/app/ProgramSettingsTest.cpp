// The real program keeps what the operator chose: the settings it reads at its
// start are the ones it stores at its end.

#include "TestStartOptions.h"
#include "app/ui/TOBProMaster.h"
#include "foundation/TextTable.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "support/ProgramTest.h"

#include <QAction>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace {

// The language chosen, and a system language that would choose the other one.
struct LanguageCase {
    int language;
    const char* systemLocale;
};
class ProgramLanguage : public ProgramTest, public ::testing::WithParamInterface<LanguageCase> {};

} // namespace

// The language and the colour layout are read before the main window exists; they
// must reach the writers, or every exit stores the defaults over the choice.
TEST_P(ProgramLanguage, AndLayoutSurviveARestart)
{
    const LanguageCase c = GetParam();
    p.settings().writeInteger("Lang", c.language);
    p.settings().writeInteger("DisplayLayout", 0); // light
    ASSERT_TRUE(p.flushSettings());
    p.environment().insert("LC_ALL", c.systemLocale);
    p.environment().insert("LANG", c.systemLocale);

    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ASSERT_TRUE(p.start());
        ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("windowShown").toBool(); }));
        EXPECT_EQ(p.view().value("language").toInt(), c.language);
        EXPECT_EQ(p.view().value("layout").toInt(), 0);
        ASSERT_TRUE(p.terminate());
        EXPECT_EQ(p.crashMarker(), false);

        IniRegistryStore stored(p.iniPath());
        stored.load();
        EXPECT_EQ(stored.readInteger("Lang"), c.language);
        EXPECT_EQ(stored.readInteger("DisplayLayout"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(ChosenOverTheSystem, ProgramLanguage,
    ::testing::Values(LanguageCase {1, "en_US.UTF-8"}, LanguageCase {2, "de_DE.UTF-8"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return info.param.language == 1 ? "German" : "English"; });

// A change of language or layout while the program runs is what the next exit stores.
TEST(ProgramSettingsInProcess, LanguageAndLayoutChangesReachTheWriters)
{
    QTemporaryDir dir;
    MemoryRegistryStore store;
    store.writeInteger("Lang", 2);
    store.writeBool("SyncWebTime", false);
    store.writeString("SntpServer", "127.0.0.1");
    SetCurrentLanguage(2);
    {
        TOBProMaster window(store, dir.filePath("config"));
        MainController::StartOptions o = TestStartOptions(dir.path());
        o.displayLayout = 1;
        window.FormCreate(o);
        window.services().programSettings().SwitchLanguage(1);
        emit window.services().displays().setDisplayColors(0, true);
        window.FormDestroy();
    }
    EXPECT_EQ(store.readInteger("Lang"), 1);
    EXPECT_EQ(store.readInteger("DisplayLayout"), 0);
    SetCurrentLanguage(2);
}

// What the operator did to the window (the menu bar hidden, full screen, the window
// moved) is what the next start shows.
TEST(ProgramSettingsInProcess, WindowStateAndPlacementComeBackAfterARestart)
{
    struct Case {
        bool hideMenu;
        bool fullScreen;
    } cases[] = {{true, true}, {false, false}};
    const QRect moved(120, 90, 900, 640);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hideMenu << c.fullScreen);
        QTemporaryDir dir;
        MemoryRegistryStore store;
        store.writeBool("SyncWebTime", false);
        store.writeString("SntpServer", "127.0.0.1");
        {
            TOBProMaster window(store, dir.filePath("config"));
            window.FormCreate(TestStartOptions(dir.path()));
            window.setGeometry(moved);
            // The person's menu entries.
            if (c.hideMenu)
                window.findChild<QAction*>("mmLHideMenu")->trigger();
            if (c.fullScreen)
                window.findChild<QAction*>("mmFullSize")->trigger();
            window.FormDestroy();
        }
        EXPECT_EQ(store.readBool("ShowMenu"), !c.hideMenu);
        EXPECT_EQ(store.readBool("IsMaxi"), c.fullScreen);

        TOBProMaster again(store, dir.filePath("config"));
        again.FormCreate(TestStartOptions(dir.path()));
        EXPECT_EQ(again.MenuShown(), !c.hideMenu);
        EXPECT_EQ(again.windowFlags().testFlag(Qt::FramelessWindowHint), c.fullScreen);
        if (!c.fullScreen)
            EXPECT_EQ(again.geometry(), moved);
        again.FormDestroy();
    }
}
