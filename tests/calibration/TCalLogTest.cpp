/*
 * Tests TCalLog, the list of calibration and verification entries, through its file format and its
 * queries. Saved files are version 1: an i32 version and an i32 count, then per entry the time,
 * value, kind and reference volume followed by the calibrator, remark and device texts, each
 * written as a byte count and UTF-16 units in little-endian order. The loader also reads an older
 * headerless layout, reports problems through an optional text, and moves damaged bytes into
 * numbered CalLog.OBL.*.bad files beside the log while keeping the readable entries. Other tests
 * cover differences and statistics, entry keys that survive removals, text length limits and the
 * change listener.
 */
#include "calibration/TCalLog.h"

#include "calibration/CalRemarkOptions.h"
#include "foundation/DateTime.h"
#include "platform/base/LittleEndian.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <cmath>
#include <limits>

namespace {

constexpr TDateTime kMorning = 46000.25; // 06:00
constexpr TDateTime kEvening = 46000.75; // 18:00

// Writes a text as the log stores it: the length in bytes (two per UTF-16 unit) and then each
// unit.
void putText(LeWriter& w, const QString& text)
{
    w.i32(static_cast<qint32>(text.size() * 2));
    for (QChar c : text)
        w.u16(c.unicode());
}

class CalLog : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.filePath("CalLog.OBL"); }
    // The damaged parts kept beside the log, oldest first.
    QStringList kept() const
    {
        QStringList names = QDir(dir.path()).entryList({"CalLog.OBL.*.bad"}, QDir::Files, QDir::Name);
        for (QString& n : names)
            n = dir.filePath(n);
        return names;
    }
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(kLangEnglish);
        // A point decimal sign is set so formatted values such as "113.94 dB" are predictable.
        SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
    }
};

} // namespace

TEST_F(CalLog, SavesVersionOneFieldByField)
{
    TCalLog log;
    log.AddKal(113.75, "Cal 1", "first", "Mic A", kCalKindCalibration, 65551, kMorning);
    // AddKal and AddOff take value, calibrator, remark, device, kind, reference volume and time,
    // but the file stores time, value, kind and reference volume first and the texts last.
    log.AddOff(-0.25, "", " spaced ", "", kCalKindVerificationAfter, -32.5, kEvening);
    ASSERT_TRUE(log.SaveData(file()));

    QByteArray expected;
    LeWriter w(expected);
    w.i32(1);
    w.i32(2);
    w.f64(kMorning);
    w.f64(113.75);
    w.i32(1);
    w.f64(65551);
    putText(w, "Cal 1");
    putText(w, "first");
    putText(w, "Mic A");
    w.f64(kEvening);
    w.f64(-0.25);
    // The verification-after kind is written as 16, the calibration kind as 1.
    w.i32(16);
    w.f64(-32.5);
    putText(w, "");
    putText(w, " spaced ");
    putText(w, "");
    EXPECT_EQ(ReadFileBytes(file()), expected);

    // Loaded again: the same entries, texts trimmed; saved again: the same bytes but
    // for the trimmed text.
    TCalLog back;
    ASSERT_TRUE(back.LoadData(file()));
    ASSERT_EQ(back.NumEntries(), 2);
    EXPECT_EQ(back.GetEntryDateTime(0), kMorning);
    EXPECT_EQ(back.GetEntryVal(0), 113.75);
    EXPECT_EQ(back.GetEntryMode(0), 1);
    EXPECT_EQ(back.GetEntryRefVol(0), 65551.0);
    EXPECT_EQ(back.GetEntryCalStr(0), "Cal 1");
    EXPECT_EQ(back.GetEntryRemark(0), "first");
    EXPECT_EQ(back.GetEntryDevice(0), "Mic A");
    EXPECT_EQ(back.GetEntryRemark(1), "spaced");
    EXPECT_EQ(back.GetEntryRefVol(1), -32.5);
    // " spaced " is saved untrimmed and trimmed on load, so the first file differs; the second and
    // third saves are compared instead.
    const QString again = dir.filePath("again.OBL");
    ASSERT_TRUE(back.SaveData(again));
    TCalLog third;
    ASSERT_TRUE(third.LoadData(again));
    const QString last = dir.filePath("last.OBL");
    ASSERT_TRUE(third.SaveData(last));
    EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(last));
}

TEST_F(CalLog, OldFormatLoadsAndIsSavedAsVersionOne)
{
    // Two records of an earlier release: head, remark, calibrator; the second with
    // an odd remark count (the last byte is dropped) and no calibrator.
    QByteArray old;
    // Old record layout: time, value, kind, calibrator byte count, remark byte count, then the
    // remark units and the calibrator units.
    LeWriter w(old);
    w.f64(kMorning);
    w.f64(94.5);
    w.i32(1);
    w.i32(8);  // calibrator bytes
    w.i32(10); // remark bytes
    for (QChar c : QStringLiteral("hello"))
        w.u16(c.unicode());
    for (QChar c : QStringLiteral("KL-1"))
        w.u16(c.unicode());
    w.f64(kEvening);
    w.f64(0.5);
    w.i32(8);
    w.i32(0);
    // A 5-byte remark holds the two units of "ok" plus the single byte 'x', which does not form a
    // unit and is dropped.
    w.i32(5);
    for (QChar c : QStringLiteral("ok"))
        w.u16(c.unicode());
    w.u8('x');
    WriteFileOrFail(file(), old);

    TCalLog log;
    QString problem;
    ASSERT_TRUE(log.LoadData(file(), &problem));
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    ASSERT_EQ(log.NumEntries(), 2);
    EXPECT_EQ(log.GetEntryDateTime(0), kMorning);
    EXPECT_EQ(log.GetEntryVal(0), 94.5);
    EXPECT_EQ(log.GetEntryCalStr(0), "KL-1");
    EXPECT_EQ(log.GetEntryRemark(0), "hello");
    // Old records have no device and no reference volume, so they load as "---" and -1.0.
    EXPECT_EQ(log.GetEntryDevice(0), "---");
    EXPECT_EQ(log.GetEntryRefVol(0), -1.0);
    EXPECT_EQ(log.GetEntryMode(1), 8);
    EXPECT_EQ(log.GetEntryRemark(1), "ok");
    EXPECT_EQ(log.GetEntryCalStr(1), "");

    ASSERT_TRUE(log.SaveData(file()));
    const QByteArray saved = ReadFileBytes(file());
    LeReader r(saved);
    EXPECT_EQ(r.i32(), 1);
    EXPECT_EQ(r.i32(), 2);
    TCalLog back;
    ASSERT_TRUE(back.LoadData(file()));
    EXPECT_EQ(back.GetEntryCalStr(0), "KL-1");
    EXPECT_EQ(back.GetEntryRefVol(1), -1.0);
}

TEST_F(CalLog, OldRecordCutOffByTheEndIsKeptAsideAndTheRestStays)
{
    QByteArray old;
    LeWriter w(old);
    w.f64(kMorning);
    w.f64(94.5);
    w.i32(1);
    w.i32(0);
    w.i32(0);
    w.f64(kEvening);
    w.f64(96.0);
    w.i32(1);
    // The first record is 28 bytes (two f64 and three i32), so the cut second record is
    // old.mid(28), which is what is kept aside.
    w.i32(40); // the calibrator text runs past the end
    w.i32(0);
    w.u16('A');
    WriteFileOrFail(file(), old);

    TCalLog log;
    QString problem;
    ASSERT_TRUE(log.LoadData(file(), &problem));
    ASSERT_EQ(log.NumEntries(), 1);
    EXPECT_EQ(log.GetEntryVal(0), 94.5);
    EXPECT_FALSE(problem.isEmpty());
    // Only the cut record leaves the log; the log holds the whole one, now as version 1.
    ASSERT_EQ(kept().size(), 1);
    EXPECT_EQ(ReadFileBytes(kept()[0]), old.mid(28));
    TCalLog back;
    ASSERT_TRUE(back.LoadData(file(), &problem));
    EXPECT_EQ(back.NumEntries(), 1);
    EXPECT_EQ(back.GetEntryVal(0), 94.5);
}

TEST_F(CalLog, EmptyAndMissingAndDamagedFiles)
{
    // N = 0: an empty log, read.
    QByteArray empty;
    LeWriter w(empty);
    w.i32(1);
    w.i32(0);
    WriteFileOrFail(file(), empty);
    TCalLog log;
    // The entry added here shows that loading replaces the log's contents, even with an empty
    // file.
    log.AddKal(100, "", "", "", 1, 0, kMorning);
    QString problem;
    EXPECT_TRUE(log.LoadData(file(), &problem));
    EXPECT_EQ(log.NumEntries(), 0);
    EXPECT_TRUE(problem.isEmpty());

    // Saving an empty log deletes the file and makes none.
    ASSERT_TRUE(log.SaveData(file()));
    EXPECT_FALSE(QFile::exists(file()));
    ASSERT_TRUE(log.SaveData(file()));
    EXPECT_FALSE(QFile::exists(file()));

    // A missing file: false, the log unchanged.
    log.AddKal(100, "", "", "", 1, 0, kMorning);
    EXPECT_FALSE(log.LoadData(file()));
    EXPECT_EQ(log.NumEntries(), 1);

    // Damaged version-1 files: counts that do not fit the data (the entry is read
    // all the same and the mismatch reported), a text running past the end, a cut
    // entry (the entry is kept aside, the log left without it).
    auto damaged = [](qint32 n, qint32 textBytes, bool cut) {
        QByteArray b;
        LeWriter d(b);
        d.i32(1);
        d.i32(n);
        d.f64(kMorning);
        d.f64(94);
        d.i32(1);
        d.f64(0);
        d.i32(textBytes);
        d.i32(0);
        if (!cut)
            d.i32(0);
        return b;
    };
    // A count of INT_MAX or -3 does not match the single entry, which is still read; the message
    // mentions what was expected and nothing is kept aside.
    for (const qint32 count : {std::numeric_limits<qint32>::max(), -3}) {
        const QByteArray c = damaged(count, 0, false);
        WriteFileOrFail(file(), c);
        TCalLog d;
        QString why;
        EXPECT_TRUE(d.LoadData(file(), &why));
        EXPECT_EQ(d.NumEntries(), 1);
        EXPECT_TRUE(why.contains("expected")) << why.toStdString();
        EXPECT_TRUE(kept().isEmpty());
    }
    int keptBefore = 0;
    for (const QByteArray& c : {damaged(1, 2000, false), damaged(1, 0, true)}) {
        WriteFileOrFail(file(), c);
        TCalLog d;
        d.AddKal(100, "", "", "", 1, 0, kMorning);
        QString why;
        EXPECT_TRUE(d.LoadData(file(), &why));
        EXPECT_EQ(d.NumEntries(), 0);
        EXPECT_TRUE(why.contains(".bad")) << why.toStdString();
        EXPECT_FALSE(QFile::exists(file()));
        // Each damaged part is kept beside the earlier ones.
        ASSERT_EQ(kept().size(), ++keptBefore);
        // The kept file's path is read from the message, between " kept as " and the next ';'.
        const QString keptFile = why.section(" kept as ", 1).section(';', 0, 0);
        EXPECT_TRUE(kept().contains(keptFile)) << why.toStdString();
        // The kept part is everything after the 8-byte version and count header.
        EXPECT_EQ(ReadFileBytes(keptFile), c.mid(8));
    }
}

// Data that read as entries but cannot be calibrations (all zero: dated 1899; random
// bytes; a level that is no number) are damaged, not entries: none is read, the
// file is kept aside and the operator hears of it.
TEST_F(CalLog, EntriesThatCannotBeCalibrationsAreDamaged)
{
    QByteArray random(4096, '\0');
    // A fixed seed makes the random bytes the same on each run.
    QRandomGenerator rng(77);
    for (char& c : random)
        c = static_cast<char>(rng.bounded(256));
    QByteArray noNumber;
    {
        LeWriter w(noNumber);
        w.i32(1);
        w.i32(1);
        w.f64(kMorning);
        w.f64(std::numeric_limits<double>::quiet_NaN());
        w.i32(1);
        w.f64(0);
        for (int i = 0; i < 3; ++i)
            w.i32(0);
    }
    const QByteArray cases[] = {QByteArray(4096, '\0'), random, noNumber};
    for (const QByteArray& c : cases) {
        WriteFileOrFail(file(), c);
        TCalLog log;
        QString why;
        EXPECT_TRUE(log.LoadData(file(), &why));
        EXPECT_EQ(log.NumEntries(), 0) << log.GetEntryDateTime(0);
        EXPECT_TRUE(why.contains(".bad")) << why.toStdString();
    }
}

// One damaged entry in the middle of the log: the entries before and after it stay,
// the damaged one alone is kept aside, and the log is saved without it.
TEST_F(CalLog, ADamagedEntryLeavesOnlyItselfAside)
{
    TCalLog log;
    log.AddKal(94.0, "first", "", "Mic A", kCalKindCalibration, 0, kMorning);
    log.AddKal(95.0, "second", "", "Mic A", kCalKindCalibration, 0, kMorning + 0.1);
    log.AddKal(96.0, "third", "", "Mic A", kCalKindCalibration, 0, kEvening);
    ASSERT_TRUE(log.SaveData(file()));
    QByteArray bytes = ReadFileBytes(file());
    // The calibrator text "second" is found by its UTF-16 bytes; the four bytes before it are its
    // length field, and the entry starts TCalInfo::kSize bytes before that.
    const qsizetype second = bytes.indexOf(QByteArray("s\0e\0c\0", 6)) - 4; // its calibrator's length
    ASSERT_GT(second, 0);
    const qsizetype entryStart = second - TCalInfo::kSize;
    const qsizetype third = bytes.indexOf(QByteArray("t\0h\0i\0", 6)) - 4 - TCalInfo::kSize;
    const QByteArray length = QByteArray::fromHex("00ffff7f"); // 0x7fffff00: runs far past the end
    bytes.replace(second, 4, length);
    WriteFileOrFail(file(), bytes);

    TCalLog back;
    QString why;
    ASSERT_TRUE(back.LoadData(file(), &why));
    ASSERT_EQ(back.NumEntries(), 2) << why.toStdString();
    EXPECT_EQ(back.GetEntryCalStr(0), "first");
    EXPECT_EQ(back.GetEntryCalStr(1), "third");
    ASSERT_EQ(kept().size(), 1);
    // The kept file holds exactly the bytes from the damaged entry's start up to the start of the
    // next one.
    EXPECT_EQ(ReadFileBytes(kept()[0]), bytes.mid(entryStart, third - entryStart));
    // The log on disk no longer holds the damage: read again, it is whole.
    TCalLog again;
    QString none;
    ASSERT_TRUE(again.LoadData(file(), &none));
    EXPECT_TRUE(none.isEmpty()) << none.toStdString();
    EXPECT_EQ(again.NumEntries(), 2);
}

TEST_F(CalLog, DifferencesAndStatistics)
{
    TCalLog log;
    EXPECT_EQ(log.GetAverage(), 0.0);
    EXPECT_EQ(log.GetSD(), 0.0);
    // AddKal returns the difference to the previous calibration, 0.0 for the first one.
    EXPECT_EQ(log.AddKal(94.0, "", "", "", kCalKindCalibration, 0, kMorning), 0.0);
    EXPECT_EQ(log.GetSD(), 0.0);
    // A verification neither counts as a calibration for the difference nor for the statistics.
    log.AddOff(0.3, "", "", "", kCalKindVerificationBefore, 0, kMorning);
    EXPECT_DOUBLE_EQ(log.AddKal(96.0, "", "", "", kCalKindCalibration, 0, kEvening), 2.0);
    EXPECT_DOUBLE_EQ(log.GetAverage(), 95.0);
    // For 94 and 96 the average is 95 and the standard deviation sqrt((1 + 1) / (2 - 1)) =
    // 1.41421.
    EXPECT_NEAR(log.GetSD(), 1.41421, 1e-5);
    EXPECT_EQ(log.NumEntriesF(kCalMaskCalibrations), 2);
    EXPECT_EQ(log.NumEntriesF(kCalMaskVerifications), 1);
    EXPECT_EQ(log.NumEntriesF(kCalMaskAll), 3);
    // Argument 3 finds the calibration at index 2, 8 the verification at index 1, and 16 nothing
    // (-1, with date 0.0).
    EXPECT_EQ(log.GetLastCalId(3), 2);
    EXPECT_EQ(log.GetLastCalId(8), 1);
    EXPECT_EQ(log.GetLastCalId(16), -1);
    EXPECT_EQ(log.GetLastOffId(), 1);
    EXPECT_EQ(log.GetLastCalDate(3), kEvening);
    EXPECT_EQ(log.GetLastCalDate(16), 0.0);
    // Kinds 2 and 3 count as calibrations.
    EXPECT_DOUBLE_EQ(log.AddKal(97.0, "", "", "", 2, 0, kEvening), 1.0);
    EXPECT_EQ(log.GetLastCalId(3), 3);
}

TEST_F(CalLog, DeltaWithinTheFamily)
{
    TCalLog log;
    log.AddOff(0.4, "", "", "", kCalKindVerificationBefore, 0, kMorning); // 0
    log.AddKal(100.0, "", "", "", kCalKindCalibration, 0, kMorning);       // 1
    log.AddKal(101.5, "", "", "", kCalKindCalibration, 0, kMorning);       // 2
    log.AddOff(-0.2, "", "", "", kCalKindVerificationAfter, 0, kEvening);  // 3
    // A delta compares with the previous entry of the same family: calibration 2 gives 101.5 -
    // 100.0 = 1.5 and verification 3 gives -0.2 - 0.4 = -0.6, while the first of each family and
    // indices outside the log give kCalNoDelta.
    EXPECT_EQ(log.GetDelta(0), kCalNoDelta);
    EXPECT_EQ(log.GetDelta(1), kCalNoDelta);
    EXPECT_DOUBLE_EQ(log.GetDelta(2), 1.5);
    EXPECT_DOUBLE_EQ(log.GetDelta(3), -0.6);
    EXPECT_EQ(log.GetDelta(4), kCalNoDelta);
    EXPECT_EQ(log.GetDelta(-1), kCalNoDelta);
    EXPECT_TRUE(log.GetEntryIsPre(0));
    EXPECT_TRUE(log.GetEntryIsPre(1));
    EXPECT_FALSE(log.GetEntryIsPre(3));
    EXPECT_TRUE(log.GetEntryIsOff(3));
    EXPECT_FALSE(log.GetEntryIsOff(2));
}

TEST_F(CalLog, TextsAndInvalidIds)
{
    TCalLog log;
    // On an empty log both -1 and 0 give text 816; with entries, -1 stands for the newest one.
    EXPECT_EQ(log.GetEntryStr(-1), GetTextById(816));
    EXPECT_EQ(log.GetEntryStr(0), GetTextById(816));
    log.AddKal(94.0, "KL", "", "Mic A", 1, 0, kMorning);
    log.AddKal(113.936, "KL", "note", "", 1, 0, kEvening);
    // The value is shown with two decimals, so 113.936 becomes 113.94.
    const QString newest = DateTimeText(kEvening) + QStringLiteral(" \u2022 113.94 dB");
    EXPECT_EQ(log.GetEntryStr(-1), newest);
    EXPECT_EQ(log.GetEntryStr(1), newest);
    // The calibrator is joined with the device for entry 0 and with the remark for entry 1, whose
    // device is empty.
    EXPECT_EQ(log.GetStrings(0), QStringLiteral("KL \u2022 Mic A"));
    EXPECT_EQ(log.GetStrings(1), QStringLiteral("KL \u2022 note"));
    EXPECT_EQ(log.GetStrings(2), "---");
    EXPECT_EQ(log.GetEntryCalStr(5), "---");
    EXPECT_EQ(log.GetEntryDateTime(5), 0.0);
    EXPECT_EQ(log.GetEntryMode(-1), 0);
    EXPECT_FALSE(log.GetEntryIsPre(9));
}

TEST_F(CalLog, ShowEditByMode)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double delta;
        qint32 mode;
        bool open;
    };
    // Mode 2 opens beyond an absolute delta of 0.5, mode 3 opens at -1.01 but not at +1.0, modes 0
    // and 4 stay closed even at 5, mode 1 opens at 0, and NaN opens for neither 2 nor 3.
    const Case cases[] = {{0.5, 2, false}, {0.51, 2, true}, {-0.51, 2, true}, {-1.01, 3, true}, {1.0, 3, false},
        {5, 0, false}, {5, 4, false}, {0, 1, true}, {nan, 2, false}, {nan, 3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CalRemarkOptions::ShowEdit(c.delta, c.mode), c.open) << c.delta << " mode " << c.mode;
    EXPECT_TRUE(CalRemarkOptions::IsUsePreset(4099));
    EXPECT_TRUE(CalRemarkOptions::IsPresetVA(4099));
    EXPECT_TRUE(CalRemarkOptions::IsPresetLocation(4099));
    EXPECT_FALSE(CalRemarkOptions::IsPresetSigner(4099));
}

TEST_F(CalLog, DevicesListIgnoresLetterCase)
{
    TCalLog log;
    for (const char* device : {"Mic A", "MIC A", "---", "mic a"})
        log.AddKal(94, "", "", device, 1, 0, kMorning);
    // Spellings that differ only in letter case count once; the first spelling is kept, in order
    // of first appearance.
    EXPECT_EQ(log.GetDevicesList(), QStringList({"Mic A", "---"}));
}

TEST_F(CalLog, KeysStayWithTheirEntries)
{
    TCalLog log;
    log.AddKal(94, "", "", "", 1, 0, kMorning);
    log.AddKal(95, "", "", "", 1, 0, kMorning);
    log.AddKal(96, "", "", "", 1, 0, kMorning);
    const TCalEntryKey first = log.GetEntryKey(0);
    const TCalEntryKey third = log.GetEntryKey(2);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, third);
    // An index outside the log gives key 0, which no entry has.
    EXPECT_EQ(log.GetEntryKey(3), 0u);

    ASSERT_TRUE(log.RemoveEntry(0));
    EXPECT_EQ(log.IdOfKey(third), 1);
    EXPECT_EQ(log.IdOfKey(first), -1);
    // The remark meant for the removed entry lands nowhere.
    EXPECT_FALSE(log.SetEntryRemarkByKey(first, "for the first"));
    EXPECT_EQ(log.GetEntryRemark(0), "");
    // A remark set by key is trimmed like one set by index.
    EXPECT_TRUE(log.SetEntryRemarkByKey(third, "  for the third\r\n"));
    EXPECT_EQ(log.GetEntryRemark(1), "for the third");
    // Only two entries remain, so index 2 does not exist.
    EXPECT_FALSE(log.RemoveEntry(2));

    // A loaded log gets new keys that never repeat an earlier one.
    const QString fn = file();
    ASSERT_TRUE(log.SaveData(fn));
    ASSERT_TRUE(log.LoadData(fn));
    EXPECT_EQ(log.IdOfKey(third), -1);
    EXPECT_NE(log.GetEntryKey(0), log.GetEntryKey(1));
}

TEST_F(CalLog, LongTextsAreCutSoEveryTextReadsBack)
{
    TCalLog log;
    const QString remark(2000, QLatin1Char('r'));
    // The 1300-character calibrator and the 2000-character remark are cut to 1250 characters on
    // adding, so they read back whole after a save.
    log.AddKal(94, QString(1300, QLatin1Char('c')), remark, "Mic A", 1, 0, kMorning);
    log.AddKal(95, "after", "", "Mic B", 1, 0, kMorning);
    // The leading space is trimmed first and the remaining 1251 characters are then cut to 1250.
    log.SetEntryRemark(1, QStringLiteral(" ") + QString(1251, QLatin1Char('x')));
    EXPECT_EQ(log.GetEntryRemark(1).size(), 1250);
    ASSERT_TRUE(log.SaveData(file()));
    TCalLog back;
    ASSERT_TRUE(back.LoadData(file()));
    ASSERT_EQ(back.NumEntries(), 2);
    EXPECT_EQ(back.GetEntryRemark(0), remark.left(1250));
    EXPECT_EQ(back.GetEntryCalStr(0).size(), 1250);
    EXPECT_EQ(back.GetEntryDevice(0), "Mic A");
    EXPECT_EQ(back.GetEntryCalStr(1), "after");
    EXPECT_EQ(back.GetEntryRemark(1), QString(1250, QLatin1Char('x')));
}

TEST_F(CalLog, EveryChangeIsReported)
{
    TCalLog log;
    int changes = 0;
    log.SetChangeListener([&] {
        ++changes;
        // The listener may read the log (the owner saves it here).
        EXPECT_GE(log.NumEntries(), 0);
    });
    log.AddKal(94, "", "", "", 1, 0, 0);
    EXPECT_GT(log.GetEntryDateTime(0), 40000.0); // no time given: now
    log.AddOff(0.1, "", "", "", 8, 0, 0);
    log.SetEntryRemark(0, "r");
    log.SetEntryRemark(7, "ignored");
    log.RemoveEntry(1);
    log.RemoveEntry(5);
    log.ClearAll();
    // AddKal, AddOff, the remark on entry 0, removing entry 1 and ClearAll make five; the remark
    // and removal for indices that do not exist are not counted, and SaveData adds none.
    EXPECT_EQ(changes, 5);
    ASSERT_TRUE(log.SaveData(file()));
    EXPECT_EQ(changes, 5);
}
