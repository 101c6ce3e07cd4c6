// The endpoints and streams of I/O mode 2 on a PulseAudio server. Each enumerator has
// its own connection (a threaded main loop and a context); endpoints and clients
// made from it share that connection. The main loop's thread runs every server
// callback: the capture callback copies what arrived into a single-producer ring that
// the capture thread reads without a lock, the render callback only sets the event,
// and the session callbacks call the registered events sink.
#include "platform/audio/CoreAudio.h"
#include "platform/audio/RtEvent.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

constexpr HResult kAudClntSBufferEmpty = 0x08890001;
// Returned by the render GetBuffer when more frames are asked for than the whole buffer holds.
constexpr HResult kAudClntEBufferTooLarge = static_cast<HResult>(0x88890006u);
constexpr std::int64_t kDefaultPeriod = 100000; // 10 ms
constexpr std::int64_t kMinimumPeriod = 30000;  // 3 ms
// A shared render stream asks for two periods; the server gets at least this much, so
// a render thread without real-time priority keeps it fed on a loaded machine. The
// server keeps half of it queued (the other half is its own latency): with 100 ms the
// test noise ran dry on two busy cores whenever the render thread waited 50 ms for
// its turn, and the sink played silence. Half a second more of latency only delays
// a change of the noise's level by that much.
constexpr std::int64_t kMinimumRenderBuffer = 5000000; // 500 ms

// One threaded main loop and context, shared by shared_ptr among the enumerator, its devices and
// clients, so it outlives all of them. Server callbacks run on the loop's thread; other threads
// take Lock and block in wait() until a callback calls signal().
class PulseConnection {
public:
    static std::shared_ptr<PulseConnection> open()
    {
        // Built with new because the constructor is private. On any early return the shared_ptr is
        // dropped, and the destructor frees whatever had been made.
        auto c = std::shared_ptr<PulseConnection>(new PulseConnection);
        c->loop_ = pa_threaded_mainloop_new();
        if (!c->loop_)
            return nullptr;
        c->context_ = pa_context_new(pa_threaded_mainloop_get_api(c->loop_), "Orbalen");
        if (!c->context_)
            return nullptr;
        pa_context_set_state_callback(c->context_, &PulseConnection::stateChanged, c.get());
        // With PA_CONTEXT_NOAUTOSPAWN no server is started when none runs, so open fails and
        // CreatePulseDeviceEnumerator returns null.
        if (pa_context_connect(c->context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
            return nullptr;
        if (pa_threaded_mainloop_start(c->loop_) < 0)
            return nullptr;
        // Tells the destructor that the loop thread must be stopped before the context is torn
        // down.
        c->started_ = true;
        pa_threaded_mainloop_lock(c->loop_);
        // Waits under the lock for stateChanged to signal. Any state that is not good, such as a
        // refused connection, unlocks and gives null.
        for (;;) {
            const pa_context_state_t s = pa_context_get_state(c->context_);
            if (s == PA_CONTEXT_READY)
                break;
            if (!PA_CONTEXT_IS_GOOD(s)) {
                pa_threaded_mainloop_unlock(c->loop_);
                return nullptr;
            }
            pa_threaded_mainloop_wait(c->loop_);
        }
        pa_threaded_mainloop_unlock(c->loop_);
        return c;
    }

    ~PulseConnection()
    {
        // The loop thread stops first, so no callback runs while the context is disconnected and
        // freed.
        if (started_)
            pa_threaded_mainloop_stop(loop_);
        if (context_) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
        }
        if (loop_)
            pa_threaded_mainloop_free(loop_);
    }

    pa_threaded_mainloop* loop() const { return loop_; }
    pa_context* context() const { return context_; }
    bool ready() const { return pa_context_get_state(context_) == PA_CONTEXT_READY; }

    // With the lock held: waits until the operation has finished.
    bool wait(pa_operation* op)
    {
        // A null operation means the request could not be issued and counts as failure.
        if (!op)
            return false;
        // pa_threaded_mainloop_wait releases the lock while it sleeps, so the completing callback
        // can run and signal.
        while (pa_operation_get_state(op) == PA_OPERATION_RUNNING)
            pa_threaded_mainloop_wait(loop_);
        // An operation that was cancelled, for example because the context went away, returns
        // false.
        const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
        pa_operation_unref(op);
        return done;
    }
    void signal() { pa_threaded_mainloop_signal(loop_, 0); }

    // Every touch of the context or a stream from outside the loop thread is made under this lock.
    class Lock {
    public:
        explicit Lock(const PulseConnection& c) : loop_(c.loop_) { pa_threaded_mainloop_lock(loop_); }
        ~Lock() { pa_threaded_mainloop_unlock(loop_); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* loop_;
    };

private:
    PulseConnection() = default;
    static void stateChanged(pa_context*, void* self)
    {
        static_cast<PulseConnection*>(self)->signal();
    }

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    bool started_ = false;
};

// A snapshot of one source or sink. found is true only when a callback received a real entry, so a
// failed lookup returns found false.
struct EndpointInfo {
    QByteArray name;
    QString description;
    std::uint32_t index = PA_INVALID_INDEX;
    pa_cvolume volume{};
    bool muted = false;
    bool found = false;
};

struct ListQuery {
    PulseConnection* connection;
    std::vector<EndpointInfo>* list;
};

// Called once for each entry and once more at the end; the end call wakes the caller that is
// waiting in wait().
void sourceListed(pa_context*, const pa_source_info* i, int eol, void* userdata)
{
    auto* q = static_cast<ListQuery*>(userdata);
    if (eol || !i) {
        q->connection->signal();
        return;
    }
    if (i->monitor_of_sink != PA_INVALID_INDEX)
        return; // what a sink plays is no capture endpoint
    q->list->push_back({QByteArray(i->name), QString::fromUtf8(i->description), i->index, i->volume,
                        i->mute != 0, true});
}

void sinkListed(pa_context*, const pa_sink_info* i, int eol, void* userdata)
{
    auto* q = static_cast<ListQuery*>(userdata);
    if (eol || !i) {
        q->connection->signal();
        return;
    }
    q->list->push_back({QByteArray(i->name), QString::fromUtf8(i->description), i->index, i->volume,
                        i->mute != 0, true});
}

struct OneQuery {
    PulseConnection* connection;
    EndpointInfo* info;
};

// The matching entry overwrites *info, including found = true; for an unknown name only the end
// call arrives and info keeps its defaults.
void sourceFound(pa_context*, const pa_source_info* i, int eol, void* userdata)
{
    auto* q = static_cast<OneQuery*>(userdata);
    if (eol || !i) {
        q->connection->signal();
        return;
    }
    *q->info = {QByteArray(i->name), QString::fromUtf8(i->description), i->index, i->volume, i->mute != 0, true};
}

void sinkFound(pa_context*, const pa_sink_info* i, int eol, void* userdata)
{
    auto* q = static_cast<OneQuery*>(userdata);
    if (eol || !i) {
        q->connection->signal();
        return;
    }
    *q->info = {QByteArray(i->name), QString::fromUtf8(i->description), i->index, i->volume, i->mute != 0, true};
}

// With the lock held.
EndpointInfo lookUp(PulseConnection& c, DataFlow flow, const QByteArray& name)
{
    // Default-constructed, so a failed or empty query returns found false with index
    // PA_INVALID_INDEX.
    EndpointInfo info;
    OneQuery q{&c, &info};
    if (flow == DataFlow::Capture)
        c.wait(pa_context_get_source_info_by_name(c.context(), name.constData(), sourceFound, &q));
    else
        c.wait(pa_context_get_sink_info_by_name(c.context(), name.constData(), sinkFound, &q));
    return info;
}

// Maps bit widths to little-endian signed integer formats; any other width, such as 8 or 20, is
// refused.
bool sampleFormat(int bits, pa_sample_format_t* format)
{
    switch (bits) {
    case 16:
        *format = PA_SAMPLE_S16LE;
        return true;
    case 24:
        *format = PA_SAMPLE_S24LE;
        return true;
    case 32:
        *format = PA_SAMPLE_S32LE;
        return true;
    default:
        return false;
    }
}

// The formats the server converts from and to: integer PCM at 48000 Hz, one or two
// channels, 16, 24 or 32 bits, plain or extensible with all bits valid.
bool sharedFormatOk(const WaveFormat& f)
{
    pa_sample_format_t sf;
    if (!sampleFormat(f.bitsPerSample, &sf) || f.samplesPerSec != 48000)
        return false;
    if (f.channels != 1 && f.channels != 2)
        return false;
    // The derived fields must agree: two channels of 24 bits need blockAlign 6 and avgBytesPerSec
    // 288000 at 48000 Hz.
    if (f.blockAlign != f.channels * f.bitsPerSample / 8 || f.avgBytesPerSec != f.blockAlign * f.samplesPerSec)
        return false;
    // Extensible formats need the 22-byte extension and no padding bits, so 24 valid bits in a
    // 32-bit container are refused.
    if (f.formatTag == kWaveFormatExtensible)
        return f.cbSize >= 22 && f.validBitsPerSample == f.bitsPerSample;
    return f.formatTag == kWaveFormatPcm;
}

// One object is at once the audio client, the capture or render client, the volume and the session
// control. The Get methods hand out this, so all of them share one stream and one lifetime.
class PulseAudioClient : public IAudioClient,
                         public IAudioCaptureClient,
                         public IAudioRenderClient,
                         public ISimpleAudioVolume,
                         public IAudioSessionControl {
public:
    PulseAudioClient(std::shared_ptr<PulseConnection> c, DataFlow flow, QByteArray device)
        : c_(std::move(c)), flow_(flow), device_(std::move(device))
    {
    }

    ~PulseAudioClient() override
    {
        // Everything runs under the loop lock, and the callbacks are removed before the
        // disconnect, so the loop thread cannot call into this object once the destructor is done.
        PulseConnection::Lock lock(*c_);
        events_ = nullptr;
        pa_context_set_subscribe_callback(c_->context(), nullptr, nullptr);
        if (stream_) {
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_read_callback(stream_, nullptr, nullptr);
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
    }

    // IAudioClient
    HResult IsFormatSupported(ShareMode mode, const WaveFormat& format,
                              std::optional<WaveFormat>* closest) override
    {
        // closest is always left empty, so the result is kSOk or an error and never kSFalse.
        if (closest)
            closest->reset();
        if (mode == ShareMode::Exclusive)
            return kAudClntEExclusiveModeNotAllowed; // the server always mixes
        return sharedFormatOk(format) ? kSOk : kAudClntEUnsupportedFormat;
    }

    HResult GetDevicePeriod(std::int64_t* defaultPeriod, std::int64_t* minimumPeriod) override
    {
        if (defaultPeriod)
            *defaultPeriod = kDefaultPeriod;
        if (minimumPeriod)
            *minimumPeriod = kMinimumPeriod;
        return kSOk;
    }

    // Stream flags and periodicity are ignored, and the requested duration can only raise the
    // minimum buffer.
    HResult Initialize(ShareMode mode, std::uint32_t, std::int64_t bufferDuration, std::int64_t,
                       const WaveFormat& format) override
    {
        if (stream_)
            return kAudClntEAlreadyInitialized;
        if (mode == ShareMode::Exclusive)
            return kAudClntEExclusiveModeNotAllowed;
        if (!sharedFormatOk(format))
            return kAudClntEUnsupportedFormat;
        format_ = format;
        // Capture at 48000 Hz with duration 0 uses 200000 units, or 960 frames. Render uses at
        // least 5000000 units, or 24000 frames.
        const std::int64_t duration =
            std::max(bufferDuration, flow_ == DataFlow::Render ? kMinimumRenderBuffer : 2 * kDefaultPeriod);
        bufferFrames_ = static_cast<std::uint32_t>(duration * format.samplesPerSec / kHundredNsPerSecond);
        // One default period in bytes: 10 ms at 48000 Hz is 480 frames, which is 1920 bytes for
        // 16-bit stereo. It becomes the capture fragment size.
        const std::uint32_t periodBytes =
            static_cast<std::uint32_t>(kDefaultPeriod * format.samplesPerSec / kHundredNsPerSecond) * format.blockAlign;

        pa_sample_spec spec{};
        // The result is ignored because sharedFormatOk has already accepted this width.
        sampleFormat(format.bitsPerSample, &spec.format);
        spec.rate = format.samplesPerSec;
        spec.channels = static_cast<std::uint8_t>(format.channels);
        pa_channel_map map;
        if (format.channels == 1)
            pa_channel_map_init_mono(&map);
        else
            pa_channel_map_init_stereo(&map);

        // Stream creation and the wait for READY both run under the loop lock; the wait releases
        // it while it sleeps.
        PulseConnection::Lock lock(*c_);
        if (!c_->ready())
            return kAudClntEServiceNotRunning;
        stream_ = pa_stream_new(c_->context(), flow_ == DataFlow::Capture ? "Orbalen capture" : "Orbalen output",
                                &spec, &map);
        if (!stream_)
            return kEFail;
        pa_stream_set_state_callback(stream_, &PulseAudioClient::streamStateChanged, this);
        pa_buffer_attr attr;
        // A value of -1 leaves the choice to the server.
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.prebuf = static_cast<std::uint32_t>(-1);
        attr.minreq = static_cast<std::uint32_t>(-1);
        // Streams start corked, so nothing flows before Start. DONT_MOVE keeps the stream on the
        // named device instead of letting the server move it elsewhere.
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED
                                                          | PA_STREAM_DONT_MOVE);
        int rc;
        if (flow_ == DataFlow::Capture) {
            // The capture ring holds the whole buffer: 960 frames of 4 bytes make 3840 bytes.
            fifoBytes_ = bufferFrames_ * format.blockAlign;
            fifo_ = std::make_unique<std::byte[]>(fifoBytes_);
            attr.tlength = static_cast<std::uint32_t>(-1);
            attr.fragsize = periodBytes;
            pa_stream_set_read_callback(stream_, &PulseAudioClient::readable, this);
            rc = pa_stream_connect_record(stream_, device_.constData(), &attr, flags);
        } else {
            // Sized to the largest block that the render GetBuffer allows.
            scratch_ = std::make_unique<std::byte[]>(bufferFrames_ * format.blockAlign);
            attr.tlength = bufferFrames_ * format.blockAlign;
            attr.fragsize = static_cast<std::uint32_t>(-1);
            pa_stream_set_write_callback(stream_, &PulseAudioClient::writable, this);
            pa_stream_set_underflow_callback(stream_, &PulseAudioClient::ranDry, this);
            rc = pa_stream_connect_playback(stream_, device_.constData(), &attr, flags, nullptr, nullptr);
        }
        // failStream resets stream_, so a later Initialize can try again.
        if (rc < 0)
            return failStream();
        for (;;) {
            const pa_stream_state_t s = pa_stream_get_state(stream_);
            if (s == PA_STREAM_READY)
                break;
            if (!PA_STREAM_IS_GOOD(s))
                return failStream();
            pa_threaded_mainloop_wait(c_->loop());
        }
        // Kept so that subscription events for other devices can be ignored.
        deviceIndex_ = pa_stream_get_device_index(stream_);
        // The starting volume and mute, so the first change notice is compared with real values
        // rather than zeros.
        const EndpointInfo info = lookUp(*c_, flow_, device_);
        lastVolume_ = info.volume;
        lastMuted_ = info.muted;
        return kSOk;
    }

    HResult GetBufferSize(std::uint32_t* frames) override
    {
        if (!stream_)
            return kAudClntENotInitialized;
        *frames = bufferFrames_;
        return kSOk;
    }

    // Capture reports one default period. Render reports the whole buffer: 24000 frames at 48000
    // Hz give 5000000, which is 500 ms.
    HResult GetStreamLatency(std::int64_t* latency) override
    {
        if (!stream_)
            return kAudClntENotInitialized;
        *latency = flow_ == DataFlow::Capture ? kDefaultPeriod
                                              : static_cast<std::int64_t>(bufferFrames_) * kHundredNsPerSecond
                                                    / format_.samplesPerSec;
        return kSOk;
    }

    HResult GetCurrentPadding(std::uint32_t* frames) override
    {
        if (!stream_)
            return kAudClntENotInitialized;
        // No lock is needed: written_ is atomic and read_ belongs to the capture thread that calls
        // this.
        if (flow_ == DataFlow::Capture) {
            *frames = static_cast<std::uint32_t>((written_.load(std::memory_order_acquire) - read_) / format_.blockAlign);
            return kSOk;
        }
        PulseConnection::Lock lock(*c_);
        if (invalid_)
            return kAudClntEDeviceInvalidated;
        // Padding is the buffer minus what the server would take now. Writable space beyond the
        // buffer is clamped, so it reads as zero padding: with 24000 frames, 4000 frames writable
        // gives 20000.
        const std::size_t bufferBytes = static_cast<std::size_t>(bufferFrames_) * format_.blockAlign;
        const std::size_t free = std::min(pa_stream_writable_size(stream_), bufferBytes);
        *frames = static_cast<std::uint32_t>((bufferBytes - free) / format_.blockAlign);
        return kSOk;
    }

    HResult SetEventHandle(RtEvent* event) override
    {
        // The callbacks load the event with acquire, so it may be set or replaced while the stream
        // runs.
        event_.store(event, std::memory_order_release);
        return kSOk;
    }

    // Start and Stop only uncork and cork the stream; neither disconnects it.
    HResult Start() override { return cork(false); }
    HResult Stop() override { return cork(true); }

    HResult Reset() override
    {
        if (!stream_)
            return kAudClntENotInitialized;
        PulseConnection::Lock lock(*c_);
        if (flow_ == DataFlow::Capture) {
            // Moves the reader up to the writer and clears any gap mark; publishing readShared_
            // hands the whole ring back to the writer.
            read_ = written_.load(std::memory_order_acquire);
            readShared_.store(read_, std::memory_order_release);
            gapAt_.store(kNoGap, std::memory_order_release);
        }
        // The server-side buffer is flushed too, unless the stream is already dead.
        if (!invalid_)
            c_->wait(pa_stream_flush(stream_, &PulseAudioClient::operationDone, c_.get()));
        return kSOk;
    }

    // Offered only on an initialized stream of the matching direction; otherwise the result is
    // null and kENoInterface.
    HResult GetCaptureClient(IAudioCaptureClient** client) override
    {
        *client = flow_ == DataFlow::Capture && stream_ ? this : nullptr;
        return *client ? kSOk : kENoInterface;
    }
    HResult GetRenderClient(IAudioRenderClient** client) override
    {
        *client = flow_ == DataFlow::Render && stream_ ? this : nullptr;
        return *client ? kSOk : kENoInterface;
    }
    HResult GetSimpleAudioVolume(ISimpleAudioVolume** volume) override
    {
        *volume = stream_ ? this : nullptr;
        return *volume ? kSOk : kAudClntENotInitialized;
    }
    HResult GetSessionControl(IAudioSessionControl** control) override
    {
        *control = stream_ ? this : nullptr;
        return *control ? kSOk : kAudClntENotInitialized;
    }

    // IAudioCaptureClient: the contiguous part of what arrived is one packet.
    HResult GetNextPacketSize(std::uint32_t* frames) override
    {
        *frames = contiguousFrames();
        // Frames still in the ring are delivered first; only an empty ring on a dead stream
        // reports invalidation.
        return invalid_.load(std::memory_order_acquire) && *frames == 0 ? kAudClntEDeviceInvalidated : kSOk;
    }
    HResult GetBuffer(std::byte** data, std::uint32_t* frames, std::uint32_t* flags) override
    {
        *frames = contiguousFrames();
        // The discontinuity mark goes to the first non-empty packet that starts exactly at the
        // gap, and is cleared there; contiguousFrames ended the packet before it at that point.
        if (flags) {
            // The packet that starts where the ring had to drop what arrived.
            const bool afterGap = *frames && gapAt_.load(std::memory_order_acquire) == read_;
            *flags = afterGap ? kBufferFlagsDataDiscontinuity : 0;
            if (afterGap)
                gapAt_.store(kNoGap, std::memory_order_release);
        }
        *data = *frames ? fifo_.get() + (read_ % fifoBytes_) : nullptr;
        // An empty ring gives kAudClntSBufferEmpty and a null pointer.
        return *frames ? kSOk : kAudClntSBufferEmpty;
    }
    HResult ReleaseBuffer(std::uint32_t frames) override
    {
        // The release is clamped to what is available, so releasing too many frames cannot move
        // the reader past the writer.
        const std::uint64_t available = written_.load(std::memory_order_acquire) - read_;
        read_ += std::min<std::uint64_t>(static_cast<std::uint64_t>(frames) * format_.blockAlign, available);
        // Publishing read_ is what gives the writer its room; released bytes stay protected until
        // this store.
        readShared_.store(read_, std::memory_order_release);
        return kSOk;
    }

    // IAudioRenderClient
    HResult GetBuffer(std::uint32_t frames, std::byte** data) override
    {
        // Every call returns the same scratch block; its data reaches the server only at
        // ReleaseBuffer.
        if (frames > bufferFrames_)
            return kAudClntEBufferTooLarge;
        *data = scratch_.get();
        return kSOk;
    }
    HResult ReleaseBuffer(std::uint32_t frames, std::uint32_t flags) override
    {
        const std::size_t bytes = static_cast<std::size_t>(frames) * format_.blockAlign;
        // The silent flag zeroes the block, whatever the caller wrote into it.
        if (flags & kBufferFlagsSilent)
            std::memset(scratch_.get(), 0, bytes);
        PulseConnection::Lock lock(*c_);
        if (invalid_)
            return kAudClntEDeviceInvalidated;
        // With no free callback, the PulseAudio client library copies the block, so scratch_ may
        // be reused at once; a zero-frame release writes nothing.
        if (bytes && pa_stream_write(stream_, scratch_.get(), bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return kEFail;
        return kSOk;
    }

    // ISimpleAudioVolume: the endpoint's volume, as its mixers show it in per cent.
    HResult GetMasterVolume(float* level) override
    {
        // The channel average relative to PA_VOLUME_NORM: a channel at norm reads 1.0, and one at
        // half that raw value reads 0.5.
        EndpointInfo info;
        const HResult hr = endpoint(&info);
        if (hr == kSOk)
            *level = static_cast<float>(static_cast<double>(pa_cvolume_avg(&info.volume)) / PA_VOLUME_NORM);
        return hr;
    }
    HResult GetMute(bool* muted) override
    {
        EndpointInfo info;
        const HResult hr = endpoint(&info);
        if (hr == kSOk)
            *muted = info.muted;
        return hr;
    }

    // IAudioSessionControl
    HResult RegisterAudioSessionNotification(IAudioSessionEvents* events) override
    {
        // Only one sink is kept, and a new registration replaces the previous one.
        if (!events)
            return kEPointer;
        PulseConnection::Lock lock(*c_);
        events_ = events;
        pa_context_set_subscribe_callback(c_->context(), &PulseAudioClient::subscribed, this);
        const auto mask = flow_ == DataFlow::Capture ? PA_SUBSCRIPTION_MASK_SOURCE : PA_SUBSCRIPTION_MASK_SINK;
        // The subscription is not waited for; its operation is only released.
        if (pa_operation* op = pa_context_subscribe(c_->context(), mask, nullptr, nullptr))
            pa_operation_unref(op);
        return kSOk;
    }
    HResult UnregisterAudioSessionNotification(IAudioSessionEvents* events) override
    {
        PulseConnection::Lock lock(*c_);
        // A sink other than the registered one leaves everything unchanged.
        if (events_ != events)
            return kENotFound;
        events_ = nullptr;
        pa_context_set_subscribe_callback(c_->context(), nullptr, nullptr);
        return kSOk;
    }

private:
    // Undoes a partly set-up stream. kENotFound means the connection is still ready and the device
    // was the problem; otherwise the server is gone.
    HResult failStream()
    {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_read_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
        return c_->ready() ? kENotFound : kAudClntEServiceNotRunning;
    }

    HResult cork(bool on)
    {
        if (!stream_)
            return kAudClntENotInitialized;
        PulseConnection::Lock lock(*c_);
        if (invalid_)
            return kAudClntEDeviceInvalidated;
        // Waits for the server's answer; a failed or cancelled operation gives kEFail.
        return c_->wait(pa_stream_cork(stream_, on ? 1 : 0, &PulseAudioClient::operationDone, c_.get())) ? kSOk
                                                                                                          : kEFail;
    }

    // Looks the device up by name afresh each time, so a removed device reads as invalidated.
    HResult endpoint(EndpointInfo* info)
    {
        PulseConnection::Lock lock(*c_);
        if (!c_->ready())
            return kAudClntEServiceNotRunning;
        *info = lookUp(*c_, flow_, device_);
        return info->found ? kSOk : kAudClntEDeviceInvalidated;
    }

    std::uint32_t contiguousFrames() const
    {
        // A render client has no ring and so never has capture frames.
        if (!fifo_)
            return 0;
        std::uint64_t available = written_.load(std::memory_order_acquire) - read_;
        // Bytes up to the ring's end. A packet never wraps, because GetBuffer hands out one
        // contiguous pointer.
        const std::uint64_t toEnd = fifoBytes_ - (read_ % fifoBytes_);
        // A packet ends where samples were dropped, so the next one can say so.
        const std::uint64_t gap = gapAt_.load(std::memory_order_acquire);
        // Only a gap still ahead of the reader shortens the packet.
        if (gap != kNoGap && gap > read_)
            available = std::min(available, gap - read_);
        // With a 3840-byte ring, read_ at 3000 and 2000 bytes available, toEnd is 840, so this
        // packet has 210 four-byte frames and the rest starts at offset 0.
        return static_cast<std::uint32_t>(std::min(available, toEnd) / format_.blockAlign);
    }

    // Main-loop thread: copies what arrived into the ring; a full ring drops the rest
    // and marks where the stream then goes on.
    void pull()
    {
        // Drains every fragment the server has ready within one callback.
        while (pa_stream_readable_size(stream_) > 0) {
            const void* data = nullptr;
            std::size_t bytes = 0;
            if (pa_stream_peek(stream_, &data, &bytes) < 0 || bytes == 0)
                break;
            std::uint64_t w = written_.load(std::memory_order_relaxed);
            // Room is measured from the reader's published position, so data that has not been
            // released is never overwritten.
            const std::uint64_t room = fifoBytes_ - (w - readSnapshot());
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(bytes, room));
            std::size_t done = 0;
            while (done < take) {
                const std::size_t at = static_cast<std::size_t>(w % fifoBytes_);
                const std::size_t n = std::min(take - done, fifoBytes_ - at);
                // A null pointer with a size is a hole; it is written as silence so positions stay
                // aligned.
                if (data)
                    std::memcpy(fifo_.get() + at, static_cast<const std::byte*>(data) + done, n);
                else
                    std::memset(fifo_.get() + at, 0, n); // a hole in the stream
                done += n;
                w += n;
            }
            // Only the first drop is marked until the reader consumes it. The mark is the write
            // position after what was kept, where the data after the loss begins.
            if (take < bytes && gapAt_.load(std::memory_order_acquire) == kNoGap)
                gapAt_.store(w, std::memory_order_release);
            written_.store(w, std::memory_order_release);
            // The fragment is dropped from the server even when only part of it fitted.
            pa_stream_drop(stream_);
        }
        // Wakes the capture thread once per callback, after all fragments are in.
        if (RtEvent* e = event_.load(std::memory_order_acquire))
            e->Set();
    }
    std::uint64_t readSnapshot() const { return readShared_.load(std::memory_order_acquire); }

    static void readable(pa_stream*, std::size_t, void* self)
    {
        static_cast<PulseAudioClient*>(self)->pull();
    }
    // The render thread learns how much it may write from GetCurrentPadding; this only wakes it.
    static void writable(pa_stream*, std::size_t, void* self)
    {
        if (RtEvent* e = static_cast<PulseAudioClient*>(self)->event_.load(std::memory_order_acquire))
            e->Set();
    }
    // The server played all that was written before the next write came: what it
    // plays meanwhile is silence. Told in the log, where a gap of the test noise is
    // looked for (main-loop thread, not the render thread).
    static void ranDry(pa_stream*, void* selfPtr)
    {
        auto* self = static_cast<PulseAudioClient*>(selfPtr);
        // underflows_ is touched only on the loop thread.
        const unsigned n = ++self->underflows_;
        qWarning("PulseAudio: the output ran dry before its next block came (%u times so far)", n);
    }
    static void operationDone(pa_stream*, int, void* connection)
    {
        static_cast<PulseConnection*>(connection)->signal();
    }
    // Runs for every state change and always signals, because Initialize waits for READY on this
    // signal.
    static void streamStateChanged(pa_stream* s, void* selfPtr)
    {
        auto* self = static_cast<PulseAudioClient*>(selfPtr);
        const pa_stream_state_t state = pa_stream_get_state(s);
        if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
            // The exchange makes the loss reported once, even when FAILED and TERMINATED both
            // arrive.
            if (!self->invalid_.exchange(true)) {
                if (self->events_) {
                    self->events_->OnStateChanged(kSessionStateExpired);
                    // A context that is still ready means only this device went; otherwise the
                    // server itself is gone.
                    self->events_->OnSessionDisconnected(self->c_->ready() ? kDisconnectDeviceRemoval
                                                                           : kDisconnectServerShutdown);
                }
                // Waking the stream thread lets it meet kAudClntEDeviceInvalidated instead of
                // waiting on.
                if (RtEvent* e = self->event_.load(std::memory_order_acquire))
                    e->Set();
            }
        }
        self->c_->signal();
    }
    static void subscribed(pa_context* c, pa_subscription_event_type_t type, std::uint32_t index, void* selfPtr)
    {
        auto* self = static_cast<PulseAudioClient*>(selfPtr);
        // The connection is shared, so events for other devices are ignored.
        if (!self->events_ || index != self->deviceIndex_)
            return;
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto wanted = self->flow_ == DataFlow::Capture ? PA_SUBSCRIPTION_EVENT_SOURCE : PA_SUBSCRIPTION_EVENT_SINK;
        if (facility != wanted)
            return;
        const auto what = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        // Removal reports only the disconnect, with no state change.
        if (what == PA_SUBSCRIPTION_EVENT_REMOVE) {
            self->events_->OnSessionDisconnected(kDisconnectDeviceRemoval);
            return;
        }
        if (what != PA_SUBSCRIPTION_EVENT_CHANGE)
            return;
        // A change starts a fresh info query; its answer arrives on the loop thread in
        // sourceChanged or sinkChanged.
        pa_operation* op = self->flow_ == DataFlow::Capture
                               ? pa_context_get_source_info_by_index(c, index, &PulseAudioClient::sourceChanged, self)
                               : pa_context_get_sink_info_by_index(c, index, &PulseAudioClient::sinkChanged, self);
        if (op)
            pa_operation_unref(op);
    }
    static void sourceChanged(pa_context*, const pa_source_info* i, int eol, void* self)
    {
        if (!eol && i)
            static_cast<PulseAudioClient*>(self)->volumeSeen(i->volume, i->mute != 0);
    }
    static void sinkChanged(pa_context*, const pa_sink_info* i, int eol, void* self)
    {
        if (!eol && i)
            static_cast<PulseAudioClient*>(self)->volumeSeen(i->volume, i->mute != 0);
    }
    // The raw volume and mute are compared here, not their tenths of a dB: a mute
    // at -10 dB and that volume unmuted read the same there.
    void volumeSeen(const pa_cvolume& volume, bool muted)
    {
        if (!events_)
            return;
        // A change of the average or of mute is a master change. Otherwise differing per-channel
        // values count as a channel change: left and right swapping between 0.8 and 1.2 of norm
        // keep the same average.
        const bool master = pa_cvolume_avg(&volume) != pa_cvolume_avg(&lastVolume_) || muted != lastMuted_;
        const bool channels = !pa_cvolume_equal(&volume, &lastVolume_);
        lastVolume_ = volume;
        lastMuted_ = muted;
        if (master) {
            events_->OnSimpleVolumeChanged(static_cast<float>(double(pa_cvolume_avg(&volume)) / PA_VOLUME_NORM), muted);
        } else if (channels) {
            // PA_CHANNELS_MAX bounds volume.channels, so the array always fits.
            float v[PA_CHANNELS_MAX];
            for (int ch = 0; ch < volume.channels; ++ch)
                v[ch] = static_cast<float>(double(volume.values[ch]) / PA_VOLUME_NORM);
            // Passes -1 as the changed channel, since several channels may have changed at once.
            events_->OnChannelVolumeChanged(volume.channels, v, -1);
        }
    }

    // Holding the connection keeps its loop running while this client exists.
    std::shared_ptr<PulseConnection> c_;
    DataFlow flow_;
    QByteArray device_;
    pa_stream* stream_ = nullptr;
    WaveFormat format_{};
    std::uint32_t bufferFrames_ = 0;
    std::uint32_t deviceIndex_ = PA_INVALID_INDEX;
    std::atomic<RtEvent*> event_{nullptr};
    std::atomic<bool> invalid_{false};
    unsigned underflows_ = 0; // main-loop thread

    // Capture ring: written by the main-loop thread, read by the capture thread.
    std::unique_ptr<std::byte[]> fifo_;
    std::size_t fifoBytes_ = 0;
    // Both counts only grow. The ring offset is count % fifoBytes_, and written_ minus read_ is
    // the unread amount.
    std::atomic<std::uint64_t> written_{0};
    std::uint64_t read_ = 0;                 // reader's own count
    // The reader advances read_ privately and publishes it here when it releases; pull measures
    // its room from this value only.
    std::atomic<std::uint64_t> readShared_{0}; // what the writer may overwrite up to
    // Where in the written count the ring dropped samples (kNoGap: nowhere unread).
    static constexpr std::uint64_t kNoGap = ~std::uint64_t{0};
    std::atomic<std::uint64_t> gapAt_{kNoGap};
    std::unique_ptr<std::byte[]> scratch_;   // render block

    IAudioSessionEvents* events_ = nullptr;  // under the main-loop lock
    pa_cvolume lastVolume_{};
    bool lastMuted_ = false;
};

// Holds the snapshot taken by the listing. Each Activate makes a new client, bound to the endpoint
// by name, with its own stream.
class PulseDevice : public IMMDevice {
public:
    PulseDevice(std::shared_ptr<PulseConnection> c, DataFlow flow, EndpointInfo info)
        : c_(std::move(c)), flow_(flow), info_(std::move(info))
    {
    }
    HResult GetId(QString* id) override
    {
        *id = QString::fromUtf8(info_.name);
        return kSOk;
    }
    // Server descriptions are always text here, so isText is always true.
    HResult GetFriendlyName(QString* name, bool* isText) override
    {
        *name = info_.description;
        *isText = true;
        return kSOk;
    }
    HResult Activate(std::unique_ptr<IAudioClient>* client) override
    {
        *client = std::make_unique<PulseAudioClient>(c_, flow_, info_.name);
        return kSOk;
    }

private:
    std::shared_ptr<PulseConnection> c_;
    DataFlow flow_;
    EndpointInfo info_;
};

struct ServerQuery {
    PulseConnection* connection;
    QByteArray source;
    QByteArray sink;
};

// Copies the default names, left empty when the server has none, and always signals the waiting
// caller.
void serverInfo(pa_context*, const pa_server_info* i, void* userdata)
{
    auto* q = static_cast<ServerQuery*>(userdata);
    if (i) {
        q->source = i->default_source_name ? QByteArray(i->default_source_name) : QByteArray();
        q->sink = i->default_sink_name ? QByteArray(i->default_sink_name) : QByteArray();
    }
    q->connection->signal();
}

class PulseEnumerator : public IMMDeviceEnumerator {
public:
    explicit PulseEnumerator(std::shared_ptr<PulseConnection> c) : c_(std::move(c)) {}

    // The default name comes from the server info and is then looked up, so a default that cannot
    // be found gives kENotFound.
    HResult GetDefaultAudioEndpoint(DataFlow flow, std::unique_ptr<IMMDevice>* device) override
    {
        PulseConnection::Lock lock(*c_);
        if (!c_->ready())
            return kAudClntEServiceNotRunning;
        ServerQuery q{c_.get(), {}, {}};
        if (!c_->wait(pa_context_get_server_info(c_->context(), serverInfo, &q)))
            return kEFail;
        const QByteArray name = flow == DataFlow::Capture ? q.source : q.sink;
        if (name.isEmpty())
            return kENotFound;
        EndpointInfo info = lookUp(*c_, flow, name);
        if (!info.found)
            return kENotFound;
        *device = std::make_unique<PulseDevice>(c_, flow, std::move(info));
        return kSOk;
    }

    HResult EnumAudioEndpoints(DataFlow flow, std::vector<std::unique_ptr<IMMDevice>>* devices) override
    {
        PulseConnection::Lock lock(*c_);
        if (!c_->ready())
            return kAudClntEServiceNotRunning;
        std::vector<EndpointInfo> list;
        ListQuery q{c_.get(), &list};
        const bool ok = flow == DataFlow::Capture
                            ? c_->wait(pa_context_get_source_info_list(c_->context(), sourceListed, &q))
                            : c_->wait(pa_context_get_sink_info_list(c_->context(), sinkListed, &q));
        if (!ok)
            return kEFail;
        // The output is cleared only after the query succeeded, so a failure leaves the caller's
        // list as it was.
        devices->clear();
        for (EndpointInfo& info : list)
            devices->push_back(std::make_unique<PulseDevice>(c_, flow, std::move(info)));
        return kSOk;
    }

    HResult GetDevice(const QString& id, std::unique_ptr<IMMDevice>* device) override
    {
        PulseConnection::Lock lock(*c_);
        if (!c_->ready())
            return kAudClntEServiceNotRunning;
        // Ids are endpoint names; capture is tried first, so a name matching both a source and a
        // sink resolves to the source.
        for (DataFlow flow : {DataFlow::Capture, DataFlow::Render}) {
            EndpointInfo info = lookUp(*c_, flow, id.toUtf8());
            if (info.found) {
                *device = std::make_unique<PulseDevice>(c_, flow, std::move(info));
                return kSOk;
            }
        }
        return kENotFound;
    }

private:
    std::shared_ptr<PulseConnection> c_;
};

} // namespace

std::unique_ptr<IMMDeviceEnumerator> CreatePulseDeviceEnumerator()
{
    // Null when no server answers or the connection cannot be set up.
    auto c = PulseConnection::open();
    if (!c)
        return nullptr;
    return std::make_unique<PulseEnumerator>(std::move(c));
}
