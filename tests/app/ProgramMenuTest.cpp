// The real program's menus, keys, language switch and colour layout, used as a user
// would through its keys, menu bar and top bar, seen through its view file; and what
// it keeps of them for the next start.

#include "app/MainMenuRules.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "platform/registry/IniRegistryStore.h"
#include "support/ProgramHarness.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <iostream>

namespace {

class ProgramMenu : public ::testing::Test {
protected:
    ProgramHarness p;

    void SetUp() override { ASSERT_TRUE(p.valid()); }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << p.log().toStdString() << std::endl;
    }

    static QJsonObject Item(const QJsonObject& view, const char* name)
    {
        return view.value("menu").toObject().value("items").toObject().value(name).toObject();
    }
    // Every entry of the menu bar in the language.
    static bool CaptionsIn(const QJsonObject& view, int language)
    {
        for (const MainMenuEntry& e : MainMenuEntries())
            if (Item(view, e.name).value("caption").toString() != MainMenuCaption(e, language))
                return false;
        return true;
    }
};

} // namespace

TEST_F(ProgramMenu, LanguageLayoutAndMenuBarByKeysAndMenusAndKeptForTheNextStart)
{
    p.prepareMeasurementSettings();
    p.settings().writeBool("ShowMenu", true);
    ASSERT_TRUE(p.flushSettings());
    const TOBPreset din = TOBPresetHandler::DinPreset();
    ASSERT_TRUE(p.setCurrentRegulation(din));
    ASSERT_TRUE(p.plantCalibratedDefaults());
    ASSERT_TRUE(p.start());

    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("windowShown").toBool() && v.value("menu").toObject().value("shown").toBool()
            && v.value("language").toInt() == kLangEnglish;
    }));
    EXPECT_TRUE(CaptionsIn(p.view(), kLangEnglish));
    EXPECT_FALSE(Item(p.view(), "Messungbeenden1").value("visible").toBool());
    EXPECT_TRUE(Item(p.view(), "dinStart").value("visible").toBool());

    // Ctrl+D: German everywhere, the status line too.
    p.send("key Ctrl+D");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("language").toInt() == kLangGerman && CaptionsIn(v, kLangGerman);
    })) << "menu not in German";
    const QString korr = p.view().value("status").toArray().at(1).toString();
    EXPECT_TRUE(korr.startsWith(GetTextByIdLang(116, kLangGerman))) << korr.toStdString();

    // The Measure menu names the regulation in German.
    p.send("menu DIN1590551");
    const QString start = StartMeasurementCaption(din, kLangGerman);
    EXPECT_TRUE(p.waitForView([&start](const QJsonObject& v) {
        return Item(v, "dinStart").value("caption").toString() == start;
    })) << Item(p.view(), "dinStart").value("caption").toString().toStdString();

    // The light layout from the Layout menu, then the menu bar hidden by the key and
    // given back by the top bar's button.
    p.send("menu mDLMod_D");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("layout").toInt() == 0; }));
    p.send("key M");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return !v.value("menu").toObject().value("shown").toBool()
            && v.value("topBar").toArray().contains(QJsonValue("menu"));
    }));
    ASSERT_TRUE(p.clickTopBar("menu"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("menu").toObject().value("shown").toBool(); }));

    // The audio input information, in German.
    p.send("menu Soundkarten1");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("notice").toObject().value("header").toString() == GetTextByIdLang(18, kLangGerman);
    }));
    ASSERT_TRUE(p.grab(p.home() + "/menus.png"));

    ASSERT_TRUE(p.terminate());
    IniRegistryStore kept(p.iniPath());
    ASSERT_EQ(kept.load(), IniRegistryStore::LoadStatus::Loaded);
    EXPECT_EQ(kept.readInteger("Lang"), kLangGerman);
    EXPECT_EQ(kept.readInteger("DisplayLayout"), 0);
    EXPECT_EQ(kept.readBool("ShowMenu"), true);
}
