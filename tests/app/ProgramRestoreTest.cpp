// The real program killed while it measures, then started again: the backup set is
// archived and the operator restores the protocol from it through the restore dialog.
// The restored protocol, like a finished one, is the last protocol from then on.

#include "foundation/BackupFiles.h"
#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "foundation/TDatenFile.h"
#include "platform/base/LittleEndian.h"
#include "foundation/TOBPresetHandler.h"
#include "support/BackupRecords.h"
#include "support/EndWindowSteps.h"
#include "support/ProgramTest.h"
#include "support/RestoreSteps.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QElapsedTimer>
#include <QTime>
#include <gtest/gtest.h>

namespace {

QString FindArchive(const QString& home)
{
    QDirIterator it(home, {"Backup_*_0001"}, QDir::Dirs, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

class ProgramRestore : public ProgramTest {};

} // namespace

TEST_F(ProgramRestore, AKilledMeasurementIsRestoredFromItsArchivedBackups)
{
    p.prepareMeasurementSettings();
    // An earlier session ended cleanly with a last protocol of its own.
    const QString older = p.protocolsFolder() + "/older.obm";
    {
        TDaten earlier;
        earlier.eventTexts().SetVeranstaltung("Earlier event");
        ASSERT_TRUE(earlier.file().SaveToFile(older));
    }
    p.settings().writeString("LastProt", older);
    p.settings().writeBool("AutoStart", true);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }));

    // Several backup steps: both value copies written, and more than a few records.
    const QString data = p.dataFolder();
    auto records = [&](int n) { return WholeRecords(QDir(data).filePath(BackupValueName(n)), TSaveIT6::kSize); };
    WaitUntil([&] { return records(1) >= 2 && records(2) >= 2 && records(1) + records(2) >= 8; }, 90000, 200);
    ASSERT_GE(records(1) + records(2), 8) << "the measurement wrote too few backups";

    p.process().kill(); // SIGKILL: nothing is finished or saved
    ASSERT_TRUE(p.waitForExit());
    // The name the measurement's protocol was to have, as its backup texts keep it.
    TsaveItHeader13 backedUp;
    {
        QFile texts(QDir(data).filePath(BackupTextName()));
        ASSERT_TRUE(texts.open(QIODevice::ReadOnly));
        const QByteArray bytes = texts.readAll();
        LeReader in(bytes);
        ASSERT_TRUE(TDatenFile::ReadHeaderStrings(in, backedUp));
    }
    const QFileInfo original(backedUp.myOwnName);
    ASSERT_TRUE(original.fileName().endsWith(".obm")) << backedUp.myOwnName.toStdString();
    const QByteArray values = NewerRecords(data, BackupValueName, TSaveIT6::kSize);
    const QByteArray blocks = NewerRecords(data, BackupBlockName, TBlockDaten7::kSize);
    ASSERT_GE(values.size(), 4 * TSaveIT6::kSize);

    // The next start, by hand: the set is archived and the restore dialog opens on it.
    ASSERT_EQ(p.settings().load(), IniRegistryStore::LoadStatus::Loaded);
    p.settings().writeBool("AutoStart", false);
    ASSERT_TRUE(p.flushSettings());
    const QDate startedOn = QDate::currentDate();
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("buttons").toArray().contains(QJsonValue("Restore Backup"));
    })) << QJsonDocument(p.view()).toJson().toStdString();
    const QDate archivedBy = QDate::currentDate();
    const QString archive = FindArchive(p.home());
    ASSERT_FALSE(archive.isEmpty());
    // The tree shows where the backups went: their folder opened, the newest one chosen.
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        const QJsonObject tree = v.value("dialog").toObject().value("trees").toObject().value("ds1").toObject();
        return tree.value("current").toString() == archive && tree.value("shown").toBool();
    })) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.answerDialog("Restore Backup")) << QJsonDocument(p.view()).toJson().toStdString();
    // Named after the day it was made on: a run across midnight may meet either day.
    const QString archiveName = QFileInfo(archive).fileName();
    const QDate archivedOn = QDate::fromString(archiveName.mid(7, 10), "yyyy_MM_dd");
    EXPECT_TRUE(archiveName.startsWith("Backup_") && archivedOn.isValid() && archivedOn >= startedOn
        && archivedOn <= archivedBy)
        << archiveName.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(data).filePath(BackupValueName(1))));

    const QString restored = p.protocolsFolder() + "/restored.obm";
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("buttons").toArray().contains(QJsonValue("Cancel"))
            && v.value("dialog").toObject().value("title").toString() == "Choose where to save the restored report";
    })) << QJsonDocument(p.view()).toJson().toStdString();
    // It opens where the protocol was to go, with the name it was to have; never among
    // the backups.
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        const QJsonObject dialog = v.value("dialog").toObject();
        return dialog.value("edits").toObject().value("fileNameEdit").toString() == original.fileName()
            && QDir(dialog.value("folder").toString()) == QDir(p.protocolsFolder());
    })) << QJsonDocument(p.view()).toJson().toStdString();
    p.send("type fileNameEdit " + restored);
    ASSERT_TRUE(p.answerDialog("Save"));
    // A test run answers the message form itself and logs what it said.
    ASSERT_TRUE(p.waitForLog("message Orbalen - Restore Log | The report has been restored and saved as"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").toObject().isEmpty(); }));
    // The restored protocol is the last one now; the viewer opens it, and it is still
    // the last one once the start-up has read the settings: "Show" shows it again.
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        return v.value("viewer").toObject().value("file").toString() == restored;
    })) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.waitForView(
        [](const QJsonObject& v) { return v.value("windowShown").toBool() && v.value("dialog").isNull(); }));
    p.send("menu Anzeigen1");
    ASSERT_TRUE(p.waitForLog("test input: menu Anzeigen1"));
    const double shownAt = p.readView().value_or(QJsonObject()).value("seq").toDouble();
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) { return v.value("seq").toDouble() > shownAt; }));
    EXPECT_EQ(p.view().value("viewer").toObject().value("file").toString(), restored);

    TDaten d;
    ASSERT_EQ(d.file().LoadFromFile(restored, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(StoredValueBytes(d), values) << d.lists().GetWerteAnzahl() << " values restored";
    // Every backed-up block, then the closing block when the regulation uses blocks.
    const TSaveData13 h = d.GetHeader().theData;
    QByteArray storedBlocks;
    LeWriter blockOut(storedBlocks);
    for (int i = 0; i < d.lists().GetNumBlocks(); ++i) {
        TBlockDaten7 b;
        d.lists().GetBlock(i, b);
        b.encode(blockOut);
    }
    if (h.DAUERLEQ > 0 && h.INTERVAL > 0) {
        ASSERT_EQ(storedBlocks.size(), blocks.size() + TBlockDaten7::kSize);
        EXPECT_EQ(storedBlocks.left(blocks.size()), blocks);
    } else {
        EXPECT_EQ(d.lists().GetNumBlocks(), 0);
    }
    ASSERT_GE(d.lists().GetSmsCount(), 1);
    EXPECT_TRUE(d.lists().GetSms(d.lists().GetSmsCount() - 1).meldung.startsWith("Restored " + archive));
    EXPECT_TRUE(p.terminate());
    EXPECT_EQ(p.exitCode(), 0);
    ASSERT_EQ(p.settings().load(), IniRegistryStore::LoadStatus::Loaded);
    EXPECT_EQ(p.settings().readString("LastProt").value_or(QString()), restored);
}

// A finished protocol is the last one at once: the program killed right after the
// measurement's end still names it at the next start.
TEST_F(ProgramRestore, AFinishedProtocolStaysTheLastOneWhenTheProgramIsKilledRightAfter)
{
    p.prepareMeasurementSettings();
    p.settings().writeBool("AutoStart", true);
    p.settings().writeBool("offErinnern", false); // no verification reminder to answer first
    ASSERT_TRUE(p.flushSettings());
    // A regulation that finishes the protocol at the stop, without the end dialog.
    TOBPreset direct = TOBPresetHandler::DinPreset();
    direct.endDirect = true;
    direct.offCheck = false;
    ASSERT_TRUE(p.setCurrentRegulation(direct));
    ASSERT_TRUE(p.plantCalibratedDefaults(120.0));
    p.environment().insert("ORBALEN_TEST_DIALOGS", "1");
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("measuring").toBool() && v.value("topBar").toArray().contains(QJsonValue("stop"));
    })) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.clickTopBar("stop"));
    ASSERT_TRUE(p.answerDialog("End Measurement")) << QJsonDocument(p.view()).toJson().toStdString();

    auto lastProt = [&] {
        p.settings().load();
        return p.settings().readString("LastProt").value_or(QString());
    };
    // The finish names the protocol, then clears the crash marker: a kill between the
    // two leaves its backup set unfinished, and the next start rightly offers it.
    ASSERT_TRUE(WaitUntil([&] { return !lastProt().isEmpty() && p.settings().readInteger("Messung") == 0; }, 30000, 100))
        << p.log().toStdString();
    p.process().kill(); // SIGKILL right after the finish: nothing more is saved
    ASSERT_TRUE(p.waitForExit());
    const QStringList made = QDir(p.protocolsFolder()).entryList({"*.obm"}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    const QString protocol = QDir(p.protocolsFolder()).filePath(made[0]);
    EXPECT_EQ(lastProt(), protocol);

    // The next start, by hand, shows it as the last protocol.
    p.settings().writeBool("AutoStart", false);
    ASSERT_TRUE(p.flushSettings());
    p.environment().remove("ORBALEN_TEST_DIALOGS");
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView(
        [](const QJsonObject& v) { return v.value("windowShown").toBool() && v.value("dialog").isNull(); }));
    p.send("menu Anzeigen1");
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        return v.value("viewer").toObject().value("file").toString() == protocol;
    })) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(p.terminate());
}

// A measurement storing a value once a minute (a usual venue setting) with a block
// every minute, killed right after its third stored value: the restore holds every
// value and block the program had stored and every event it had logged, in order.
// The crash marker of the running measurement stays set after the kill and is
// cleared by the restore.
TEST_F(ProgramRestore, AKillAtAMinutesStorageIntervalLosesNoValueBlockOrEvent)
{
    p.setVirtualInput("sine:1000:-10"); // above the limit: the limit is exceeded, an event
    ASSERT_TRUE(p.prepareAutomaticMeasurement());
    TOBPreset regulation = TOBPresetHandler::DinPreset();
    regulation.offCheck = false;
    regulation.endDirect = true;
    regulation.messungen[0].Dauer = 60; // a block every minute
    ASSERT_TRUE(p.setCurrentRegulation(regulation));
    {
        const QString defaults = QDir(p.dataFolder()).filePath("Default.obm");
        TDaten d;
        ASSERT_EQ(d.file().LoadFromFile(defaults, TDatenFile::kLoadHeaderQuiet), TDatenFile::kLoadOk);
        d.limits().SetDrawInterval(60);
        ASSERT_TRUE(d.file().SaveToFile(defaults));
    }
    ASSERT_TRUE(p.start());
    // The values are stored on the whole minutes: the third comes two to three minutes in.
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("measuring").toBool() && v.value("graph").toObject().value("values").toInt() >= 3;
    }, 240000)) << QJsonDocument(p.view()).toJson().toStdString();
    // One more look, so that the block and the events of that minute are in it too;
    // the next value is a minute away.
    const double third = p.view().value("seq").toDouble();
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) { return v.value("seq").toDouble() > third; }));
    p.process().kill(); // SIGKILL: nothing is finished or saved
    ASSERT_TRUE(p.waitForExit());
    const QJsonObject seen = p.view();
    const int values = seen.value("graph").toObject().value("values").toInt();
    const int blocks = seen.value("panels").toObject().value("intervals").toInt();
    QStringList events;
    // The panel shows the newest message first.
    for (const QJsonValue& line : seen.value("panels").toObject().value("messages").toArray())
        events.prepend(line.toString().section(QStringLiteral(": "), 1, -1));
    ASSERT_GE(blocks, 1);
    ASSERT_GE(events.size(), 1);
    ASSERT_EQ(p.settings().load(), IniRegistryStore::LoadStatus::Loaded);
    EXPECT_EQ(p.settings().readBool("Laeuft"), true);

    // The next start, by hand: the restore of the archived set.
    p.settings().writeBool("AutoStart", false);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start());
    const QString restored = QDir(p.home()).filePath("restored.obm");
    ASSERT_TRUE(RestoreThroughTheStartDialog(p, restored)) << QJsonDocument(p.view()).toJson().toStdString();
    // Cleared once the restore dialog has closed (a look reads the settings file: 50 ms
    // between looks).
    EXPECT_TRUE(WaitUntil([&] {
        p.settings().load();
        return p.settings().readBool("Laeuft") == false;
    }, 30000, 50));
    EXPECT_TRUE(p.terminate());
    ASSERT_EQ(p.settings().load(), IniRegistryStore::LoadStatus::Loaded);
    EXPECT_EQ(p.settings().readBool("Laeuft"), false);

    TDaten d;
    ASSERT_EQ(d.file().LoadFromFile(restored, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(d.lists().GetWerteAnzahl(), values);
    // Every stored block, then the closing block the restore adds.
    EXPECT_EQ(d.lists().GetNumBlocks(), blocks + 1);
    ASSERT_EQ(d.lists().GetSmsCount(), events.size() + 1);
    for (int i = 0; i < events.size(); ++i)
        EXPECT_EQ(d.lists().GetSms(i).meldung, events[i]) << i;
    EXPECT_TRUE(d.lists().GetSms(events.size()).meldung.startsWith("Restored "));
}

// Killed in the first minute of a measurement that stores a value once a minute: no
// value is stored yet, but the limit events logged so far are in the backup. The next
// start offers the measurement for restore, the restore holds those events, and the
// crash markers are cleared; the next measurement does not delete the events first.
TEST_F(ProgramRestore, AKillInTheFirstMinuteBeforeAnyValueRestoresTheEventsLogged)
{
    p.setVirtualInput("sine:1000:-10"); // above the limits: they are exceeded at once
    ASSERT_TRUE(p.prepareAutomaticMeasurement());
    {
        const QString defaults = QDir(p.dataFolder()).filePath("Default.obm");
        TDaten d;
        ASSERT_EQ(d.file().LoadFromFile(defaults, TDatenFile::kLoadHeaderQuiet), TDatenFile::kLoadOk);
        d.limits().SetDrawInterval(60);
        ASSERT_TRUE(d.file().SaveToFile(defaults));
    }
    // The values are stored on the whole minutes: a start early in a minute leaves
    // the better part of it before the first.
    ASSERT_TRUE(WaitUntil([] { return QTime::currentTime().second() < 15; }, 61000, 200));
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("measuring").toBool() && !v.value("panels").toObject().value("messages").toArray().isEmpty();
    }, 40000)) << QJsonDocument(p.view()).toJson().toStdString();
    const QString data = p.dataFolder();
    // The events are in the backup before the kill.
    ASSERT_TRUE(WaitUntil([&] {
        return QFileInfo(QDir(data).filePath(BackupMessageName(1))).size() > 0
            || QFileInfo(QDir(data).filePath(BackupMessageName(2))).size() > 0;
    }, 20000, 100));
    const QJsonObject seen = p.readView().value_or(QJsonObject());
    p.process().kill(); // SIGKILL: nothing is finished or saved
    ASSERT_TRUE(p.waitForExit());
    ASSERT_EQ(seen.value("graph").toObject().value("values").toInt(), 0) << "a value was stored before the kill";
    EXPECT_EQ(WholeRecords(QDir(data).filePath(BackupValueName(1)), TSaveIT6::kSize)
                  + WholeRecords(QDir(data).filePath(BackupValueName(2)), TSaveIT6::kSize),
              0);
    QStringList events;
    for (const QJsonValue& line : seen.value("panels").toObject().value("messages").toArray())
        events.prepend(line.toString().section(QStringLiteral(": "), 1, -1));
    ASSERT_GE(events.size(), 1);
    ASSERT_EQ(p.settings().load(), IniRegistryStore::LoadStatus::Loaded);
    EXPECT_EQ(p.settings().readBool("Laeuft"), true);
    EXPECT_EQ(p.settings().readInteger("Messung"), 1);

    // The next start, by hand: the set is offered and restored.
    p.settings().writeBool("AutoStart", false);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start());
    const QString restored = QDir(p.home()).filePath("first-minute.obm");
    ASSERT_TRUE(RestoreThroughTheStartDialog(p, restored)) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(WaitUntil([&] {
        p.settings().load();
        return p.settings().readBool("Laeuft") == false && p.settings().readInteger("Messung") == 0;
    }, 30000, 50)); // a look reads the settings file: 50 ms between looks
    EXPECT_TRUE(p.terminate());

    TDaten d;
    ASSERT_EQ(d.file().LoadFromFile(restored, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(d.lists().GetWerteAnzahl(), 0);
    ASSERT_GE(d.lists().GetSmsCount(), events.size() + 1);
    for (int i = 0; i < events.size(); ++i)
        EXPECT_EQ(d.lists().GetSms(i).meldung, events[i]) << i;
    EXPECT_TRUE(d.lists().GetSms(events.size()).meldung.startsWith("Restored ")) << d.lists().GetSms(events.size()).meldung.toStdString();
    // It ran at least until its last event.
    EXPECT_GE(d.run().GetStopTime(), d.lists().GetSms(events.size() - 1).zeitpunkt);

    // A third start offers nothing more: nothing is archived again.
    const QString archives = QDir(p.home()).filePath("Documents/Orbalen_2025");
    const QStringList archived = QDir(archives).entryList({"Backup_*"}, QDir::Dirs);
    ASSERT_EQ(archived.size(), 1);
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("windowShown").toBool() && v.value("dialog").isNull(); }))
        << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(p.terminate());
    EXPECT_EQ(QDir(archives).entryList({"Backup_*"}, QDir::Dirs), archived);
}

// A backup set whose value backups are damaged part of the way: the restore keeps the
// values up to the damage, and the program says what it could not restore instead of
// calling it restored; the protocol it writes opens.
TEST_F(ProgramRestore, ARestoreOfDamagedValueBackupsNamesTheDamage)
{
    p.prepareMeasurementSettings();
    ASSERT_TRUE(p.plantCalibratedDefaults());
    const QString data = p.dataFolder();
    // As a measurement killed after its eighth value left it, the sixth value's level
    // overwritten by something no measurement gives.
    TDaten m;
    ASSERT_EQ(m.file().LoadFromFile(QDir(data).filePath("Default.obm"), TDatenFile::kLoadHeaderQuiet), TDatenFile::kLoadOk);
    const TDateTime start = NowLocal() - 0.1;
    m.run().SetStartTime(start);
    ASSERT_TRUE(m.backup().StartMessung(data));
    for (int i = 0; i < 8; ++i) {
        TSaveIT6 w;
        w.id = i + 1;
        w.TimeStamp = start + (i + 1) / 86400.0;
        w.leq = 90 + i;
        w.LeqK = 91 + i;
        w.Peak = 120 + i;
        m.lists().AddWert(w);
        m.backup().SecSave(true);
    }
    for (int n : {1, 2}) {
        const QString file = QDir(data).filePath(BackupValueName(n));
        QByteArray bytes = ReadFileBytes(file);
        ASSERT_GE(bytes.size(), 6 * TSaveIT6::kSize);
        QByteArray level;
        LeWriter out(level);
        out.f64(1e300);
        bytes.replace(5 * TSaveIT6::kSize + 36, 8, level); // the sixth value's Leq
        ASSERT_TRUE(WriteFileBytes(file, bytes));
    }
    p.settings().writeInteger("Messung", 1);
    p.settings().writeBool("Laeuft", true);
    ASSERT_TRUE(p.flushSettings());

    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.answerDialog("Restore Backup")) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("title").toString() == "Choose where to save the restored report";
    }));
    const QString restored = QDir(p.home()).filePath("damaged.obm");
    p.send("type fileNameEdit " + restored);
    ASSERT_TRUE(p.answerDialog("Save"));
    ASSERT_TRUE(p.waitForLog("message Orbalen - Restore Log | Only part of the report could be restored. What was sound "
                             "has been saved as\r\n" + restored + "\r\n\r\nNot restored:\r\n"))
        << p.log().toStdString();
    EXPECT_TRUE(p.log().contains(": damaged from record 6 on; the rest of it was not restored (the file is damaged: it "
                                 "holds a level no measurement can give)"))
        << p.log().toStdString();
    EXPECT_FALSE(p.log().contains("The report has been restored and saved as")) << p.log().toStdString();
    EXPECT_TRUE(p.terminate());

    TDaten d;
    ASSERT_EQ(d.file().LoadFromFile(restored, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    ASSERT_EQ(d.lists().GetWerteAnzahl(), 5);
    EXPECT_EQ(d.lists().GetWert(4).leq, 94);
    const QString last = d.lists().GetSms(d.lists().GetSmsCount() - 1).meldung;
    EXPECT_TRUE(last.contains("damaged from record 6 on")) << last.toStdString();
}

// Killed while the end window is open: the stop saved the protocol, the measurement is
// not finished. The backups hold every value the saved protocol holds, the last one
// the stop took over included; the next start offers the restore and says the
// protocol was saved, proposes a new name, and a restore onto the saved protocol
// leaves it as it is.
TEST_F(ProgramRestore, AKillWithTheEndWindowOpenNeverOverwritesTheSavedProtocol)
{
    ASSERT_NO_FATAL_FAILURE(MeasureByHandAndStop(p, 5));
    const QStringList made = QDir(p.protocolsFolder()).entryList({"*.obm"}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    const QString saved = QDir(p.protocolsFolder()).filePath(made[0]);
    p.process().kill(); // SIGKILL with the end window open
    ASSERT_TRUE(p.waitForExit());
    const QByteArray savedBytes = ReadFileBytes(saved);
    TDaten stopped;
    ASSERT_EQ(stopped.file().LoadFromFile(saved, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    ASSERT_GE(stopped.lists().GetWerteAnzahl(), 5);
    // Every value of the saved protocol is in the backups, the stop's own last one too.
    EXPECT_EQ(NewerRecords(p.dataFolder(), BackupValueName, TSaveIT6::kSize), StoredValueBytes(stopped));
    ASSERT_EQ(p.settings().load(), IniRegistryStore::LoadStatus::Loaded);
    EXPECT_EQ(p.settings().readInteger("Messung"), 2);

    p.environment().remove("ORBALEN_TEST_DIALOGS");
    ASSERT_TRUE(p.start());
    const auto info = [](const QJsonObject& v) {
        return v.value("dialog").toObject().value("placed").toObject().value("pbInfo").toObject().value("text").toString();
    };
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        return info(v).contains("The report of this measurement was saved as\r\n" + saved + "\r\nA restore never replaces it.");
    })) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.answerDialog("Restore Backup"));
    // A new name is proposed beside it, never its own.
    const QString proposed = QFileInfo(saved).completeBaseName() + " (Restored).obm";
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        const QJsonObject dialog = v.value("dialog").toObject();
        return dialog.value("title").toString() == "Choose where to save the restored report"
            && dialog.value("edits").toObject().value("fileNameEdit").toString() == proposed;
    })) << QJsonDocument(p.view()).toJson().toStdString();
    // The operator chooses the saved protocol all the same, and confirms replacing it.
    p.send("type fileNameEdit " + saved);
    ASSERT_TRUE(p.answerDialog("Save"));
    ASSERT_TRUE(p.answerDialog("Yes")) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.waitForLog("message Orbalen - Restore Log | The report of this measurement was saved as\r\n" + saved
                             + "\r\nand holds everything these backups hold. It was left as it is."))
        << p.log().toStdString();
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        return v.value("viewer").toObject().value("file").toString() == saved;
    })) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(p.terminate());
    EXPECT_EQ(ReadFileBytes(saved), savedBytes);
    EXPECT_EQ(QDir(p.protocolsFolder()).entryList({"*.obm"}, QDir::Files), made);
}
