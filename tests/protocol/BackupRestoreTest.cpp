#include "BackupFolderFixture.h"
#include "ProtocolTestTools.h"

#include "foundation/BackupFiles.h"
#include "foundation/TDaten.h"
#include "protocol/BackupRestore.h"
#include "protocol/TextProtocol.h"
#include "support/TestFiles.h"
#include "support/TreePaths.h"
#include "support/UnprivilegedRun.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

namespace {

using namespace backupfixture;

class BackupRestoreTest : public ::testing::Test {
protected:
    EnglishTexts english;
    LocalFileSystem fs;
    BackupRestore restore{fs};
};

} // namespace

TEST_F(BackupRestoreTest, TheHeaderComesFromTheCopyFurtherAlong)
{
    struct Case {
        const char* what;
        qint32 count1;
        int ago1; // seconds since the write; -1: the copy is missing
        qint32 count2;
        int ago2;
        int expected;
    };
    const Case cases[] = {
        {"second written later", 5, 120, 5, 60, 2},
        {"equal times", 5, 60, 5, 60, 2},
        {"first written later", 5, 60, 5, 120, 1},
        {"only the first", 5, 60, 0, -1, 1},
        {"only the second", 0, -1, 5, 60, 2},
        // The clock was set back: the copy with more values is the newer one.
        {"first further along but dated earlier", 7, 3600, 6, 60, 1},
        {"second further along but dated earlier", 6, 60, 7, 3600, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackupFolder f;
        TSaveData13 d1 = BackupFolder::Record(c.count1);
        d1.LIMITLEQ = 101;
        TSaveData13 d2 = BackupFolder::Record(c.count2);
        d2.LIMITLEQ = 102;
        if (c.ago1 >= 0)
            f.header(1, d1, c.ago1);
        if (c.ago2 >= 0)
            f.header(2, d2, c.ago2);
        f.values(1, Minutes(3));
        restore.ReadBackupFolder(f.path());
        ASSERT_TRUE(restore.CanRestore()) << restore.InfoText().toStdString();
        EXPECT_EQ(restore.Header().theData.LIMITLEQ, 100 + c.expected);
        EXPECT_EQ(restore.HeaderFile(), f.file(BackupHeaderName(c.expected)));
    }
}

// Every backup is written in the current layout: a header image of another version
// (a damaged version mark, or an older build's image) never stands in for a sound
// copy, however many values it counts and however late it was written; a set is
// taken for an older build's only when no copy is of the current layout.
TEST_F(BackupRestoreTest, AHeaderImageOfAnotherVersionGivesWayToTheSoundOne)
{
    struct Case {
        const char* what;
        qint32 version1; // 0: the copy is missing
        qint32 version2;
        bool damaged2; // the second copy's settings damaged as well
        int expected; // the copy taken; 0: none
        const char* info; // how the information starts when nothing is taken
    };
    const Case cases[] = {
        {"the newer copy's version mark damaged", 13, 5, false, 1, ""},
        {"the older copy's version mark damaged", 5, 13, false, 2, ""},
        {"both of an older build", 12, 12, false, 0, "Created using an older version"},
        {"one of an older build, the other missing", 12, 0, false, 0, "Created using an older version"},
        {"one of another version, the other damaged", 5, 13, true, 0, "No valid data found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackupFolder f;
        // The second copy is further along and written later.
        TSaveData13 d1 = BackupFolder::Record(3);
        d1.Version = c.version1;
        d1.LIMITLEQ = 101;
        TSaveData13 d2 = BackupFolder::Record(4);
        d2.Version = c.version2;
        d2.LIMITLEQ = 102;
        if (c.damaged2)
            d2.ProtokollStatus = 0x4000;
        if (c.version1 != 0)
            f.header(1, d1, 120);
        if (c.version2 != 0)
            f.header(2, d2, 10);
        f.values(1, Minutes(4));
        restore.ReadBackupFolder(f.path());
        if (c.expected == 0) {
            EXPECT_FALSE(restore.CanRestore());
            EXPECT_TRUE(restore.InfoText().startsWith(QString::fromLatin1(c.info))) << restore.InfoText().toStdString();
            continue;
        }
        ASSERT_TRUE(restore.CanRestore()) << restore.InfoText().toStdString();
        EXPECT_EQ(restore.HeaderFile(), f.file(BackupHeaderName(c.expected)));
        EXPECT_EQ(restore.Header().theData.LIMITLEQ, 100 + c.expected);
        // Every value comes back; the copy left aside is named.
        const std::unique_ptr<TDaten> d = restore.BuildProtocol();
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->lists().GetWerteAnzahl(), 4);
        const int other = c.expected == 1 ? 2 : 1;
        EXPECT_EQ(restore.LostParts(), QStringList{QDir::toNativeSeparators(f.file(BackupHeaderName(other)))
                                                   + ": damaged and not used (the file is damaged or is not a protocol)"});
    }
}

TEST_F(BackupRestoreTest, FoldersWithoutAUsableSetSayWhyAndOfferNoRestore)
{
    {
        SCOPED_TRACE("no header");
        BackupFolder f;
        f.values(1, Minutes(3));
        restore.ReadBackupFolder(f.path());
        EXPECT_FALSE(restore.CanRestore());
        EXPECT_EQ(restore.InfoText(), "Please select a backup folder");
        EXPECT_EQ(restore.BuildProtocol(), nullptr);
    }
    {
        SCOPED_TRACE("older version");
        BackupFolder f;
        TSaveData13 d = BackupFolder::Record(3);
        d.Version = 12;
        f.header(1, d);
        f.values(1, Minutes(3));
        restore.ReadBackupFolder(f.path());
        EXPECT_FALSE(restore.CanRestore());
        EXPECT_EQ(restore.InfoText(), "Created using an older version");
    }
    {
        SCOPED_TRACE("both header images damaged");
        BackupFolder f;
        TSaveData13 d = BackupFolder::Record(3);
        d.GEWICHTUNG = -2142620096;
        f.header(1, d);
        d.GEWICHTUNG = 274;
        d.start = 1e300;
        f.header(2, d);
        f.values(1, Minutes(3));
        restore.ReadBackupFolder(f.path());
        EXPECT_FALSE(restore.CanRestore());
        EXPECT_TRUE(restore.InfoText().startsWith("No valid data found")) << restore.InfoText().toStdString();
        // Beside the tree that shows the folder, the files go by their names.
        EXPECT_TRUE(restore.InfoText().contains("\n\n" + BackupHeaderName(1)
                                                + ": damaged and not used (the file is damaged: one of its settings"));
        EXPECT_TRUE(restore.InfoText().contains("\n\n" + BackupHeaderName(2)
                                                + ": damaged and not used (the file is damaged: it holds a time"));
        EXPECT_EQ(restore.BuildProtocol(), nullptr);
    }
    {
        SCOPED_TRACE("cut header images");
        BackupFolder f;
        f.write(BackupHeaderName(1), QByteArray(200, '\x0d'), 60);
        f.write(BackupHeaderName(2), QByteArray(TSaveData13::kSize - 1, '\x0d'), 60);
        f.values(1, Minutes(3));
        restore.ReadBackupFolder(f.path());
        EXPECT_FALSE(restore.CanRestore());
        EXPECT_EQ(restore.InfoText(), "No valid data found");
        EXPECT_EQ(restore.RestoreInto(f.file("x.obm")), BackupRestore::Result::NothingToRestore);
        EXPECT_FALSE(QFile::exists(f.file("x.obm")));
    }
    {
        SCOPED_TRACE("one cut header image beside a whole one");
        BackupFolder f;
        f.header(1, BackupFolder::Record(3), 3600);
        f.write(BackupHeaderName(2), QByteArray(100, '\0'), 10);
        f.values(1, Minutes(3));
        restore.ReadBackupFolder(f.path());
        EXPECT_TRUE(restore.CanRestore());
        EXPECT_EQ(restore.HeaderFile(), f.file(BackupHeaderName(1)));
    }
}

TEST_F(BackupRestoreTest, InfoTextNamesEventLocationStartAndLastData)
{
    BackupFolder f;
    f.header(1, BackupFolder::Record(3));
    TsaveItHeader13 h;
    h.Veranstaltung = "Summer Open Air";
    h.LocationText = "Main stage";
    f.texts(h);
    f.values(2, Minutes(3), 90);
    restore.ReadBackupFolder(f.path());
    ASSERT_TRUE(restore.CanRestore());
    const TDateTime written = ToTDateTime(QFileInfo(f.file(BackupValueName(2))).lastModified());
    EXPECT_EQ(restore.InfoText(), "Summer Open Air\n\nMain stage\nMeasurement started: " + DateTimeText(kStart)
                                      + "\nLast valid data: " + DateTimeText(written));
    EXPECT_EQ(restore.RestoreDir(), f.path());
}

TEST_F(BackupRestoreTest, OnlyTheSecondValuesFileAndATrailingPartialRecord)
{
    BackupFolder f;
    f.header(2, BackupFolder::Record(4));
    const QList<TSaveIT6> values = Minutes(4);
    f.values(2, values, 60, QByteArray(TSaveIT6::kSize - 1, '\x7f'));
    restore.ReadBackupFolder(f.path());
    ASSERT_TRUE(restore.CanRestore());
    EXPECT_EQ(restore.ValuesFile(), f.file(BackupValueName(2)));
    const auto d = restore.BuildProtocol();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->lists().GetWerteAnzahl(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d->lists().GetWert(i), values[i]);
    EXPECT_DOUBLE_EQ(d->run().GetStopTime(), values.last().TimeStamp);
    EXPECT_EQ(d->lists().GetNumBlocks(), 0); // moving Leq: no blocks
    ASSERT_EQ(d->lists().GetSmsCount(), 1);
    EXPECT_EQ(d->lists().GetSms(0).meldung, "Restored " + f.file(BackupValueName(2)));
}

TEST_F(BackupRestoreTest, TheValuesComeFromTheLongerCopyEvenWhenItIsDatedEarlier)
{
    BackupFolder f;
    f.header(1, BackupFolder::Record(5));
    const QList<TSaveIT6> values = Minutes(5);
    f.values(1, values, 3600);
    f.values(2, values.mid(0, 4), 10);
    restore.ReadBackupFolder(f.path());
    EXPECT_EQ(restore.ValuesFile(), f.file(BackupValueName(1)));
    EXPECT_EQ(restore.BuildProtocol()->lists().GetWerteAnzahl(), 5);
}

TEST_F(BackupRestoreTest, MaximaTakeTheFirstRecordThatReachedThem)
{
    BackupFolder f;
    f.header(1, BackupFolder::Record(4));
    f.values(1, {Value(0, kStart + kMinute, 101, 90, 95), Value(1, kStart + 2 * kMinute, 105, 92, 96),
                    Value(2, kStart + 3 * kMinute, 105, 93, 94), Value(3, kStart + 4 * kMinute, 104, 93, 97)});
    restore.ReadBackupFolder(f.path());
    const auto d = restore.BuildProtocol();
    const TSaveData13 h = d->GetHeader().theData;
    EXPECT_DOUBLE_EQ(h.PEAKMaxVal, 105);
    EXPECT_DOUBLE_EQ(h.PEAKMaxTime, kStart + 2 * kMinute);
    EXPECT_DOUBLE_EQ(h.LEQMaxVal, 93);
    EXPECT_DOUBLE_EQ(h.LEQMaxTime, kStart + 3 * kMinute);
    EXPECT_DOUBLE_EQ(h.LEQKMaxVal, 97);
    EXPECT_DOUBLE_EQ(h.LEQKMaxTime, kStart + 4 * kMinute);
}

TEST_F(BackupRestoreTest, ClosingBlockCoversTheValuesAfterTheLastBlock)
{
    // Blocks of an hour from 18:00; the third ends at 21:00, values run to 21:07.
    BackupFolder f;
    f.header(1, BackupFolder::Record(0, 3600, 60));
    QList<TBlockDaten7> blocks;
    for (int i = 0; i < 3; ++i) {
        TBlockDaten7 b;
        b.id = i;
        b.start = kStart + i * 60 * kMinute;
        b.ende = kStart + (i + 1) * 60 * kMinute;
        b.leq = 95;
        blocks << b;
    }
    f.blocks(1, blocks.mid(0, 2), 10); // the older copy, dated later
    f.blocks(2, blocks, 600);
    const TDateTime nine = kStart + 180 * kMinute;
    QList<TSaveIT6> values;
    values << Value(0, nine - 2 * kMinute, 130, 99, 99, 50) << Value(1, nine - kMinute, 120, 98, 98, 40);
    values << Value(2, nine, 110, 91, 93, 1) << Value(3, nine + 3 * kMinute, 112, 94, 92, 2)
           << Value(4, nine + 7 * kMinute, 112, 90, 96, 3);
    f.values(1, values);
    restore.ReadBackupFolder(f.path());
    EXPECT_EQ(restore.BlockFile(), f.file(BackupBlockName(2)));
    const auto d = restore.BuildProtocol();
    ASSERT_EQ(d->lists().GetNumBlocks(), 4);
    TBlockDaten7 last;
    d->lists().GetBlock(3, last);
    EXPECT_EQ(last.id, 3);
    EXPECT_DOUBLE_EQ(last.start, nine);
    EXPECT_DOUBLE_EQ(last.ende, nine + 7 * kMinute);
    EXPECT_DOUBLE_EQ(last.dBCMax, 112);
    EXPECT_DOUBLE_EQ(last.PeakHighTime, nine + 3 * kMinute);
    EXPECT_DOUBLE_EQ(last.leq, 94);
    EXPECT_DOUBLE_EQ(last.LeqHighTime, nine + 3 * kMinute);
    EXPECT_DOUBLE_EQ(last.leqK, 96);
    EXPECT_DOUBLE_EQ(last.LeqKHighTime, nine + 7 * kMinute);
    EXPECT_EQ(last.clipCount, 6);
    EXPECT_TRUE(last.remark.isEmpty());
    TBlockDaten7 first;
    d->lists().GetBlock(0, first);
    EXPECT_EQ(first, blocks[0]);
    EXPECT_EQ(d->lists().GetSms(0).meldung, "Restored " + f.file(BackupBlockName(2)));
}

TEST_F(BackupRestoreTest, IntervalModeWithoutBlockFilesMakesOneBlockOverAllValues)
{
    BackupFolder f;
    f.header(1, BackupFolder::Record(0, 3600, 60));
    const QList<TSaveIT6> values = {Value(0, kStart + kMinute, 130, 99, 90, 1), Value(1, kStart + 2 * kMinute, 120, 98, 91, 2)};
    f.values(1, values);
    restore.ReadBackupFolder(f.path());
    const auto d = restore.BuildProtocol();
    ASSERT_EQ(d->lists().GetNumBlocks(), 1);
    TBlockDaten7 b;
    d->lists().GetBlock(0, b);
    EXPECT_EQ(b.id, 0);
    EXPECT_DOUBLE_EQ(b.start, kStart);
    EXPECT_DOUBLE_EQ(b.ende, kStart + 2 * kMinute);
    EXPECT_DOUBLE_EQ(b.dBCMax, 130);
    EXPECT_DOUBLE_EQ(b.leqK, 91);
    EXPECT_EQ(b.clipCount, 3);
}

TEST_F(BackupRestoreTest, MovingLeqRestoresNoBlocks)
{
    BackupFolder f;
    f.header(1, BackupFolder::Record(0, -1800, 60)); // a moving Leq over 30 minutes
    f.values(1, Minutes(3));
    TBlockDaten7 b;
    b.ende = kStart + kMinute;
    f.blocks(1, {b});
    restore.ReadBackupFolder(f.path());
    EXPECT_EQ(restore.BuildProtocol()->lists().GetNumBlocks(), 0);
}

TEST_F(BackupRestoreTest, TextsComeFromTheFolderReadLast)
{
    BackupFolder withTexts;
    withTexts.header(1, BackupFolder::Record(1));
    withTexts.values(1, Minutes(1));
    TsaveItHeader13 h;
    h.Veranstaltung = "Event";
    h.HINWEIS = "Hints";
    withTexts.texts(h);
    BackupFolder without;
    without.header(1, BackupFolder::Record(1));
    without.values(1, Minutes(1));

    restore.ReadBackupFolder(withTexts.path());
    EXPECT_EQ(restore.Header().HINWEIS, "Hints");
    restore.ReadBackupFolder(without.path());
    EXPECT_TRUE(restore.Header().Veranstaltung.isEmpty());
    EXPECT_TRUE(restore.Header().HINWEIS.isEmpty());
}

TEST_F(BackupRestoreTest, DamagedTextLengthsReadAsEmptyTexts)
{
    struct Case {
        const char* what;
        qint32 length;
        QByteArray rest;
    };
    const Case cases[] = {
        {"negative", -4, "ab"},
        {"too long", 100000, "abcd"},
        {"past the end", 40, "abcd"},
        {"odd", 3, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackupFolder f;
        f.header(1, BackupFolder::Record(1));
        f.values(1, Minutes(1));
        QByteArray bytes;
        LeWriter out(bytes);
        out.i32(c.length);
        f.write(BackupTextName(), bytes + c.rest, 60);
        restore.ReadBackupFolder(f.path());
        EXPECT_TRUE(restore.CanRestore());
        EXPECT_TRUE(restore.Header().Veranstaltung.isEmpty());
        ASSERT_NE(restore.BuildProtocol(), nullptr);
    }
}

TEST_F(BackupRestoreTest, RestoredProtocolLoadsBackWithEveryValue)
{
    BackupFolder f;
    f.header(1, BackupFolder::Record(0, 3600, 60));
    TsaveItHeader13 h;
    h.Veranstaltung = "Event";
    f.texts(h);
    const QList<TSaveIT6> values = Minutes(30);
    f.values(2, values);
    restore.ReadBackupFolder(f.path());
    const QString target = f.file("restored.obm");
    ASSERT_EQ(restore.RestoreInto(target), BackupRestore::Result::Restored);
    TDaten loaded;
    ASSERT_EQ(loaded.file().LoadFromFile(target, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    ASSERT_EQ(loaded.lists().GetWerteAnzahl(), 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(loaded.lists().GetWert(i), values[i]);
    EXPECT_EQ(loaded.lists().GetNumBlocks(), 1);
    EXPECT_EQ(loaded.GetHeader().Veranstaltung, "Event");
    // The backup set stays as it was.
    EXPECT_EQ(QDir(f.path()).entryList(QDir::Files).size(), 4);
}

// The measurement's event messages come back in the order they were written, from
// the copy further along (a message cut short at its end is left out), followed by
// the restore's own message.
TEST_F(BackupRestoreTest, TheMeasurementsMessagesComeBackInOrderBeforeTheRestoresOwn)
{
    BackupFolder f;
    f.header(1, BackupFolder::Record(3, 1800, 60));
    f.values(1, Minutes(3));
    const QList<TSMS> messages = {
        {kStart, "The system did not agree to stay awake"},
        {kStart + 2 * kMinute, "Exceeded LAeq 30 min"},
        {kStart + 3 * kMinute, "Fell below LAeq 30 min"},
    };
    f.messages(1, messages.mid(0, 2), 30);
    QByteArray cut;
    LeWriter out(cut);
    TDatenFile::WriteMessage(out, {kStart + 4 * kMinute, "Exceeded LCpeak"});
    // Dated earlier, but further along: the clock may have been set back.
    f.messages(2, messages, 90, cut.left(cut.size() - 5));
    restore.ReadBackupFolder(f.path());
    ASSERT_TRUE(restore.CanRestore());
    EXPECT_EQ(restore.MessagesFile(), f.file(BackupMessageName(2)));
    const std::unique_ptr<TDaten> d = restore.BuildProtocol();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->lists().GetSmsCount(), 4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d->lists().GetSms(i), messages[i]) << i;
    EXPECT_EQ(d->lists().GetSms(3).meldung, "Restored " + f.file(BackupValueName(1)));

    // A length no writer makes ends the reading there.
    BackupFolder damaged;
    damaged.header(1, BackupFolder::Record(3));
    damaged.values(1, Minutes(3));
    QByteArray huge;
    LeWriter h(huge);
    h.f64(kStart);
    h.i32(0x7fffffff);
    damaged.messages(1, messages.mid(0, 1), 60, huge + QByteArray(64, 'x'));
    restore.ReadBackupFolder(damaged.path());
    const std::unique_ptr<TDaten> d2 = restore.BuildProtocol();
    ASSERT_NE(d2, nullptr);
    // The message before the damage, the restore's own, and what was lost, named.
    ASSERT_EQ(d2->lists().GetSmsCount(), 3);
    EXPECT_EQ(d2->lists().GetSms(0), messages[0]);
    const QString named = QDir::toNativeSeparators(damaged.file(BackupMessageName(1)))
        + ": damaged from record 2 on; the rest of it was not restored (the file is damaged: one of its texts is garbled)";
    EXPECT_EQ(restore.LostParts(), QStringList{named});
    EXPECT_EQ(d2->lists().GetSms(2).meldung, named);
}

// A backup set as builds before the message backups left it (kept in tests/data:
// header images, texts, values and blocks, no message files) restores as it always
// did: every value, the blocks and the closing block, and the restore's message alone.
TEST_F(BackupRestoreTest, ASetWrittenBeforeTheMessageBackupsStillRestores)
{
    const QString folder = TestDataDir() + "/backup-old-layout";
    ASSERT_EQ(QDir(folder).entryList(QDir::Files).size(), 7);
    restore.ReadBackupFolder(folder);
    ASSERT_TRUE(restore.CanRestore()) << restore.InfoText().toStdString();
    EXPECT_TRUE(restore.MessagesFile().isEmpty());
    EXPECT_EQ(restore.Header().Veranstaltung, "Stadtfest");
    QTemporaryDir out;
    const QString target = out.filePath("restored.obm");
    ASSERT_EQ(restore.RestoreInto(target), BackupRestore::Result::Restored);
    TDaten d;
    ASSERT_EQ(d.file().LoadFromFile(target, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    ASSERT_EQ(d.lists().GetWerteAnzahl(), 3);
    const QList<TSaveIT6> values = Minutes(3, kStart + 29 * kMinute);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d.lists().GetWert(i), values[i]) << i;
    // Two quarter-hour blocks (the second from the block file further along) and the
    // closing block over the values from 18:30 on.
    ASSERT_EQ(d.lists().GetNumBlocks(), 3);
    TBlockDaten7 second, closing;
    d.lists().GetBlock(1, second);
    d.lists().GetBlock(2, closing);
    EXPECT_NEAR(second.ende, kStart + 30 * kMinute, 1e-9);
    EXPECT_EQ(closing.start, second.ende);
    EXPECT_EQ(closing.ende, values[2].TimeStamp);
    EXPECT_EQ(closing.id, 2);
    EXPECT_EQ(closing.leq, std::max(values[1].leq, values[2].leq));
    ASSERT_EQ(d.lists().GetSmsCount(), 1);
    EXPECT_EQ(d.lists().GetSms(0).meldung, "Restored " + QDir(folder).filePath(BackupBlockName(2)));
}

TEST_F(BackupRestoreTest, ASaveIntoAFolderTheUserCannotWriteFails)
{
    RunAsUnprivilegedUser("BackupRestoreTest.UnprivilegedSaveFails", 1);
}

UNPRIVILEGED_TEST_F(BackupRestoreTest, UnprivilegedSaveFails)
{
    const QString dir = UnprivilegedDir();
    BackupFolder f;
    f.header(1, BackupFolder::Record(1));
    f.values(1, Minutes(1));
    const QString locked = dir + "/locked";
    ASSERT_TRUE(QDir().mkpath(locked));
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    restore.ReadBackupFolder(f.path());
    EXPECT_EQ(restore.RestoreInto(locked + "/restored.obm"), BackupRestore::Result::SaveFailed);
    EXPECT_FALSE(QFile::exists(locked + "/restored.obm"));
}

// A kill before the first stored value (the first minute of a measurement that stores
// a value a minute) leaves the header and the events logged so far: that measurement
// is restored with its events, its end at the last of them. A header alone restores
// the measurement's start.
TEST_F(BackupRestoreTest, ASetWithoutValuesRestoresItsEventsOrItsHeader)
{
    const QList<TSMS> events = {
        {kStart + 2.0 / 86400, "Exceed LAeq 30 min"},
        {kStart + 9.0 / 86400, "Exceed LCpeak"},
    };
    for (const bool withEvents : {true, false}) {
        SCOPED_TRACE(withEvents ? "events" : "header alone");
        BackupFolder f;
        f.header(1, BackupFolder::Record(0, 1800, 60), 40);
        f.header(2, BackupFolder::Record(0, 1800, 60), 30);
        TsaveItHeader13 h;
        h.Veranstaltung = "Open Air";
        f.texts(h);
        if (withEvents)
            f.messages(1, events, 20);
        restore.ReadBackupFolder(f.path());
        ASSERT_TRUE(restore.CanRestore()) << restore.InfoText().toStdString();
        EXPECT_TRUE(restore.ValuesFile().isEmpty());
        const QString written = withEvents ? f.file(BackupMessageName(1)) : f.file(BackupHeaderName(2));
        EXPECT_TRUE(restore.InfoText().endsWith("Last valid data: " + DateTimeText(ToTDateTime(QFileInfo(written).lastModified()))))
            << restore.InfoText().toStdString();
        const QString target = f.file("restored.obm");
        ASSERT_EQ(restore.RestoreInto(target), BackupRestore::Result::Restored);
        TDaten d;
        ASSERT_EQ(d.file().LoadFromFile(target, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
        EXPECT_EQ(d.lists().GetWerteAnzahl(), 0);
        EXPECT_EQ(d.GetHeader().Veranstaltung, "Open Air");
        EXPECT_EQ(d.run().GetStartTime(), kStart);
        EXPECT_DOUBLE_EQ(d.run().GetStopTime(), withEvents ? events.last().zeitpunkt : kStart);
        const int count = withEvents ? 2 : 0;
        ASSERT_EQ(d.lists().GetSmsCount(), count + 1);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(d.lists().GetSms(i), events[i]);
        EXPECT_EQ(d.lists().GetSms(count).meldung, "Restored " + written);
        // One closing block over the time measured.
        ASSERT_EQ(d.lists().GetNumBlocks(), 1);
    }
}

// Damaged value and block records: the restore keeps every record up to the first
// damaged one (from the copy with the most sound records), names what it left out in
// the protocol and to the caller, never reports it as a full restore, and writes a
// file the protocol reader takes.
TEST_F(BackupRestoreTest, DamagedRecordsAreLeftOutFromTheFirstOnAndNamed)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::function<void(TSaveIT6&)> damage;
        const char* why;
    };
    const Case cases[] = {
        {"a time that is no date", [](TSaveIT6& w) { w.TimeStamp = 1e300; }, "the file is damaged: it holds a time that can be no calendar date"},
        {"a time that is no number", [nan](TSaveIT6& w) { w.TimeStamp = nan; }, "the file is damaged: it holds a time that can be no calendar date"},
        {"a level of 1e9 dB", [](TSaveIT6& w) { w.leq = 1e9; }, "the file is damaged: it holds a level no measurement can give"},
        {"a negative number", [](TSaveIT6& w) { w.id = -7; }, "the file is damaged or is not a protocol"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackupFolder f;
        f.header(1, BackupFolder::Record(10, 1800, 60));
        QList<TSaveIT6> values = Minutes(10);
        c.damage(values[6]);
        f.values(1, values, 30);
        f.values(2, values.mid(0, 5), 40); // sound, but shorter
        restore.ReadBackupFolder(f.path());
        ASSERT_TRUE(restore.CanRestore());
        const QString named = QDir::toNativeSeparators(f.file(BackupValueName(1)))
            + ": damaged from record 7 on; the rest of it was not restored (" + QString::fromLatin1(c.why) + ")";
        EXPECT_TRUE(restore.InfoText().endsWith("\n\n" + BackupValueName(1) + named.mid(named.indexOf(": "))))
            << restore.InfoText().toStdString();
        const QString target = f.file("restored.obm");
        ASSERT_EQ(restore.RestoreInto(target), BackupRestore::Result::RestoredInPart);
        EXPECT_EQ(restore.LostParts(), QStringList{named});
        TDaten d;
        ASSERT_EQ(d.file().LoadFromFile(target, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
        ASSERT_EQ(d.lists().GetWerteAnzahl(), 6);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(d.lists().GetWert(i), values[i]);
        EXPECT_DOUBLE_EQ(d.run().GetStopTime(), values[5].TimeStamp);
        ASSERT_EQ(d.lists().GetSmsCount(), 2);
        EXPECT_EQ(d.lists().GetSms(1).meldung, named);
    }

    // A block whose remark is garbled, behind a sound one.
    BackupFolder f;
    f.header(1, BackupFolder::Record(3, 60, 60));
    const QList<TSaveIT6> values = Minutes(3);
    f.values(1, values);
    TBlockDaten7 b;
    b.start = kStart;
    b.ende = kStart + kMinute;
    QByteArray bytes;
    LeWriter out(bytes);
    b.encode(out);
    b.encode(out);
    bytes[TBlockDaten7::kSize + TBlockDaten7::kRemarkOffset] = char(101);
    f.write(BackupBlockName(1), bytes, 30);
    restore.ReadBackupFolder(f.path());
    ASSERT_EQ(restore.RestoreInto(f.file("blocks.obm")), BackupRestore::Result::RestoredInPart);
    EXPECT_EQ(restore.LostParts(), QStringList{QDir::toNativeSeparators(f.file(BackupBlockName(1)))
                                               + ": damaged from record 2 on; the rest of it was not restored (the file is damaged: one of its texts is garbled)"});
    TDaten d;
    ASSERT_EQ(d.file().LoadFromFile(f.file("blocks.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(d.lists().GetNumBlocks(), 2); // the sound block and the closing one
}

// A header image that is damaged is not used while the other is sound; the restore
// says so.
TEST_F(BackupRestoreTest, ADamagedHeaderImageGivesWayToTheOther)
{
    BackupFolder f;
    TSaveData13 sound = BackupFolder::Record(3);
    TSaveData13 damaged = BackupFolder::Record(4);
    damaged.ProtokollStatus = 0x4000;
    f.header(1, sound, 60);
    f.header(2, damaged, 10);
    f.values(1, Minutes(3));
    restore.ReadBackupFolder(f.path());
    ASSERT_TRUE(restore.CanRestore());
    EXPECT_EQ(restore.HeaderFile(), f.file(BackupHeaderName(1)));
    ASSERT_EQ(restore.RestoreInto(f.file("r.obm")), BackupRestore::Result::RestoredInPart);
    EXPECT_EQ(restore.LostParts(), QStringList{QDir::toNativeSeparators(f.file(BackupHeaderName(2)))
                                               + ": damaged and not used (the file is damaged: one of its settings holds a value no release of Orbalen writes)"});
}

// A message file that holds an earlier measurement's lines before this one's (a start
// that could not remove it, an owner file that was never written): without the owner
// file's word, the measurement keeps every line of its own span and the restore
// names how many it left out.
TEST_F(BackupRestoreTest, WithoutTheOwnerFileTheSpanKeepsEveryOwnLine)
{
    BackupFolder f;
    f.header(1, BackupFolder::Record(3));
    f.values(1, Minutes(3));
    const QList<TSMS> lines = {{kStart - 3.0, "Exceed LAeq 30 min"}, {kStart - 2.9, "Fall below LAeq 30 min"},
        {kStart + kMinute, "Exceed LCpeak"}, {kStart + 2 * kMinute, "Fall below LCpeak"},
        {kStart + 3 * kMinute, "Exceed LAeq 30 min"}};
    f.messages(1, lines, 30);
    restore.ReadBackupFolder(f.path());
    ASSERT_TRUE(restore.CanRestore());
    const auto d = restore.BuildProtocol();
    ASSERT_NE(d, nullptr);
    const QString named = QDir::toNativeSeparators(f.file(BackupMessageName(1)))
        + ": 2 event messages from before the start of this measurement are another's and were not restored";
    EXPECT_EQ(restore.LostParts(), QStringList{named});
    ASSERT_EQ(d->lists().GetSmsCount(), 5);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(d->lists().GetSms(i), lines[i + 2]) << i;
    EXPECT_TRUE(d->lists().GetSms(3).meldung.startsWith("Restored "));
    EXPECT_EQ(d->lists().GetSms(4).meldung, named);
}

// Builds before the message backups left the message files of an earlier measurement
// in the folder: a restore of the set they wrote takes none of those messages, and says so.
TEST_F(BackupRestoreTest, MessagesOfAnEarlierMeasurementAreNotMerged)
{
    BackupFolder f;
    f.header(1, BackupFolder::Record(3));
    f.values(1, Minutes(3));
    f.messages(1, {{kStart - 3.0, "Exceed LAeq 30 min"}, {kStart - 2.9, "Fall below LAeq 30 min"}}, 3 * 86400);
    restore.ReadBackupFolder(f.path());
    ASSERT_TRUE(restore.CanRestore());
    EXPECT_TRUE(restore.MessagesFile().isEmpty());
    const auto d = restore.BuildProtocol();
    ASSERT_NE(d, nullptr);
    const QString named = QDir::toNativeSeparators(f.file(BackupMessageName(1)))
        + ": holds the event messages of another measurement, which were not restored";
    EXPECT_EQ(restore.LostParts(), QStringList{named});
    ASSERT_EQ(d->lists().GetSmsCount(), 2);
    EXPECT_TRUE(d->lists().GetSms(0).meldung.startsWith("Restored "));
    EXPECT_EQ(d->lists().GetSms(1).meldung, named);
}

// A report of the measurement already saved (its stop saved it, its end window was
// still open at the crash) is never replaced by a restore: one holding no more than
// it leaves it as it is, one holding more goes to a free name beside it. The offer
// says it was saved and proposes a name beside it; another measurement's report of
// the chosen name is replaced as the operator chose.
TEST_F(BackupRestoreTest, ASavedReportOfTheMeasurementIsNeverReplaced)
{
    struct Case {
        const char* what;
        int savedValues;      // values of the report on disk; -1 enciphered
        bool sameMeasurement; // its start is the backups'
        BackupRestore::Result result;
        bool besideIt; // the restore went to a free name beside it
    };
    const Case cases[] = {
        {"saved with every value", 6, true, BackupRestore::Result::AlreadySaved, false},
        {"saved with more values", 7, true, BackupRestore::Result::AlreadySaved, false},
        {"saved with fewer values", 4, true, BackupRestore::Result::Restored, true},
        {"enciphered, not to be read", -1, true, BackupRestore::Result::Restored, true},
        {"another measurement's report", 3, false, BackupRestore::Result::Restored, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackupFolder f;
        const QString report = f.file("Festival.obm");
        f.header(1, BackupFolder::Record(6));
        const QList<TSaveIT6> values = Minutes(6);
        f.values(1, values);
        TsaveItHeader13 h;
        h.myOwnName = report;
        f.texts(h);
        {
            TsaveItHeader13 whole = h;
            whole.theData = BackupFolder::Record();
            TDaten saved(whole);
            saved.run().SetStartTime(c.sameMeasurement ? kStart : kStart - 1.0);
            for (int i = 0; i < std::max(c.savedValues, 1); ++i)
                saved.lists().AddWert(i < values.size() ? values[i] : Minutes(1, kStart + 10 * kMinute)[0]);
            ASSERT_TRUE(saved.file().SaveToFile(report, c.savedValues < 0 ? QStringLiteral("secret") : QString()));
        }
        const QByteArray before = ReadFileBytes(report);
        restore.ReadBackupFolder(f.path());
        ASSERT_TRUE(restore.CanRestore());
        EXPECT_EQ(restore.InfoText().contains("The report of this measurement was saved as\r\n" + QDir::toNativeSeparators(report)),
                  c.sameMeasurement && c.savedValues >= 0)
            << restore.InfoText().toStdString();
        EXPECT_EQ(restore.ProposedName(), f.file("Festival (Restored).obm"));

        EXPECT_EQ(restore.RestoreInto(report), c.result);
        const QString beside = f.file("Festival (Restored).obm");
        if (c.sameMeasurement || c.savedValues < 0) {
            EXPECT_EQ(ReadFileBytes(report), before);
            EXPECT_EQ(restore.RestoredFile(), c.besideIt ? beside : report);
            EXPECT_EQ(QFileInfo::exists(beside), c.besideIt);
        } else {
            EXPECT_NE(ReadFileBytes(report), before);
            EXPECT_EQ(restore.RestoredFile(), report);
        }
        TDaten d;
        ASSERT_EQ(d.file().LoadFromFile(restore.RestoredFile(), TDatenFile::kLoadHeaderQuiet), TDatenFile::kLoadOk);
        // A second report beside the first gets the next free name.
        if (c.besideIt) {
            ASSERT_EQ(restore.RestoreInto(report), c.result);
            EXPECT_EQ(restore.RestoredFile(), f.file("Festival (Restored 2).obm"));
        }
    }
}

// Both value copies damaged part of the way: bytes written over the last 16 bytes of
// the sixth value and everything behind it. The restore keeps the five sound values,
// and what the protocol says agrees with what it holds: the sixth is not restored as
// a number, the maxima are those of what was restored, the end is not before an event
// the measurement logged, and the LEQ of the whole measurement, which the header image
// kept with ten values, comes with the span of the values it includes that are missing.
TEST_F(BackupRestoreTest, APartialRestoresFiguresAgreeWithWhatItHolds)
{
    BackupFolder f;
    TSaveData13 h = BackupFolder::Record(10, 1800, 0);
    h.LEQFull = 108.0;
    h.LEQ120 = 106.0;
    f.header(1, h);
    QList<TSaveIT6> values;
    for (int i = 0; i < 10; ++i)
        values << Value(i + 1, kStart + (i + 1) * kMinute, 96.0 + i, 90.0 + i % 3, 92.0 + i % 4);
    for (int n : {1, 2}) {
        QByteArray bytes;
        LeWriter out(bytes);
        for (const TSaveIT6& w : values)
            w.encode(out);
        const qsizetype from = 6 * TSaveIT6::kSize - 16;
        bytes.replace(from, bytes.size() - from, QByteArray(bytes.size() - from, '\x80'));
        f.write(BackupValueName(n), bytes, 60 - n);
    }
    const QList<TSMS> events = {
        {kStart + 2.5 * kMinute, "Exceed LAeq 30 min"},
        {kStart + 9.5 * kMinute, "141 dB exceeded: LCpeak"},
    };
    f.messages(1, events);

    restore.ReadBackupFolder(f.path());
    ASSERT_TRUE(restore.CanRestore());
    const QString target = f.file("partial.obm");
    ASSERT_EQ(restore.RestoreInto(target), BackupRestore::Result::RestoredInPart);
    TDaten d;
    ASSERT_EQ(d.file().LoadFromFile(target, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    ASSERT_EQ(d.lists().GetWerteAnzahl(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(d.lists().GetWert(i), values[i]) << i;
    const QString damaged = QDir::toNativeSeparators(f.file(BackupValueName(2)))
        + ": damaged from record 6 on; the rest of it was not restored (the file is damaged: it holds a level no measurement can give)";
    const QString missing = "5 of the 10 stored values the last backup held could not be restored: the values after "
        + DateTimeText(values[4].TimeStamp)
        + " are missing. The LEQ of the whole measurement and the LEQ over 120 minutes are the last backup's and include them.";
    EXPECT_EQ(restore.LostParts(), QStringList({damaged, missing}));
    // Maxima of what it holds, an end not before its last event.
    EXPECT_EQ(d.run().GetMaxData().maxPeakVal, values[4].Peak);
    EXPECT_EQ(d.run().GetMaxData().maxPeakTime, values[4].TimeStamp);
    EXPECT_DOUBLE_EQ(d.run().GetStopTime(), events[1].zeitpunkt);
    EXPECT_EQ(d.run().GetLeqFull(), 108.0);
    EXPECT_EQ(d.run().GetLEQ120(), 106.0);
    // The report says so.
    const QStringList report = MemoProtokoll(&d).lines;
    EXPECT_TRUE(report.join('\n').contains(missing)) << report.join('\n').toStdString();
    EXPECT_TRUE(report.join('\n').contains("141 dB exceeded: LCpeak"));

    // Values further along than the header image: the figures say when they stood.
    BackupFolder ahead;
    TSaveData13 three = BackupFolder::Record(3);
    three.LEQFull = 101.0;
    ahead.header(1, three);
    ahead.values(1, values.mid(0, 4));
    restore.ReadBackupFolder(ahead.path());
    const std::unique_ptr<TDaten> d2 = restore.BuildProtocol();
    ASSERT_NE(d2, nullptr);
    EXPECT_EQ(restore.LostParts(), QStringList());
    EXPECT_EQ(d2->lists().GetSms(0).meldung, "Restored " + ahead.file(BackupValueName(1))
        + " (the LEQ of the whole measurement and the LEQ over 120 minutes as backed up at "
        + DateTimeText(values[2].TimeStamp) + ")");
}

// A measurement's own event messages are known by its id, which its header images and
// the owner file of its message backups carry, never by their times: a clock set back
// before the first event leaves them the measurement's. Without the owner file's word
// (a set of older builds without an id, an owner file missing, damaged or naming
// another measurement, header copies that disagree) the measurement's span judges
// them: none from its start on is ever dropped.
TEST_F(BackupRestoreTest, EventLinesBelongToTheMeasurementByItsIdNotByTheClock)
{
    const QByteArray ours = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QByteArray another = QByteArray::fromHex("ffeeddccbbaa99887766554433221100");
    const TDateTime twoHoursBefore = kStart - 2.0 / 24;
    const QByteArray none;
    struct Case {
        const char* what;
        QByteArray headerId;  // empty: none (zeros)
        QByteArray ownerFile; // empty: none
        TDateTime stamped;
        bool restored;
        QByteArray newerHeaderId = {}; // a second header copy, further along
    };
    const Case cases[] = {
        {"stamped before the start, written after the header", ours, ours, twoHoursBefore, true},
        {"stamped after the start", ours, ours, kStart + kMinute, true},
        {"another measurement's owner file, after the start", ours, another, kStart + kMinute, true},
        {"another measurement's owner file, before the start", ours, another, twoHoursBefore, false},
        {"an owner file of zeros", ours, QByteArray(16, '\0'), kStart + kMinute, true},
        {"an owner file of random bytes", ours, QByteArray::fromHex("5be1c0a09e77d3014f26b8aa0c3d9e11"), kStart + kMinute, true},
        {"an owner file cut to 8 bytes", ours, ours.left(8), kStart + kMinute, true},
        {"an owner file longer than an id", ours, ours + ours, kStart + kMinute, true},
        {"the newer header copy names another", ours, ours, kStart + kMinute, true, another},
        {"the newer header copy names another, before the start", ours, ours, twoHoursBefore, false, another},
        {"no owner file: by the clock", ours, none, twoHoursBefore, false},
        {"no id: by the clock, before", none, ours, twoHoursBefore, false},
        {"no id: by the clock, after", none, none, kStart + kMinute, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackupFolder f;
        const auto headerWith = [](const QByteArray& id, qint32 values) {
            QByteArray image;
            LeWriter out(image);
            BackupFolder::Record(values).encode(out);
            out.bytes(id.isEmpty() ? QByteArray(16, '\0') : id);
            out.zeros(TDatenBackupSet::kBackupHeaderSize - image.size());
            return image;
        };
        f.write(BackupHeaderName(1), headerWith(c.headerId, 3), 60);
        if (!c.newerHeaderId.isEmpty())
            f.write(BackupHeaderName(2), headerWith(c.newerHeaderId, 4), 50);
        if (!c.ownerFile.isEmpty())
            f.write(BackupOwnerName(), c.ownerFile, 120);
        f.values(1, Minutes(3));
        const QList<TSMS> events = {{c.stamped, "Exceed LAeq 30 min"}, {c.stamped + kMinute, "Fall below LAeq 30 min"}};
        f.messages(1, events, 30);
        restore.ReadBackupFolder(f.path());
        ASSERT_TRUE(restore.CanRestore());
        const std::unique_ptr<TDaten> d = restore.BuildProtocol();
        ASSERT_NE(d, nullptr);
        if (c.restored) {
            EXPECT_EQ(restore.LostParts(), QStringList());
            ASSERT_EQ(d->lists().GetSmsCount(), 3);
            EXPECT_EQ(d->lists().GetSms(0), events[0]);
            EXPECT_EQ(d->lists().GetSms(1), events[1]);
        } else {
            EXPECT_EQ(restore.LostParts(), QStringList{QDir::toNativeSeparators(f.file(BackupMessageName(1)))
                                                       + ": holds the event messages of another measurement, which were not restored"});
            EXPECT_EQ(d->lists().GetSmsCount(), 2);
        }
    }

    // As the measurement writes them: its clock set back two hours after the start.
    QTemporaryDir folder;
    TDaten m;
    m.run().SetStartTime(kStart);
    ASSERT_TRUE(m.backup().StartMessung(folder.path()));
    m.lists().AddSmsAt("Exceed LAeq 30 min", twoHoursBefore);
    m.lists().AddWert(Value(1, twoHoursBefore + kMinute, 100, 95, 96));
    ASSERT_TRUE(m.backup().SecSave(true));
    restore.ReadBackupFolder(folder.path());
    const std::unique_ptr<TDaten> d = restore.BuildProtocol();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(restore.LostParts(), QStringList());
    ASSERT_EQ(d->lists().GetSmsCount(), 2);
    EXPECT_EQ(d->lists().GetSms(0).meldung, "Exceed LAeq 30 min");
    EXPECT_EQ(d->lists().GetSms(0).zeitpunkt, twoHoursBefore);
}
