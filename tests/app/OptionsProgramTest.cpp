// The real program: the options dialog opened from the menu, a box clicked and
// confirmed; the settings file holds the choice at once, and the next start shows it.

#include "support/ProgramHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <iostream>

namespace {

const QString kTitle = QStringLiteral("Options"); // text 217 in English
const QString kDescriptionBox = QStringLiteral("Click on Display to show Details of the Value assigned");

bool OptionsProgramDialogOpen(const QJsonObject& v, const QString& title)
{
    return v.value("dialog").toObject().value("title").toString() == title;
}

bool OptionsProgramReadyWithoutDialog(const QJsonObject& v)
{
    return v.value("windowShown").toBool() && v.value("dialog").isNull();
}

class OptionsProgram : public ::testing::Test {
protected:
    ProgramHarness p;

    void SetUp() override
    {
        ASSERT_TRUE(p.valid());
        p.prepareMeasurementSettings();
        p.settings().writeBool("ShowMenu", true);
        p.settings().writeBool("ShowInfo", true);
        ASSERT_TRUE(p.flushSettings());
        ASSERT_TRUE(p.plantCalibratedDefaults());
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << p.log().toStdString() << std::endl;
    }

    // Opens the dialog from the menu, presses the buttons one after the other.
    void OpenAndPress(const QStringList& presses)
    {
        p.send("menu Optionen1");
        ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return OptionsProgramDialogOpen(v, kTitle); }))
            << QJsonDocument(p.view()).toJson().toStdString();
        for (const QString& caption : presses) {
            ASSERT_TRUE(p.answerDialog(caption)) << caption.toStdString() << "\n"
                                                 << QJsonDocument(p.view()).toJson().toStdString();
            ASSERT_TRUE(p.waitForLog("test input: press " + caption));
        }
        ASSERT_TRUE(p.waitForView(OptionsProgramReadyWithoutDialog)) << QJsonDocument(p.view()).toJson().toStdString();
    }
    std::optional<bool> StoredShowInfo()
    {
        IniRegistryStore stored(p.iniPath());
        stored.load();
        return stored.readBool("ShowInfo");
    }
};

} // namespace

TEST_F(OptionsProgram, AConfirmedChangeIsStoredAtOnceAndKeptForTheNextStart)
{
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView(OptionsProgramReadyWithoutDialog)) << p.log().toStdString();

    // Cancel changes nothing.
    OpenAndPress({kDescriptionBox, "Cancel"});
    EXPECT_EQ(StoredShowInfo(), true);

    OpenAndPress({kDescriptionBox, "Apply"});
    // In the file before the program ends.
    EXPECT_EQ(StoredShowInfo(), false);
    ASSERT_TRUE(p.terminate());
    EXPECT_EQ(StoredShowInfo(), false);

    // The next start shows the box off: a click switches it on again.
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView(OptionsProgramReadyWithoutDialog)) << p.log().toStdString();
    OpenAndPress({kDescriptionBox, "Apply"});
    EXPECT_EQ(StoredShowInfo(), true);
    EXPECT_TRUE(p.terminate());
    EXPECT_EQ(p.exitCode(), 0);
}
