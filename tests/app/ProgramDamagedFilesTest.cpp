// The real program, seen through its view file and its log: files the operator opens
// through the menus that turn out damaged are named with what was done, never read as
// good. A user regulation opened with the chooser's import, and one found in the user
// folder at the start; a protocol of an earlier release opened in the report viewer.

#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "support/ProgramHarness.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

namespace {

QString Dump(const QJsonObject& view)
{
    return QString::fromUtf8(QJsonDocument(view).toJson());
}

QString DialogTitle(const QJsonObject& view)
{
    return view.value("dialog").toObject().value("title").toString();
}

// A protocol of the release that wrote version 4: the header of 7356 bytes with its
// start time at 108 and its counts at 7008 and 7012, no blocks and no values.
QByteArray Version4Protocol(double start)
{
    QByteArray b(7356, '\0');
    auto put = [&b](int off, const QByteArray& bytes) { b.replace(off, bytes.size(), bytes); };
    QByteArray x;
    LeWriter w(x);
    w.i32(4);
    put(0, x);
    x.clear();
    w.f64(start);
    put(108, x);
    put(177, QByteArray("\x04K\xF6ln", 5)); // the town, a short text
    return b;
}

} // namespace

// The regulation chooser's import opens a user regulation whose limit line is garbled:
// the program names the file as damaged and imports nothing. One such file already in
// the user folder is named once at the start and stands in the chooser under its name.
TEST(ProgramDamagedFiles, ADamagedUserRegulationIsNamedAtTheStartInTheChooserAndAtItsImport)
{
    ProgramHarness p;
    ASSERT_TRUE(p.valid());
    p.prepareMeasurementSettings();
    ASSERT_TRUE(p.plantCalibratedDefaults());
    const QString presets = p.userPresetsFolder();
    ASSERT_TRUE(QDir().mkpath(presets));
    const QString inFolder = QDir(presets).filePath("Club.oup");
    ASSERT_TRUE(WriteFileBytes(inFolder, QByteArray("[Info]\r\nInfoE=Club\r\n[Messung 1]\r\nRot=1", 36)));
    const QString elsewhere = QDir(p.home()).filePath("Festival.oup");
    ASSERT_TRUE(WriteFileBytes(elsewhere, "[Info]\r\nInfoE=Festival\r\n[Messung 1]\r\nRot=9x.5\r\nGelb=95\r\n"));
    ASSERT_TRUE(p.start());

    ASSERT_TRUE(p.waitForLog("Orbalen test mode: message Warning | Regulation files that cannot be read were found. "
                             "Until they are replaced, the built-in defaults (DIN 15905-5) stand in for them:\r\n"
                             + inFolder + " -> closed"))
        << p.log().toStdString();
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("windowShown").toBool(); })) << Dump(p.view()).toStdString();

    p.send("menu AuswahlMessung");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return DialogTitle(v) == "Select Measurement Parameters and Limits";
    })) << Dump(p.view()).toStdString() << p.log().toStdString();
    const QJsonArray items =
        p.view().value("dialog").toObject().value("lists").toObject().value("cbEntries").toObject().value("items").toArray();
    EXPECT_TRUE(items.contains(QJsonValue("Club.oup: damaged file, the built-in defaults stand in"))) << Dump(p.view()).toStdString();

    // The import: the chooser's file dialog, the damaged file, the message, nothing copied.
    p.send("press Import");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return DialogTitle(v) == "Load Preset"; }))
        << Dump(p.view()).toStdString() << p.log().toStdString();
    ASSERT_TRUE(p.typeInto("fileNameEdit", elsewhere));
    ASSERT_TRUE(p.answerDialog("Open")) << Dump(p.view()).toStdString();
    ASSERT_TRUE(p.waitForLog("Orbalen test mode: message Load Preset | The regulation file\r\n" + elsewhere
                             + "\r\nis damaged and was not read. Nothing was changed. -> closed"))
        << p.log().toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(presets).filePath("Festival.oup")));

    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return DialogTitle(v) == "Select Measurement Parameters and Limits";
    })) << Dump(p.view()).toStdString();
    p.send("press Cancel");
    EXPECT_TRUE(p.terminate());
}

// A protocol of an earlier release whose start time no calendar holds, opened with the
// report viewer through the menu: the program names it as damaged and why, and offers
// neither to convert it nor to reset it; the file stays as it was.
TEST(ProgramDamagedFiles, ADamagedVersion4ProtocolOpenedInTheViewerIsNamed)
{
    ProgramHarness p;
    ASSERT_TRUE(p.valid());
    p.prepareMeasurementSettings();
    ASSERT_TRUE(p.plantCalibratedDefaults());
    const QString protocol = QDir(p.home()).filePath("old-festival.obm");
    const QByteArray damaged = Version4Protocol(1.25e58);
    ASSERT_TRUE(WriteFileBytes(protocol, damaged));
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("windowShown").toBool(); })) << Dump(p.view()).toStdString();

    p.send("menu Anzeigen1");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return DialogTitle(v) == "Select report"; }))
        << Dump(p.view()).toStdString() << p.log().toStdString();
    ASSERT_TRUE(p.typeInto("fileNameEdit", protocol));
    ASSERT_TRUE(p.answerDialog("Open")) << Dump(p.view()).toStdString();
    ASSERT_TRUE(p.waitForLog("Orbalen test mode: message Report | The protocol could not be opened:\r\n" + protocol
                             + "\r\n\r\nReason: the file is damaged: it holds a time that can be no calendar date -> closed"))
        << p.log().toStdString();
    EXPECT_FALSE(p.log().contains("has updated the file")) << p.log().toStdString();
    EXPECT_FALSE(p.log().contains("Invalid file information found")) << p.log().toStdString();
    EXPECT_TRUE(p.terminate());
    EXPECT_EQ(ReadFileBytes(protocol), damaged);

    // The same file with a start time of the calendar opens as before.
    TDaten sound;
    EXPECT_EQ(sound.file().LoadFromFile(protocol, TDatenFile::kLoadHeaderQuiet), TDatenFile::kLoadFailed);
    ASSERT_TRUE(WriteFileBytes(protocol, Version4Protocol(EncodeDateTime(2006, 6, 9, 20))));
    EXPECT_EQ(sound.file().LoadFromFile(protocol, TDatenFile::kLoadHeaderQuiet), TDatenFile::kLoadOk);
    EXPECT_EQ(sound.eventTexts().GetORT(), "Köln");
}

namespace {

// A protocol as the program writes it, its header record patched by patch; of version
// 13, or brought into the layout of version 12 (the record without the three
// reference levels) or of version 8 (the large header of 8-bit texts, no records).
QByteArray PatchedProtocol(qint32 version, const std::function<void(TSaveData13&)>& patch)
{
    TDaten d;
    d.run().SetStartTime(EncodeDateTime(2019, 7, 6, 20));
    d.run().SetStopTime(EncodeDateTime(2019, 7, 6, 23));
    d.calibration().SetCalTime(EncodeDateTime(2019, 7, 6, 19));
    d.calibration().SetCalVal(118.0);
    d.eventTexts().SetORT("Köln");
    QTemporaryDir dir;
    const QString file = dir.filePath("p.obm");
    EXPECT_TRUE(d.file().SaveToFile(file));
    QByteArray image = ReadFileBytes(file);
    TSaveData13 x;
    {
        LeReader in(image);
        x.decode(in);
    }
    if (version == 8) {
        // Where version 8 kept the fields the cases patch.
        QByteArray b(8012, '\0');
        auto put = [&b](int off, auto write) {
            QByteArray bytes;
            LeWriter w(bytes);
            write(w);
            b.replace(off, bytes.size(), bytes);
        };
        patch(x);
        put(0, [](LeWriter& w) { w.i32(8); });
        put(116, [&](LeWriter& w) { w.f64(x.start); });
        put(1004, [&](LeWriter& w) { w.i32(x.LIMITLEQ); });
        put(1008, [&](LeWriter& w) { w.i32(x.LIMITPEAK); });
        put(1020, [&](LeWriter& w) { w.f64(x.KALTIME); });
        put(1160, [&](LeWriter& w) { w.f64(x.kalVal); });
        put(1204, [&](LeWriter& w) { w.i32(x.KORRTYP); });
        put(8000, [&](LeWriter& w) { w.i32(x.ProtokollStatus); });
        return b;
    }
    patch(x);
    x.Version = version;
    QByteArray record;
    LeWriter out(record);
    x.encode(out);
    if (version == 12)
        record = record.left(56) + record.mid(64, 8) + record.mid(80, 8) + record.mid(96);
    return record + image.mid(TSaveData13::kSize);
}

} // namespace

// Damaged header fields in protocols opened in the viewer (named on the command line),
// of the current version and of two older ones: what the format repairs opens,
// repaired; a setting no release writes is named as the reason the file does not open.
TEST(ProgramDamagedFiles, DamagedHeaderFieldsOpenRepairedOrAreNamed)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(TSaveData13&)> patch;
        const char* reason; // null: opens
        bool inVersion8;
    };
    const Case cases[] = {
        {"Leq limit 1402389309 dB", [](TSaveData13& x) { x.LIMITLEQ = 1402389309; }, nullptr, true},
        {"calibration time not a number", [nan](TSaveData13& x) { x.KALTIME = nan; }, nullptr, true},
        {"protocol roles 0x101", [](TSaveData13& x) { x.ProtokollStatus = 0x101; },
         "the file is damaged: one of its settings holds a value no release of Orbalen writes", true},
        {"correction kind 77", [](TSaveData13& x) { x.KORRTYP = 77; },
         "the file is damaged: one of its settings holds a value no release of Orbalen writes", true},
        {"weighting code -2142620096", [](TSaveData13& x) { x.GEWICHTUNG = -2142620096; },
         "the file is damaged: one of its settings holds a value no release of Orbalen writes", false},
    };
    for (const qint32 version : {13, 12, 8}) {
        for (const Case& c : cases) {
            if (version == 8 && !c.inVersion8)
                continue;
            SCOPED_TRACE(std::string(c.what) + ", version " + std::to_string(version));
            ProgramHarness p;
            ASSERT_TRUE(p.valid());
            p.prepareMeasurementSettings();
            ASSERT_TRUE(p.plantCalibratedDefaults());
            const QString protocol = QDir(p.home()).filePath("festival.obm");
            const QByteArray bytes = PatchedProtocol(version, c.patch);
            ASSERT_TRUE(WriteFileBytes(protocol, bytes));
            ASSERT_TRUE(p.start({protocol}));
            if (c.reason) {
                ASSERT_TRUE(p.waitForLog("message Report | The protocol could not be opened:\r\n" + protocol
                                         + "\r\n\r\nReason: " + c.reason))
                    << p.log().toStdString();
                EXPECT_FALSE(p.log().contains("has updated the file")) << p.log().toStdString();
                EXPECT_TRUE(p.terminate());
                EXPECT_EQ(ReadFileBytes(protocol), bytes);
            } else {
                ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
                    return v.value("viewer").toObject().value("file").toString() == protocol;
                })) << Dump(p.view()).toStdString() << p.log().toStdString();
                EXPECT_FALSE(p.log().contains("could not be opened")) << p.log().toStdString();
                EXPECT_TRUE(p.terminate());
            }
        }
    }
}
