/*
 * Checks the recording path from samples to file. BuildRecordingWav and RecordSample turn samples
 * into exact WAV bytes. TRecordIt copies a RecordRing's contents, from a point before the trigger,
 * into a file turn by turn. RecordingControl decides when a recording may start and how its file
 * is numbered. TRecordIt is driven as Init, Begin, any number of Turn calls (with ReTrigger or
 * StopRec between them), then Finish; every test but one makes these calls itself rather than on a
 * thread. RingFeeder writes marked samples into the ring, HostRecorder answers RecordingControl
 * and keeps its event lines, and CommandRecorder collects the MainCmd messages each recording
 * sends.
 */
#include "engine/RecordRing.h"
#include "engine/IEventLine.h"
#include "engine/RecordingControl.h"
#include "engine/RecordingWav.h"
#include "engine/TRecordIt.h"
#include "foundation/TextTable.h"
#include "support/CommandRecorder.h"
#include "support/RootTests.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"
#include "foundation/MainCommands.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <atomic>

namespace {

// Builds a QByteArray from a literal that may hold zero bytes. N - 1 drops only the literal's
// terminating zero, so "a\0b" yields three bytes, where a char* constructor would stop at the
// first zero.
template<size_t N> QByteArray Bytes(const char (&s)[N])
{
    return QByteArray(s, N - 1);
}

// The fmt chunk every file from BuildRecordingWav must carry between the WAVE tag and the data
// chunk.
const QByteArray kFmt = Bytes("fmt \x10\0\0\0\x01\0\x01\0\x80\xBB\0\0\0\x77\x01\0\x02\0\x10\0");

} // namespace

TEST(RecordingWav, ExactBytesForTrack7WithAndWithoutEventName)
{
    // The two bytes of 0x0102 differ, so a wrong byte order shows in the data chunk; -2 checks the
    // sign.
    const std::vector<qint16> samples{0x0102, -2};
    const QByteArray data = Bytes("data\x04\0\0\0\x02\x01\xFE\xFF");
    // Track 7 is written as text in an ITRK chunk of odd size 5, so one pad byte follows before
    // IART. This part is the same in every case.
    const QByteArray trackAndArtist = Bytes("ITRK\x05\0\0\0" "7\0\0\0\0" "\0" "IART\x0C\0\0\0Orbalen2025\0");
    struct Case {
        QByteArray name;
        QByteArray nameChunk;
    } cases[] = {
        {{}, {}},
        // four letters and the zero byte: odd size, one pad byte
        {"Abcd", Bytes("INAM\x05\0\0\0" "Abcd\0" "\0")},
        // three letters and the zero byte: even, no pad
        {"Ab\xE4", Bytes("INAM\x04\0\0\0" "Ab\xE4\0")},
    };
    for (const Case& c : cases) {
        // Chunks are assembled in order: the optional INAM, then ITRK and IART. An empty name must
        // leave INAM out entirely rather than write an empty one.
        const QByteArray list = Bytes("INFO") + c.nameChunk + trackAndArtist;
        QByteArray listSize(4, '\0');
        // The LIST and RIFF sizes are little-endian 32-bit counts of what follows the size field.
        // The RIFF size adds 4 for the WAVE tag in front of fmt.
        qToLittleEndian<quint32>(list.size(), listSize.data());
        const QByteArray tail = data + Bytes("LIST") + listSize + list;
        QByteArray riffSize(4, '\0');
        qToLittleEndian<quint32>(4 + kFmt.size() + tail.size(), riffSize.data());
        const QByteArray expected = Bytes("RIFF") + riffSize + Bytes("WAVE") + kFmt + tail;
        // Comparing hex with spaces makes a failure show the first differing byte; the case's name
        // tells the cases apart.
        EXPECT_EQ(BuildRecordingWav(samples, c.name, 7).toHex(' '), expected.toHex(' ')) << c.name.constData();
    }
}

TEST(RecordingWav, SamplesRoundHalfToEvenAndClipBeyondFullScale)
{
    EXPECT_EQ(RecordSample(0.0), 0);
    // Full scale maps to ±32767, symmetric. Only values past full scale reach -32768, as -1.7
    // shows, while +1.7 clips to 32767.
    EXPECT_EQ(RecordSample(1.0), 32767);
    EXPECT_EQ(RecordSample(-1.0), -32767);
    // 2.5 and 3.5 steps lie exactly halfway: 2.5 goes down to the even 2 and 3.5 up to the even 4,
    // so rounding is half-to-even, not half-away-from-zero.
    EXPECT_EQ(RecordSample(2.5 / 32767.0), 2);
    EXPECT_EQ(RecordSample(3.5 / 32767.0), 4);
    EXPECT_EQ(RecordSample(1.7), 32767);
    EXPECT_EQ(RecordSample(-1.7), -32768);
}

TEST(RecordingWav, FileNameBesideTheProtocol)
{
    // The protocol's extension is dropped and _REC_<number>.WAV is appended in the same folder.
    EXPECT_EQ(RecordingFileName(QStringLiteral("/d/Event.obm"), 3), QStringLiteral("/d/Event_REC_3.WAV"));
    // For the bare name x only the result's prefix and suffix are checked.
    const QString dummy = RecordingFileName(QStringLiteral("x"), 1);
    EXPECT_TRUE(dummy.startsWith(QStringLiteral("Dummy_Save"))) << dummy.toStdString();
    EXPECT_TRUE(dummy.endsWith(QStringLiteral("_REC_1.WAV")));
}

namespace {

// Fills the ring with a ramp so each sample tells where it came from.
struct RingFeeder {
    RecordRing ring;
    // Handle from Acquire. Add writes through it, so the TRecordIt under test sees the same buffer
    // through the ring.
    std::shared_ptr<RecordBuffer> buf;
    int counter = 0;
    // Marks three regions so each recorded sample shows where it was read from: -0.5 for
    // everything older, 0.25 for the 48000 samples just before startPos, and 0.75 for what Add
    // writes later.
    explicit RingFeeder(qint32 startPos)
    {
        ring.Allocate();
        buf = ring.Acquire();
        // The pre-trigger fill below wraps negative indexes. For startPos 1000 and k 48000, (1000
        // - 48000) % length is negative in C++; adding length and taking % again gives length -
        // 47000.
        buf->position = startPos;
        for (qint32 i = 0; i < buf->length(); ++i)
            buf->samples[i] = -0.5; // older content: marks anything read from before
        // The second before the start position holds the pre-trigger ramp.
        for (qint32 k = 48000; k > 0; --k)
            buf->samples[((startPos - k) % buf->length() + buf->length()) % buf->length()] = 0.25;
    }
    // Appends n samples of 0.75 at the current position, advancing it as live input would; 12000
    // samples are 250 ms at 48000 per second.
    void Add(qint32 n)
    {
        std::vector<double> in(n, 0.75);
        buf->Append(in.data(), n);
    }
};

// The measurement's side of the recordings and the event line they write to.
struct HostRecorder : IRecordingHost, IEventLine {
    QString protocol;
    int space = 0;
    QStringList events;
    RecordingOptions options;
    // Each event text is kept in order, so tests can count them and read the last one; the two
    // flags are ignored.
    void SpecialEvent(const QString& text, bool, bool) override { events << text; }
    RecordingOptions RecordingSettings() const override { return options; }
    // As the program's check: it tries the folder with an empty file of that name,
    // which it removes again.
    int CheckFileSpace(const QString& file, int) override
    {
        QFile probe(file);
        // NewOnly fails when the file already exists, so the probe never removes an existing file.
        // The returned space alone decides: 1 makes RecordingControl refuse, as the no-space test
        // shows.
        if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            probe.close();
            probe.remove();
        }
        return space;
    }
    QString RunningProtocolFile() const override { return protocol; }
    bool measuring = false;
    bool IsMeasuring() const override { return measuring; }
};

} // namespace

TEST(TRecordIt, HalfSecondViolationAcrossTheRingWrap)
{
    CommandRecorder commands;
    QTemporaryDir dir;
    // The write position is 0.1 s before the ring's end.
    RingFeeder feed(RecordRing::kLength - 4800);
    // TRecordIt reads the ring through this pointer, so feed must outlive rec.
    TRecordIt rec(&feed.ring);
    const QString file = dir.filePath(QStringLiteral("Event_REC_1.WAV"));
    // Init gets the file, 48000 samples before the trigger, 4 s after the last trigger, number 1,
    // a 60 s limit and the event name. The expected length below follows from the first two.
    rec.Init(file, 1 * 48000, 4, 1, 60, "Event");
    ASSERT_TRUE(rec.Begin());
    int turns = 0;
    bool more = true;
    while (more) {
        feed.Add(12000); // 250 ms of input per turn
        // Turn returns false once the recording has ended. The first turn already crosses the
        // ring's end, since only 4800 samples remain before it.
        more = rec.Turn();
        ++turns;
        // After two turns (0.5 s), ReTrigger restarts the 4 s, so the recording ends 4 s after
        // this point instead of 4 s after the start.
        if (turns == 2)
            rec.ReTrigger(); // the level falls back 0.5 s after the trigger
        // Stops the loop should Turn never return false.
        ASSERT_LT(turns, 100);
    }
    ASSERT_TRUE(rec.Finish());
    // 1 s before the trigger, 0.5 s until the re-trigger and 4 s after it give 5.5 s. The upper
    // bound allows one more 250 ms turn.
    const double seconds = rec.sampleCount() / 48000.0;
    EXPECT_GE(seconds, 1 + 0.5 + 4);
    EXPECT_LE(seconds, 1 + 0.5 + 4 + 0.25);

    const QByteArray wav = ReadFileBytes(file);
    ASSERT_GT(wav.size(), 44);
    // In the canonical 44-byte WAV header the data size sits at byte 40 and samples start at 44;
    // the size is two bytes per sample.
    const quint32 n = qFromLittleEndian<quint32>(wav.constData() + 40);
    EXPECT_EQ(n, rec.sampleCount() * 2);
    const auto sample = [&](qsizetype i) { return qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * i); };
    // One second before the trigger, then only what came after it, in order across the wrap.
    for (qsizetype i = 0; i < rec.sampleCount(); ++i) {
        // The first 48000 samples must be the 0.25 second before the trigger and every later one
        // 0.75. A -0.5 anywhere would mean data read from before that second.
        const qint16 want = i < 48000 ? RecordSample(0.25) : RecordSample(0.75);
        ASSERT_EQ(sample(i), want) << i;
    }
    const auto msgs = commands.messages();
    // Exactly one message: a successful recording reports RecordingEnded with the number given to
    // Init.
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].code, MainCmd::RecordingEnded);
    EXPECT_EQ(msgs[0].arg, 1);
}

TEST(TRecordIt, MaximumLengthEndsARetriggeredRecording)
{
    CommandRecorder commands;
    QTemporaryDir dir;
    RingFeeder feed(1000);
    TRecordIt rec(&feed.ring);
    // 4 s after each trigger, a 10 s limit and an empty event name.
    rec.Init(dir.filePath(QStringLiteral("a.WAV")), 48000, 4, 2, 10, {});
    ASSERT_TRUE(rec.Begin());
    int turns = 0;
    while (true) {
        feed.Add(12000);
        ++turns;
        // Re-triggered every turn, the 4 s never run out, so only the limit ends the recording: 40
        // turns of 0.25 s fill 10 s, and the next Turn returns false.
        if (!rec.Turn())
            break;
        rec.ReTrigger(); // a violation every turn
    }
    EXPECT_EQ(turns, 41); // 10 s of ticks, then the one that runs out
    EXPECT_TRUE(rec.Finish());
}

TEST(TRecordIt, NoRingNoFileNoReport)
{
    CommandRecorder commands;
    RecordRing ring; // never allocated
    TRecordIt rec(&ring);
    rec.Init(QStringLiteral("/nonexistent/x.WAV"), 48000, 4, 1, 60, {});
    // Without an allocated ring Acquire has no buffer, so Begin fails at once and no message is
    // sent, unlike a failure after Begin.
    EXPECT_FALSE(rec.Begin());
    EXPECT_FALSE(rec.Running());
    EXPECT_TRUE(commands.messages().empty());
}

TEST(TRecordIt, UnwritableFileReportsFailure)
{
    CommandRecorder commands;
    RingFeeder feed(100000);
    TRecordIt rec(&feed.ring);
    // The folder does not exist, yet Begin succeeds; the failure shows up in Finish, after StopRec
    // has ended the recording on the first Turn.
    rec.Init(QStringLiteral("/nonexistent-folder/x.WAV"), 480, 1, 5, 60, {});
    ASSERT_TRUE(rec.Begin());
    rec.StopRec();
    EXPECT_FALSE(rec.Turn());
    EXPECT_FALSE(rec.Finish());
    const auto msgs = commands.messages();
    ASSERT_EQ(msgs.size(), 1u);
    // A failed recording reports ThreadProblem instead of RecordingEnded, still as one message.
    EXPECT_EQ(msgs[0].code, MainCmd::ThreadProblem);
    EXPECT_EQ(msgs[0].arg, 2);
}

TEST(TRecordIt, RealThreadStopsOnRequestAndWritesTheFile)
{
    CommandRecorder commands;
    QTemporaryDir dir;
    RingFeeder feed(5000);
    auto rec = std::make_unique<TRecordIt>(&feed.ring);
    const QString file = dir.filePath(QStringLiteral("t.WAV"));
    rec->Init(file, 4800, 4, 9, 60, {});
    // Start runs the recording on its own thread and StopRec asks it to end. reset destroys it, so
    // the file and the last message are checked only after the thread is done.
    rec->Start();
    rec->StopRec();
    rec.reset(); // waits for the thread
    EXPECT_TRUE(QFile::exists(file));
    ASSERT_FALSE(commands.messages().empty());
    EXPECT_EQ(commands.messages().back().code, MainCmd::RecordingEnded);
}

TEST(RecordingControl, NumbersFilesAndRetriggersOneRecordingAtATime)
{
    CommandRecorder commands;
    QTemporaryDir dir;
    RingFeeder feed(50000);
    HostRecorder host;
    host.protocol = dir.filePath(QStringLiteral("Event.obm"));
    // The host serves as both IRecordingHost and IEventLine; the control also gets the ring its
    // recordings read.
    RecordingControl control(host, host, &feed.ring);
    control.SetStarter([](TRecordIt&) {}); // the test does the thread's work
    RecordingOptions opt;
    opt.recRecordP = true;
    host.options = opt;
    host.measuring = true;
    // From here on, a violation starts a recording while the host reports measuring and recRecordP
    // is set.
    control.BeginMeasurement("Event");

    for (int n = 1; n <= 3; ++n) {
        // The first violation creates a recording, and current() returns it until RecordingEnded.
        control.LimitExceeded();
        TRecordIt* rec = control.current();
        ASSERT_NE(rec, nullptr);
        control.LimitExceeded(); // while recording: the same file runs on
        EXPECT_EQ(control.current(), rec);
        EXPECT_EQ(rec->fileName(), dir.filePath(QStringLiteral("Event_REC_%1.WAV").arg(n)));
        // With a starter that does nothing, the test performs the thread's steps itself: Begin,
        // StopRec so the first Turn ends it, then Finish.
        ASSERT_TRUE(rec->Begin());
        rec->StopRec();
        rec->Turn();
        rec->Finish();
        // RecordingEnded with the number frees the slot, so the next pass's violation starts file
        // n + 1.
        control.RecordingEnded(n);
        EXPECT_FALSE(control.Recording());
    }
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("Event_REC_3.WAV"))));
    host.measuring = false;
}

TEST(RecordingControl, AFailedRecordingIsForgottenSoTheNextViolationRecords)
{
    CommandRecorder commands;
    RingFeeder feed(50000);
    HostRecorder host;
    host.protocol = QStringLiteral("/nonexistent-folder/Event.obm");
    RecordingControl control(host, host, &feed.ring);
    control.SetStarter([](TRecordIt&) {});
    RecordingOptions opt;
    opt.recRecordP = true;
    host.options = opt;
    host.measuring = true;
    control.BeginMeasurement({});
    control.LimitExceeded();
    TRecordIt* rec = control.current();
    ASSERT_NE(rec, nullptr);
    rec->Begin();
    rec->StopRec();
    rec->Turn();
    EXPECT_FALSE(rec->Finish());
    EXPECT_FALSE(rec->error().isEmpty());
    // The event text is compared in English, so the language is switched for RecordingFailed and
    // restored right after. RecordingFailed writes one event line naming the file and the reason,
    // and drops the recording.
    const int language = CurrentLanguage();
    SetCurrentLanguage(kLangEnglish);
    EXPECT_TRUE(control.RecordingFailed());
    SetCurrentLanguage(language);
    EXPECT_FALSE(control.Recording());
    // The operator reads which recording is missing and why.
    ASSERT_FALSE(host.events.isEmpty());
    EXPECT_TRUE(host.events.last().startsWith(
        QStringLiteral("The recording could not be saved to /nonexistent-folder/Event_REC_1.WAV: ")))
        << host.events.last().toStdString();
    // The failed file's number 1 is not reused: the next violation writes Event_REC_2.
    control.LimitExceeded();
    ASSERT_NE(control.current(), nullptr);
    EXPECT_TRUE(control.current()->fileName().endsWith(QStringLiteral("Event_REC_2.WAV")));
    host.measuring = false;
}

TEST(RecordingControl, NoSpaceOrIdleOrOptionOffMeansNoRecording)
{
    QTemporaryDir dir;
    RingFeeder feed(50000);
    HostRecorder host;
    host.protocol = dir.filePath(QStringLiteral("Event.obm"));
    RecordingControl control(host, host, &feed.ring);
    control.SetStarter([](TRecordIt&) {});
    RecordingOptions opt;
    host.options = opt;
    host.measuring = true;
    control.LimitExceeded(); // option off
    EXPECT_FALSE(control.Recording());
    opt.recRecordP = true;
    host.options = opt;
    // Space 1 refuses the recording with one event line. The probe file is removed again, so the
    // folder stays empty.
    host.space = 1;
    control.LimitExceeded();
    EXPECT_FALSE(control.Recording());
    EXPECT_EQ(host.events.size(), 1);
    // A refused recording leaves no empty file behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    host.measuring = false;
    host.space = 0;
    // Not measuring: even with the option on and space 0, a violation starts nothing.
    control.LimitExceeded();
    EXPECT_FALSE(control.Recording());
}

// A recording on a full disk: no file, the reason kept for the operator.
TEST(TRecordIt, AFullDiskLeavesNoFileAndSaysWhy)
{
    QTemporaryDir dir;
    SmallDisk disk;
    // Mounts a 128 KiB file system under the temporary folder. Mounting needs root, so when it
    // fails the test is skipped with the reason.
    const QString why = disk.mount(dir.filePath(QStringLiteral("disk")), 128 * 1024);
    if (!why.isEmpty())
        SKIP_NEEDS_ROOT() << SmallDiskSkip(why).toStdString();
    CommandRecorder commands;
    RingFeeder feed(50000);
    const QString file = QDir(disk.folder()).filePath(QStringLiteral("Event_REC_1.WAV"));
    TRecordIt rec(&feed.ring);
    rec.Init(file, 48000, 1, 1, 60, {});
    ASSERT_TRUE(rec.Begin());
    // The disk is filled after Begin, so Finish cannot store the recording.
    ASSERT_TRUE(disk.fill());
    EXPECT_FALSE(rec.Finish());
    EXPECT_FALSE(rec.error().isEmpty());
    EXPECT_FALSE(QFile::exists(file));
}
