// The real program, seen through its view file: the operator clicks the limits panel,
// the regulation chooser opens with the regulation in force preselected, and its OK
// puts the chosen regulation's limits into force.

#include "foundation/TOBPresetHandler.h"
#include "support/ProgramHarness.h"
#include "support/TreePaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <unistd.h>

#include <iostream>

namespace {

QString LeqLimitShown(const QJsonObject& view)
{
    const QJsonArray rows = view.value("panels").toObject().value("limits").toObject().value("rows").toArray();
    for (const QJsonValue& r : rows)
        if (r.toObject().value("label").toString().startsWith("LAeq30min"))
            return r.toObject().value("limit").toString();
    return {};
}

} // namespace

TEST(ProgramRegulation, TheLimitsPanelOpensTheChooserAndItsOkPutsTheRegulationInForce)
{
    ProgramHarness p;
    ASSERT_TRUE(p.valid());
    p.prepareMeasurementSettings();
    ASSERT_TRUE(p.plantCalibratedDefaults());
    // The club's regulation file, and the settings' copy of it from before the file
    // was raised to 102 dB.
    const QString presets = p.userPresetsFolder();
    ASSERT_TRUE(QDir().mkpath(presets));
    {
        QFile f(QDir(presets).filePath("Club.oup"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Info]\r\nVorschrift=Club rules\r\nInfoE=Club nights\r\nInfoD=Klubnacht\r\nLastModDate=45000\r\n"
                "[Messung 1]\r\nRot=102\r\nGelb=98\r\n");
    }
    TOBPreset copy = TOBPresetHandler::DinPreset();
    copy.vor = "Club rules";
    copy.InfoE = "Club nights";
    copy.InfoD = "Klubnacht";
    copy.messungen[0].Rot = 101.0;
    ASSERT_TRUE(p.setCurrentRegulation(copy));
    ASSERT_TRUE(p.start());

    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("windowShown").toBool() && LeqLimitShown(v) == "101"
            && v.value("boxes").toObject().contains("Runten");
    })) << QJsonDocument(p.view()).toJson().toStdString() << p.log().toStdString();
    const QJsonArray r = p.view().value("boxes").toObject().value("Runten").toArray();
    // The lower three quarters of the panel choose the regulation while nothing is measured.
    p.send(QStringLiteral("click Runten %1 %2").arg(r[2].toInt() / 2).arg(r[3].toInt() * 3 / 4));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        const QJsonObject d = v.value("dialog").toObject();
        return d.value("title").toString() == "Select Measurement Parameters and Limits"
            && d.value("buttons").toArray().contains(QJsonValue("Okay"));
    })) << QJsonDocument(p.view()).toJson().toStdString() << p.log().toStdString();
    EXPECT_TRUE(p.view().value("dialog").toObject().value("buttons").toArray().contains(QJsonValue("Import")));
    p.send("press Okay");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").isNull() && LeqLimitShown(v) == "102";
    })) << QJsonDocument(p.view()).toJson().toStdString() << p.log().toStdString();
    ASSERT_TRUE(p.grab(QDir(p.home()).filePath("after-choice.png")));
    EXPECT_TRUE(p.terminate());

    // The choice is kept for the next start; the last regulation id is not changed by it.
    IniRegistryStore stored(p.iniPath());
    ASSERT_EQ(stored.load(), IniRegistryStore::LoadStatus::Loaded);
    EXPECT_EQ(stored.readFloat("Current1Ro"), 102.0);
    EXPECT_FALSE(stored.readInteger("LastPresetId").has_value() && stored.readInteger("LastPresetId") != -2);
}

// A regulation library beside the program that cannot be read: the start names it once,
// and the chooser names the file and says that the built-in defaults stand in for it.
// The program runs from a folder of its own (a link to the built program) so the
// library of the build stays untouched.
TEST(ProgramRegulation, ADamagedLibraryIsNamedInTheChooser)
{
    ProgramHarness p;
    ASSERT_TRUE(p.valid());
    const QString bin = QDir(p.home()).filePath("bin");
    ASSERT_TRUE(QDir().mkpath(QDir(bin).filePath("Presets")));
    const QString program = QDir(bin).filePath("orbalen");
    if (::link(QFile::encodeName(ProgramBinary()).constData(), QFile::encodeName(program).constData()) != 0)
        ASSERT_TRUE(QFile::copy(ProgramBinary(), program));
    {
        QFile damaged(QDir(bin).filePath("Presets/Club.obl"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(700, '\x5a'));
    }
    p.setProgram(program);
    p.prepareMeasurementSettings();
    ASSERT_TRUE(p.plantCalibratedDefaults());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("windowShown").toBool() && v.value("boxes").toObject().contains("Runten");
    })) << QJsonDocument(p.view()).toJson().toStdString() << p.log().toStdString();
    const QString atStart = "Orbalen test mode: message Warning | Regulation files that cannot be read were found. "
                            "Until they are replaced, the built-in defaults (DIN 15905-5) stand in for them:\r\n"
        + QDir(bin).filePath("Presets/Club.obl") + " -> closed";
    ASSERT_TRUE(p.waitForLog(atStart)) << p.log().toStdString();
    const QJsonArray r = p.view().value("boxes").toObject().value("Runten").toArray();
    p.send(QStringLiteral("click Runten %1 %2").arg(r[2].toInt() / 2).arg(r[3].toInt() * 3 / 4));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("title").toString() == "Select Measurement Parameters and Limits";
    })) << QJsonDocument(p.view()).toJson().toStdString() << p.log().toStdString();
    const QJsonArray items =
        p.view().value("dialog").toObject().value("lists").toObject().value("cbEntries").toObject().value("items").toArray();
    EXPECT_EQ(p.log().count(atStart), 1) << p.log().toStdString(); // once, not again with the chooser
    EXPECT_TRUE(items.contains(QJsonValue("Club.obl: damaged file, the built-in defaults stand in")))
        << QJsonDocument(p.view()).toJson().toStdString();
    // The list is as wide as that entry: chosen, it shows whole.
    const QJsonObject list = p.view().value("dialog").toObject().value("lists").toObject().value("cbEntries").toObject();
    EXPECT_TRUE(list.value("itemsWhole").toBool()) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.grab(QDir(p.home()).filePath("chooser.png")));
    p.send("press Cancel");
    EXPECT_TRUE(p.terminate());
}
