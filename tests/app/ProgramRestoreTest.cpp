// The real program killed while it measures, then started again: the backup set is
// archived and the operator restores the protocol from it through the restore dialog.

#include "foundation/BackupFiles.h"
#include "foundation/TDaten.h"
#include "support/BackupRecords.h"
#include "support/ProgramTest.h"
#include "support/TestFiles.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QElapsedTimer>
#include <QThread>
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
    p.settings().writeBool("AutoStart", true);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }));

    // Several backup steps: both value copies written, and more than a few records.
    const QString data = p.dataFolder();
    auto records = [&](int n) { return WholeRecords(QDir(data).filePath(BackupValueName(n)), TSaveIT6::kSize); };
    QElapsedTimer guard;
    guard.start();
    while (!(records(1) >= 2 && records(2) >= 2 && records(1) + records(2) >= 8) && guard.elapsed() < 90000)
        QThread::msleep(200);
    ASSERT_GE(records(1) + records(2), 8) << "the measurement wrote too few backups";

    p.process().kill(); // SIGKILL: nothing is finished or saved
    ASSERT_TRUE(p.waitForExit());
    const QByteArray values = NewerRecords(data, BackupValueName, TSaveIT6::kSize);
    const QByteArray blocks = NewerRecords(data, BackupBlockName, TBlockDaten7::kSize);
    ASSERT_GE(values.size(), 4 * TSaveIT6::kSize);

    // The next start, by hand: the set is archived and the restore dialog opens on it.
    ASSERT_EQ(p.settings().load(), IniRegistryStore::LoadStatus::Loaded);
    p.settings().writeBool("AutoStart", false);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.answerDialog("Restore Backup")) << QJsonDocument(p.view()).toJson().toStdString();
    const QString archive = FindArchive(p.home());
    ASSERT_FALSE(archive.isEmpty());
    EXPECT_TRUE(QFileInfo(archive).fileName().startsWith("Backup_" + QDate::currentDate().toString("yyyy_MM_dd")));
    EXPECT_FALSE(QFileInfo::exists(QDir(data).filePath(BackupValueName(1))));

    const QString restored = p.protocolsFolder() + "/restored.obm";
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("buttons").toArray().contains(QJsonValue("Cancel"))
            && v.value("dialog").toObject().value("title").toString().startsWith("Speicherort");
    })) << QJsonDocument(p.view()).toJson().toStdString();
    p.send("type fileNameEdit " + restored);
    ASSERT_TRUE(p.answerDialog("Save"));
    // A test run answers the message form itself and logs what it said.
    ASSERT_TRUE(p.waitForLog("message Orbalen - Restore Log | The report has been restored and saved as"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").toObject().isEmpty(); }));
    // The restored protocol is the last one now; the viewer opens it.
    EXPECT_FALSE(p.log().contains("not built yet: ShowProt"));

    TDaten d;
    ASSERT_EQ(d.LoadFromFile(restored, TDaten::kLoadFull), TDaten::kLoadOk);
    EXPECT_EQ(StoredValueBytes(d), values) << d.GetWerteAnzahl() << " values restored";
    // Every backed-up block, then the closing block when the regulation uses blocks.
    const TSaveData13 h = d.GetHeader().theData;
    QByteArray storedBlocks;
    LeWriter blockOut(storedBlocks);
    for (int i = 0; i < d.GetNumBlocks(); ++i) {
        TBlockDaten7 b;
        d.GetBlock(i, b);
        b.encode(blockOut);
    }
    if (h.DAUERLEQ > 0 && h.INTERVAL > 0) {
        ASSERT_EQ(storedBlocks.size(), blocks.size() + TBlockDaten7::kSize);
        EXPECT_EQ(storedBlocks.left(blocks.size()), blocks);
    } else {
        EXPECT_EQ(d.GetNumBlocks(), 0);
    }
    ASSERT_GE(d.GetSmsCount(), 1);
    EXPECT_TRUE(d.GetSms(d.GetSmsCount() - 1).meldung.startsWith("Restored " + archive));
    EXPECT_TRUE(p.terminate());
    EXPECT_EQ(p.exitCode(), 0);
    ASSERT_EQ(p.settings().load(), IniRegistryStore::LoadStatus::Loaded);
    EXPECT_EQ(p.settings().readString("LastProt").value_or(QString()), restored);
}
