/*
 * Tests AudioInputFrame, which starts the input path chosen by ioMode (0 the wave path, 1 and 2
 * the fake paths). It turns wave buffers into ring samples by channel and assignment, marks starts
 * in the registry store and posts commands to the main window. It also handles lost devices,
 * watchdog ticks, held input assignments, capture volume changes and labels. The fixture builds
 * the frame on the rings, record ring, fake host and the host's measuring flag, then wires in both
 * fake input paths, the fake output path, the test noise and device listers that return three
 * devices flagged false. Prompts are answered by the scripted prompt and commands caught by the
 * recorder.
 */
#include "engine/AudioFrameFakes.h"

#include "engine/AudioInputFrame.h"
#include "engine/RecordRing.h"
#include "foundation/TextTable.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "support/CommandRecorder.h"
#include "support/ScriptedMessagePrompt.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <memory>

namespace {

using Msg = CommandRecorder::Message;

// A command message with the given code and argument and the last field false, as the recorder
// stores it.
Msg cmd(int code, qint64 arg = 0)
{
    return {kMsgCommand, code, arg, false};
}

// Keeps only command messages, so reports of other kinds do not disturb the order checks.
std::vector<Msg> commandsOnly(const std::vector<Msg>& all)
{
    std::vector<Msg> r;
    for (const Msg& m : all)
        if (m.kind == kMsgCommand)
            r.push_back(m);
    return r;
}

// Remembers whether "IOStart" was set while the path opened.
class MarkerStore : public MemoryRegistryStore {
public:
    int flushes = 0;
    // Counts flushes so a test can check the marker was written out both before and after the
    // open.
    bool flush() override
    {
        ++flushes;
        return true;
    }
};

// Three entries, each with false in its third field, so a stored wave id of 5 is past the end of
// the list.
QList<WaveDeviceInfo> threeMissingDevices()
{
    return {{"orbalen-test-missing-a", "Card A", false, {}},
            {"orbalen-test-missing-b", "Card B", false, {}},
            {"orbalen-test-missing-c", "Card C", false, {}}};
}

class AudioFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCurrentLanguage(kLangEnglish);
        ClearIoState();
        MainWindowReady = true;
        // Paths, noise and listers are wired before any test sets its settings or starts a device.
        frame.SetInputPath(1, &path1);
        frame.SetInputPath(2, &path2);
        frame.SetOutputPath(&out2);
        frame.SetTestNoise(&noise);
        frame.SetDeviceListers(&threeMissingDevices, &threeMissingDevices);
    }
    void TearDown() override
    {
        MainWindowReady = false;
        ClearIoState();
    }

    // Changes only the mode and keeps the other settings.
    void useMode(int mode)
    {
        AudioDeviceSettings s = frame.settings();
        s.ioMode = mode;
        frame.SetSettings(s);
    }

    // The rings sit on the heap, and the rest of the fixture uses them through the reference
    // below.
    std::unique_ptr<SampleRings> ringsOwner = std::make_unique<SampleRings>();
    SampleRings& rings = *ringsOwner;
    RecordRing recordRing;
    FakeFrameHost host;
    MarkerStore store;
    CommandRecorder recorder;
    ScriptedMessagePrompt prompt;
    FakeInputPath path1;
    FakeInputPath path2;
    FakeOutputPath out2;
    // Declared after everything it takes, since members are built in order; noise comes after
    // because TestNoise is built on the frame.
    AudioInputFrame frame{rings, recordRing, host, host.measuring, &store};
    TestNoise noise{frame};
};

// ---- conversion into the rings ------------------------------------------------------

struct ConversionCase {
    bool highRes;
    bool kanal;
    int assign;
    // Which sample of each interleaved left/right frame is expected in that ring.
    int ring1Channel; // 0 left, 1 right
    int ring2Channel; // -1: ring 2 untouched
};

class FrameConversion : public AudioFrameTest, public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(FrameConversion, BuffersGoIntoTheRingsByChannelAndAssignment)
{
    const ConversionCase c = GetParam();
    AudioDeviceSettings s;
    s.ioMode = 0;
    // No device is opened, yet the start still sets the format and channel mapping the conversion
    // below uses.
    s.waveInId = -1; // no device: the start only sets the format and the channel mapping
    s.highRes = c.highRes;
    s.kanal = c.kanal;
    frame.SetSettings(s);
    frame.SetCurrentInputAssignment(c.assign);
    frame.StartAudioDevice(false);
    EXPECT_FALSE(IsInputRunning());

    std::vector<double> lead(16, 0.0);
    // Sixteen frames of lead move the write position away from 0, so the checks use start-based
    // indexes.
    rings.Write(lead.data(), nullptr, 16);
    const qint32 start = rings.WritePosition();
    const int frames = 8;
    // Ring 2 holds a marker that must survive a one-input buffer.
    for (int f = 0; f < frames; ++f)
        rings.writable2()[start + f] = 7.0;

    const int bytesPerSample = c.highRes ? 4 : 2;
    std::vector<std::byte> block(frames * 2 * bytesPerSample);
    std::vector<qint64> values;
    for (int i = 0; i < frames * 2; ++i) {
        // Alternating signs and a step of 37 make each sample distinct, for example i = 1 gives
        // -1037; at high resolution the value is shifted up by 65536 so it sits in the upper 16
        // bits.
        const qint64 v = (i % 2 ? -1 : 1) * (1000 + 37 * i) * (c.highRes ? 65536 : 1);
        values.push_back(v);
        if (c.highRes)
            qToLittleEndian<qint32>(static_cast<qint32>(v), block.data() + 4 * i);
        else
            qToLittleEndian<qint16>(static_cast<qint16>(v), block.data() + 2 * i);
    }
    WaveHeader h;
    h.data = block.data();
    h.bufferLength = static_cast<std::uint32_t>(block.size());
    h.bytesRecorded = h.bufferLength;

    WavePath& wave = frame.wavePath();
    // The very first buffer after program start is only queued again.
    EXPECT_TRUE(wave.ConvertInputBuffer(h));
    EXPECT_EQ(rings.WritePosition(), start);
    EXPECT_TRUE(wave.ConvertInputBuffer(h));
    ASSERT_EQ(rings.WritePosition(), start + frames);

    // The divisor matches the sample width: 32767 for 16-bit and 2147483647 for 32-bit.
    const double scale = c.highRes ? 1.0 / 2147483647.0 : 1.0 / 32767.0;
    for (int f = 0; f < frames; ++f) {
        EXPECT_DOUBLE_EQ(rings.ring1()[start + f], values[2 * f + c.ring1Channel] * scale) << f;
        if (c.ring2Channel >= 0) {
            EXPECT_DOUBLE_EQ(rings.ring2()[start + f], values[2 * f + c.ring2Channel] * scale) << f;
        } else {
            EXPECT_EQ(rings.ring2()[start + f], 7.0) << f;
        }
    }

    // An empty buffer is only queued again.
    WaveHeader empty;
    empty.data = block.data();
    empty.bufferLength = h.bufferLength;
    empty.bytesRecorded = 0;
    // A buffer with no recorded bytes is queued again without moving the write position.
    EXPECT_TRUE(wave.ConvertInputBuffer(empty));
    EXPECT_EQ(rings.WritePosition(), start + frames);
}

INSTANTIATE_TEST_SUITE_P(Modes, FrameConversion,
                         ::testing::Values(
                             // 16 bit, right channel, one input: every second sample from the second on.
                             ConversionCase{false, false, 1, 1, -1},
                             ConversionCase{false, true, 1, 0, -1},
                             ConversionCase{true, false, 1, 1, -1},
                             ConversionCase{true, true, 3, 0, 1},
                             ConversionCase{false, false, 3, 1, 0}),
                         [](const auto& info) {
                             // The generated name joins resolution, channel and assignment, for
                             // example Bits32LeftAssign3.
                             const ConversionCase& c = info.param;
                             return std::string(c.highRes ? "Bits32" : "Bits16") + (c.kanal ? "Left" : "Right")
                                 + "Assign" + std::to_string(c.assign);
                         });

// ---- start and stop ---------------------------------------------------------------

TEST_F(AudioFrameTest, StartRunsThePathBetweenTheCrashMarkersAndPostsTheFourCommands)
{
    // The marker must read true inside the open and false after it, with at least two flushes so
    // each state reaches the store.
    useMode(1);
    bool markerDuringOpen = false;
    path1.onStart = [&] { markerDuringOpen = store.readBool("IOStart").value_or(false); };
    EXPECT_TRUE(frame.StartAudioDevice(true));
    EXPECT_TRUE(markerDuringOpen);
    EXPECT_EQ(store.readBool("IOStart"), false);
    EXPECT_GE(store.flushes, 2);
    EXPECT_EQ(path1.starts, std::vector<bool>{true});
    EXPECT_TRUE(recordRing.Acquire() != nullptr);
    EXPECT_EQ(host.calls, (QStringList{"resetLevelMeter", "resetCalculation"}));
    // The label names the running device before the readiness is judged again.
    EXPECT_EQ(commandsOnly(recorder.messages()),
              (std::vector<Msg>{cmd(31), cmd(27), cmd(45, 5), cmd(16)}));
}

TEST_F(AudioFrameTest, StartDuringAMeasurementKeepsTheRecordRingAndSkipsTheResets)
{
    useMode(1);
    // While a measurement runs, the start keeps the record ring it finds and skips the level-meter
    // and calculation resets.
    recordRing.Allocate();
    const auto before = recordRing.Acquire();
    host.measuring = true;
    frame.StartAudioDevice(false);
    EXPECT_EQ(recordRing.Acquire(), before);
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(AudioFrameTest, RestartKeepsTheWritePositionSoNoOldAudioIsReadAgain)
{
    useMode(1);
    frame.StartAudioDevice(false);
    std::vector<double> block(48000, 0.5);
    rings.Write(block.data(), nullptr, 48000);
    // A reader that has read everything up to here must find nothing new once the device has
    // restarted.
    const qint32 readerPos = rings.WritePosition(); // a reader that is up to date
    host.measuring = true;
    frame.StopAudioDevice(true);
    frame.StartAudioDevice(false);
    EXPECT_EQ(rings.WritePosition(), readerPos);
    EXPECT_EQ(SampleRings::Available(readerPos, rings.WritePosition()), 0);
}

TEST_F(AudioFrameTest, StoredWaveIdBeyondTheListBecomesZeroAndAFailedOpenIsReported)
{
    AudioDeviceSettings s;
    s.ioMode = 0;
    // Five is past the three-entry device list, so the start stores 0, fails to open and asks one
    // prompt captioned Open Wave In.
    s.waveInId = 5;
    frame.SetSettings(s);
    frame.StartAudioDevice(false);
    EXPECT_EQ(frame.settings().waveInId, 0);
    EXPECT_FALSE(IsInputRunning());
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].header, "Open Wave In");
    EXPECT_EQ(prompt.asked()[0].right, GetTextById(1054));
    EXPECT_EQ(frame.WaveDeviceName(), GetTextById(3));
    frame.UpdateSoundLabel();
    EXPECT_EQ(frame.soundLabel(), GetTextById(6));
}

TEST_F(AudioFrameTest, NegativeWaveIdStaysAndOpensNothing)
{
    AudioDeviceSettings s;
    s.ioMode = 0;
    // A negative id is kept and opens nothing, so no prompt is shown and the name falls back to
    // text 3.
    s.waveInId = -1;
    s.soundExt = false;
    frame.SetSettings(s);
    frame.StartAudioDevice(false);
    EXPECT_EQ(frame.settings().waveInId, -1);
    EXPECT_TRUE(prompt.asked().empty());
    EXPECT_EQ(frame.WaveDeviceName(), GetTextById(3));
    EXPECT_EQ(frame.GetWaveLabel(), GetTextById(3));
}

TEST_F(AudioFrameTest, StopDoesNothingWhileNothingRuns)
{
    useMode(1);
    // Nothing was started, so the stop neither stops the path nor changes the label.
    frame.StopAudioDevice(true);
    EXPECT_TRUE(path1.stops.empty());
    EXPECT_TRUE(host.labels.isEmpty());
}

TEST_F(AudioFrameTest, StopShowsItsStepsAndFreesTheRecordRingOnlyWhileIdle)
{
    for (bool measuring : {false, true}) {
        SCOPED_TRACE(measuring);
        useMode(2);
        host.measuring = false;
        frame.StartAudioDevice(false);
        // The measuring flag changes only after the start, so each pass starts the same way and
        // only the stop differs.
        host.measuring = measuring;
        host.calls.clear();
        host.labels.clear();
        frame.StopAudioDevice(false);
        EXPECT_EQ(path2.stops.back(), false);
        EXPECT_EQ(host.labels, (QStringList{GetTextById(24), GetTextById(25)}));
        // The stop frees the record ring only when no measurement runs; the busy and idle calls
        // bracket all its steps.
        EXPECT_EQ(recordRing.Acquire() == nullptr, !measuring);
        EXPECT_EQ(host.calls.first(), "busy");
        EXPECT_EQ(host.calls.last(), "idle");
    }
}

TEST_F(AudioFrameTest, InputAssignmentChangesRestartOnlyWhenTheValueChanges)
{
    useMode(1);
    // Zero differs from any real assignment, so the first SetInputMode always restarts.
    frame.SetCurrentInputAssignment(0); // the settings pass forces the first start
    host.secondInputUsable = false;
    frame.SetInputMode(3);
    EXPECT_EQ(frame.InputAssignment(), 1);
    EXPECT_EQ(path1.starts.size(), 1u);
    EXPECT_TRUE(host.calls.contains("refreshVuLayout"));

    // 3 without a usable second input acts as 1, which is set already.
    host.calls.clear();
    frame.SetInputMode(3);
    EXPECT_EQ(path1.starts.size(), 1u);
    EXPECT_TRUE(path1.stops.empty());
    EXPECT_TRUE(host.calls.isEmpty());

    host.secondInputUsable = true;
    frame.SetInputMode(3);
    EXPECT_EQ(frame.InputAssignment(), 3);
    // Going from 1 to 3 stops once and starts once more, both without output.
    EXPECT_EQ(path1.stops, std::vector<bool>{true});
    EXPECT_EQ(path1.starts, (std::vector<bool>{false, false}));
}

// A measurement's start takes one microphone at once and holds it: the two-microphone
// commands the start-up queued before it, or any sent while it runs, restart nothing;
// the last one asked for is what the end of the hold returns to (the one before,
// when none was). A device lost while the input is held ends the start or the
// measurement first, and only a measurement is said to be stopped.
TEST_F(AudioFrameTest, AHeldInputSwitchesOnceAndReturnsToTheLastAssignmentAskedFor)
{
    useMode(1);
    frame.SetCurrentInputAssignment(0);
    frame.SetInputMode(3);
    ASSERT_EQ(frame.InputAssignment(), 3);
    const size_t starts = path1.starts.size();
    // Holding takes assignment 1 at once with a single restart; later requests are only remembered
    // for the release.
    frame.HoldInput(1, 3);
    EXPECT_TRUE(frame.InputHeld());
    EXPECT_EQ(frame.InputAssignment(), 1);
    EXPECT_EQ(path1.starts.size(), starts + 1) << "set up once, at the start";
    for (const int asked : {3, 3, 1, 3})
        frame.SetInputMode(asked);
    EXPECT_EQ(frame.InputAssignment(), 1);
    EXPECT_EQ(path1.starts.size(), starts + 1) << "nothing restarts the held input";
    // The release returns the last assignment asked for during the hold, here 3.
    EXPECT_EQ(frame.ReleaseInput(), 3);
    EXPECT_FALSE(frame.InputHeld());

    frame.HoldInput(1, 3);
    frame.SetInputMode(1);
    EXPECT_EQ(frame.ReleaseInput(), 1) << "the last one asked for meanwhile";
    frame.HoldInput(1, 3);
    EXPECT_EQ(frame.ReleaseInput(), 3) << "none asked for: the one before";

    for (const bool measuring : {false, true}) {
        SCOPED_TRACE(measuring);
        frame.StartAudioDevice(false);
        frame.HoldInput(1, 3);
        host.measuring = measuring;
        host.calls.clear();
        // With the input held, the lost device still ends the start or measurement first; text 201
        // appears only while measuring.
        frame.AudioDeviceLost();
        EXPECT_TRUE(host.calls.contains("stopMeasurement")) << "the start or the measurement ends first";
        ASSERT_FALSE(prompt.asked().empty());
        EXPECT_EQ(prompt.asked().back().text.contains(GetTextById(201)), measuring);
        frame.ReleaseInput();
    }
}

// ---- lost device --------------------------------------------------------------------

TEST_F(AudioFrameTest, LostDeviceStopsMeasurementAndDeviceAndOffersTheDialog)
{
    struct Case {
        bool measuring;
        int answer;
        const char* action;
    };
    // The right button opens the audio dialog, the left closes the window, and a closed prompt
    // does neither.
    for (const Case c : {Case{true, kMsgRight, "audioDialog"}, Case{false, kMsgLeft, "close"},
                         Case{false, kMsgClosed, nullptr}}) {
        SCOPED_TRACE(c.answer);
        useMode(1);
        path1.text = AudioPathText{"label", "card", "Dummy Card"};
        host.measuring = false;
        frame.StartAudioDevice(false);
        frame.UpdateSoundLabel();
        host.measuring = c.measuring;
        host.calls.clear();
        prompt.answer(c.answer);
        const size_t asked = prompt.asked().size();
        const size_t stops = path1.stops.size();
        frame.AudioDeviceLost();
        EXPECT_EQ(path1.stops.size(), stops + 1);
        ASSERT_EQ(prompt.asked().size(), asked + 1);
        const MessageRequest& m = prompt.asked().back();
        // The prompt text is built from text ids and the device name from deviceText, with 201
        // added only while measuring.
        QString text = GetTextById(199) + "\r\nDummy Card\r\n" + GetTextById(200) + "\r\n\r\n";
        if (c.measuring)
            text += GetTextById(201) + "\r\n\r\n";
        text += GetTextById(202);
        EXPECT_EQ(m.text, text);
        EXPECT_EQ(m.header, GetTextById(6));
        EXPECT_EQ(m.left, GetTextById(208));
        EXPECT_EQ(m.right, GetTextById(20));
        EXPECT_EQ(host.calls.contains("stopMeasurement"), c.measuring);
        if (c.action) {
            EXPECT_TRUE(host.calls.contains(c.action));
        }
        EXPECT_FALSE(host.calls.contains("audioDialog") && host.calls.contains("close"));
    }
}

TEST_F(AudioFrameTest, OneLossIsHandledOnceUntilTheNextStart)
{
    useMode(1);
    frame.StartAudioDevice(false);
    frame.AudioDeviceLost();
    // A second report of the same loss adds no prompt; only a new start arms the handling again.
    frame.AudioDeviceLost(); // the path's own report after the watchdog's
    EXPECT_EQ(prompt.asked().size(), 1u);
    frame.StartAudioDevice(false);
    frame.AudioDeviceLost();
    EXPECT_EQ(prompt.asked().size(), 2u);
}

TEST_F(AudioFrameTest, WatchdogReportsASilentInputOnceInEveryMode)
{
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        useMode(mode);
        frame.StartAudioDevice(false);
        recorder.clear();
        const qint64 t0 = 1'000'000'000'000;
        frame.tick(t0);
        // No report at 1'999'999'999 after the first tick; one at 2'000'000'000, and none at the
        // next tick.
        frame.tick(t0 + 1'999'999'999);
        EXPECT_TRUE(recorder.messages().empty());
        frame.tick(t0 + 2'000'000'000);
        frame.tick(t0 + 3'000'000'000);
        EXPECT_EQ(recorder.messages(), std::vector<Msg>{cmd(17)});
        frame.StopAudioDevice(true);
    }
}

TEST_F(AudioFrameTest, WatchdogStaysQuietWhileSamplesArriveAndReArmsAfterARestart)
{
    useMode(1);
    frame.StartAudioDevice(false);
    recorder.clear();
    // Silence still moves the write position, which is what the watchdog watches.
    std::vector<double> block(2048, 0.0); // silence still counts as delivered
    // Writes every 500'000'000 keep the watchdog quiet; the gap from 10'000'000'000 to
    // 20'000'000'000 then triggers one report.
    for (qint64 t = 0; t <= 10'000'000'000; t += 500'000'000) {
        rings.Write(block.data(), nullptr, 2048);
        frame.tick(t);
    }
    EXPECT_TRUE(recorder.messages().empty());
    frame.tick(20'000'000'000);
    EXPECT_EQ(recorder.messages(), std::vector<Msg>{cmd(17)});

    frame.StopAudioDevice(true);
    // A restart arms the watchdog again, so a fresh silent stretch is reported once more.
    frame.StartAudioDevice(false);
    recorder.clear();
    frame.tick(30'000'000'000);
    frame.tick(32'000'000'000);
    EXPECT_EQ(recorder.messages(), std::vector<Msg>{cmd(17)});
}

TEST_F(AudioFrameTest, WatchdogReportsAPathThatEndedByItselfAndIgnoresAStoppedDevice)
{
    useMode(2);
    frame.StartAudioDevice(false);
    recorder.clear();
    frame.tick(0);
    // A path that stops running by itself is reported at the next tick, 100'000'000 later, well
    // before the silence limit.
    path2.running = false; // the server went away
    frame.tick(100'000'000);
    EXPECT_EQ(recorder.messages(), std::vector<Msg>{cmd(17)});

    path2.running = true;
    frame.StartAudioDevice(false);
    // After a deliberate stop nothing is watched, however long the ticks run.
    frame.StopAudioDevice(true);
    recorder.clear();
    frame.tick(0);
    frame.tick(10'000'000'000);
    EXPECT_TRUE(recorder.messages().empty());
}

TEST_F(AudioFrameTest, WatchdogDoesNotWatchAnInputThatNeverStarted)
{
    useMode(1);
    // A start that fails leaves nothing to watch, so the ticks post nothing.
    path1.startSucceeds = false;
    frame.StartAudioDevice(false);
    recorder.clear();
    frame.tick(0);
    frame.tick(10'000'000'000);
    EXPECT_TRUE(recorder.messages().empty());
}

// ---- capture volume -------------------------------------------------------------------

TEST_F(AudioFrameTest, VolumeChangeClearsTheCalibrationOnlyWhileIdle)
{
    struct Case {
        int code;
        bool calibrated;
        bool measuring;
        bool logged;
        bool cleared;
    };
    // Code 3 does nothing; code 1 without calibration does nothing; code 1 while calibrated and
    // idle logs, clears and prompts; code 2 while measuring only logs.
    for (const Case c : {Case{3, true, false, false, false}, Case{1, false, false, false, false},
                         Case{1, true, false, true, true}, Case{2, true, true, true, false}}) {
        SCOPED_TRACE(c.code);
        host.hasCalibration = c.calibrated;
        host.measuring = c.measuring;
        host.calls.clear();
        host.events.clear();
        host.statusId = 0;
        const size_t asked = prompt.asked().size();
        frame.InputVolumeChanged(c.code);
        EXPECT_EQ(host.events.size(), c.logged ? 1 : 0);
        EXPECT_EQ(host.statusId, c.logged ? 2 : 0);
        if (c.logged) {
            EXPECT_EQ(host.events.first(), GetTextById(857));
        }
        EXPECT_EQ(host.calls, c.cleared ? (QStringList{"invalidateLocationVolume", "notifyWizard", "clearCalibration"})
                                        : QStringList{});
        EXPECT_EQ(prompt.asked().size(), asked + (c.cleared ? 1 : 0));
        if (c.cleared) {
            EXPECT_EQ(prompt.asked().back().header, GetTextById(855));
            EXPECT_EQ(prompt.asked().back().text, GetTextById(857) + "\r\n\r\n" + GetTextById(858));
            EXPECT_EQ(prompt.asked().back().right, GetTextById(1126));
        }
    }
}

TEST_F(AudioFrameTest, CheckInputVolumeComparesWithTheMeasurementOrTheCalibration)
{
    useMode(0);
    path2.volume = -35;
    // Mode 0 has no volume to compare, so the check passes.
    EXPECT_TRUE(frame.CheckInputVolume()); // not the PulseAudio mode
    useMode(2);
    host.calibrationVolume = -35;
    host.measurementInputLevel = -20;
    // While idle the input volume -35 is compared with the calibration volume -35, which match;
    // while measuring it is compared with -20, which fails and sets status 2.
    EXPECT_TRUE(frame.CheckInputVolume());
    host.measuring = true;
    EXPECT_FALSE(frame.CheckInputVolume());
    EXPECT_EQ(host.statusId, 2);
    // Without a capture volume the check passes even during a measurement.
    path2.volume.reset(); // no volume to compare
    EXPECT_TRUE(frame.CheckInputVolume());
}

// ---- labels ----------------------------------------------------------------------------

TEST_F(AudioFrameTest, WaveLabelNamesChannelResolutionAndFormat)
{
    struct Case {
        bool kanal, highRes, ext;
        const char* suffix;
    };
    for (const Case c : {Case{true, true, true, ", 32Bit, EXT"}, Case{false, false, false, ""},
                         Case{false, true, false, ", 32Bit"}}) {
        AudioDeviceSettings s;
        s.waveInId = 0;
        s.kanal = c.kanal;
        s.highRes = c.highRes;
        s.soundExt = c.ext;
        frame.SetSettings(s);
        // One ", " between the device and its channel, as before the resolution.
        const QString device = frame.WaveDeviceName() + ", " + GetTextById(c.kanal ? 0 : 1) + c.suffix;
        EXPECT_EQ(frame.GetWaveLabel(), GetTextById(2) + device);
        EXPECT_EQ(host.soundCard, device);
    }
}

TEST_F(AudioFrameTest, SoundLabelShowsTheRunningPathOrNotRunning)
{
    useMode(2);
    path2.text = AudioPathText{"PulseAudio: Mic", "PulseAudio: Mic, Left", "PulseAudio: Mic"};
    frame.UpdateSoundLabel();
    // Before any start the label shows text 6; once started it shows the running path's texts and
    // posts command 15.
    EXPECT_EQ(frame.soundLabel(), GetTextById(6));
    frame.StartAudioDevice(false);
    recorder.clear();
    frame.UpdateSoundLabel();
    EXPECT_EQ(frame.soundLabel(), "PulseAudio: Mic");
    EXPECT_EQ(host.labels.last(), "PulseAudio: Mic");
    EXPECT_EQ(host.soundCard, "PulseAudio: Mic, Left");
    EXPECT_EQ(frame.CurrentDeviceName(), "PulseAudio: Mic");
    EXPECT_EQ(recorder.messages(), std::vector<Msg>{cmd(15)});
    EXPECT_TRUE(frame.IsWASAudio());
}

} // namespace
