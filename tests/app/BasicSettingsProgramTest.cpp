// The real program on its first run: the basic-settings dialog opens at the start,
// is answered through the program's test input, and what was chosen is in the
// settings file for the next start.

#include "foundation/TDaten.h"
#include "support/ProgramHarness.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <iostream>

namespace {

bool DialogOpen(const QJsonObject& v, const QString& title)
{
    return v.value("dialog").toObject().value("title").toString() == title;
}

bool ReadyWithoutDialog(const QJsonObject& v)
{
    return v.value("windowShown").toBool() && v.value("dialog").isNull();
}

class BasicSettingsProgram : public ::testing::Test {
protected:
    ProgramHarness p;

    void SetUp() override
    {
        ASSERT_TRUE(p.valid());
        p.prepareMeasurementSettings();
        p.settings().deleteValue("Grundeinstellung"); // never confirmed
        ASSERT_TRUE(p.flushSettings());
        ASSERT_TRUE(p.plantCalibratedDefaults());
    }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << p.log().toStdString() << std::endl;
    }

    // Waits for the dialog and presses the buttons, one after the other.
    void Answer(const QStringList& presses)
    {
        ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return DialogOpen(v, "Configuration"); }))
            << QJsonDocument(p.view()).toJson().toStdString();
        for (const QString& caption : presses) {
            ASSERT_TRUE(p.view().value("dialog").toObject().value("buttons").toArray().contains(QJsonValue(caption)))
                << caption.toStdString() << "\n" << QJsonDocument(p.view()).toJson().toStdString();
            p.send("press " + caption);
            ASSERT_TRUE(p.waitForLog("test input: press " + caption));
        }
    }
};

} // namespace

TEST_F(BasicSettingsProgram, FirstRunAsksUntilConfirmedAndKeepsTheChoice)
{
    // Cancel: the program starts, but counts as not set up.
    ASSERT_TRUE(p.start());
    Answer({"Cancel"});
    ASSERT_TRUE(p.waitForView(ReadyWithoutDialog)) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.terminate());
    {
        IniRegistryStore stored(p.iniPath());
        stored.load();
        EXPECT_EQ(stored.readBool("Grundeinstellung"), false);
        EXPECT_EQ(stored.readInteger("InputAssign"), 1);
    }

    // The next start asks again; two microphones, no password, confirmed.
    ASSERT_TRUE(p.start());
    Answer({"One Mic for Measurement and one for Reference", "Allow password", "Class 1", "Apply"});
    ASSERT_TRUE(p.waitForView(ReadyWithoutDialog)) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_FALSE(p.log().contains("Change the number of mics used")) << "a first confirmation asks nothing";
    ASSERT_TRUE(p.terminate());
    {
        IniRegistryStore stored(p.iniPath());
        stored.load();
        EXPECT_EQ(stored.readBool("Grundeinstellung"), true);
        EXPECT_EQ(stored.readInteger("InputAssign"), 3);
        EXPECT_EQ(stored.readBool("allowPW"), false);
        EXPECT_EQ(stored.readInteger("Precision"), 1);
    }
    // Nothing of the calibration was cleared by the first confirmation.
    TDaten defaults;
    ASSERT_EQ(defaults.file().LoadFromFile(QDir(p.dataFolder()).filePath("Default.obm"), TDatenFile::kLoadHeaderQuiet),
        TDatenFile::kLoadOk);
    EXPECT_GT(defaults.calibration().GetCalTime(), 0.0);

    // Set up: the third start opens no dialog.
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForLog("Orbalen: ready")) << p.log().toStdString();
    ASSERT_TRUE(p.waitForView(ReadyWithoutDialog));
    EXPECT_TRUE(p.terminate());
}

TEST_F(BasicSettingsProgram, TheEndOfTheSessionWhileItIsOpenEndsTheProgram)
{
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return DialogOpen(v, "Configuration"); }));
    ASSERT_TRUE(p.terminate(10000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(p.crashMarker(), false);
    IniRegistryStore stored(p.iniPath());
    stored.load();
    EXPECT_NE(stored.readBool("Grundeinstellung"), true);
}

TEST_F(BasicSettingsProgram, FromTheMenuAChangeNobodyConfirmsKeepsTheMicrophonesAndTheCalibration)
{
    p.settings().writeBool("Grundeinstellung", true);
    p.settings().writeBool("ShowMenu", true);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView(ReadyWithoutDialog)) << p.log().toStdString();

    p.send("menu DoGrundeinstellung");
    // Two microphones would clear the calibration: the question comes, and the test
    // run's message form answers it unconfirmed.
    Answer({"One Mic for Measurement and one for Reference", "Allow password", "Apply"});
    ASSERT_TRUE(p.waitForLog("test input: menu DoGrundeinstellung"));
    ASSERT_TRUE(p.waitForView(ReadyWithoutDialog));
    const QString log = p.log();
    EXPECT_TRUE(log.contains("message Change the number of mics used | Use two mics for the determination of the "
                             "Correction Data? -> closed"))
        << log.toStdString();
    ASSERT_TRUE(p.terminate());

    IniRegistryStore stored(p.iniPath());
    stored.load();
    EXPECT_EQ(stored.readInteger("InputAssign"), 1);
    EXPECT_EQ(stored.readBool("allowPW"), false) << "the other values are taken over";
    TDaten defaults;
    ASSERT_EQ(defaults.file().LoadFromFile(QDir(p.dataFolder()).filePath("Default.obm"), TDatenFile::kLoadHeaderQuiet),
        TDatenFile::kLoadOk);
    EXPECT_GT(defaults.calibration().GetCalTime(), 0.0);
    EXPECT_GT(defaults.correction().GetKorrTime(TDaten::kWeightA), 0.0);
}

// A settings file left empty (its writing cut short) or damaged is kept as a ".bad"
// file, and the operator hears that every setting was reset before the first-run
// dialog asks anything on those defaults.
TEST_F(BasicSettingsProgram, AnEmptyOrDamagedSettingsFileIsKeptAndSaidBeforeTheFirstRunDialog)
{
    const QByteArray cases[] = {QByteArray(), QByteArray("[HKEY_CURRENT_USER\\Software\\Vard Soft\\Orbalen2025]\n\"Oben\"=dwo")};
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.toStdString());
        for (const QString& bad : QDir(p.configFolder()).entryList({"*.bad"}, QDir::Files))
            QFile::remove(QDir(p.configFolder()).filePath(bad));
        {
            QFile ini(p.iniPath());
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ini.write(content);
        }
        const int before = p.log().size();
        ASSERT_TRUE(p.start());
        ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return DialogOpen(v, "Configuration"); }))
            << QJsonDocument(p.view()).toJson().toStdString();
        const QString log = p.log().mid(before);
        const QStringList kept = QDir(p.configFolder()).entryList({"*.bad"}, QDir::Files);
        ASSERT_EQ(kept.size(), 1) << log.toStdString();
        EXPECT_EQ(ReadFileBytes(QDir(p.configFolder()).filePath(kept[0])), content);
        const qsizetype told = log.indexOf("All settings were reset to their defaults. The damaged file was kept as\r\n"
                                           + QDir(p.configFolder()).filePath(kept[0]));
        // Told while the first-run dialog is still open: it came before it.
        EXPECT_GE(told, 0) << log.toStdString();
        p.send("press Cancel");
        ASSERT_TRUE(p.waitForView(ReadyWithoutDialog)) << QJsonDocument(p.view()).toJson().toStdString();
        ASSERT_TRUE(p.terminate());
    }
}
