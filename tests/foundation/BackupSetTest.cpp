/*
 * Tests for the backup set kept beside a running measurement. StartMessung empties the TDaten
 * lists and writes two header images, a text file and an owner file holding a per-measurement id.
 * Later SecSave steps bring alternating value, block and message files, and a header image, up to
 * date with the lists; EndMessung saves the protocol. The fixture gives every test its own
 * temporary folder and a TDaten with start time, texts and a save name, and helpers turn an index
 * into a fixed record and decode files back, so what was added can be compared with what was
 * written. The permission tests run in a child process as an unprivileged user.
 */
#include "foundation/BackupFiles.h"
#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "support/BackupRecords.h"
#include "support/UnprivilegedRun.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// 2026-07-04 19:00 (a literal: other translation units' statics may not be ready yet).
constexpr TDateTime kT0 = 46207.0 + 19.0 / 24.0;

// Plants bytes behind the writer's back, standing in for a torn record. An ASSERT failure here
// returns only from this helper, so the calling test goes on.
void appendTo(const QString& fn, const QByteArray& data)
{
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
    ASSERT_EQ(f.write(data), data.size());
}

// Every field is a function of i, so a record read back can be compared with value(i). Time stamps
// are one minute apart (1440 minutes a day): i = 0 gives kT0 + 1/1440. clipCount cycles 0, 1, 2.
TSaveIT6 value(int i)
{
    TSaveIT6 w;
    w.id = i;
    w.TimeStamp = kT0 + (i + 1) / 1440.0;
    w.clipCount = i % 3;
    w.Peak = 120.0 + i * 0.5;
    w.LeqK = 95.0 + i * 0.25;
    w.leq = 90.0 + i * 0.125;
    return w;
}

// Block i starts i half-hours after kT0 (1/48 of a day) and ends half an hour later, with next
// equal to the end. For i = 3 the remark reads "Delta: 3%".
TBlockDaten7 block(int i)
{
    TBlockDaten7 k;
    k.id = i;
    k.start = kT0 + i / 48.0;
    k.ende = k.start + 1 / 48.0;
    k.next = k.ende;
    k.leq = 97.0 + i;
    k.dBCMax = 131.0 + i;
    k.remark = QStringLiteral("Delta: %1%").arg(i);
    return k;
}

// The record count is the byte size divided by the record size, rounded down, so a trailing
// partial record is never read. With the 44-byte value records used below, a 132-byte file gives
// 3. A failed read records a non-fatal failure and returns what was read.
QList<TSaveIT6> valuesIn(const QByteArray& b)
{
    QList<TSaveIT6> out;
    LeReader in(b);
    EXPECT_TRUE(TDatenFile::ReadValues(in, static_cast<qint32>(b.size() / TSaveIT6::kSize), out));
    return out;
}

// Same as valuesIn for block records, which are 192 bytes each in the tests below.
QList<TBlockDaten7> blocksIn(const QByteArray& b)
{
    QList<TBlockDaten7> out;
    LeReader in(b);
    EXPECT_TRUE(TDatenFile::ReadBlocks(in, static_cast<qint32>(b.size() / TBlockDaten7::kSize), out));
    return out;
}

// Decodes the header fields from the start of an image. The id and padding from offset 368 on are
// checked on the raw bytes instead.
TSaveData13 headerIn(const QByteArray& b)
{
    TSaveData13 d;
    LeReader in(b);
    d.decode(in);
    return d;
}

class BackupSet : public ::testing::Test {
protected:
    // The save name points into the temporary folder, so the protocol that EndMessung saves lands
    // there and is removed with it.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        d.run().SetStartTime(kT0);
        d.measures().SetLEQDauer(1800);
        d.eventTexts().SetORT(QStringLiteral("Köln"));
        d.eventTexts().SetVeranstaltung(QStringLiteral("Open air"));
        d.techTexts().SetSaveName(path("protocol.obm"));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    QByteArray file(const QString& name) const { return ReadFileBytes(path(name)); }
    // AddWert returns the new value's index. Asserting that it equals i checks that callers
    // continue from the current count, starting at 0 after StartMessung.
    void addValues(int from, int to)
    {
        for (int i = from; i < to; ++i)
            ASSERT_EQ(d.lists().AddWert(value(i)), i);
    }
    void addBlocks(int from, int to)
    {
        for (int i = from; i < to; ++i)
            ASSERT_EQ(d.lists().AddBlock(block(i)), i);
    }

    // Declared before d, so it is constructed first and destroyed after d, whose save name points
    // into it.
    QTemporaryDir dir;
    TDaten d;
};

} // namespace

TEST_F(BackupSet, StartWritesHeaderImagesAndTexts)
{
    // These records are added before the start only to show that the start drops them.
    d.lists().AddWert(value(0));
    d.lists().AddBlock(block(0));
    d.lists().AddSmsAt(QStringLiteral("earlier"), kT0);
    ASSERT_TRUE(d.backup().StartMessung(dir.path()));
    EXPECT_EQ(d.lists().GetWerteAnzahl(), 0);
    EXPECT_EQ(d.lists().GetNumBlocks(), 0);
    EXPECT_EQ(d.lists().GetSmsCount(), 0);
    for (int n : {1, 2}) {
        const QByteArray image = file(BackupHeaderName(n));
        // The image is 484 bytes: the header fields, then the 16-byte id at offset 368, then 100
        // zero bytes to the end.
        ASSERT_EQ(image.size(), 484);
        const TSaveData13 h = headerIn(image);
        EXPECT_EQ(h, d.GetHeader().theData);
        EXPECT_EQ(h.NumWerte, 0);
        EXPECT_EQ(h.NumBlock, 0);
        EXPECT_EQ(h.NumSMS, 0);
        // The measurement's id leads the slots, as its message backups' owner file has it.
        EXPECT_EQ(image.mid(368, 16), file(BackupOwnerName()));
        EXPECT_NE(image.mid(368, 16), QByteArray(16, '\0'));
        EXPECT_EQ(image.mid(384), QByteArray(100, '\0'));
    }
    EXPECT_EQ(d.backup().MeasurementId(), file(BackupOwnerName()));
    // Every measurement has its own.
    const QByteArray first = file(BackupOwnerName());
    // A second start in another folder draws a new id, which leads that folder's first header
    // image.
    QTemporaryDir other;
    ASSERT_TRUE(d.backup().StartMessung(other.path()));
    EXPECT_NE(ReadFileBytes(QDir(other.path()).filePath(BackupOwnerName())), first);
    EXPECT_EQ(ReadFileBytes(QDir(other.path()).filePath(BackupHeaderName(1))).mid(368, 16), d.backup().MeasurementId());
    // The first folder now holds a set whose id is no longer the current one, so a start there is
    // refused like any other measurement's set.
    ASSERT_TRUE(d.backup().StartMessung(dir.path()) == false);
    // The text file must hold exactly what the protocol writer makes of the header strings.
    QByteArray texts;
    LeWriter out(texts);
    TDatenFile::WriteHeaderStrings(out, d.GetHeader());
    EXPECT_EQ(file(BackupTextName()), texts);
    EXPECT_FALSE(QFileInfo::exists(path(BackupValueName(1))));
    // Nothing new and a clean header: the step writes nothing.
    EXPECT_FALSE(d.backup().SecSave(true));
    EXPECT_FALSE(QFileInfo::exists(path(BackupValueName(1))));
}

TEST_F(BackupSet, ValueFilesTakeTurns)
{
    ASSERT_TRUE(d.backup().StartMessung(dir.path()));
    // Step 1 goes to file 1: 3 records × 44 = 132 bytes. File 2 is not created until its turn.
    addValues(0, 3);
    EXPECT_TRUE(d.backup().SecSave(true));
    EXPECT_EQ(file(BackupValueName(1)).size(), 132);
    EXPECT_FALSE(QFileInfo::exists(path(BackupValueName(2))));

    // Step 2 goes to file 2, which gets all 4 records (176 bytes); file 1 keeps its 3.
    addValues(3, 4);
    EXPECT_TRUE(d.backup().SecSave(true));
    EXPECT_EQ(file(BackupValueName(2)).size(), 176);
    EXPECT_EQ(file(BackupValueName(1)).size(), 132);

    // Step 3 is file 1's turn. It appends the one record it lacks, so both files become equal.
    EXPECT_TRUE(d.backup().SecSave(true));
    const QByteArray one = file(BackupValueName(1));
    EXPECT_EQ(one, file(BackupValueName(2)));
    const QList<TSaveIT6> back = valuesIn(one);
    ASSERT_EQ(back.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(back[i], value(i)) << i;

    // Both files hold everything and the header was written: nothing is due.
    EXPECT_FALSE(d.backup().SecSave(true));
    EXPECT_EQ(file(BackupValueName(1)).size(), 176);
    EXPECT_EQ(file(BackupValueName(2)).size(), 176);
}

// Each event message reaches the backup with the next step, whether or not the step
// takes values: the message files take turns, each one appended to, never rewritten,
// unless it is not what the writer last made of it.
TEST_F(BackupSet, EventMessagesAreBackedUpAsTheyAreWritten)
{
    ASSERT_TRUE(d.backup().StartMessung(dir.path()));
    const TSMS start{kT0, QStringLiteral("System did not agree to stay awake")};
    d.lists().AddSmsAt(start.meldung, start.zeitpunkt);
    EXPECT_TRUE(d.backup().SecSave(false));
    EXPECT_EQ(MessagesIn(file(BackupMessageName(1))), QList<TSMS>({start}));
    EXPECT_FALSE(QFileInfo::exists(path(BackupMessageName(2))));
    // Nothing new was added, yet the step still writes, because file 2 lacks the message that file
    // 1 has.
    EXPECT_TRUE(d.backup().SecSave(false)); // the other file catches up
    EXPECT_EQ(file(BackupMessageName(2)), file(BackupMessageName(1)));
    EXPECT_FALSE(d.backup().SecSave(false)); // both whole: nothing to write

    const QByteArray before = file(BackupMessageName(1));
    const TSMS exceeded{kT0 + 1.0 / 1440.0, QStringLiteral("Exceeded LAeq 30 min — recording")};
    d.lists().AddSmsAt(exceeded.meldung, exceeded.zeitpunkt);
    addValues(0, 1);
    EXPECT_TRUE(d.backup().SecSave(true));
    const QByteArray after = file(BackupMessageName(1));
    // File 1 is appended to: its earlier bytes stay untouched as the prefix.
    EXPECT_EQ(after.left(before.size()), before);
    EXPECT_EQ(MessagesIn(after), QList<TSMS>({start, exceeded}));
    // In the protocol's own form: the protocol's message section is the same bytes.
    QByteArray section;
    LeWriter out(section);
    TDatenFile::WriteMessage(out, start);
    TDatenFile::WriteMessage(out, exceeded);
    EXPECT_EQ(after, section);

    // A file cut short behind the writer's back is written anew from the first message.
    {
        QFile cut(path(BackupMessageName(2)));
        ASSERT_TRUE(cut.resize(cut.size() - 3));
    }
    EXPECT_TRUE(d.backup().SecSave(false));
    EXPECT_EQ(file(BackupMessageName(2)), section);
}

TEST_F(BackupSet, HeaderImagesTakeTurnsOnlyWhenTheHeaderChanged)
{
    ASSERT_TRUE(d.backup().StartMessung(dir.path()));
    // Image 2 is captured right after the start, to show that the next header write goes only to
    // image 1.
    const QByteArray before = file(BackupHeaderName(2));
    const TDateTime stop = kT0 + 0.125;
    d.run().SetStopTime(stop);
    EXPECT_TRUE(d.backup().SecSave(false));
    EXPECT_EQ(headerIn(file(BackupHeaderName(1))).STOP, stop);
    EXPECT_EQ(file(BackupHeaderName(2)), before);
    // The header is clean again and both images are as written, so the step writes nothing and
    // returns false.
    EXPECT_FALSE(d.backup().SecSave(false));
    EXPECT_EQ(file(BackupHeaderName(2)), before);

    // A value makes the header dirty; a step without values still writes the header.
    addValues(0, 2);
    // With false as the argument, the step writes the header (now to image 2, its turn) but no
    // values, as the missing value file shows.
    EXPECT_TRUE(d.backup().SecSave(false));
    EXPECT_EQ(headerIn(file(BackupHeaderName(2))).NumWerte, 2);
    EXPECT_FALSE(QFileInfo::exists(path(BackupValueName(1))));
}

TEST_F(BackupSet, BlockFilesAppendWhatTheyLack)
{
    ASSERT_TRUE(d.backup().StartMessung(dir.path()));
    addBlocks(0, 2);
    // Block file 1 gets 2 records (384 bytes); the next step makes block file 2 with all 3.
    d.backup().SecSave(true);
    EXPECT_EQ(file(BackupBlockName(1)).size(), 2 * 192);
    addBlocks(2, 3);
    d.backup().SecSave(true);
    EXPECT_EQ(file(BackupBlockName(2)).size(), 3 * 192);

    const QByteArray firstTwo = file(BackupBlockName(1));
    addBlocks(3, 5);
    // File 1's turn again. It appends records 2 to 4 after its two, and those first 384 bytes stay
    // as they were.
    d.backup().SecSave(true);
    const QByteArray now = file(BackupBlockName(1));
    ASSERT_EQ(now.size(), 5 * 192);
    EXPECT_EQ(now.left(2 * 192), firstTwo);
    const QList<TBlockDaten7> back = blocksIn(now);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(back[i], block(i)) << i;
}

// A step that failed halfway may leave part of a record behind; the next write to
// that file starts at the record boundary its counter names, so nothing shifts.
TEST_F(BackupSet, TornOrLostRecordsNeverMisalignTheFile)
{
    ASSERT_TRUE(d.backup().StartMessung(dir.path()));
    addValues(0, 3);
    ASSERT_TRUE(d.backup().SecSave(true)); // file 1: 3 records
    addValues(3, 4);
    ASSERT_TRUE(d.backup().SecSave(true)); // file 2: 4 records
    // 20 junk bytes, less than one 44-byte record, follow file 1's 3 records.
    appendTo(path(BackupValueName(1)), QByteArray(20, '\x7f'));
    addBlocks(0, 1);
    addValues(4, 6);
    // File 1 is continued at 3 × 44 = 132 bytes, over the junk, so it ends at exactly 6 × 44 = 264
    // bytes.
    ASSERT_TRUE(d.backup().SecSave(true)); // file 1 again
    QList<TSaveIT6> back = valuesIn(file(BackupValueName(1)));
    ASSERT_EQ(file(BackupValueName(1)).size(), 6 * 44);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(back[i], value(i)) << i;
    appendTo(path(BackupBlockName(1)), QByteArray(50, '\x7f'));

    // A file removed behind the writer's back is written anew from the first record.
    ASSERT_TRUE(QFile::remove(path(BackupValueName(2))));
    ASSERT_TRUE(d.backup().SecSave(true));
    back = valuesIn(file(BackupValueName(2)));
    ASSERT_EQ(back.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(back[i], value(i)) << i;

    addBlocks(1, 2);
    addBlocks(2, 3);
    d.backup().SecSave(true); // block file 2 created
    addBlocks(3, 4);
    // Block file 1 is continued at 192 bytes, over the junk, and ends at 4 × 192 = 768 bytes.
    d.backup().SecSave(true); // block file 1 continued after its one whole record
    const QList<TBlockDaten7> blocks = blocksIn(file(BackupBlockName(1)));
    ASSERT_EQ(file(BackupBlockName(1)).size(), 4 * 192);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(blocks[i], block(i)) << i;
}

TEST_F(BackupSet, AMissingHeaderImageLeavesTheOtherToTakeTheHeader)
{
    ASSERT_TRUE(d.backup().StartMessung(dir.path()));
    ASSERT_TRUE(QFile::remove(path(BackupHeaderName(1))));
    addValues(0, 2);
    // The step returns false because header image 1 is missing, yet the values still reach value
    // file 1 (2 × 44 = 88 bytes); the image is not recreated.
    EXPECT_FALSE(d.backup().SecSave(true)); // values written, header image 1 missing
    EXPECT_EQ(file(BackupValueName(1)).size(), 88);
    EXPECT_FALSE(QFileInfo::exists(path(BackupHeaderName(1))));
    // The next turn writes header image 2, which then counts both values, and the step succeeds.
    EXPECT_TRUE(d.backup().SecSave(false));
    EXPECT_EQ(headerIn(file(BackupHeaderName(2))).NumWerte, 2);
}

// A set lying in the folder, in any spelling, is another measurement's: the start
// neither removes nor replaces a byte of it, and its backup writes nothing there.
TEST_F(BackupSet, StartLeavesAnotherSetAsItIsAndWritesNone)
{
    // The names mix cases to show that matching ignores case. Each pass starts from an emptied
    // folder.
    for (const QString name : {"werteBackup1.obb", "WERTEBACKUP2.OBB", "blockbackup1.obb", "BlockBackup2.obb",
                               "datenbackup1.obb", "sbu1.OBB", "SMSBACKUP1.obb", "SmsBackup2.obb", "smsowner.obb"}) {
        SCOPED_TRACE(name.toStdString());
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        WriteFileOrFail(path(name), QByteArray(500, 'x'));
        // An unrelated file, which must survive as well.
        WriteFileOrFail(path("other.obb"), QByteArray(7, 'o'));
        EXPECT_FALSE(d.backup().StartMessung(dir.path()));
        // Unlike a blocked start file (next test), a foreign set leaves no set at all, so later
        // steps have nowhere to write.
        EXPECT_FALSE(d.backup().HasSet());
        EXPECT_TRUE(d.backup().BackupError().contains("another measurement")) << d.backup().BackupError().toStdString();
        addValues(0, 1);
        EXPECT_FALSE(d.backup().SecSave(true));
        // The folder must hold exactly the two planted files: nothing is added, removed or
        // renamed.
        QStringList left = QDir(dir.path()).entryList(QDir::Files);
        left.sort();
        QStringList planted{name, "other.obb"};
        planted.sort();
        EXPECT_EQ(left, planted);
        EXPECT_EQ(file(name), QByteArray(500, 'x'));
    }
}

// A start file the folder does not take (a folder stands in its place) is written by
// the first step that can; values and event messages go to the disk only once a
// header image is there to restore them with, and then every one of them.
TEST_F(BackupSet, AStartFileThatCouldNotBeWrittenIsWrittenLater)
{
    // Each case blocks some start files by making folders of the same names. valuesAtOnce is true
    // in the cases where at least one header image could be written.
    const QStringList startFiles{BackupHeaderName(1), BackupHeaderName(2), BackupTextName(), BackupOwnerName()};
    struct Case {
        QStringList blocked;
        bool valuesAtOnce;
    };
    const Case cases[] = {
        {{BackupHeaderName(1)}, true},
        {{BackupTextName()}, true},
        {{BackupOwnerName()}, true},
        {{BackupHeaderName(1), BackupHeaderName(2)}, false},
        {startFiles, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked.join(' ').toStdString());
        QDir(dir.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dir.path()));
        for (const QString& name : c.blocked)
            ASSERT_TRUE(QDir(dir.path()).mkdir(name));
        // The start fails, yet a set exists and is marked broken, so later steps keep trying to
        // write the missing files.
        EXPECT_FALSE(d.backup().StartMessung(dir.path()));
        EXPECT_TRUE(d.backup().HasSet());
        EXPECT_TRUE(d.backup().BackupBroken());
        addValues(0, 3);
        d.lists().AddSmsAt(QStringLiteral("over the limit"), kT0 + 0.01);
        EXPECT_FALSE(d.backup().SecSave(true));
        EXPECT_EQ(QFileInfo::exists(path(BackupValueName(1))), c.valuesAtOnce);
        EXPECT_EQ(QFileInfo::exists(path(BackupMessageName(1))), c.valuesAtOnce);
        EXPECT_TRUE(d.backup().BackupBroken());

        // With the names freed, two steps let both alternating images and files catch up. After
        // that the set is no longer broken, and every file carries the same id and the whole data.
        for (const QString& name : c.blocked)
            ASSERT_TRUE(QDir(dir.path()).rmdir(name));
        d.backup().SecSave(true);
        d.backup().SecSave(true);
        EXPECT_FALSE(d.backup().BackupBroken()) << d.backup().BackupError().toStdString();
        EXPECT_EQ(file(BackupOwnerName()), d.backup().MeasurementId());
        for (int n : {1, 2}) {
            EXPECT_EQ(file(BackupHeaderName(n)).mid(368, 16), d.backup().MeasurementId());
            EXPECT_EQ(headerIn(file(BackupHeaderName(n))).start, kT0);
            EXPECT_EQ(valuesIn(file(BackupValueName(n))).size(), 3);
            EXPECT_EQ(MessagesIn(file(BackupMessageName(n))).size(), 1);
        }
        EXPECT_EQ(BackupSetId(dir.path()), d.backup().MeasurementId());
    }
}

TEST_F(BackupSet, ExistingFilesAreFoundWhateverTheirCase)
{
    ASSERT_TRUE(d.backup().StartMessung(dir.path()));
    // The start has already written the image, so the rename leaves it present under an upper-case
    // name.
    ASSERT_TRUE(QFile::rename(path("DatenBackup1.obb"), path("DATENBACKUP1.OBB")));
    d.run().SetStopTime(kT0 + 0.5);
    // The step writes into the existing upper-case file instead of creating a new one in the
    // original case.
    EXPECT_TRUE(d.backup().SecSave(false));
    EXPECT_EQ(headerIn(file("DATENBACKUP1.OBB")).STOP, kT0 + 0.5);
    EXPECT_FALSE(QFileInfo::exists(path("DatenBackup1.obb")));
    // FindFileNoCase returns the full path of the match in its real case, and an empty string when
    // there is none.
    EXPECT_EQ(FindFileNoCase(dir.path(), "datenbackup1.obb"), path("DATENBACKUP1.OBB"));
    EXPECT_EQ(FindFileNoCase(dir.path(), "datenbackup3.obb"), QString());
}

TEST_F(BackupSet, StartInAMissingFolderFails)
{
    // With no folder, the start fails, and the step that follows has nothing to write to.
    EXPECT_FALSE(d.backup().StartMessung(path("missing")));
    EXPECT_FALSE(d.backup().SecSave(false));
}

// What a restore rebuilds from the newest file of each kind is the protocol that
// the measurement saved at its end.
TEST_F(BackupSet, ProtocolRebuiltFromTheSetEqualsTheSavedOne)
{
    ASSERT_TRUE(d.backup().StartMessung(dir.path()));
    int values = 0, blocks = 0;
    // Over 23 steps: a value every step; a block when step % 5 == 4 (steps 4, 9, 14, 19, so 4
    // blocks); a message when step % 7 == 2 (steps 2, 9, 16, so 3 messages). Steps with step % 3
    // == 1 skip values, so the files fall behind and catch up later.
    for (int step = 0; step < 23; ++step) {
        addValues(values, values + 1);
        ++values;
        if (step % 5 == 4) {
            addBlocks(blocks, blocks + 1);
            ++blocks;
        }
        if (step % 7 == 2)
            d.lists().AddSmsAt(QStringLiteral("Event %1").arg(step), kT0 + step / 1440.0);
        d.run().SetLEQKmax(100.0 + step, kT0 + step / 1440.0);
        d.backup().SecSave(step % 3 != 1);
    }
    d.run().SetStopTime(kT0 + 0.2);
    d.run().SetLEQ120(96.5);
    // 23 values from the loop plus this one make 24.
    addValues(values, values + 1); // the last value, added at the stop
    ++values;
    ASSERT_TRUE(d.backup().SecSave(true));
    ASSERT_TRUE(d.backup().EndMessung(QString(), false));

    // Files only grow by appended records, so the larger of the pair is the newer one; on a tie, a
    // is taken.
    auto newest = [&](const QString& a, const QString& b) {
        return file(a).size() >= file(b).size() ? file(a) : file(b);
    };
    const TSaveData13 one = headerIn(file(BackupHeaderName(1)));
    const TSaveData13 two = headerIn(file(BackupHeaderName(2)));
    TsaveItHeader13 header;
    // The image that counts more values is the newer header.
    header.theData = one.NumWerte >= two.NumWerte ? one : two;
    const QByteArray texts = file(BackupTextName());
    LeReader in(texts);
    ASSERT_TRUE(TDatenFile::ReadHeaderStrings(in, header));
    const qint32 numWerte = header.theData.NumWerte;
    TDaten rebuilt(header);
    for (const TSaveIT6& w : valuesIn(newest(BackupValueName(1), BackupValueName(2))))
        rebuilt.lists().AddWert(w);
    for (const TBlockDaten7& k : blocksIn(newest(BackupBlockName(1), BackupBlockName(2))))
        rebuilt.lists().AddBlock(k);
    for (const TSMS& m : MessagesIn(newest(BackupMessageName(1), BackupMessageName(2))))
        rebuilt.lists().AddSmsAt(m.meldung, m.zeitpunkt);

    TDaten saved;
    // The reference is the protocol that EndMessung saved under the fixture's save name.
    ASSERT_EQ(saved.file().LoadFromFile(d.techTexts().GetSaveName(), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(numWerte, values);
    ASSERT_EQ(rebuilt.lists().GetWerteAnzahl(), saved.lists().GetWerteAnzahl());
    ASSERT_EQ(saved.lists().GetWerteAnzahl(), values);
    for (int i = 0; i < values; ++i)
        EXPECT_EQ(rebuilt.lists().GetWert(i), saved.lists().GetWert(i)) << i;
    ASSERT_EQ(rebuilt.lists().GetNumBlocks(), blocks);
    ASSERT_EQ(saved.lists().GetNumBlocks(), blocks);
    for (int i = 0; i < blocks; ++i) {
        TBlockDaten7 x, y;
        rebuilt.lists().GetBlock(i, x);
        saved.lists().GetBlock(i, y);
        EXPECT_EQ(x, y) << i;
    }
    ASSERT_EQ(saved.lists().GetSmsCount(), 3);
    ASSERT_EQ(rebuilt.lists().GetSmsCount(), saved.lists().GetSmsCount());
    for (int i = 0; i < saved.lists().GetSmsCount(); ++i)
        EXPECT_EQ(rebuilt.lists().GetSms(i), saved.lists().GetSms(i)) << i;
    EXPECT_EQ(rebuilt.run().GetStopTime(), saved.run().GetStopTime());
    EXPECT_EQ(rebuilt.run().GetLEQ120(), 96.5);
    EXPECT_EQ(rebuilt.run().GetMaxData().maxLeqKVal, saved.run().GetMaxData().maxLeqKVal);
    EXPECT_EQ(rebuilt.eventTexts().GetORT(), QStringLiteral("Köln"));
    EXPECT_EQ(rebuilt.eventTexts().GetVeranstaltung(), saved.eventTexts().GetVeranstaltung());
}

TEST_F(BackupSet, EndMessungReportsAFailedSave)
{
    d.techTexts().SetSaveName(path("no/such/folder/p.obm"));
    // Saving into a folder that does not exist fails, and no part of that path is created.
    EXPECT_FALSE(d.backup().EndMessung(QString(), true));
    EXPECT_FALSE(QFileInfo::exists(path("no")));
    d.techTexts().SetSaveName(path("p.obm"));
    // A non-empty password encrypts the saved protocol, so a plain header load of it fails.
    EXPECT_TRUE(d.backup().EndMessung(QStringLiteral("secret"), false));
    TDaten back;
    EXPECT_EQ(back.file().LoadFromFile(path("p.obm"), TDatenFile::kLoadHeaderQuiet), TDatenFile::kLoadFailed); // encrypted
}

// Root ignores file permissions, so the read-only checks run in a child process as
// an unprivileged user: this test binary again, filtered to BackupSetAsUser.
TEST(BackupSetPermissions, CheckedAsAnUnprivilegedUser)
{
    RunAsUnprivilegedUser("BackupSetAsUser.*", 2);
}

UNPRIVILEGED_TEST(BackupSetAsUser, EndMessungLocksOnlyASavedProtocol)
{
    const QString base = UnprivilegedDir();
    // Running as root would make every permission check below pass whatever the code does.
    ASSERT_NE(::geteuid(), 0u);
    const QDir dir(base);
    const QString fn = dir.filePath("locked.obm");
    TDaten d;
    d.techTexts().SetSaveName(fn);
    d.lists().AddWert(value(0));
    ASSERT_TRUE(d.backup().EndMessung(QString(), true));
    // With true as its second argument, a successful EndMessung removes every write bit from the
    // saved file.
    EXPECT_EQ(QFile::permissions(fn) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther), 0);
    {
        QFile probe(fn);
        EXPECT_FALSE(probe.open(QIODevice::WriteOnly | QIODevice::Append));
    }
    // The finished protocol can still be saved again by the program.
    d.lists().AddWert(value(1));
    ASSERT_TRUE(d.file().SaveToFile(fn));
    TDaten back;
    ASSERT_EQ(back.file().LoadFromFile(fn, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(back.lists().GetWerteAnzahl(), 2);

    // A save that fails locks nothing: the previous, writable file stays as it was.
    ASSERT_TRUE(QFile::setPermissions(fn, QFile::ReadOwner | QFile::WriteOwner));
    const QByteArray before = ReadFileBytes(fn);
    // The folder loses its write permission, so the save cannot write its file there and fails.
    ASSERT_TRUE(QFile::setPermissions(base, QFile::ReadOwner | QFile::ExeOwner));
    d.lists().AddWert(value(2));
    EXPECT_FALSE(d.backup().EndMessung(QString(), true));
    EXPECT_TRUE(QFile::permissions(fn) & QFile::WriteOwner);
    EXPECT_EQ(ReadFileBytes(fn), before);
    // Write permission is given back so that the folder can be cleaned up afterwards.
    ASSERT_TRUE(QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

UNPRIVILEGED_TEST(BackupSetAsUser, StartInAFolderThatCannotBeWrittenFails)
{
    const QString base = UnprivilegedDir();
    const QString folder = QDir(base).filePath("readonly");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A folder without write permission: the start fails, and the step after it writes nothing.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    TDaten d;
    EXPECT_FALSE(d.backup().StartMessung(folder));
    d.lists().AddWert(value(0));
    EXPECT_FALSE(d.backup().SecSave(true));
    // Write permission is given back so that the folder can be cleaned up afterwards.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}
