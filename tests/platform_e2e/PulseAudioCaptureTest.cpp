// Runs only inside tests/platform/pulse_audio_test.sh, which starts a private sound
// server (a null sink and a capture source fed by it) and sets ORBALEN_PULSE_E2E.
#include "platform/CaptureHarness.h"
#include "support/UnbrokenWindow.h"

#include "platform/audio/WaveConversion.h"
#include "platform/audio/WaveError.h"
#include "platform/audio/WaveOut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <numbers>

#include <sys/types.h>

namespace {

const QString kDevice = QStringLiteral("pulse");

bool enabled()
{
    return qEnvironmentVariableIsSet("ORBALEN_PULSE_E2E");
}

QString errorText(int code)
{
    QString t;
    return WaveErrorText(code, &t) ? t : QString::number(code);
}

// Waits for the signal to arrive, lets it settle for half a second and returns the
// level in dB (re full scale 1.0) of the next second on both rings in which the
// program's own scan of the input reported no break: its silences, and the overruns
// the device recovered from.
void measure(CaptureHarness& h, double* level1, double* level2)
{
    InputBreaks breaks;
    unsigned overruns = h.in.overrunCount();
    h.written = [&](std::int32_t from, std::int32_t to) {
        if (h.in.overrunCount() != overruns) {
            overruns = h.in.overrunCount();
            breaks.ReportLost(0);
        }
        breaks.Scan(h.ring1.data(), h.mode.twoInputs ? h.ring2.data() : nullptr, CaptureHarness::kRingLength, from,
            SampleRings::Available(from, to));
    };
    const std::optional<qint32> from = SettledUnbrokenWindow(h.ring1.data(), breaks,
        [&h] { return h.position.load(std::memory_order_acquire); }, 0.01, 48000);
    // The capture thread stops before breaks and overruns go.
    const bool whole = from.has_value();
    if (whole) {
        *level1 = RingLevelDb(h.ring1.data(), *from, 48000);
        *level2 = RingLevelDb(h.ring2.data(), *from, 48000);
    }
    EXPECT_EQ(h.stop(), 0);
    h.written = nullptr;
    ASSERT_TRUE(whole) << "no whole second of the signal arrived";
}

double sineRmsDb(double peakDb)
{
    return peakDb + 20.0 * std::log10(1.0 / std::numbers::sqrt2);
}

TEST(PulseAudioCapture, CapturedLevelMatchesThePlayedLevel)
{
    if (!enabled())
        GTEST_SKIP() << "needs the sound server of pulse_audio_test.sh";
    const double played = qEnvironmentVariable("ORBALEN_PULSE_LEVEL_DB").toDouble();
    for (bool highRes : {true, false}) {
        SCOPED_TRACE(highRes);
        CaptureHarness h;
        const int err = h.open(kDevice, MakeWaveFormat(false, highRes));
        ASSERT_EQ(err, 0) << errorText(err).toStdString();
        double l1 = 0, l2 = 0;
        measure(h, &l1, &l2);
        EXPECT_EQ(h.in.deviceError(), 0);
        EXPECT_NEAR(l1, sineRmsDb(played), 0.1);
        EXPECT_NEAR(l2, sineRmsDb(played), 0.1);
    }
}

// The test-noise path: a table played through WaveOut, refilled in its callback,
// comes back through the server at the level the gain gives.
struct NoiseOutput {
    std::vector<double> table;
    int position = 0;
    double amplitude = 0;
    int bits = 32;
    std::atomic<bool> halted{false};
    WaveOut out;
    std::vector<std::byte> blocks[2];
    WaveHeader headers[2];

    static void callback(void* instance, WaveMessage message, WaveHeader* header)
    {
        auto* self = static_cast<NoiseOutput*>(instance);
        if (message != WaveMessage::OutputDone || self->halted.load())
            return;
        self->position = FillWaveOutBlock(header->data, header->bufferLength, self->bits,
                                          self->table, self->position, self->amplitude);
        self->out.write(header);
    }
};

TEST(PulseAudioCapture, TestNoiseOutputComesBackAtItsLevel)
{
    if (!enabled())
        GTEST_SKIP() << "needs the sound server of pulse_audio_test.sh";
    const WaveFormat format = MakeWaveFormat(false, true);
    NoiseOutput o;
    for (int i = 0; i < 480; ++i) // ten periods of 1000 Hz
        o.table.push_back(std::sin(2.0 * std::numbers::pi * i / 48.0));
    o.amplitude = WaveOutAmplitude(std::pow(10.0, -12.0 / 20.0), true, 32);
    int err = o.out.open(kDevice, format, &NoiseOutput::callback, &o);
    ASSERT_EQ(err, 0) << errorText(err).toStdString();
    for (int i = 0; i < 2; ++i) {
        o.blocks[i].assign(4096 * format.blockAlign, std::byte{0});
        o.headers[i].data = o.blocks[i].data();
        o.headers[i].bufferLength = static_cast<std::uint32_t>(o.blocks[i].size());
        o.headers[i].user = i + 1;
        ASSERT_EQ(o.out.prepareHeader(&o.headers[i]), 0);
    }
    // Two blocks of silence start the playback; the callback refills them.
    ASSERT_EQ(o.out.write(&o.headers[0]), 0);
    ASSERT_EQ(o.out.write(&o.headers[1]), 0);

    CaptureHarness h;
    err = h.open(kDevice, format);
    ASSERT_EQ(err, 0) << errorText(err).toStdString();
    double l1 = 0, l2 = 0;
    measure(h, &l1, &l2);

    o.halted = true;
    EXPECT_EQ(o.out.reset(), 0);
    for (auto& hd : o.headers) {
        EXPECT_FALSE(hd.inQueue());
        EXPECT_EQ(o.out.unprepareHeader(&hd), 0);
    }
    EXPECT_EQ(o.out.deviceError(), 0);
    EXPECT_EQ(o.out.close(), 0);
    EXPECT_NEAR(l1, sineRmsDb(-12.0), 0.1);
    EXPECT_NEAR(l2, sineRmsDb(-12.0), 0.1);
}

TEST(PulseAudioCapture, KilledServerReportsTheDeviceLost)
{
    const pid_t server = qEnvironmentVariable("ORBALEN_PULSE_PID").toInt();
    if (!enabled() || server <= 0)
        GTEST_SKIP() << "needs the sound server of pulse_audio_test.sh";
    CaptureHarness h;
    const int err = h.open(kDevice, MakeWaveFormat(false, false));
    ASSERT_EQ(err, 0) << errorText(err).toStdString();
    ASSERT_TRUE(CaptureHarness::waitFor([&] { return h.delivered.load() >= 2; }));
    ASSERT_EQ(::kill(server, SIGKILL), 0);
    ASSERT_TRUE(CaptureHarness::waitFor([&] { return h.lost.load() > 0; }));
    const int lost = h.in.deviceError();
    EXPECT_LT(lost, 0);
    EXPECT_FALSE(h.in.isRunning());
    std::printf("device lost: %d (%s)\n", lost, qPrintable(errorText(lost)));
    const int deliveredAtLoss = h.delivered.load();
    // A lost device stays lost: starting again reports the error.
    EXPECT_EQ(h.in.start(), lost);
    EXPECT_EQ(h.stop(), 0);
    // The stop hands back the buffers that were still queued, and nothing else arrives.
    EXPECT_GE(h.delivered.load(), deliveredAtLoss);
    for (const auto& hd : h.headers)
        EXPECT_FALSE(hd.inQueue());
}

} // namespace
