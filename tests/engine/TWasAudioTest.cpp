/*
 * Tests the endpoint audio layer against a fake device system. FakeSystem holds the capture and
 * render specs and a shared log. FakeEnumerator hands out FakeDevices that point into those specs,
 * and FakeDevice::Activate makes a FakeClient that serves every client interface at once and
 * records it as lastClient, so tests can queue capture packets, set padding and read rendered
 * bytes. The client writes each probe key and each Initialize, Start, Stop and Reset to the log,
 * which tests compare. Volume and mute are read from the spec on every query, so changing a spec
 * after opening is seen at once.
 */
#include "engine/AudioPathFakes.h"
#include "engine/CoreAudioPath.h"
#include "engine/SampleRings.h"
#include "engine/TEvents.h"
#include "engine/TWasAudio.h"
#include "engine/TwasIn.h"
#include "engine/TwasOut.h"
#include "foundation/CommandSink.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "support/CommandRecorder.h"
#include "support/LogCapture.h"
#include "foundation/MainCommands.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <stdexcept>
#include <tuple>

namespace {

// A format as the probe log writes it: E/S, channels, bits, x (extensible) or p (PCM).
QString key(ShareMode mode, const WaveFormat& f)
{
    // For example, an exclusive stereo 32-bit extensible format gives "E2/32x", and a shared mono
    // 16-bit plain PCM format gives "S1/16p".
    return QStringLiteral("%1%2/%3%4")
        .arg(mode == ShareMode::Exclusive ? "E" : "S")
        .arg(f.channels)
        .arg(f.bitsPerSample)
        .arg(f.formatTag == kWaveFormatExtensible ? "x" : "p");
}

// accepted decides both IsFormatSupported and Initialize. volume and muted are read live by the
// client each time they are queried.
struct FakeEndpointSpec {
    QString id;
    QString name;
    std::set<QString> accepted; // keys as above
    float volume = 1.0f;
    bool muted = false;
};

class FakeClient : public IAudioClient,
                   public IAudioCaptureClient,
                   public IAudioRenderClient,
                   public ISimpleAudioVolume,
                   public IAudioSessionControl {
public:
    // Neither pointer is owned, so the spec and the log must outlive the client.
    FakeClient(FakeEndpointSpec* spec, QStringList* log) : spec_(spec), log_(log) {}

    // Every probe is logged before it is answered; that log is what ProbeOrder compares. The
    // closest pointer must be given exactly when the mode is shared.
    HResult IsFormatSupported(ShareMode mode, const WaveFormat& f, std::optional<WaveFormat>* closest) override
    {
        log_->append(key(mode, f));
        EXPECT_EQ(closest != nullptr, mode == ShareMode::Shared);
        return spec_->accepted.count(key(mode, f)) ? kSOk : kAudClntEUnsupportedFormat;
    }
    // In 100 ns units, 100000 is 10 ms and 30000 is 3 ms, which is what GetInInfo reports as
    // defPerMs and minPerMs.
    HResult GetDevicePeriod(std::int64_t* d, std::int64_t* m) override
    {
        *d = 100000;
        *m = 30000;
        return kSOk;
    }
    HResult Initialize(ShareMode mode, std::uint32_t flags, std::int64_t duration, std::int64_t periodicity,
                       const WaveFormat& f) override
    {
        // Flags are logged in hex, then duration and periodicity. For example, a shared stream
        // logs "Initialize S2/32x 40000 9600000 0".
        log_->append(QStringLiteral("Initialize %1 %2 %3 %4").arg(key(mode, f)).arg(flags, 0, 16).arg(duration).arg(periodicity));
        return spec_->accepted.count(key(mode, f)) ? kSOk : kAudClntEUnsupportedFormat;
    }
    HResult GetBufferSize(std::uint32_t* frames) override
    {
        *frames = 960;
        return kSOk;
    }
    HResult GetStreamLatency(std::int64_t* l) override
    {
        *l = 100000;
        return kSOk;
    }
    // The render turn writes only the free part of the 960-frame buffer: with a padding of 958,
    // two frames.
    HResult GetCurrentPadding(std::uint32_t* frames) override
    {
        *frames = padding;
        return kSOk;
    }
    HResult SetEventHandle(RtEvent*) override { return kSOk; }
    HResult Start() override
    {
        // Logged so that tests can check that a stream never started.
        log_->append("Start");
        return kSOk;
    }
    HResult Stop() override
    {
        log_->append("Stop");
        return kSOk;
    }
    HResult Reset() override
    {
        log_->append("Reset");
        return kSOk;
    }
    HResult GetCaptureClient(IAudioCaptureClient** c) override
    {
        *c = this;
        return kSOk;
    }
    HResult GetRenderClient(IAudioRenderClient** c) override
    {
        *c = this;
        return kSOk;
    }
    HResult GetSimpleAudioVolume(ISimpleAudioVolume** v) override
    {
        *v = this;
        return kSOk;
    }
    HResult GetSessionControl(IAudioSessionControl** c) override
    {
        *c = this;
        return kSOk;
    }
    // capture
    HResult GetBuffer(std::byte** data, std::uint32_t* frames, std::uint32_t* flags) override
    {
        // With no packet queued, this returns a code other than kSOk. Otherwise the frame count is
        // bytes / frameBytes, so 8 bytes of 16-bit stereo make 2 frames.
        if (packets.empty())
            return 0x08890001;
        *data = packets.front().data();
        *frames = static_cast<std::uint32_t>(packets.front().size()) / frameBytes;
        *flags = 0;
        return kSOk;
    }
    HResult ReleaseBuffer(std::uint32_t) override
    {
        // Each release drops the front packet, so each packet is read once.
        packets.pop_front();
        return kSOk;
    }
    HResult GetNextPacketSize(std::uint32_t* frames) override
    {
        *frames = packets.empty() ? 0 : static_cast<std::uint32_t>(packets.front().size()) / frameBytes;
        return kSOk;
    }
    // render
    HResult GetBuffer(std::uint32_t frames, std::byte** data) override
    {
        // A fresh zeroed buffer of frames × frameBytes bytes, kept in rendered so the test can
        // read what was written.
        rendered.assign(frames * frameBytes, std::byte{0});
        *data = rendered.data();
        return kSOk;
    }
    HResult ReleaseBuffer(std::uint32_t, std::uint32_t) override { return kSOk; }
    // volume
    HResult GetMasterVolume(float* level) override
    {
        *level = spec_->volume;
        return kSOk;
    }
    HResult GetMute(bool* muted) override
    {
        *muted = spec_->muted;
        return kSOk;
    }
    HResult RegisterAudioSessionNotification(IAudioSessionEvents* e) override
    {
        // Kept so a test can fire session events on the open stream; unregistering clears it.
        events = e;
        return kSOk;
    }
    HResult UnregisterAudioSessionNotification(IAudioSessionEvents*) override
    {
        events = nullptr;
        return kSOk;
    }

    std::deque<std::vector<std::byte>> packets;
    std::uint32_t frameBytes = 4;
    std::uint32_t padding = 0;
    std::vector<std::byte> rendered;
    IAudioSessionEvents* events = nullptr;

private:
    FakeEndpointSpec* spec_;
    QStringList* log_;
};

struct FakeSystem;

class FakeDevice : public IMMDevice {
public:
    FakeDevice(FakeSystem* s, FakeEndpointSpec* spec) : system_(s), spec_(spec) {}
    HResult GetId(QString* id) override
    {
        *id = spec_->id;
        return kSOk;
    }
    HResult GetFriendlyName(QString* name, bool* isText) override
    {
        *name = spec_->name;
        *isText = true;
        return kSOk;
    }
    // Defined after FakeSystem, because it needs that type's members.
    HResult Activate(std::unique_ptr<IAudioClient>* client) override;

private:
    FakeSystem* system_;
    FakeEndpointSpec* spec_;
};

struct FakeSystem {
    std::vector<FakeEndpointSpec> capture;
    std::vector<FakeEndpointSpec> render;
    QStringList log;
    FakeClient* lastClient = nullptr;

    TWasAudio::EnumeratorFactory factory();
};

// Each activation makes a new client and overwrites lastClient, so tests must read lastClient
// right after the open they mean.
HResult FakeDevice::Activate(std::unique_ptr<IAudioClient>* client)
{
    auto c = std::make_unique<FakeClient>(spec_, &system_->log);
    system_->lastClient = c.get();
    *client = std::move(c);
    return kSOk;
}

class FakeEnumerator : public IMMDeviceEnumerator {
public:
    explicit FakeEnumerator(FakeSystem* s) : s_(s) {}
    HResult GetDefaultAudioEndpoint(DataFlow flow, std::unique_ptr<IMMDevice>* d) override
    {
        auto& list = flow == DataFlow::Capture ? s_->capture : s_->render;
        // The default endpoint is the last spec in its list, so "testmic" is the capture default
        // below; an empty list gives kENotFound.
        if (list.empty())
            return kENotFound;
        *d = std::make_unique<FakeDevice>(s_, &list.back());
        return kSOk;
    }
    HResult EnumAudioEndpoints(DataFlow flow, std::vector<std::unique_ptr<IMMDevice>>* out) override
    {
        for (auto& spec : flow == DataFlow::Capture ? s_->capture : s_->render)
            out->push_back(std::make_unique<FakeDevice>(s_, &spec));
        return kSOk;
    }
    HResult GetDevice(const QString& id, std::unique_ptr<IMMDevice>* d) override
    {
        // Searches capture first, then render, and compares ids exactly.
        for (auto* list : {&s_->capture, &s_->render})
            for (auto& spec : *list)
                if (spec.id == id) {
                    *d = std::make_unique<FakeDevice>(s_, &spec);
                    return kSOk;
                }
        return kENotFound;
    }

private:
    FakeSystem* s_;
};

TWasAudio::EnumeratorFactory FakeSystem::factory()
{
    // The lambda captures this, so the FakeSystem must outlive every enumerator the layer makes.
    return [this] { return std::make_unique<FakeEnumerator>(this); };
}

// Shared mode only, at every depth, in mono and stereo, in both tag types; no exclusive key is
// accepted.
const std::set<QString> kPulseLike = {"S2/32x", "S2/32p", "S2/24x", "S2/24p", "S2/16x", "S2/16p",
                                      "S1/32x", "S1/32p", "S1/24x", "S1/24p", "S1/16x", "S1/16p"};

} // namespace

TEST(TWasAudio, ProbeOrderExclusiveThenSharedFromTheDeepestFormat)
{
    FakeSystem sys;
    sys.capture = {{"in16", "Shared 16 only", {"S2/16p"}}};
    sys.render = {{"out", "Out", kPulseLike}};
    TWasAudio layer(sys.factory());
    TDeviceInfo r;
    FakeDevice dev(&sys, &sys.capture[0]);
    EXPECT_EQ(layer.CheckDevice(&dev, 3, true, &r), kSOk);
    // Exclusive keys are probed first, each from 32 bits down with extensible before plain PCM,
    // then the shared keys. The stereo S2/16p is accepted, so no mono probes follow.
    EXPECT_EQ(sys.log, QStringList({"E2/32x", "E2/32p", "E2/24x", "E2/24p", "E2/16x", "E2/16p", "S2/32x", "S2/32p",
                                    "S2/24x", "S2/24p", "S2/16x", "S2/16p"}));
    EXPECT_EQ(r.max48E, 0);
    EXPECT_EQ(r.max48S, 16);
    EXPECT_FALSE(r.isExtensible);
    EXPECT_FALSE(r.IsMono);
}

TEST(TWasAudio, ProbeResultsDecideTheCaptureStream)
{
    struct Case {
        std::set<QString> accepted;
        int max48E, max48S;
        bool extensible, mono;
        QString init; // the Initialize call of the capture stream
    } cases[] = {
        // The PulseAudio layer: shared at any depth, exclusive never.
        {kPulseLike, 0, 32, true, false, "Initialize S2/32x 40000 9600000 0"},
        // 24 bit exclusive (plain PCM) and 32 bit shared: shared wins (24 >= 32 is false).
        {{"E2/24p", "S2/32x"}, 24, 32, true, false, "Initialize S2/32x 40000 9600000 0"},
        // Exclusive deeper than shared: exclusive at the default period.
        {{"E2/32x", "E2/32p", "S2/16p"}, 32, 16, false, false, "Initialize E2/32p 40000 100000 100000"},
        // Mono endpoint: the probes are repeated with one channel.
        {{"S1/16p"}, 0, 16, false, true, "Initialize S1/16p 40000 9600000 0"},
    };
    for (const Case& c : cases) {
        FakeSystem sys;
        sys.capture = {{"mic", "Mic", c.accepted}};
        sys.render = {{"out", "Out", kPulseLike}};
        TWasAudio layer(sys.factory());
        // The same Init arguments as in the other tests; the case table below shows the results.
        ASSERT_TRUE(layer.Init(259, 3));
        const TDeviceInfo r = layer.Get_Info_In(0);
        SCOPED_TRACE(c.init.toStdString());
        EXPECT_EQ(r.max48E, c.max48E);
        EXPECT_EQ(r.max48S, c.max48S);
        EXPECT_EQ(r.isExtensible, c.extensible);
        EXPECT_EQ(r.IsMono, c.mono);
        sys.log.clear();
        EXPECT_EQ(layer.Init_Capture("mic"), kSOk);
        EXPECT_TRUE(sys.log.contains(c.init)) << sys.log.join(", ").toStdString();
        // The capture depth is the larger of the two probe results.
        EXPECT_EQ(layer.GetInInfo().bits, std::max(c.max48E, c.max48S));
        EXPECT_EQ(layer.GetInInfo().defPerMs, 10);
        EXPECT_EQ(layer.GetInInfo().minPerMs, 3);
        EXPECT_EQ(layer.GetInInfo().buffer, 960u);
        EXPECT_EQ(layer.GetInInfo().sr, 48000u);
        EXPECT_EQ(layer.StopIn(), kSOk);
        // A second stop finds nothing open and returns kSFalse instead of kSOk.
        EXPECT_EQ(layer.StopIn(), kSFalse);
    }
}

TEST(TWasAudio, ListsNamesIdsAndDefaults)
{
    FakeSystem sys;
    sys.capture = {{"alsa_input.a", "Mic A", kPulseLike}, {"ALSA_INPUT.A", "Mic A again", kPulseLike},
                   {"testmic", "Test mic", kPulseLike}};
    sys.render = {{"testsink", "Test sink", kPulseLike}};
    TWasAudio layer(sys.factory());
    EXPECT_EQ(layer.Num_in(), 0);
    // The invalid-device text is localised, so the language is fixed before comparing it.
    SetCurrentLanguage(kLangEnglish);
    EXPECT_EQ(layer.Name_in(0), "Invalid PulseAudio device, id: 0");
    ASSERT_TRUE(layer.Init(259, 3));
    EXPECT_EQ(layer.Num_in(), 3);
    EXPECT_EQ(layer.Num_out(), 1);
    EXPECT_EQ(layer.Name_in(2), "Test mic");
    EXPECT_EQ(layer.Guid_out(0), "testsink");
    // The match ignores case, so both "alsa_input.a" (index 0) and "ALSA_INPUT.A" (index 1) match,
    // and index 1 is returned.
    EXPECT_EQ(layer.GetInId("alsa_input.A"), 1); // the last match wins
    EXPECT_EQ(layer.GetInId("nothing"), -1);
    EXPECT_EQ(layer.GetInDefault(), "testmic");
    EXPECT_EQ(layer.Name_out(3), "Invalid PulseAudio device, id: 3");
    EXPECT_EQ(layer.Get_Info_In(7).DeviceName, "Invalid PulseAudio device, id: 7");
    EXPECT_EQ(layer.Guid_in(-1), "");
    // Without a render endpoint the layer is not available.
    sys.render.clear();
    // Rescan uses the changed specs, and an empty render list leaves no devices at all.
    EXPECT_FALSE(layer.Rescan(3, true));
    EXPECT_EQ(layer.Num_in(), 0);
    EXPECT_EQ(layer.Init_Capture("testmic"), -1);
}

TEST(TWasAudio, AFailedDeviceListIsLoggedWithItsCause)
{
    // The factory throws on every call. Init and Rescan each catch the error and log its message
    // once, which gives the two matching lines.
    TWasAudio layer([]() -> std::unique_ptr<IMMDeviceEnumerator> { throw std::runtime_error("sound server gone"); });
    LogCapture log;
    EXPECT_FALSE(layer.Init(259, 3));
    EXPECT_FALSE(layer.Rescan(3, true));
    EXPECT_EQ(layer.Num_in(), 0);
    const QStringList lines = log.lines();
    EXPECT_EQ(lines.filter(QStringLiteral("sound server gone")).size(), 2) << lines.join('\n').toStdString();
}

TEST(TWasAudio, VolumeConvention)
{
    struct Case {
        HResult hv;
        float scalar;
        HResult hm;
        bool muted;
        int expected;
    } cases[] = {
        {kSOk, 0.5f, kSOk, false, -60},     {kSOk, 0.5f, kSOk, true, -100},  {kSOk, 0.0f, kSOk, false, 65551},
        {kSOk, 1.0f, kSOk, false, 0},       {kSOk, 1.0f, kSOk, true, -100},  {kEFail, 0.5f, kSOk, false, 65551},
        {kSOk, 0.5f, kEFail, true, -60},    {kSOk, 1.5f, kSOk, false, 35},
        // -10 dB unmuted reads like a mute.
        {kSOk, 0.31622776f, kSOk, false, -100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TWasAudio::VolumeTenths(c.hv, c.scalar, c.hm, c.muted), c.expected) << c.scalar << " " << c.muted;
}

TEST(TWasAudio, CaptureVolumeAndMuteOfTheOpenEndpoint)
{
    FakeSystem sys;
    sys.capture = {{"mic", "Mic", kPulseLike, 0.5f, false}};
    sys.render = {{"out", "Out", kPulseLike, 1.0f, true}};
    TWasAudio layer(sys.factory());
    ASSERT_TRUE(layer.Init(259, 3));
    EXPECT_EQ(layer.GetInVol(), 65551); // nothing open
    ASSERT_EQ(layer.Init_Capture("mic"), kSOk);
    EXPECT_EQ(layer.GetInVol(), -60);
    EXPECT_EQ(layer.GetOutVol(), 65551); // no render stream
    ASSERT_EQ(layer.Init_Render("out"), kSOk);
    EXPECT_EQ(layer.GetOutVol(), -100);
    // A mute and -10 dB give the same number; the mute query tells them apart.
    sys.capture[0].volume = 0.31622776f;
    // The spec is read live, so the new -10 dB scalar shows without reopening the stream.
    EXPECT_EQ(layer.GetInVol(), -100);
    EXPECT_FALSE(layer.GetInMute());
    sys.capture[0].muted = true;
    EXPECT_EQ(layer.GetInVol(), -100);
    EXPECT_TRUE(layer.GetInMute());
    EXPECT_EQ(layer.Stop_Render(), kSOk);
    EXPECT_EQ(layer.StopIn(), kSOk);
}

TEST(TEvents, PostsTheVolumeCodesOnlyWithATarget)
{
    CommandRecorder rec;
    MainWindowReady = true;
    TEvents events(true, 259);
    const float v[2] = {0.5f, 0.5f};
    events.OnDisplayNameChanged("x");
    events.OnSimpleVolumeChanged(0.5f, false);
    events.OnChannelVolumeChanged(2, v, 0);
    events.OnGroupingParamChanged();
    events.OnStateChanged(kSessionStateExpired);
    events.OnIconPathChanged("y");
    events.OnSessionDisconnected(kDisconnectDeviceRemoval);
    // Of the six notifications before the disconnect, three post InputVolumeChanged, with codes 1
    // to 3, and a device-removal disconnect posts AudioDeviceLost with 2.
    EXPECT_EQ(rec.messages(), std::vector<CommandRecorder::Message>({{kMsgCommand, MainCmd::InputVolumeChanged, 1, false},
                                                                     {kMsgCommand, MainCmd::InputVolumeChanged, 2, false},
                                                                     {kMsgCommand, MainCmd::InputVolumeChanged, 3, false},
                                                                     {kMsgCommand, MainCmd::AudioDeviceLost, 2, false}}));
    rec.clear();
    // With false as the first argument, no notification posts anything.
    TEvents silent(false, 259);
    silent.OnSimpleVolumeChanged(0.5f, true);
    silent.OnSessionDisconnected(kDisconnectServerShutdown);
    EXPECT_TRUE(rec.messages().empty());
    MainWindowReady = false;
}

TEST(TwasIn, PacketConversionByDepthChannelAndAssignment)
{
    // Two stereo frames of 24-bit samples: L1 R1 L2 R2.
    const unsigned char b24[12] = {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0, 0xFF, 0xFF, 0x7F, 0x01, 0x00, 0x00};
    // Each 24-bit little-endian sample is shifted into the top of 32 bits and divided by
    // 2147483647. For example, 00 00 40 becomes 0x40000000, which is 1073741824.
    const double l1 = 1073741824.0 / 2147483647.0, r1 = -1073741824.0 / 2147483647.0;
    const double l2 = 2147483392.0 / 2147483647.0, r2 = 256.0 / 2147483647.0;
    struct Case {
        bool right, two;
        double ring1[2], ring2[2];
    } cases[] = {
        {false, false, {l1, l2}, {9, 9}},
        {true, false, {r1, r2}, {9, 9}},
        {false, true, {l1, l2}, {r1, r2}},
        {true, true, {r1, r2}, {l1, l2}},
    };
    // right picks which channel goes to ring1; two also writes the other channel to ring2, and
    // without it ring2 keeps its 9s.
    for (const Case& c : cases) {
        double ring1[3] = {9, 9, 9}, ring2[3] = {9, 9, 9};
        // From the last index: wraps to 0.
        EXPECT_EQ(TwasIn::ConvertPacket(reinterpret_cast<const std::byte*>(b24), 2, 24, false, c.right, c.two, ring1,
                                        ring2, 3, 2),
                  1);
        // Writing starts at position 2 in a 3-slot ring, so the second frame wraps to slot 0 and
        // the call returns 1.
        EXPECT_DOUBLE_EQ(ring1[2], c.ring1[0]);
        EXPECT_DOUBLE_EQ(ring1[0], c.ring1[1]);
        EXPECT_DOUBLE_EQ(ring2[2], c.ring2[0]);
        EXPECT_DOUBLE_EQ(ring2[0], c.ring2[1]);
    }
    const qint16 mono[3] = {32767, -16384, 1};
    double ring[3] = {};
    // 16-bit samples are divided by 32767, so 32767 reads as exactly 1.0.
    TwasIn::ConvertPacket(reinterpret_cast<const std::byte*>(mono), 3, 16, true, false, false, ring, nullptr, 3, 0);
    EXPECT_DOUBLE_EQ(ring[0], 1.0);
    EXPECT_DOUBLE_EQ(ring[1], -16384.0 / 32767.0);
    EXPECT_DOUBLE_EQ(ring[2], 1.0 / 32767.0);
}

TEST(TwasOut, RenderBlocksByDepth)
{
    const double table[] = {0.5, -1.0};
    unsigned char b24[12];
    // Frames take the table from the given index and wrap, each frame writing the same value to
    // both channels; the return value is the next index. 2 frames from 0 with a 2-entry table
    // return 0.
    EXPECT_EQ(TwasOut::FillBlock(reinterpret_cast<std::byte*>(b24), 2, 24, table, 0, 1.0), 0);
    // 0.5 × 8388607 is 4194303.5, which rounds to 0x400000. -1.0 becomes 0x800001, which is
    // -8388607, not -8388608.
    const unsigned char want24[12] = {0x00, 0x00, 0x40, 0x00, 0x00, 0x40, 0x01, 0x00, 0x80, 0x01, 0x00, 0x80};
    EXPECT_EQ(std::memcmp(b24, want24, 12), 0);
    qint16 b16[6];
    // Starting at index 1 with gain 0.5, the frames are -1.0, 0.5 and -1.0, and the next index is
    // 0.
    EXPECT_EQ(TwasOut::FillBlock(reinterpret_cast<std::byte*>(b16), 3, 16, table, 1, 0.5), 0);
    EXPECT_EQ(b16[0], -16384); // -16383.5 rounds to even
    EXPECT_EQ(b16[1], -16384);
    EXPECT_EQ(b16[2], 8192);   // 8191.75
    EXPECT_EQ(b16[4], -16384);
    qint32 b32[2];
    TwasOut::FillBlock(reinterpret_cast<std::byte*>(b32), 1, 32, table, 0, 0.0);
    EXPECT_EQ(b32[0], 0);
}

TEST(CoreAudioPath, MonoEndpointWithTwoInputsShowsTheNoticeAndDoesNotCapture)
{
    FakeSystem sys;
    sys.capture = {{"mono", "Mono mic", {"S1/16p"}}};
    sys.render = {{"out", "Out", kPulseLike}};
    TWasAudio layer(sys.factory());
    ASSERT_TRUE(layer.Init(259, 3));
    FakeAudioHost host;
    FakeNoise noise;
    SampleRings rings;
    host.inputAssignment = 3;
    host.inputHalted = false;
    CoreAudioPath path(&layer, rings, host, noise);
    // Input assignment 3 needs two channels, but the endpoint only accepts mono. The path shows
    // the notice, halts input and never starts the stream.
    EXPECT_FALSE(path.StartWasapiInput("mono", false));
    EXPECT_EQ(host.log(), QStringList({"mono notice"}));
    EXPECT_TRUE(host.inputHalted);
    EXPECT_FALSE(IsInputRunning());
    EXPECT_FALSE(sys.log.contains("Start"));
}

TEST(CoreAudioPath, CapturedPacketsReachTheRingsAndTheStopReleasesEverything)
{
    CommandRecorder rec;
    FakeSystem sys;
    sys.capture = {{"mic", "Mic", {"S2/16p"}}};
    sys.render = {{"out", "Out", kPulseLike}};
    TWasAudio layer(sys.factory());
    ASSERT_TRUE(layer.Init(259, 3));
    FakeAudioHost host;
    FakeNoise noise;
    SampleRings rings;
    host.inputAssignment = 3;
    {
        CoreAudioPath path(&layer, rings, host, noise);
        ASSERT_TRUE(path.StartWasapiInput("mic", true));
        EXPECT_TRUE(IsInputRunning());
        EXPECT_FALSE(host.inputHalted);
        EXPECT_EQ(path.CaptureBits(), 16);
        path.StopWasapiInput();
        EXPECT_FALSE(IsInputRunning());
        // Stopping releases the layer's capture client as well as clearing the running state.
        EXPECT_EQ(layer.CaptureClient(), nullptr);
    }
    // Driven turn by turn: two packets in shared mode are read in one turn.
    ASSERT_EQ(layer.Init_Capture("mic"), kSOk);
    FakeClient* client = sys.lastClient;
    const qint16 p1[4] = {32767, -32767, 16384, 0};
    const qint16 p2[2] = {-16384, 8192};
    client->packets.emplace_back(reinterpret_cast<const std::byte*>(p1), reinterpret_cast<const std::byte*>(p1) + 8);
    client->packets.emplace_back(reinterpret_cast<const std::byte*>(p2), reinterpret_cast<const std::byte*>(p2) + 4);
    TwasIn in(layer, rings, 3, true);
    layer.CaptureEvent().Set();
    // With assignment 3, p1 holds two stereo frames and p2 one, so one turn moves three frames:
    // left samples to ring1, right to ring2.
    EXPECT_EQ(in.turn(std::chrono::milliseconds(0)), 3u);
    EXPECT_EQ(rings.WritePosition(), 3);
    EXPECT_DOUBLE_EQ(rings.ring1()[0], 1.0);
    EXPECT_DOUBLE_EQ(rings.ring2()[0], -1.0);
    EXPECT_DOUBLE_EQ(rings.ring1()[2], -16384.0 / 32767.0);
    EXPECT_DOUBLE_EQ(rings.ring2()[2], 8192.0 / 32767.0);
    // No event: nothing is read.
    client->packets.push_back(client->packets.empty() ? std::vector<std::byte>(4) : client->packets.front());
    EXPECT_EQ(in.turn(std::chrono::milliseconds(0)), 0u);
    // The session events reach the main window while the stream is open.
    MainWindowReady = true;
    rec.clear();
    ASSERT_NE(client->events, nullptr);
    client->events->OnSimpleVolumeChanged(0.2f, false);
    EXPECT_EQ(rec.messages(), std::vector<CommandRecorder::Message>({{kMsgCommand, MainCmd::InputVolumeChanged, 1, false}}));
    MainWindowReady = false;
    layer.StopIn();
    // Clears the global I/O state so that later tests start from nothing.
    ClearIoState();
}

TEST(CoreAudioPath, RenderFillsTheFreePartWithTheNoiseAtItsGain)
{
    FakeSystem sys;
    sys.capture = {{"mic", "Mic", kPulseLike}};
    sys.render = {{"out", "Out", {"S2/16p"}}};
    TWasAudio layer(sys.factory());
    ASSERT_TRUE(layer.Init(259, 3));
    FakeAudioHost host;
    FakeNoise noise;
    noise.table = {0.5, -0.5};
    noise.gain = 0.5;
    noise.on = true;
    SampleRings rings;
    {
        CoreAudioPath path(&layer, rings, host, noise);
        path.StartWasapiOutput("x"); // two characters or fewer: no output
        EXPECT_FALSE(HasOutput());
        path.StartWasapiOutput("nothing");
        // An unknown id posts an event with text 898 and an icon instead of opening output.
        EXPECT_TRUE(host.log().contains("event|" + GetTextById(898) + "|icon"));
        EXPECT_FALSE(HasOutput());
        path.StartWasapiOutput("out");
        EXPECT_TRUE(HasOutput());
        path.StopWasapiOutput();
        EXPECT_FALSE(HasOutput());
    }
    ASSERT_EQ(layer.Init_Render("out"), kSOk);
    FakeClient* client = sys.lastClient;
    client->padding = 958;
    TwasOut out(layer, noise);
    noise.position = 1;
    layer.RenderEvent().Set();
    // Worked number: padding 958 leaves 2 free frames. From position 1, table[1] × 0.5 is -0.25,
    // which writes -8191.75, rounded to -8192, to both channels; the next frame takes table[0],
    // giving 8192. The position then wraps back to 1.
    EXPECT_EQ(out.turn(std::chrono::milliseconds(0)), 2u);
    const auto* s = reinterpret_cast<const qint16*>(client->rendered.data());
    EXPECT_EQ(s[0], -8192); // -0.25 x 32767 = -8191.75
    EXPECT_EQ(s[1], -8192);
    EXPECT_EQ(s[2], 8192);
    EXPECT_EQ(noise.position, 1);
    noise.on = false;
    client->padding = 959;
    // With the noise off, one free frame is written as silence, yet the position still moves from
    // 1 to 0.
    EXPECT_EQ(out.turn(std::chrono::milliseconds(0)), 1u);
    EXPECT_EQ(reinterpret_cast<const qint16*>(client->rendered.data())[0], 0);
    EXPECT_EQ(noise.position, 0); // the position advances also in silence
    client->padding = 960;
    // A full buffer leaves no free frames, so the turn writes nothing.
    EXPECT_EQ(out.turn(std::chrono::milliseconds(0)), 0u);
    layer.Stop_Render();
}
