/*
 * Tests the ASIO path against a scripted test driver in the driver list. It covers the pure rules
 * (buffer size, sample sizes, message answers, result texts), the converters between driver sample
 * formats and the double rings, and whole starts, buffer switches, resets and stops. The fixture
 * registers a factory and keeps a raw pointer to the driver it creates, so tests can fill input
 * halves, fire bufferSwitch and read the driver's call list while the path owns it. Several tests
 * change the process-wide IO flags, sample rate and main-window flag, so SetUp and TearDown put
 * them back. Window messages go to a CommandRecorder and host dialogs to the fake host's log.
 */
#include "engine/AsioPath.h"
#include "engine/AsioSamples.h"
#include "engine/EngineGlobals.h"
#include "engine/SampleRings.h"
#include "engine/AudioPathFakes.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "platform/audio/AsioDriverList.h"
#include "platform/audio/AsioTestDriver.h"
#include "support/CommandRecorder.h"
#include "support/LanguageGuard.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// The driver GUID the factory is registered under; settings.guid must equal it for StartAsio to
// find the test driver.
const QUuid kTestId(QStringLiteral("{0b7c1a52-3f0e-4d55-a6a8-7d2c9e1f4b31}"));

template<typename Pred>
bool waitFor(Pred pred)
{
    // Polls the predicate with a limit of 10000 passed to WaitOnThreads; needed where the result
    // comes from a worker thread (refill or transfer) and not from the calling switch.
    return WaitOnThreads(pred, 10000);
}

// The ASIO path over the layer's test driver, with a recorder in place of the main window.
struct AsioFixture : ::testing::Test {
    // Holds the messages the path posts to the main window, so tests can check their kind, code,
    // argument and order.
    CommandRecorder recorder;
    // Fake host: collects boxes, forms and events as "kind|caption|text" strings in log(), counts
    // fall-backs and restarts, and owns the measurement flag the path is built with.
    FakeAudioHost host;
    FakeNoise noise;
    SampleRings rings;
    // Read when the factory runs inside StartAsio, so a test changes it before the start; later
    // changes go through driver->config().
    AsioTestDriver::Config config;
    AsioTestDriver* driver = nullptr; // owned by the path while open
    // Device and channel choice passed to every StartAsio; each test edits it before the start.
    AsioSettings settings;

    void SetUp() override
    {
        SetCurrentLanguage(kLangEnglish);
        // The path posts to the main window only while this global is set, and the recorder checks
        // rely on those posts.
        MainWindowReady = true;
        // IO flags are process-wide, so a previous test's running or output bits would leak into
        // IoStateFlags checks here.
        ClearIoState();
        // The 96 kHz tests change this global; each test starts from 48000.
        CurrentSampleRate = 48000;
        // Empties the list first so only this fixture's driver is registered, whatever an earlier
        // test left behind.
        ClearAsioTestDrivers();
        // Runs each time the path opens the driver and repoints driver at the new instance, so
        // after a restart driver names the current one.
        RegisterAsioTestDriver({QStringLiteral("Test driver"), kTestId}, [this] {
            auto d = std::make_unique<AsioTestDriver>(config);
            driver = d.get();
            return d;
        });
        settings.guid = kTestId;
        settings.deviceName = QStringLiteral("Test driver");
        // Input ids 0 and 1 and output id 1 are the channel numbers the tests use with putInput
        // and half(false, 1, ...).
        settings.inputId = 0;
        settings.inputIdV = 1;
        settings.outputId = 1;
    }
    void TearDown() override
    {
        // Unregisters the factory before the fixture goes away, since it captures this.
        ClearAsioTestDrivers();
        ClearIoState();
        MainWindowReady = false;
        CurrentSampleRate = 48000;
    }

    // Copies raw bytes into the driver's input buffer for the given channel and half (0 or 1);
    // size must fit that buffer, and a driver must already exist, so call it only after a
    // successful StartAsio.
    void putInput(int channel, int half, const void* bytes, std::size_t size)
    {
        std::memcpy(driver->half(true, channel, half), bytes, size);
    }
};

} // namespace

// ChooseBufferSize takes the preferred size, caps it at amb, then raises it to the driver minimum:
// with 1536, 2048, 1024 the cap gives 1024, which is below 1536, so 1536.
TEST(AsioRules, BufferSizeIsThePreferredSizeHeldToTheLargestUsed)
{
    struct Case {
        std::int32_t min, preferred, amb, expected;
    } cases[] = {
        {64, 2048, 1024, 1024},   // preferred above amb: amb
        {1536, 2048, 1024, 1536}, // ... but never below the driver's minimum
        {64, 512, 1024, 512},     // preferred within amb: preferred
        {1024, 1024, 1024, 1024},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AsioPath::ChooseBufferSize(c.min, c.preferred, c.amb), c.expected)
            << c.min << " " << c.preferred << " " << c.amb;
}

// Pairs of driver sample type and its byte size per sample; a size of 0 marks a type the path has
// no size for, including negative and out-of-list values.
TEST(AsioRules, SampleSizesOfTheStandardTypes)
{
    const std::pair<int, int> cases[] = {{0, 2},  {16, 2}, {1, 3},  {17, 3}, {2, 4},  {3, 4},
                                         {8, 4},  {11, 4}, {18, 4}, {19, 4}, {24, 4}, {27, 4},
                                         {4, 8},  {20, 8}, {32, 1}, {33, 1}, {40, 1}, {5, 0},
                                         {21, 0}, {-1, 0}, {12, 0}};
    for (auto [type, size] : cases)
        EXPECT_EQ(AsioSampleSize(type), size) << type;
}

// Each row gives selector, value, the cbm1 flag and the expected answer; only the listed values
// count as supported, and cbm1 lowers the engine version to 1 and turns both time answers off.
TEST(AsioRules, MessageAnswers)
{
    struct Case {
        std::int32_t selector, value;
        bool cbm1;
        std::int32_t answer;
    } cases[] = {
        {kAsioSelectorSupported, 2, false, 1}, {kAsioSelectorSupported, 3, false, 1},
        {kAsioSelectorSupported, 4, false, 1}, {kAsioSelectorSupported, 7, false, 1},
        {kAsioSelectorSupported, 5, false, 0}, {kAsioSelectorSupported, 8, false, 0},
        {kAsioEngineVersion, 0, false, 2},     {kAsioEngineVersion, 0, true, 1},
        {kAsioSupportsTimeInfo, 0, false, 1},  {kAsioSupportsTimeInfo, 0, true, 0},
        {kAsioSupportsTimeCode, 0, false, 1},  {kAsioSupportsTimeCode, 0, true, 0},
        {99, 0, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AsioPath::AsioMessageAnswer(c.selector, c.value, c.cbm1), c.answer)
            << c.selector << " " << c.value << " " << c.cbm1;
}

// The second guard opens inside the first one's scope, so German holds for the last check and the
// guards undo themselves in reverse order at the end.
TEST(AsioRules, ResultTexts)
{
    LanguageGuard english(kLangEnglish);
    // Both 0 and 0x3F4847A0 are taken as success; a code with no text of its own gets the
    // language's "unknown error" text with the number appended.
    EXPECT_EQ(AsioPath::AsioResultText(0), "Success");
    EXPECT_EQ(AsioPath::AsioResultText(0x3F4847A0), "Success");
    EXPECT_EQ(AsioPath::AsioResultText(-995), "The sample clock or rate cannot be determined or is not present.");
    EXPECT_EQ(AsioPath::AsioResultText(-994), "Not enough memory to complete the request.");
    EXPECT_EQ(AsioPath::AsioResultText(-5), "Unknown JACK error, id: -5");
    LanguageGuard german(kLangGerman);
    EXPECT_EQ(AsioPath::AsioResultText(-5), "Unbekannter JACK-Fehler, Id: -5");
}

// The three bytes become bits 8 to 31 of a 32-bit word, divided by 2147483647: 01 00 00 gives
// 0x00000100 = 256, and FF FF FF gives -256.
TEST(AsioSamples, Int24InputBytesAreTheUpperThreeBytesOfA32BitWord)
{
    struct Case {
        unsigned char b[3];
        double expected;
    } cases[] = {
        {{0x01, 0x00, 0x00}, 256.0 / 2147483647.0},
        {{0xFF, 0xFF, 0x7F}, 2147483392.0 / 2147483647.0},
        {{0x00, 0x00, 0x80}, -2147483648.0 / 2147483647.0},
        {{0xFF, 0xFF, 0xFF}, -256.0 / 2147483647.0},
        {{0x00, 0x00, 0x40}, 1073741824.0 / 2147483647.0},
    };
    for (const Case& c : cases) {
        // The arguments to the converter below: one frame, no pairing, a four-slot ring and write
        // position 3.
        double ring[4] = {};
        // Writes slot 3 and returns the next position, 4, which wraps to 0 in a four-slot ring.
        EXPECT_EQ(ConvertAsioInput(c.b, kAsioInt24LSB, 1, false, ring, 4, 3), 0); // wraps
        EXPECT_DOUBLE_EQ(ring[3], c.expected);
    }
}

// Output is value times 8388607, rounded, clipped to the 24-bit range and written little-endian:
// 0.5 gives 4194303.5, which rounds to 4194304 = 0x400000, so 00 00 40.
TEST(AsioSamples, Int24OutputBytes)
{
    struct Case {
        double value;
        unsigned char b[3];
    } cases[] = {
        {1.0, {0xFF, 0xFF, 0x7F}},  {-1.0, {0x01, 0x00, 0x80}}, {0.5, {0x00, 0x00, 0x40}},
        {-0.5, {0x00, 0x00, 0xC0}}, {0.0, {0x00, 0x00, 0x00}},  {-1.0 / 8388607.0, {0xFF, 0xFF, 0xFF}},
        {2.0, {0xFF, 0xFF, 0x7F}},  // above full scale it clips instead of wrapping round
    };
    for (const Case& c : cases) {
        const double table[] = {c.value};
        // Filled with 0xAA so every byte the converter leaves alone would show up as a mismatch.
        unsigned char out[3] = {0xAA, 0xAA, 0xAA};
        // One frame read from a one-entry table at index 0 with gain 1.0; the returned next index
        // wraps to 0.
        EXPECT_EQ(FillAsioOutput(out, kAsioInt24LSB, 1, table, 0, 1.0), 0);
        EXPECT_EQ(out[0], c.b[0]) << c.value;
        EXPECT_EQ(out[1], c.b[1]) << c.value;
        EXPECT_EQ(out[2], c.b[2]) << c.value;
    }
}

TEST(AsioSamples, OtherTypesInAndOut)
{
    double ring[8] = {};
    const qint16 s16[] = {32767, -16384};
    // Int16 divides by 32767, so 32767 gives 1.0; the return is the next ring position after two
    // frames.
    EXPECT_EQ(ConvertAsioInput(s16, kAsioInt16LSB, 2, false, ring, 8, 0), 2);
    EXPECT_DOUBLE_EQ(ring[0], 1.0);
    EXPECT_DOUBLE_EQ(ring[1], -16384.0 / 32767.0);
    const float f32[] = {0.25f, -0.75f};
    ConvertAsioInput(f32, kAsioFloat32LSB, 2, false, ring, 8, 0);
    EXPECT_DOUBLE_EQ(ring[0], 0.25);
    EXPECT_DOUBLE_EQ(ring[1], -0.75);
    // Integer pairs: the sum times half the scale.
    const qint32 s32[] = {2147483647, 2147483647, -2147483647, 1};
    // Pairing turns four samples into two ring values: (2147483647 + 2147483647) times 0.5 over
    // 2147483647 gives 1.0.
    EXPECT_EQ(ConvertAsioInput(s32, kAsioInt32LSB, 4, true, ring, 8, 0), 2);
    EXPECT_DOUBLE_EQ(ring[0], 1.0);
    EXPECT_DOUBLE_EQ(ring[1], (-2147483647.0 + 1.0) * 0.5 / 2147483647.0);
    // An odd frame count drops the last unpaired sample.
    EXPECT_EQ(ConvertAsioInput(s32, kAsioInt32LSB, 3, true, ring, 8, 0), 1);
    // Unknown type: nothing written, position kept.
    ring[5] = 7;
    // Type 21 is unknown: the converter returns the start position 5 and leaves slot 5 as it was.
    EXPECT_EQ(ConvertAsioInput(s32, 21, 2, false, ring, 8, 5), 5);
    EXPECT_EQ(ring[5], 7);

    const double table[] = {0.5, -1.0, 0.25};
    qint16 o16[4];
    // Four frames from a three-entry table read indices 0, 1, 2, 0, so the next index returned is
    // 1.
    EXPECT_EQ(FillAsioOutput(o16, kAsioInt16LSB, 4, table, 0, 1.0), 1); // wraps after the last index
    EXPECT_EQ(o16[0], 16384); // 16383.5 rounds to even
    EXPECT_EQ(o16[1], -32767);
    EXPECT_EQ(o16[2], 8192);  // 8191.75
    EXPECT_EQ(o16[3], 16384);
    double o64[2];
    // Starting at index 1 with gain 0.5: -1.0 gives -0.5 and 0.25 gives 0.125; after index 2 the
    // index wraps to 0.
    EXPECT_EQ(FillAsioOutput(o64, kAsioFloat64LSB, 2, table, 1, 0.5), 0);
    EXPECT_EQ(o64[0], -0.5);
    EXPECT_EQ(o64[1], 0.125);
    unsigned char untouched[4] = {1, 2, 3, 4};
    // An unknown output type writes nothing and returns the start index 2.
    EXPECT_EQ(FillAsioOutput(untouched, 21, 1, table, 2, 1.0), 2);
    EXPECT_EQ(untouched[0], 1);
}

// The driver offers only 48000, so the 96 kHz request is refused; the path then sets 48000 on the
// driver and the global, shows an info box and keeps the input running.
TEST_F(AsioFixture, RefusedNinetySixKilohertzFallsBackToFortyEightWithMessage1141)
{
    config.rates = {48000.0};
    settings.asio96 = true;
    // The path is built on the host's measurement flag, which later tests flip to change how stops
    // and resets behave.
    AsioPath path(rings, host, noise, host.measurementRunning);
    ASSERT_TRUE(path.StartAsio(settings, false));
    EXPECT_TRUE(host.log().contains(QStringLiteral("box|Device Samplerate|")
                                    + FormatText(GetTextById(1141), {QStringLiteral("Test driver"), "48"})
                                    + "|info"))
        << host.log().join("\n").toStdString();
    EXPECT_FALSE(path.Is96k());
    EXPECT_EQ(CurrentSampleRate.load(), 48000);
    EXPECT_EQ(driver->config().rate, 48000.0);
    EXPECT_TRUE(driver->calls.contains("setSampleRate 48000"));
    EXPECT_TRUE(IsInputRunning());
    EXPECT_FALSE(host.inputHalted);
    path.StopAsio(true);
    EXPECT_FALSE(IsInputRunning());
}

// Minimum 64, preferred 2048, amb 1024 gives 1024; assignment 3 opens two inputs, and with the
// output that makes three buffers.
TEST_F(AsioFixture, BufferSizeAndChannelsOfTheStart)
{
    config.minSize = 64;
    config.preferred = 2048;
    settings.amb = 1024;
    host.inputAssignment = 3;
    AsioPath path(rings, host, noise, host.measurementRunning);
    ASSERT_TRUE(path.StartAsio(settings, true));
    EXPECT_EQ(path.BufferSize(), 1024);
    EXPECT_TRUE(driver->calls.contains("createBuffers 3 1024"));
    EXPECT_EQ(path.KanalLabel(), "Input 1");
    EXPECT_EQ(path.RefKanalLabel(), "Input 2");
    // A start with output and two inputs sets exactly these three flags; the stop below clears all
    // of them.
    EXPECT_EQ(IoStateFlags(), kIoInputRunning | kIoHasOutput | kIoSecondInput);
    // The start posted the input-started report.
    bool started = false;
    for (const auto& m : recorder.messages())
        started |= m.kind == kMsgInputStarted && m.code == MainCmd::InputStarted;
    EXPECT_TRUE(started);
    path.StopAsio(true);
    EXPECT_EQ(IoStateFlags(), 0u);
    EXPECT_FALSE(path.HasDriver());
}

// At 96 kHz each input averages its own frame pairs into one ring slot: (0.1 + 0.3) / 2 = 0.2, and
// (-0.5 - 0.25) / 2 = -0.375.
TEST_F(AsioFixture, NinetySixKilohertzTwoFloat64InputsAverageTheirOwnPairs)
{
    config.rates = {48000.0, 96000.0};
    config.inputType = kAsioFloat64LSB;
    config.preferred = 8;
    settings.asio96 = true;
    host.inputAssignment = 3;
    AsioPath path(rings, host, noise, host.measurementRunning);
    ASSERT_TRUE(path.StartAsio(settings, false));
    EXPECT_TRUE(path.Is96k());
    EXPECT_EQ(CurrentSampleRate.load(), 96000);
    const double in1[8] = {0.1, 0.3, -0.5, -0.25, 1.0, 0.0, 0.2, 0.2};
    const double in2[8] = {-0.1, -0.3, 0.5, 0.25, 0.0, 0.0, -1.0, 1.0};
    putInput(0, 1, in1, sizeof in1);
    putInput(1, 1, in2, sizeof in2);
    // The second argument true converts the half inside the callback, so the rings are up to date
    // when it returns.
    driver->bufferSwitch(1, true);
    // Eight frames halved by the pairing give four ring positions.
    ASSERT_EQ(rings.WritePosition(), 4);
    const double want1[4] = {0.2, -0.375, 0.5, 0.2};
    const double want2[4] = {-0.2, 0.375, 0.0, 0.0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(rings.ring1()[i], want1[i]) << i;
        EXPECT_DOUBLE_EQ(rings.ring2()[i], want2[i]) << i;
    }
    path.StopAsio(true);
}

TEST_F(AsioFixture, Int24ThroughTheDriverInBothDirections)
{
    config.inputType = kAsioInt24LSB;
    config.outputType = kAsioInt24LSB;
    config.preferred = 2;
    // Output comes from this two-entry noise table at gain 1.0; buffer size 2 makes one table pass
    // per half.
    noise.table = {0.5, -1.0};
    noise.gain = 1.0;
    noise.on = true;
    AsioPath path(rings, host, noise, host.measurementRunning);
    ASSERT_TRUE(path.StartAsio(settings, true));
    // Both pre-buffers were filled at the start: the one played first holds 0.5, -1.0.
    const unsigned char in[6] = {0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF};
    putInput(0, 0, in, sizeof in);
    // Converts input half 0; the output half 0 compared below was filled from the noise table when
    // the path started.
    driver->bufferSwitch(0, true);
    // 00 00 40 becomes 0x40000000, and FF FF FF becomes -256, both over 2147483647.
    EXPECT_DOUBLE_EQ(rings.ring1()[0], 1073741824.0 / 2147483647.0);
    EXPECT_DOUBLE_EQ(rings.ring1()[1], -256.0 / 2147483647.0);
    const auto* out = static_cast<const unsigned char*>(driver->half(false, 1, 0));
    // 0.5 gives 00 00 40 and -1.0 gives -8388607, which is 01 00 80.
    const unsigned char want[6] = {0x00, 0x00, 0x40, 0x01, 0x00, 0x80};
    EXPECT_EQ(std::memcmp(out, want, 6), 0);
    path.StopAsio(true);
}

TEST_F(AsioFixture, NoiseOffPlaysZerosWhileOutFillKeepsThePreBuffersFilled)
{
    config.outputType = kAsioInt32LSB;
    config.preferred = 4;
    noise.table = {0.25, 0.5, 0.75};
    noise.on = false;
    AsioPath path(rings, host, noise, host.measurementRunning);
    ASSERT_TRUE(path.StartAsio(settings, true));
    // The start fills two pre-buffers of 4 frames from the 3-entry table, so the position ends at
    // 8 mod 3 = 2 even with noise off.
    const int positionAfterStart = noise.position; // two pre-buffers of 4 from a 3-table
    EXPECT_EQ(positionAfterStart, 8 % 3);
    // OutFill refills one pre-buffer per switch. The fill request is an event, so switches
    // faster than the refill thread would fold into one: each switch waits for its refill,
    // as a driver's buffer period gives it.
    for (int i = 0; i < 4; ++i) {
        driver->bufferSwitch(i % 2, true);
        const auto* out = static_cast<const qint32*>(driver->half(false, 1, i % 2));
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(out[f], 0);
        // Each refill moves the table on by four frames, so after switch i the position is (8 +
        // 4(i + 1)) mod 3.
        EXPECT_TRUE(waitFor([&] { return noise.position == (8 + 4 * (i + 1)) % 3; })) << i;
    }
    path.StopAsio(true);
}

TEST_F(AsioFixture, DeferredSwitchesAreConvertedByTheTransferThread)
{
    config.inputType = kAsioInt16LSB;
    config.preferred = 4;
    AsioPath path(rings, host, noise, host.measurementRunning);
    ASSERT_TRUE(path.StartAsio(settings, false));
    ASSERT_TRUE(path.HasTransferThread());
    const qint16 in[4] = {32767, -32767, 0, 16384};
    putInput(0, 1, in, sizeof in);
    // With false the half is handed to the transfer thread, so the test waits for the write
    // position instead of reading it at once.
    driver->bufferSwitch(1, false);
    ASSERT_TRUE(waitFor([&] { return rings.WritePosition() == 4; }));
    // 32767 and -32767 over 32767 give exactly 1.0 and -1.0.
    EXPECT_DOUBLE_EQ(rings.ring1()[0], 1.0);
    EXPECT_DOUBLE_EQ(rings.ring1()[1], -1.0);
    EXPECT_DOUBLE_EQ(rings.ring1()[3], 16384.0 / 32767.0);
    path.StopAsio(true);
    EXPECT_FALSE(path.HasTransferThread());
}

TEST_F(AsioFixture, UnsupportedInputTypeIsToldOnceAndWritesNothing)
{
    // A type the input converter does not take: the start reports it once, as a form with text 791
    // formatted with the type number.
    config.inputType = 3; // a big-endian type
    config.preferred = 4;
    AsioPath path(rings, host, noise, host.measurementRunning);
    ASSERT_TRUE(path.StartAsio(settings, false));
    EXPECT_TRUE(host.log().contains("form|" + GetTextById(792) + "|"
                                    + FormatText(GetTextById(791), {QStringLiteral("3")})));
    // Sets a known write position so the check below shows the switches moved nothing.
    rings.PublishWritePosition(7, false);
    driver->bufferSwitch(0, true);
    driver->bufferSwitch(1, true);
    EXPECT_EQ(rings.WritePosition(), 7);
    // Two switches add no second form: the report comes from the start only.
    EXPECT_EQ(host.log().filter("form|").size(), 1);
    path.StopAsio(true);
}

TEST_F(AsioFixture, DriverMessagesArePostedAsResetRequests)
{
    AsioPath path(rings, host, noise, host.measurementRunning);
    ASSERT_TRUE(path.StartAsio(settings, false));
    recorder.clear();
    // Selectors 3 to 6 are each answered 0 and posted as a driver reset whose third field is the
    // selector; the engine-version query below is only answered.
    for (int s : {3, 4, 5, 6})
        EXPECT_EQ(driver->message(s, 0), 0);
    EXPECT_EQ(driver->message(kAsioEngineVersion, 0), 2);
    const auto msgs = recorder.messages();
    ASSERT_EQ(msgs.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(msgs[i], (CommandRecorder::Message{kMsgDriverReset, 0, 3 + i, false}));
    // A rate change to the rate in use asks for a reset; another rate stops the device.
    recorder.clear();
    // A rate of 48000.2 counts as the rate in use and posts a reset with argument 16; 44100 posts
    // the stop command and queues the rate-change text.
    driver->sampleRateChanged(48000.2);
    driver->sampleRateChanged(44100.0);
    const auto rate = recorder.messages();
    ASSERT_EQ(rate.size(), 2u);
    EXPECT_EQ(rate[0], (CommandRecorder::Message{kMsgDriverReset, 0, 16, false}));
    EXPECT_EQ(rate[1], (CommandRecorder::Message{kMsgCommand, MainCmd::StopAudioForRateChange, 0, false}));
    EXPECT_TRUE(host.log().contains("queued|" + GetTextById(101) + "|" + GetTextById(712) + "44100 "
                                    + GetTextById(713) + "\r\n" + GetTextById(714)));
    path.StopAsio(true);
}

TEST_F(AsioFixture, ResetRequestWithTheSameSizeRestartsTheDriverInPlace)
{
    // With arar set, a reset at an unchanged buffer size only stops and starts the driver after
    // reading its rate and size, and asks the host for no restart.
    settings.arar = true;
    AsioPath path(rings, host, noise, host.measurementRunning);
    ASSERT_TRUE(path.StartAsio(settings, false));
    driver->calls.clear();
    path.ResetASIODriver(kAsioResetRequest);
    EXPECT_EQ(driver->calls, QStringList({"getSampleRate", "getBufferSize", "stop", "start"}));
    EXPECT_TRUE(IsInputRunning());
    EXPECT_TRUE(host.restarts.empty());
    EXPECT_TRUE(host.log().contains("event|Test driver\r\nJACK asked for a reset (reason 3)."));

    // A changed size restarts the whole device, with the output it had.
    driver->config().preferred = 512;
    // The whole-device restart passes on whether output was on, so output is set here to make the
    // recorded value true.
    SetHasOutput(true);
    path.ResetASIODriver(kAsioResetRequest);
    EXPECT_EQ(host.restarts, std::vector<bool>{true});
    EXPECT_TRUE(host.log().contains("event|The JACK buffer size changed to 512."));
    // Other reasons restart without output; logged only during a measurement.
    path.ResetASIODriver(kAsioBufferSizeChange);
    EXPECT_EQ(host.restarts, (std::vector<bool>{true, false}));
    EXPECT_FALSE(host.log().contains("event|JACK was reset by the driver (reason 4)."));
    host.measurementRunning = true;
    path.ResetASIODriver(kAsioResyncRequest);
    EXPECT_TRUE(host.log().contains("event|JACK was reset by the driver (reason 5)."));
    host.measurementRunning = false;
    path.StopAsio(true);
}

TEST_F(AsioFixture, DriverWithoutUsableRateIsALostDevice)
{
    AsioPath path(rings, host, noise, host.measurementRunning);
    ASSERT_TRUE(path.StartAsio(settings, false));
    recorder.clear();
    // When the rate read fails during a reset, the path posts AudioDeviceLost with argument 2 and
    // does not restart.
    driver->config().sampleRateFails = true;
    path.ResetASIODriver(kAsioResetRequest);
    EXPECT_EQ(recorder.messages(),
              std::vector<CommandRecorder::Message>({{kMsgCommand, MainCmd::AudioDeviceLost, 2, false}}));
    EXPECT_TRUE(host.restarts.empty());
    path.StopAsio(true);
}

TEST_F(AsioFixture, UnknownDriverFallsBackToWave)
{
    // A GUID with no registered driver: StartAsio fails, shows two forms and falls back to wave
    // once.
    settings.guid = QUuid(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    AsioPath path(rings, host, noise, host.measurementRunning);
    // Output is set before the failed start to show that the fall-back clears every IO flag.
    SetHasOutput(true);
    EXPECT_FALSE(path.StartAsio(settings, false));
    const QStringList log = host.log();
    ASSERT_EQ(log.size(), 2);
    // The first form lists the registered driver names between texts 50 and 51.
    EXPECT_EQ(log[0], "form|" + GetTextById(52) + "|" + GetTextById(50) + "\r\nTest driver\r\n" + GetTextById(51));
    EXPECT_EQ(log[1], "form|" + GetTextById(55) + "|" + GetTextById(53) + "\r\n\r\n" + GetTextById(54));
    EXPECT_EQ(host.fallBacks, 1);
    EXPECT_EQ(IoStateFlags(), 0u);
    EXPECT_FALSE(path.HasDriver());
}

TEST_F(AsioFixture, FailedStartStepShowsItsCaptionAndFallsBack)
{
    // The driver's start step fails; the box is captioned with that step, and the path drops the
    // driver and transfer thread and clears every IO flag.
    config.startResult = kAseHWMalfunction;
    AsioPath path(rings, host, noise, host.measurementRunning);
    EXPECT_FALSE(path.StartAsio(settings, true));
    EXPECT_TRUE(host.log().contains("box|Start JACK|The hardware is malfunctioning.|error"));
    EXPECT_EQ(host.fallBacks, 1);
    EXPECT_FALSE(path.HasDriver());
    EXPECT_FALSE(path.HasTransferThread());
    EXPECT_EQ(IoStateFlags(), 0u);
}

TEST_F(AsioFixture, RestartDuringAMeasurementOpensOneInputAndKeepsTheTransferThread)
{
    host.inputAssignment = 3;
    AsioPath path(rings, host, noise, host.measurementRunning);
    ASSERT_TRUE(path.StartAsio(settings, false));
    EXPECT_TRUE(HasSecondInput());
    // While a measurement runs, a stop keeps the transfer thread, and the restart opens one input
    // of 1024 even though assignment 3 asks for two.
    host.measurementRunning = true;
    path.StopAsio(true);
    EXPECT_TRUE(path.HasTransferThread());
    ASSERT_TRUE(path.StartAsio(settings, false));
    EXPECT_TRUE(driver->calls.contains("createBuffers 1 1024"));
    EXPECT_FALSE(HasSecondInput());
    EXPECT_TRUE(path.HasTransferThread());
    host.measurementRunning = false;
    // Once the measurement has ended, a stop ends the transfer thread.
    path.StopAsio(true);
    EXPECT_FALSE(path.HasTransferThread());
}

// The driver's sample position counts its frames: a half that starts later than the
// last one ended follows frames that never reached the program, a break of the input
// placed where the samples after it begin.
TEST_F(AsioFixture, AJumpOfTheDriversSamplePositionIsALostStretch)
{
    config.preferred = 4;
    AsioPath path(rings, host, noise, host.measurementRunning);
    ASSERT_TRUE(path.StartAsio(settings, false));
    const std::int32_t in[4] = {1000, -2000, 3000, -4000};
    putInput(0, 0, in, sizeof in);
    putInput(0, 1, in, sizeof in);
    driver->bufferSwitch(0, true);
    driver->bufferSwitch(1, true);
    InputBreaks::Event e;
    EXPECT_FALSE(rings.breaks().Peek(e)) << "halves one after the other";
    // Moves the driver's sample position 12 frames ahead, so the next half starts 12 frames after
    // the last one ended.
    driver->loseFrames(12);
    driver->bufferSwitch(0, true);
    ASSERT_TRUE(rings.breaks().Peek(e));
    EXPECT_EQ(e.kind, InputBreaks::Kind::Lost);
    // Two halves of 4 frames were written before the jump, so the break sits at ring position 8
    // and covers the 12 lost frames.
    EXPECT_EQ(e.position, 8);
    EXPECT_EQ(e.samples, 12);
    rings.breaks().Pop();
    driver->bufferSwitch(1, true);
    EXPECT_FALSE(rings.breaks().Peek(e));
    path.StopAsio(true);
}
