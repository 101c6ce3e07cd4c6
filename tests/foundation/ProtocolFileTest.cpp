/*
 * Tests how TDaten's file() object reads and writes protocol files. The checks cover the byte
 * layout of saved files, round trips that give back identical bytes, header-only loads, password
 * encryption, and how truncated, damaged or implausible files are refused. ScriptedPrompt stands
 * in for the user: it feeds passwords and dialog answers from lists and records every question,
 * message and requested wait so tests can check them afterwards. Small helpers read and patch
 * 32-bit and 64-bit fields at byte offsets, which turns a good saved file into a damaged one. fill
 * builds a realistic protocol and expectSameProtocol compares two of them.
 */
#include "foundation/DateTime.h"
#include "foundation/IProtocolPrompt.h"
#include "foundation/StreamString.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "platform/crypto/Cipher.h"
#include "support/UnprivilegedRun.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace {

// Answers the reader's questions from a script and records what was asked.
class ScriptedPrompt : public IProtocolPrompt {
public:
    QStringList passwords; // one per password question; when used up: Cancel
    QList<int> answers;    // one per message; when used up: closed
    // File names passed to each password question, in order; tests count them to see how often a
    // password was asked.
    QStringList passwordFiles;
    QStringList headers;
    // Headers and texts of every shown message are appended together, so index i of both belongs
    // to the same message.
    QStringList texts;
    // Waits the reader requests between attempts; they are recorded instead of slept, so tests
    // stay fast and can check the lengths.
    QList<int> sleeps;

    bool askPassword(const QString& fileName, QString& password) override
    {
        // The file name is logged before the empty check, so a question that ends in Cancel still
        // counts.
        passwordFiles << fileName;
        if (passwords.isEmpty())
            return false;
        password = passwords.takeFirst();
        return true;
    }
    // The last two arguments are ignored; the answer comes from the script, or kClosed once it
    // runs out, as if the dialog were closed.
    int showMessage(const QString& header, const QString& text, const QString&, const QString&) override
    {
        headers << header;
        texts << text;
        return answers.isEmpty() ? kClosed : answers.takeFirst();
    }
    void sleepMs(int ms) override { sleeps << ms; }
};

// Reads the 32-bit field at byte offset off through LeReader, so tests see fields in the file's
// own encoding.
qint32 i32At(const QByteArray& b, int off)
{
    LeReader r(b);
    r.seek(off);
    return r.i32();
}

// Encodes v with LeWriter and swaps exactly four bytes at off for it, so only that field changes
// and the file keeps its length.
void putI32(QByteArray& b, int off, qint32 v)
{
    QByteArray x;
    LeWriter w(x);
    w.i32(v);
    b.replace(off, 4, x);
}

// Counterpart of putI32 for an eight-byte double, used to plant implausible times and levels into
// a saved file.
void putF64(QByteArray& b, qsizetype off, double v)
{
    QByteArray x;
    LeWriter w(x);
    w.f64(v);
    b.replace(off, 8, x);
}

// Bytes the header texts take in a file, as returned by WriteHeaderStrings into a scratch buffer;
// tests add the 368 bytes before the texts and the 8-byte trailer to it to predict sizes and
// offsets.
qint64 textBytes(const TDaten& d)
{
    QByteArray b;
    LeWriter w(b);
    return TDatenFile::WriteHeaderStrings(w, d.GetHeader());
}

// A protocol as a measurement leaves it: interval mode, values, blocks, messages,
// plausible calibration data (so that loading sanitises nothing away).
void fill(TDaten& d, int values = 5, int blocks = 2, int messages = 3)
{
    // Times are fractions of a day: the stop lies 0.1 day after the start, the offset readings
    // just before the start and just after the stop, and the calibrations one and two days
    // earlier.
    const TDateTime t0 = EncodeDateTime(2026, 6, 1, 20, 0, 0);
    d.run().SetStartTime(t0);
    d.run().SetStopTime(t0 + 0.1);
    d.calibration().SetCalTime(t0 - 1.0);
    d.calibration().SetCalVal(114.2);
    d.calibration().SetOffTimeVor(t0 - 0.01);
    d.calibration().SetOffValVor(0.1);
    d.calibration().SetOffTimeNach(t0 + 0.11);
    d.calibration().SetOffValNach(0.2);
    d.calibration().SetVMicCalTime(t0 - 2.0);
    d.limits().SetMaxLeqK(100);
    d.measures().SetLEQDauer(1800);
    d.eventTexts().SetORT("Köln");
    d.eventTexts().SetVeranstaltung("Open air • main stage");
    d.eventTexts().SetHinweisText("line 1\r\nline 2");
    d.correction().SetKorrText(8, "FOH");
    // FullRoundTrip saves the reloaded copy under another name and expects identical bytes, so a
    // save must store this name as it is, not replace it with the target path.
    d.techTexts().SetSaveName("/somewhere/else.obm");
    // Values one minute (1/1440 day) apart with a rising leq and a clip count equal to the index,
    // so a dropped or reordered record shows in the comparison.
    for (int i = 0; i < values; ++i) {
        TSaveIT6 w;
        w.id = i;
        w.TimeStamp = t0 + (i + 1) / 1440.0;
        w.leq = 90.0 + i * 0.25;
        w.LeqK = 92.0;
        w.Peak = 125.5;
        w.clipCount = i;
        d.lists().AddWert(w);
    }
    // Blocks half an hour (1/48 day) long, matching the 1800-second interval set above; only the
    // first remark is "---".
    for (int i = 0; i < blocks; ++i) {
        TBlockDaten7 k;
        k.id = i;
        k.start = t0 + i / 48.0;
        k.ende = k.start + 1 / 48.0;
        k.leq = 97.5;
        k.remark = i ? "Delta: 0,5%" : "---";
        d.lists().AddBlock(k);
    }
    // Messages one hour (1/24 day) apart.
    for (int i = 0; i < messages; ++i)
        d.lists().AddSmsAt(QStringLiteral("message %1").arg(i), t0 + i / 24.0);
}

// Compares the header, then each value, block and message; the counts are asserted first so the
// loops never index past the shorter list.
void expectSameProtocol(const TDaten& a, const TDaten& b)
{
    EXPECT_EQ(a.GetHeader(), b.GetHeader());
    ASSERT_EQ(a.lists().GetWerteAnzahl(), b.lists().GetWerteAnzahl());
    for (int i = 0; i < a.lists().GetWerteAnzahl(); ++i)
        EXPECT_EQ(a.lists().GetWert(i), b.lists().GetWert(i)) << i;
    ASSERT_EQ(a.lists().GetNumBlocks(), b.lists().GetNumBlocks());
    for (int i = 0; i < a.lists().GetNumBlocks(); ++i) {
        TBlockDaten7 x, y;
        a.lists().GetBlock(i, x);
        b.lists().GetBlock(i, y);
        EXPECT_EQ(x, y) << i;
    }
    ASSERT_EQ(a.lists().GetSmsCount(), b.lists().GetSmsCount());
    for (int i = 0; i < a.lists().GetSmsCount(); ++i)
        EXPECT_EQ(a.lists().GetSms(i), b.lists().GetSms(i)) << i;
}

// Each test gets a fresh temporary folder; path() names files inside it, so tests never share
// files.
class ProtocolFile : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ProtocolFile, EmptyProtocolLayout)
{
    TDaten d;
    const QString fn = path("empty.obm");
    ASSERT_TRUE(d.file().SaveToFile(fn));
    const QByteArray b = ReadFileBytes(fn);
    // Worked numbers: the file is 368 + textBytes + 8 bytes, while the field at offset 4 holds
    // 376, so that field counts the fixed part and trailer but not the texts.
    ASSERT_EQ(b.size(), 368 + textBytes(d) + 8);
    EXPECT_EQ(b.right(8), QByteArray("\xFF\0\0\0\0\0\0\0", 8));
    // Offset 0 holds the format number 13; UnsupportedVersionOffersReset patches it to 6.
    EXPECT_EQ(i32At(b, 0), 13);
    EXPECT_EQ(i32At(b, 4), 368 + 8); // DataSize
    // Offset 272 holds the block count; 276 and 344 hold the other two record counts. All three
    // are zero here.
    EXPECT_EQ(i32At(b, 272), 0);
    EXPECT_EQ(i32At(b, 276), 0);
    EXPECT_EQ(i32At(b, 344), 0);
    // The 29 texts in file order; the verification text comes last.
    LeReader r(b);
    r.seek(368);
    QStringList texts;
    for (int i = 0; i < 29; ++i)
        texts << ReadStreamString(r);
    EXPECT_EQ(texts.first(), "---");
    EXPECT_EQ(texts.last(), GetTextById(739));
    // Nothing lies between the last text and the 8-byte trailer.
    EXPECT_EQ(r.remaining(), 8);
}

TEST_F(ProtocolFile, FullRoundTrip)
{
    TDaten d;
    fill(d);
    const QString fn = path("full.obm");
    ASSERT_TRUE(d.file().SaveToFile(fn));
    const QByteArray b = ReadFileBytes(fn);
    // Worked numbers: 2 blocks of 192 bytes and 5 values of 44 bytes give 368 + 384 + 220 + 8 =
    // 980; the texts are not counted.
    EXPECT_EQ(i32At(b, 4), 368 + 2 * 192 + 5 * 44 + 8);

    TDaten back;
    ScriptedPrompt prompt;
    EXPECT_EQ(back.file().LoadFromFile(fn, TDatenFile::kLoadFull, &prompt), TDatenFile::kLoadOk);
    EXPECT_EQ(back.GetStatus(), TDaten::kStatusComplete);
    // A sound file loads without any message.
    EXPECT_TRUE(prompt.headers.isEmpty());
    expectSameProtocol(d, back);

    // Saved again, the same bytes come out.
    ASSERT_TRUE(back.file().SaveToFile(path("again.obm")));
    EXPECT_EQ(ReadFileBytes(path("again.obm")), b);
}

TEST_F(ProtocolFile, HeaderOnlyLoadKeepsTheFileCounters)
{
    TDaten d;
    fill(d);
    const QString fn = path("p.obm");
    ASSERT_TRUE(d.file().SaveToFile(fn));
    // Mode 7 is none of the named modes; the test expects it to act like the header loads.
    for (int mode : {TDatenFile::kLoadHeaderQuiet, TDatenFile::kLoadHeader, 7}) {
        TDaten back;
        // A value placed beforehand must be replaced: afterwards the counter reads 5 from the file
        // and slot 0 reads as id -1.
        back.lists().AddWert(TSaveIT6{0, 0, 1.0, 0, 1, 1, 1});
        EXPECT_EQ(back.file().LoadFromFile(fn, mode), TDatenFile::kLoadOk) << mode;
        EXPECT_EQ(back.GetStatus(), TDaten::kStatusHeaderOnly);
        EXPECT_FALSE(back.Loaded());
        EXPECT_EQ(back.lists().GetWerteAnzahl(), 5);
        EXPECT_EQ(back.lists().GetWert(0).id, -1); // no values behind the counter
        EXPECT_EQ(back.eventTexts().GetORT(), "Köln");
    }
}

TEST_F(ProtocolFile, MovingLeqSavesNoBlocks)
{
    TDaten d;
    fill(d, 3, 4, 0);
    // A negative LEQ duration stands for the moving Leq. The save then writes a block count of 0
    // and no block records, and it empties the object's own block list too.
    d.measures().SetLEQDauer(-60);
    const QString fn = path("moving.obm");
    ASSERT_TRUE(d.file().SaveToFile(fn));
    const QByteArray b = ReadFileBytes(fn);
    EXPECT_EQ(i32At(b, 272), 0);
    // The size holds no 192-byte block records, only the three 44-byte values.
    EXPECT_EQ(b.size(), 368 + textBytes(d) + 3 * 44 + 8);
    EXPECT_EQ(d.lists().GetNumBlocks(), 0);

    // Loading it into an object that held blocks leaves none.
    TDaten other;
    fill(other, 1, 3, 0);
    EXPECT_EQ(other.file().LoadFromFile(fn, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(other.lists().GetNumBlocks(), 0);
    TBlockDaten7 k;
    k.id = 42;
    // GetBlock on an empty list leaves its output untouched, as the unchanged id 42 shows.
    other.lists().GetBlock(0, k);
    EXPECT_EQ(k.id, 42);
}

TEST_F(ProtocolFile, MessageCountFollowsTheList)
{
    // A header-only protocol carries the file's counters; the save writes the counts
    // of what it holds, so the file never promises messages it does not contain.
    TDaten d;
    fill(d, 2, 0, 3);
    ASSERT_TRUE(d.file().SaveToFile(path("a.obm")));
    TDaten header;
    ASSERT_EQ(header.file().LoadFromFile(path("a.obm"), TDatenFile::kLoadHeader), TDatenFile::kLoadOk);
    EXPECT_EQ(header.lists().GetSmsCount(), 3);
    ASSERT_TRUE(header.file().SaveToFile(path("b.obm")));
    const QByteArray b = ReadFileBytes(path("b.obm"));
    EXPECT_EQ(i32At(b, 276), 0);
    EXPECT_EQ(i32At(b, 344), 0);
    TDaten back;
    EXPECT_EQ(back.file().LoadFromFile(path("b.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(back.lists().GetSmsCount(), 0);
}

TEST_F(ProtocolFile, LongTexts)
{
    TDaten d;
    // Exactly 1250 characters, ending in x so that any cut at the end would show.
    const QString t1250 = QString(1249, QChar(u'ß')) + "x";
    d.eventTexts().SetHinweisText(t1250);
    d.eventTexts().SetPAText(QString());
    // 1300 and, below, 1251 characters go past the limit and must come back cut to 1250.
    d.techTexts().SetLimitText(QString(1300, QLatin1Char('L')));
    d.lists().AddSmsAt(QString(1251, QLatin1Char('m')), 45000.0);
    ASSERT_TRUE(d.file().SaveToFile(path("long.obm")));
    TDaten back;
    ASSERT_EQ(back.file().LoadFromFile(path("long.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(back.eventTexts().GetHinweisText(), t1250);
    EXPECT_EQ(back.eventTexts().GetPAText(), "");
    // Longer texts are stored cut to what the reader accepts, never lost.
    EXPECT_EQ(back.techTexts().GetLimitText(), QString(1250, QLatin1Char('L')));
    EXPECT_EQ(back.lists().GetSms(0).meldung, QString(1250, QLatin1Char('m')));
    // The event name was never set here and reads back empty.
    EXPECT_EQ(back.eventTexts().GetVeranstaltung(), "");
}

TEST_F(ProtocolFile, PasswordLengthDecidesEncryption)
{
    TDaten d;
    fill(d);
    ASSERT_TRUE(d.file().SaveToFile(path("plain.obm")));
    // A one-character password saves the file plain, byte for byte the same as no password; two
    // characters are enough to encrypt.
    ASSERT_TRUE(d.file().SaveToFile(path("one.obm"), "x"));
    ASSERT_TRUE(d.file().SaveToFile(path("two.obm"), "xy"));
    const QByteArray plain = ReadFileBytes(path("plain.obm"));
    EXPECT_EQ(ReadFileBytes(path("one.obm")), plain);
    const QByteArray enc = ReadFileBytes(path("two.obm"));
    // 8 bytes more than plain: 4 bytes of tag in clear, then a cipher text as long as tag plus
    // plain file, so no padding is added.
    ASSERT_EQ(enc.size(), plain.size() + 8);
    EXPECT_EQ(enc.left(4), QByteArray("\x9F\x97\x85\x09", 4));
    // The body is really enciphered, not the plain file copied behind the tag.
    EXPECT_NE(enc.mid(8, 64), plain.left(64));
    EXPECT_NE((plain.size() + 4) % 16, 0); // the partial last block is exercised
    // Behind the plain tag: the tag and the plain file as one CBC text, AES-192 keyed
    // by the Tiger digest of the salted password.
    crypto::Cipher cipher;
    // The key text is the salt prefix joined to the password, as CryptKeyText shows.
    ASSERT_TRUE(cipher.initFromPassphrase(crypto::Algorithm::Rijndael, crypto::Digest::Tiger1, "KpV52wjsd%xy"));
    EXPECT_EQ(cipher.decryptCbc(enc.mid(4)), enc.left(4) + plain);

    TDaten back;
    ScriptedPrompt prompt;
    prompt.passwords << "xy";
    EXPECT_EQ(back.file().LoadFromFile(path("two.obm"), TDatenFile::kLoadFull, &prompt), TDatenFile::kLoadOk);
    // The password is asked once, with the full path.
    EXPECT_EQ(prompt.passwordFiles, QStringList{path("two.obm")});
    EXPECT_TRUE(prompt.texts.isEmpty());
    expectSameProtocol(d, back);
    ASSERT_TRUE(back.file().SaveToFile(path("plain2.obm")));
    // Saving the reloaded copy without a password gives the first plain file again; the password
    // does not stay with the data.
    EXPECT_EQ(ReadFileBytes(path("plain2.obm")), plain);
}

TEST_F(ProtocolFile, PasswordIsTrimmedWithTheSalt)
{
    // Spaces and tabs around the password are dropped before the salt is put in front.
    EXPECT_EQ(TDatenFile::CryptKeyText(" secret \t"), "KpV52wjsd% secret");
    TDaten d;
    fill(d, 1, 0, 0);
    ASSERT_TRUE(d.file().SaveToFile(path("p.obm"), "secret"));
    TDaten back;
    ScriptedPrompt prompt;
    // The trailing space is trimmed, so this still opens the file.
    prompt.passwords << "secret ";
    EXPECT_EQ(back.file().LoadFromFile(path("p.obm"), TDatenFile::kLoadHeader, &prompt), TDatenFile::kLoadOk);
    EXPECT_EQ(back.eventTexts().GetORT(), "Köln");
}

TEST_F(ProtocolFile, WrongPasswordsAskAgainWithGrowingWaits)
{
    TDaten d;
    fill(d, 1, 0, 0);
    ASSERT_TRUE(d.file().SaveToFile(path("p.obm"), "right"));
    TDaten back;
    ScriptedPrompt prompt;
    // Seven wrong passwords and five dialog answers: the expectations below are eight questions
    // (the eighth cancelled by the empty list), five messages and four waits.
    prompt.passwords = QStringList(7, "wrong");
    prompt.answers = QList<int>(5, IProtocolPrompt::kRight);
    EXPECT_EQ(back.file().LoadFromFile(path("p.obm"), TDatenFile::kLoadFull, &prompt), TDatenFile::kLoadCancelled);
    EXPECT_EQ(prompt.passwordFiles.size(), 8); // seven wrong answers, then Cancel in the dialog
    ASSERT_EQ(prompt.texts.size(), 5);
    EXPECT_EQ(prompt.texts.first(), FormatText(GetTextById(999), {"p.obm"}));
    EXPECT_EQ(prompt.headers.first(), GetTextById(998));
    // Waits start at 2000 ms and grow by 1000 ms per attempt.
    EXPECT_EQ(prompt.sleeps, (QList<int>{2000, 3000, 4000, 5000}));
}

TEST_F(ProtocolFile, RightPasswordAfterAWrongOne)
{
    TDaten d;
    fill(d, 2, 0, 0);
    ASSERT_TRUE(d.file().SaveToFile(path("p.obm"), "right"));
    TDaten back;
    ScriptedPrompt prompt;
    prompt.passwords << "wrong"
                     << "right";
    prompt.answers << IProtocolPrompt::kRight;
    EXPECT_EQ(back.file().LoadFromFile(path("p.obm"), TDatenFile::kLoadFull, &prompt), TDatenFile::kLoadOk);
    // A single wrong attempt gives one message and no wait.
    EXPECT_EQ(prompt.texts.size(), 1);
    EXPECT_TRUE(prompt.sleeps.isEmpty());
    EXPECT_EQ(back.lists().GetWerteAnzahl(), 2);

    // Cancel on the message ends the load as cancelled.
    ScriptedPrompt cancel;
    cancel.passwords << "wrong";
    cancel.answers << IProtocolPrompt::kLeft;
    EXPECT_EQ(back.file().LoadFromFile(path("p.obm"), TDatenFile::kLoadFull, &cancel), TDatenFile::kLoadCancelled);
}

TEST_F(ProtocolFile, EncryptedFileInQuietModeFailsWithoutAsking)
{
    TDaten d;
    fill(d, 1, 0, 0);
    ASSERT_TRUE(d.file().SaveToFile(path("p.obm"), "secret"));
    TDaten back;
    back.eventTexts().SetORT("before");
    ScriptedPrompt prompt;
    EXPECT_EQ(back.file().LoadFromFile(path("p.obm"), TDatenFile::kLoadHeaderQuiet, &prompt), TDatenFile::kLoadFailed);
    EXPECT_TRUE(prompt.passwordFiles.isEmpty());
    EXPECT_TRUE(prompt.texts.isEmpty());
    // Even a failed load resets the texts to their defaults, so nothing from before survives.
    EXPECT_EQ(back.eventTexts().GetORT(), "---");
    // The default prompt cancels: headless callers never hang on a question.
    EXPECT_EQ(back.file().LoadFromFile(path("p.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadCancelled);
}

TEST_F(ProtocolFile, MissingFileGivesDefaults)
{
    TDaten d;
    fill(d);
    ScriptedPrompt prompt;
    EXPECT_EQ(d.file().LoadFromFile(path("none.obm"), TDatenFile::kLoadFull, &prompt), TDatenFile::kLoadFailed);
    // A missing file also empties the object that was filled before.
    EXPECT_EQ(d.GetStatus(), TDaten::kStatusEmpty);
    EXPECT_EQ(d.lists().GetWerteAnzahl(), 0);
    EXPECT_EQ(d.eventTexts().GetORT(), "---");
    EXPECT_TRUE(prompt.texts.isEmpty());
}

TEST_F(ProtocolFile, UnsupportedVersionOffersReset)
{
    TDaten d;
    fill(d, 1, 0, 0);
    ASSERT_TRUE(d.file().SaveToFile(path("v.obm")));
    QByteArray b = ReadFileBytes(path("v.obm"));
    // Patches the format number at offset 0 to 6.
    putI32(b, 0, 6);
    WriteFileOrFail(path("v.obm"), b);

    TDaten back;
    ScriptedPrompt declined;
    // With no answer scripted the message counts as closed, which declines the reset, and the load
    // fails.
    EXPECT_EQ(back.file().LoadFromFile(path("v.obm"), TDatenFile::kLoadFull, &declined), TDatenFile::kLoadFailed);
    ASSERT_EQ(declined.texts.size(), 1);
    // The header names just the file, without its folder.
    EXPECT_EQ(declined.headers.first(), "v.obm");
    EXPECT_EQ(declined.texts.first(), GetTextById(784));

    ScriptedPrompt reset;
    reset.answers << IProtocolPrompt::kLeft;
    // kLeft accepts the reset: the load succeeds with an emptied protocol.
    EXPECT_EQ(back.file().LoadFromFile(path("v.obm"), TDatenFile::kLoadFull, &reset), TDatenFile::kLoadOk);
    EXPECT_TRUE(back.Loaded());
    EXPECT_EQ(back.lists().GetWerteAnzahl(), 0);

    ScriptedPrompt quiet;
    // A header load of the same file fails without offering the reset.
    EXPECT_EQ(back.file().LoadFromFile(path("v.obm"), TDatenFile::kLoadHeader, &quiet), TDatenFile::kLoadFailed);
    EXPECT_TRUE(quiet.texts.isEmpty());
}

TEST_F(ProtocolFile, TruncatedFilesFailCleanly)
{
    TDaten d;
    fill(d, 4, 2, 2);
    ASSERT_TRUE(d.file().SaveToFile(path("p.obm")));
    const QByteArray b = ReadFileBytes(path("p.obm"));
    const qsizetype headerAndTexts = 368 + textBytes(d);
    // Every cut before the trailer loses data the header promises.
    for (qsizetype cut = 0; cut < b.size() - 8; ++cut) {
        WriteFileOrFail(path("cut.obm"), b.left(cut));
        TDaten back;
        ScriptedPrompt prompt;
        ASSERT_EQ(back.file().LoadFromFile(path("cut.obm"), TDatenFile::kLoadFull, &prompt), TDatenFile::kLoadFailed) << cut;
        // A failed load leaves the object empty rather than half filled.
        EXPECT_EQ(back.lists().GetWerteAnzahl(), 0) << cut;
        EXPECT_EQ(back.GetStatus(), TDaten::kStatusEmpty) << cut;
        // A header load needs only the fixed part and the texts, so it succeeds from the cut at
        // headerAndTexts on.
        EXPECT_EQ(back.file().LoadFromFile(path("cut.obm"), TDatenFile::kLoadHeader, &prompt),
                  cut < headerAndTexts ? TDatenFile::kLoadFailed : TDatenFile::kLoadOk)
            << cut;
    }
}

TEST_F(ProtocolFile, HugeCountsAreRefusedBeforeAllocating)
{
    TDaten d;
    fill(d, 2, 1, 1);
    ASSERT_TRUE(d.file().SaveToFile(path("p.obm")));
    const QByteArray b = ReadFileBytes(path("p.obm"));
    // The three record-count fields, each set to a huge, a negative, and a count far beyond what
    // the file's bytes could hold.
    for (int offset : {272, 276, 344}) {
        for (qint32 count : {0x7FFFFFFF, -1, 100000}) {
            QByteArray bad = b;
            putI32(bad, offset, count);
            WriteFileOrFail(path("bad.obm"), bad);
            TDaten back;
            EXPECT_EQ(back.file().LoadFromFile(path("bad.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadFailed)
                << offset << " " << count;
            EXPECT_EQ(back.lists().GetWerteAnzahl(), 0);
        }
    }
}

// A file whose records are all there but whose end mark is not: a full load shows it
// and says so first; a header load takes its header and keeps the finding.
TEST_F(ProtocolFile, AMissingEndMarkIsTold)
{
    TDaten d;
    fill(d, 3, 1, 1);
    ASSERT_TRUE(d.file().SaveToFile(path("p.obm")));
    const QByteArray b = ReadFileBytes(path("p.obm"));
    // The same bytes with a trailer whose first byte is 0xFE instead of 0xFF.
    const QByteArray otherMark = b.chopped(8) + QByteArray("\xfe\x00\x00\x00\x00\x00\x00\x00", 8);
    // Three damages: the trailer gone, the trailer one byte short, and a trailer with another
    // mark.
    for (const QByteArray& damaged : {b.chopped(8), b.chopped(1), otherMark}) {
        WriteFileOrFail(path("cut.obm"), damaged);
        TDaten back;
        ScriptedPrompt prompt;
        ASSERT_EQ(back.file().LoadFromFile(path("cut.obm"), TDatenFile::kLoadFull, &prompt), TDatenFile::kLoadOk);
        EXPECT_EQ(back.file().LastLoadProblem(), ProtocolProblem::NoEndMark);
        // The message names the full path in native separators, while the header names just the
        // file.
        EXPECT_EQ(prompt.texts, QStringList{FormatText(GetTextById(1636), {QDir::toNativeSeparators(path("cut.obm"))})});
        EXPECT_EQ(prompt.headers, QStringList{"cut.obm"});
        expectSameProtocol(d, back);

        ScriptedPrompt quiet;
        TDaten head;
        ASSERT_EQ(head.file().LoadFromFile(path("cut.obm"), TDatenFile::kLoadHeaderQuiet, &quiet), TDatenFile::kLoadOk);
        EXPECT_EQ(head.file().LastLoadProblem(), ProtocolProblem::NoEndMark);
        EXPECT_TRUE(quiet.texts.isEmpty());
    }
    TDaten whole;
    ASSERT_EQ(whole.file().LoadFromFile(path("p.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(whole.file().LastLoadProblem(), ProtocolProblem::None);
}

// Numbers no clock, measurement or writer gives: the file is damaged, never read as good.
// In the header they fail every load; in the records a full load, while a header load
// takes its (sound) header and keeps what it found.
TEST_F(ProtocolFile, ImplausibleTimesLevelsAndTextLengthsAreDamage)
{
    TDaten d;
    fill(d, 3, 2, 2);
    ASSERT_TRUE(d.file().SaveToFile(path("p.obm")));
    const QByteArray good = ReadFileBytes(path("p.obm"));
    // Byte offsets of the first block, value and message records: the blocks start right after the
    // texts, followed by 2 blocks of 192 bytes, then 3 values of 44 bytes.
    const qsizetype blocks = 368 + textBytes(d);
    const qsizetype values = blocks + 2 * 192;
    const qsizetype messages = values + 3 * 44;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        qsizetype offset;
        double value;
        ProtocolProblem problem;
        bool inHeader;
    } cases[] = {
        {"start time 1.25e58", 12, 1.25e58, ProtocolProblem::Time, true},
        // Not a number there is repaired (no calibration); a number beyond the calendar is not.
        {"calibration time 1.25e58", 40, 1.25e58, ProtocolProblem::Time, true},
        {"stop time after the year 9999", 32, kEndTDateTime, ProtocolProblem::Time, true},
        {"maximum level 1e300", 176, 1e300, ProtocolProblem::Level, true},
        {"block start -1e10", blocks + 44, -1e10, ProtocolProblem::Time, false},
        {"block level 12345", blocks + 192 + 28, 12345.0, ProtocolProblem::Level, false},
        {"value time infinite", values + 44 + 8, std::numeric_limits<double>::infinity(), ProtocolProblem::Time, false},
        {"value level -1e6", values + 36, -1e6, ProtocolProblem::Level, false},
        {"message time 1e20", messages, 1e20, ProtocolProblem::Time, false},
    };
    // Each case patches one double in an otherwise good file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray bad = good;
        putF64(bad, c.offset, c.value);
        WriteFileOrFail(path("bad.obm"), bad);
        TDaten back;
        ScriptedPrompt prompt;
        EXPECT_EQ(back.file().LoadFromFile(path("bad.obm"), TDatenFile::kLoadFull, &prompt), TDatenFile::kLoadFailed);
        EXPECT_EQ(back.file().LastLoadProblem(), c.problem);
        EXPECT_TRUE(prompt.texts.isEmpty()); // no offer to reset: the caller names the damage
        EXPECT_EQ(back.lists().GetWerteAnzahl(), 0);
        // The same object is loaded again, header only; this fails only when the damage lies in
        // the header.
        EXPECT_EQ(back.file().LoadFromFile(path("bad.obm"), TDatenFile::kLoadHeader, &prompt),
                  c.inHeader ? TDatenFile::kLoadFailed : TDatenFile::kLoadOk);
        EXPECT_EQ(back.file().LastLoadProblem(), c.problem);
    }
    // Levels a silent input gives, and NaN, are no damage.
    for (double level : {-std::numeric_limits<double>::infinity(), nan, 0.0, -9999.0}) {
        QByteArray odd = good;
        // values + 20 is a level inside the first value record.
        putF64(odd, values + 20, level);
        WriteFileOrFail(path("odd.obm"), odd);
        TDaten back;
        EXPECT_EQ(back.file().LoadFromFile(path("odd.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadOk) << level;
    }
    // Stored text lengths no writer gives, and a remark longer than its room.
    for (auto [offset, count] : {std::pair{qsizetype(368), -2}, std::pair{qsizetype(368), 1}, std::pair{qsizetype(368), 7},
                                  std::pair{messages + 8, -1}, std::pair{messages + 8, 3}}) {
        QByteArray bad = good;
        putI32(bad, int(offset), count);
        WriteFileOrFail(path("text.obm"), bad);
        TDaten back;
        EXPECT_EQ(back.file().LoadFromFile(path("text.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadFailed)
            << offset << " " << count;
        EXPECT_EQ(back.file().LastLoadProblem(), ProtocolProblem::Text) << offset << " " << count;
    }
    QByteArray remark = good;
    // The byte at offset 88 of the first block record is set to 101.
    remark[blocks + 88] = char(101);
    WriteFileOrFail(path("remark.obm"), remark);
    TDaten back;
    EXPECT_EQ(back.file().LoadFromFile(path("remark.obm"), TDatenFile::kLoadFull), TDatenFile::kLoadFailed);
    EXPECT_EQ(back.file().LastLoadProblem(), ProtocolProblem::Text);
}

// An encrypted protocol cut short or damaged behind its first block is damaged, not
// protected by another password: too short to hold any protocol, it is named without
// its password being asked; otherwise the right password opens it and the damage
// shows then.
TEST_F(ProtocolFile, ACutOrDamagedEncryptedFileIsDamagedNotAWrongPassword)
{
    TDaten d;
    fill(d, 3, 1, 1);
    ASSERT_TRUE(d.file().SaveToFile(path("e.obm"), "pw"));
    const QByteArray enc = ReadFileBytes(path("e.obm"));
    // Worked number: 4 + 4 + 344 + 116 = 468 bytes; one byte less is refused before any password
    // is asked.
    const qsizetype smallest = 4 + 4 + 344 + 4 * 29;
    QByteArray later = enc;
    // A changed byte garbles its whole cipher block: here the one that holds the record
    // counts, far behind the block that holds the tag.
    later[4 + 17 * 16] = char(later[4 + 17 * 16] ^ 0x40);
    struct Case {
        QByteArray bytes;
        bool asked;
    } cases[] = {{enc.left(7), false}, {enc.left(smallest - 1), false}, {enc.left(smallest), true},
                 {enc.chopped(9), true}, {later, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        WriteFileOrFail(path("bad.obm"), c.bytes);
        TDaten back;
        ScriptedPrompt prompt;
        prompt.passwords << "pw";
        EXPECT_EQ(back.file().LoadFromFile(path("bad.obm"), TDatenFile::kLoadFull, &prompt), TDatenFile::kLoadFailed);
        EXPECT_EQ(prompt.passwordFiles.size(), c.asked ? 1 : 0);
        // Damage is never reported as a wrong password.
        EXPECT_FALSE(prompt.texts.contains(FormatText(GetTextById(999), {"bad.obm"})));
        EXPECT_NE(back.file().LastLoadProblem(), ProtocolProblem::None);
        EXPECT_NE(back.file().LastLoadProblem(), ProtocolProblem::Unsupported);
    }
}

TEST_F(ProtocolFile, FlippedBitsNeverCrash)
{
    TDaten d;
    fill(d, 3, 1, 2);
    ASSERT_TRUE(d.file().SaveToFile(path("p.obm")));
    ASSERT_TRUE(d.file().SaveToFile(path("e.obm"), "pw"));
    for (const QString name : {"p.obm", "e.obm"}) {
        const QByteArray b = ReadFileBytes(path(name));
        // Every bit of the plain file and every seventh of the encrypted one.
        for (qsizetype bit = 0; bit < b.size() * 8; bit += (name == "p.obm" ? 1 : 7)) {
            QByteArray bad = b;
            bad[bit / 8] = static_cast<char>(bad[bit / 8] ^ (1 << (bit % 8)));
            WriteFileOrFail(path("flip.obm"), bad);
            TDaten back;
            ScriptedPrompt prompt;
            prompt.passwords << "pw";
            const int r = back.file().LoadFromFile(path("flip.obm"), TDatenFile::kLoadFull, &prompt);
            // Any other result code fails the test; a crash would end the run.
            ASSERT_TRUE(r == TDatenFile::kLoadOk || r == TDatenFile::kLoadFailed || r == TDatenFile::kLoadCancelled) << bit;
            if (r == TDatenFile::kLoadOk && back.Loaded()) {
                const TSaveData13 h = back.GetHeader().theData;
                // When a damaged file still loads fully, the header's value count must agree with
                // the list.
                EXPECT_EQ(h.NumWerte, back.lists().GetWerteAnzahl());
            }
        }
    }
}

TEST_F(ProtocolFile, SaveTouchesOnlyItsOwnTarget)
{
    const QString other = path("other.obm");
    WriteFileOrFail(other, "keep");
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(other, readOnly));
    TDaten d;
    d.techTexts().SetSaveName(other);
    ASSERT_TRUE(d.file().SaveToFile(path("mine.obm")));
    // The User bits are left out of the comparison; the remaining bits must still be read-only.
    EXPECT_EQ(QFile::permissions(other) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), readOnly);
    EXPECT_EQ(ReadFileBytes(other), "keep");
}

TEST_F(ProtocolFile, SaveIntoAMissingFolderFails)
{
    TDaten d;
    EXPECT_FALSE(d.file().SaveToFile(path("no/such/folder/p.obm")));
    // No folder is created along the way.
    EXPECT_FALSE(QFileInfo::exists(path("no")));
}

// Root ignores file permissions, so the read-only checks run in a child process as
// an unprivileged user: this test binary again, filtered to ProtocolFileAsUser.
TEST(ProtocolFilePermissions, CheckedAsAnUnprivilegedUser)
{
    RunAsUnprivilegedUser("ProtocolFileAsUser.*", 1);
}

UNPRIVILEGED_TEST(ProtocolFileAsUser, ReadOnlyProtocolIsSavedAgainAndFailedSavesKeepTheOldFile)
{
    const QString base = UnprivilegedDir();
    // The checks below mean nothing when run as root.
    ASSERT_NE(::geteuid(), 0u);
    const QDir dir(base);
    const QString fn = dir.filePath("locked.obm");

    TDaten d;
    fill(d, 2, 0, 0);
    ASSERT_TRUE(d.file().SaveToFile(fn));
    const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(fn, readOnly));
    {
        QFile probe(fn);
        ASSERT_FALSE(probe.open(QIODevice::WriteOnly | QIODevice::Append)); // really unprivileged
    }
    TSaveIT6 w;
    w.id = 9;
    w.leq = 99.0;
    d.lists().AddWert(w);
    // Saving over a file that cannot be opened for writing still succeeds, and the reload shows
    // all three values.
    ASSERT_TRUE(d.file().SaveToFile(fn));
    TDaten back;
    ASSERT_EQ(back.file().LoadFromFile(fn, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(back.lists().GetWerteAnzahl(), 3);

    // A save that cannot write leaves the previous file whole and as it was.
    const QByteArray before = QFile(fn).exists() ? ReadFileBytes(fn) : QByteArray();
    ASSERT_TRUE(QFile::setPermissions(fn, readOnly));
    // The folder loses write permission, so no file can be created in it.
    ASSERT_TRUE(QFile::setPermissions(base, QFile::ReadOwner | QFile::ExeOwner));
    d.lists().AddWert(w);
    EXPECT_FALSE(d.file().SaveToFile(fn));
    // An encrypted save must fail in the same way and leave the old file as it was.
    EXPECT_FALSE(d.file().SaveToFile(fn, "secret"));
    EXPECT_EQ(ReadFileBytes(fn), before);
    EXPECT_EQ(QFile::permissions(fn) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), readOnly);
    // Write permission on the folder is given back.
    ASSERT_TRUE(QFile::setPermissions(base, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}
