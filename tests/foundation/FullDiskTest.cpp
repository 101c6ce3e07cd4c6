// Every writer of the foundation on a disk that is full: a save over an existing file
// fails, says why and leaves the old bytes; a backup step that cannot reach the disk
// says so.

#include "foundation/BackupFiles.h"
#include "foundation/DateTime.h"
#include "foundation/IProtocolPrompt.h"
#include "foundation/IniFile.h"
#include "foundation/TDaten.h"
#include "support/RootTests.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The operator agrees to replace the CSV file.
class ReplacePrompt : public IProtocolPrompt {
public:
    bool askPassword(const QString&, QString&) override { return false; }
    int showMessage(const QString&, const QString&, const QString&, const QString&) override { return kLeft; }
    void sleepMs(int) override {}
};

void FillProtocol(TDaten& d, int count)
{
    d.eventTexts().SetVeranstaltung(QStringLiteral("Open Air"));
    d.run().SetStartTime(EncodeDateTime(2026, 7, 4, 19, 0, 0));
    for (int i = 0; i < count; ++i) {
        TSaveIT6 w;
        w.id = i + 1;
        w.TimeStamp = EncodeDateTime(2026, 7, 4, 19, 0, 0) + (i + 1) / 86400.0;
        w.Peak = 120.0;
        w.LeqK = 95.0;
        w.leq = 90.0;
        d.lists().AddWert(w);
    }
}

// Saves a protocol of count values through save.
bool SaveProtocol(int count, const std::function<bool(TDaten&)>& save)
{
    TDaten d;
    FillProtocol(d, count);
    return save(d);
}

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString why = disk.mount(dir.filePath(QStringLiteral("disk")), 512 * 1024);
        if (!why.isEmpty())
            SKIP_NEEDS_ROOT() << SmallDiskSkip(why).toStdString();
    }
    QString file(const QString& name) const { return QDir(disk.folder()).filePath(name); }

    QTemporaryDir dir;
    SmallDisk disk;
};

struct WriterCase {
    const char* name;
    const char* file;
    // Saves over the file; false with why when it failed.
    std::function<bool(const QString& path, QString* why)> save;
};

} // namespace

// Protocols, emergency copies, Default.obm and its header-only form, regulation and
// other INI files, a CSV export: each fails on the full disk with its reason, and
// the file it would have replaced keeps every byte.
TEST_F(FullDisk, EveryWholeFileWriterKeepsTheOldFile)
{
    const WriterCase cases[] = {
        {"small protocol", "Default.obm", [](const QString& p, QString* why) {
             return SaveProtocol(0, [&](TDaten& d) { return d.file().SaveToFile(p, QString(), why); });
         }},
        {"protocol with values", "2026-07-04_19-00-00.obm", [](const QString& p, QString* why) {
             return SaveProtocol(2000, [&](TDaten& d) { return d.file().SaveToFile(p, QString(), why); });
         }},
        {"encrypted protocol", "secret.obm", [](const QString& p, QString* why) {
             return SaveProtocol(10, [&](TDaten& d) { return d.file().SaveToFile(p, QStringLiteral("geheim"), why); });
         }},
        {"finished protocol", "Notstop0.obm", [](const QString& p, QString* why) {
             return SaveProtocol(5, [&](TDaten& d) {
                 d.techTexts().SetSaveName(p);
                 return d.backup().EndMessung(QString(), true, why);
             });
         }},
        {"ini file", "festival.oup", [](const QString& p, QString* why) {
             IniFile ini;
             ini.writeString(QStringLiteral("Info"), QStringLiteral("Vorschrift"), QStringLiteral("Open Air"));
             return ini.save(p, why);
         }},
        {"csv export", "values.csv", [](const QString& p, QString* why) {
             ReplacePrompt yes;
             return SaveProtocol(50, [&](TDaten& d) {
                 return d.file().SaveAsCSV(p, QLatin1Char(';'), QLatin1Char(','), true, true, true, true, &yes, why)
                     == TDatenFile::CsvResult::Written;
             });
         }},
    };
    const QByteArray old = QByteArray("the good file of before\n").repeated(30);
    for (const WriterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = file(QString::fromLatin1(c.file));
        ASSERT_TRUE(WriteFileBytes(target, old));
        ASSERT_TRUE(disk.fill());
        QString why;
        EXPECT_FALSE(c.save(target, &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(ReadFileBytes(target), old);
        disk.release();
        // With room again the same save goes through.
        EXPECT_TRUE(c.save(target, &why)) << why.toStdString();
        EXPECT_NE(ReadFileBytes(target), old);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        QFile::remove(target);
    }
}

// A backup step whose records cannot reach the disk fails and says which file; the
// next step with room catches up, so the backup is whole again.
TEST_F(FullDisk, ABackupStepThatCannotBeWrittenSaysSo)
{
    TDaten d;
    ASSERT_TRUE(d.backup().StartMessung(disk.folder())) << d.backup().BackupError().toStdString();
    EXPECT_TRUE(d.backup().BackupError().isEmpty());
    TDaten source;
    FillProtocol(source, 200);
    for (int i = 0; i < 100; ++i)
        d.lists().AddWert(source.lists().GetWert(i));
    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(d.backup().SecSave(true));
    EXPECT_TRUE(d.backup().BackupError().contains(BackupValueName(1))) << d.backup().BackupError().toStdString();
    // No empty value file: the next start would take it for the backup of a measurement.
    EXPECT_FALSE(QFileInfo::exists(file(BackupValueName(1))));

    disk.release();
    for (int i = 100; i < 200; ++i)
        d.lists().AddWert(source.lists().GetWert(i));
    for (int step = 0; step < 2; ++step)
        EXPECT_TRUE(d.backup().SecSave(true)) << d.backup().BackupError().toStdString();
    EXPECT_TRUE(d.backup().BackupError().isEmpty());
    for (int n : {1, 2})
        EXPECT_EQ(QFileInfo(file(BackupValueName(n))).size(), 200 * TSaveIT6::kSize);
}

// A measurement started on a full disk: the set cannot be made, the reason says
// where, and no file of the set is left empty (a kill in the middle of the start
// leaves none either: each file is made whole or not at all). The earlier set's
// header images stay as they were.
TEST_F(FullDisk, ABackupSetThatCannotBeStartedSaysWhere)
{
    const QByteArray earlier(TDatenBackupSet::kBackupHeaderSize, '\x0d');
    ASSERT_TRUE(WriteFileBytes(file(BackupHeaderName(1)), earlier));
    ASSERT_TRUE(disk.fill());
    TDaten d;
    EXPECT_FALSE(d.backup().StartMessung(disk.folder()));
    EXPECT_TRUE(d.backup().BackupError().startsWith(disk.folder())) << d.backup().BackupError().toStdString();
    EXPECT_EQ(ReadFileBytes(file(BackupHeaderName(1))), earlier);
    for (const QString& name : BackupSetNames()) {
        const QFileInfo info(file(name));
        EXPECT_TRUE(!info.exists() || info.size() > 0) << name.toStdString();
    }
}
