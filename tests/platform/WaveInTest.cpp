#include "CaptureHarness.h"

#include "platform/audio/VirtualSignal.h"
#include "platform/audio/WaveDeviceList.h"
#include "platform/audio/WaveError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Sets the virtual-device variable for one test and restores it afterwards.
class VirtualVariable {
public:
    explicit VirtualVariable(const char* value)
        : had_(qEnvironmentVariableIsSet(kVirtualAudioVariable)),
          old_(qgetenv(kVirtualAudioVariable))
    {
        if (value)
            qputenv(kVirtualAudioVariable, value);
        else
            qunsetenv(kVirtualAudioVariable);
    }
    ~VirtualVariable()
    {
        if (had_)
            qputenv(kVirtualAudioVariable, old_);
        else
            qunsetenv(kVirtualAudioVariable);
    }

private:
    bool had_;
    QByteArray old_;
};

// Counts what comes back; queues nothing again.
struct Returned {
    int data = 0;
    int lost = 0;
    static void callback(void* instance, WaveMessage message, WaveHeader*)
    {
        auto* self = static_cast<Returned*>(instance);
        if (message == WaveMessage::DeviceLost)
            ++self->lost;
        else
            ++self->data;
    }
};

bool listsVirtual(const QList<WaveDeviceInfo>& list)
{
    for (const auto& d : list)
        if (d.isVirtual || d.name == QLatin1String(kVirtualWaveDeviceName))
            return true;
    return false;
}

TEST(WaveDevices, VirtualInputOnlyWhileTheVariableIsSet)
{
    {
        VirtualVariable v(nullptr);
        EXPECT_FALSE(listsVirtual(WaveInDevices()));
        EXPECT_FALSE(listsVirtual(WaveOutDevices()));
        EXPECT_EQ(WaveIn::probe(QString::fromLatin1(kVirtualWaveDeviceName), MakeWaveFormat(false, true)), -ENODEV);
        WaveIn in;
        EXPECT_EQ(in.open(QString::fromLatin1(kVirtualWaveDeviceName), MakeWaveFormat(false, true),
                          &CaptureHarness::callback, nullptr),
                  -ENODEV);
    }
    {
        VirtualVariable v("");
        EXPECT_FALSE(listsVirtual(WaveInDevices()));
    }
    {
        VirtualVariable v("whistle");
        EXPECT_FALSE(listsVirtual(WaveInDevices()));
    }
    {
        VirtualVariable v("pink:-30");
        const auto list = WaveInDevices();
        ASSERT_FALSE(list.isEmpty());
        EXPECT_TRUE(list[0].isVirtual);
        EXPECT_EQ(list[0].name, QLatin1String(kVirtualWaveDeviceName));
        // One label whatever the signal; the signal is in the details.
        EXPECT_EQ(list[0].description, QLatin1String("Virtual input"));
        EXPECT_TRUE(list[0].details.contains(QLatin1String("pink")));
        EXPECT_FALSE(listsVirtual(WaveOutDevices()));
        EXPECT_EQ(WaveIn::probe(list[0].name, MakeWaveFormat(true, false)), 0);
    }
}

TEST(WaveDevices, EveryListedDeviceHasANameAndALabel)
{
    for (const auto& list : {WaveInDevices(), WaveOutDevices()})
        for (const auto& d : list) {
            EXPECT_FALSE(d.name.isEmpty());
            EXPECT_FALSE(d.description.contains(QLatin1Char('\n')));
            EXPECT_FALSE(d.description.isEmpty());
        }
}

TEST(WaveFormatRecord, FollowsResolutionAndExtensibleSettings)
{
    const WaveFormat a = MakeWaveFormat(false, false);
    EXPECT_EQ(a.formatTag, 1);
    EXPECT_EQ(a.channels, 2);
    EXPECT_EQ(a.samplesPerSec, 48000u);
    EXPECT_EQ(a.blockAlign, 4);
    EXPECT_EQ(a.bitsPerSample, 16);
    EXPECT_EQ(a.avgBytesPerSec, 192000u);
    EXPECT_EQ(a.cbSize, 0);
    const WaveFormat b = MakeWaveFormat(true, true);
    EXPECT_EQ(b.formatTag, 0xFFFE);
    EXPECT_EQ(b.blockAlign, 8);
    EXPECT_EQ(b.bitsPerSample, 32);
    EXPECT_EQ(b.validBitsPerSample, 32);
    EXPECT_EQ(b.avgBytesPerSec, 384000u);
    EXPECT_EQ(b.cbSize, 22);
    EXPECT_EQ(b.channelMask, 3u);
}

TEST(WaveErrors, SystemTextsForKnownCodesOnly)
{
    QString text = QStringLiteral("unchanged");
    EXPECT_TRUE(WaveErrorText(-ENODEV, &text));
    EXPECT_EQ(text, QString::fromLocal8Bit(strerror(ENODEV)));
    EXPECT_TRUE(WaveErrorText(-EBUSY, &text));
    EXPECT_FALSE(text.isEmpty());
    text = QStringLiteral("unchanged");
    EXPECT_FALSE(WaveErrorText(-987654, &text));
    EXPECT_EQ(text, QStringLiteral("unchanged"));
}

TEST(WaveIn, RefusesFormatsAndHeadersItCannotServe)
{
    VirtualVariable v("sine");
    const QString name = QString::fromLatin1(kVirtualWaveDeviceName);
    Returned returned;
    WaveIn in;
    WaveFormat mono = MakeWaveFormat(false, false);
    mono.channels = 1;
    mono.blockAlign = 2;
    EXPECT_EQ(in.open(name, mono, &Returned::callback, &returned), -EINVAL);
    WaveFormat rate = MakeWaveFormat(false, false);
    rate.samplesPerSec = 44100;
    EXPECT_EQ(in.open(name, rate, &Returned::callback, &returned), -EINVAL);

    WaveHeader h;
    EXPECT_EQ(in.prepareHeader(&h), -EBADFD); // not open
    ASSERT_EQ(in.open(name, MakeWaveFormat(false, true), &Returned::callback, &returned), 0);
    EXPECT_EQ(in.open(name, MakeWaveFormat(false, true), &Returned::callback, &returned), -EBUSY);
    EXPECT_EQ(in.prepareHeader(&h), -EINVAL); // no block
    std::byte small[4];
    h.data = small;
    h.bufferLength = sizeof small;
    EXPECT_EQ(in.addBuffer(&h), -EINVAL); // not prepared
    ASSERT_EQ(in.prepareHeader(&h), 0);
    EXPECT_EQ(in.addBuffer(&h), -EINVAL); // shorter than one frame
    std::byte block[64];
    h.data = block;
    h.bufferLength = sizeof block;
    ASSERT_EQ(in.addBuffer(&h), 0);
    EXPECT_TRUE(h.inQueue());
    EXPECT_EQ(in.addBuffer(&h), -EBUSY);
    EXPECT_EQ(in.unprepareHeader(&h), -EBUSY);
    EXPECT_EQ(in.close(), -EBUSY);
    // Without the callback being able to queue again (no harness), reset hands it back.
    EXPECT_EQ(in.reset(), 0);
    EXPECT_FALSE(h.inQueue());
    EXPECT_TRUE(h.done());
    EXPECT_EQ(h.bytesRecorded, 0u);
    EXPECT_EQ(returned.data, 1);
    EXPECT_EQ(in.unprepareHeader(&h), 0);
    EXPECT_EQ(in.close(), 0);
}

// A real-time run through the capture thread: a -20 dBFS sine arrives in the rings at
// its level, in full buffers, and the stop hands every buffer back.
TEST(WaveIn, VirtualSineArrivesInTheRingsAtItsLevel)
{
    VirtualVariable v("sine:1000:-20");
    for (bool highRes : {false, true}) {
        SCOPED_TRACE(highRes);
        CaptureHarness h;
        ASSERT_EQ(h.open(QString::fromLatin1(kVirtualWaveDeviceName), MakeWaveFormat(false, highRes)), 0);
        EXPECT_TRUE(h.in.isRunning());
        ASSERT_TRUE(CaptureHarness::waitFor([&] { return h.writtenSince(0) >= 4 * 2048; }));
        EXPECT_EQ(h.in.deviceError(), 0);
        EXPECT_GT(h.in.lastDeliveryNs(), 0);
        EXPECT_EQ(h.stop(), 0);
        EXPECT_EQ(h.position.load() % 2048, 0); // whole buffers only
        EXPECT_EQ(h.position.load(), h.convertedBytes.load() / (highRes ? 8 : 4));
        EXPECT_NEAR(CaptureHarness::rms(h.ring1, 0, 4 * 2048), 0.1 / std::sqrt(2.0), 2e-4);
        EXPECT_EQ(h.ring1[1000], h.ring2[1000]);
        for (const auto& hd : h.headers) {
            EXPECT_FALSE(hd.inQueue());
            EXPECT_TRUE(hd.done());
        }
        const int frozen = h.position.load();
        EXPECT_EQ(h.writtenSince(frozen), 0);
    }
}

// A reader held up longer than the virtual device's buffer holds (a program that was
// stopped) finds the oldest frames gone, as with a device that overruns: one overrun,
// and the frames it lost are those the time that passed held beyond the frames
// delivered.
TEST(WaveIn, AReaderHeldUpBeyondTheVirtualBufferIsToldHowManyFramesWereLost)
{
    VirtualVariable v("sine:1000:-20");
    CaptureHarness h;
    std::atomic<int> buffers{0};
    h.written = [&buffers](std::int32_t, std::int32_t) {
        if (buffers.fetch_add(1) == 10)
            std::this_thread::sleep_for(std::chrono::milliseconds(3100)); // the capture thread held up
    };
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(h.open(QString::fromLatin1(kVirtualWaveDeviceName), MakeWaveFormat(false, true)), 0);
    ASSERT_TRUE(CaptureHarness::waitFor([&] { return h.in.overrunCount() == 1 && buffers.load() > 40; }));
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() * kWaveSampleRate;
    EXPECT_EQ(h.stop(), 0);
    const double delivered = h.position.load();
    const double lost = static_cast<double>(h.in.lostFrames());
    // At least what the stop held beyond the second the device keeps (the reader was
    // up to date before it), and never more than the time that passed held beyond
    // what was delivered (and the frames in flight).
    EXPECT_GE(lost, (3.1 - 1.0 - 0.05) * kWaveSampleRate);
    EXPECT_LE(delivered + lost, elapsed + 4.0 * CaptureHarness::kBufferFrames);
    EXPECT_EQ(h.in.overrunCount(), 1u);
}

} // namespace
