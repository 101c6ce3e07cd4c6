/*
 * Captures from an ALSA PCM or from the virtual generator on a thread of its own, filling
 * caller-prepared headers in queue order. open picks the source and allocates a scratch block.
 * start launches run, which reads into the oldest queued header, hands it back through the
 * callback once full, and reads into scratch when no header is queued. stop and reset join the
 * thread through the wake descriptor; stop returns a partly filled header, and reset returns every
 * queued one. Overruns and lost frames are counted atomically, and a read error is stored and
 * reported as DeviceLost.
 */
#include "platform/audio/WaveIn.h"

#include "platform/audio/AlsaPcm.h"
#include "platform/audio/VirtualSignal.h"
#include "platform/audio/WaveDeviceList.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// 2048 frames: 8192 bytes of scratch at 16 bit, 16384 at 32 bit.
constexpr long kWaveInScratchFrames = 2048;
// What the virtual device holds for a late reader: two seconds, as a sound card's
// buffer holds its part of a second.
constexpr std::int64_t kVirtualBufferNs = 2'000'000'000;

// The steady clock times deliveries and paces the generator, unaffected by changes to the wall
// clock.
std::int64_t steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The time since boot, which goes on while the machine sleeps.
std::int64_t bootNowNs()
{
    timespec t{};
    ::clock_gettime(CLOCK_BOOTTIME, &t);
    return std::int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

} // namespace

WaveIn::WaveIn() = default;

// reset hands every queued header back first, because close refuses with -EBUSY while any is still
// queued.
WaveIn::~WaveIn()
{
    reset();
    close();
}

int WaveIn::probe(const QString& device, const WaveFormat& format)
{
    if (!IsSupportedWaveFormat(format))
        return -EINVAL;
    if (device == QLatin1String(kVirtualWaveDeviceName))
        return VirtualAudioFromEnvironment() ? 0 : -ENODEV;
    return AlsaPcm::probe(device, true, format);
}

int WaveIn::open(const QString& device, const WaveFormat& format, WaveCallback callback,
                 void* instance)
{
    if (open_)
        return -EBUSY;
    if (!IsSupportedWaveFormat(format) || !callback)
        return -EINVAL;
    // The virtual device exists only while the environment variable parses, so it is checked again
    // on each open.
    if (device == QLatin1String(kVirtualWaveDeviceName)) {
        const auto spec = VirtualAudioFromEnvironment();
        if (!spec)
            return -ENODEV;
        QString why;
        virtual_ = VirtualSignal::create(*spec, &why);
        if (!virtual_) {
            qWarning("virtual input: %s", qPrintable(why));
            return -ENOENT;
        }
    } else {
        pcm_ = std::make_unique<AlsaPcm>();
        const int err = pcm_->open(device, true, format);
        if (err < 0) {
            pcm_.reset();
            return err;
        }
    }
    // errno is read straight away, before the resets could change it. Both sources are released so
    // a failed open leaves nothing half open.
    if (!wake_.open()) {
        const int err = -errno;
        pcm_.reset();
        virtual_.reset();
        return err;
    }
    format_ = format;
    callback_ = callback;
    instance_ = instance;
    scratch_ = std::make_unique<std::byte[]>(kWaveInScratchFrames * format.blockAlign);
    // A device error is cleared only here, so after DeviceLost start keeps failing until the
    // device is closed and opened again.
    deviceError_.store(0);
    overruns_.store(0);
    lostFrames_.store(0);
    open_ = true;
    return 0;
}

int WaveIn::prepareHeader(WaveHeader* header)
{
    if (!open_)
        return -EBADFD;
    return prepared_.prepare(header);
}

int WaveIn::unprepareHeader(WaveHeader* header)
{
    return prepared_.unprepare(header);
}

int WaveIn::addBuffer(WaveHeader* header)
{
    if (!open_)
        return -EBADFD;
    return prepared_.enqueue(header, format_.blockAlign, true);
}

int WaveIn::start()
{
    if (!open_)
        return -EBADFD;
    if (const int err = deviceError_.load(); err < 0)
        return err;
    // A running thread means capture is already on; starting twice is not an error.
    if (thread_.joinable())
        return 0;
    wake_.drain();
    stopRequest_.store(false);
    current_ = nullptr;
    if (pcm_) {
        int err = pcm_->prepare();
        if (err >= 0)
            err = pcm_->start();
        if (err < 0)
            return err;
    } else {
        // The generator's clock starts here: frames are due from this moment at 48000 per second.
        virtualStartNs_ = steadyNowNs();
        virtualFrames_ = 0;
    }
    lastDeliveryNs_.store(steadyNowNs(), std::memory_order_release);
    // The boot clock runs on while the machine sleeps, so frames lost during suspend are counted
    // too.
    lastReadBootNs_ = bootNowNs();
    thread_ = std::thread([this] { run(); });
    return 0;
}

void WaveIn::joinThread()
{
    if (!thread_.joinable())
        return;
    // The stop flag is set before the wake, so the thread sees it as soon as its read or ppoll
    // returns.
    stopRequest_.store(true, std::memory_order_release);
    wake_.wake();
    thread_.join();
    if (pcm_)
        pcm_->drop();
}

int WaveIn::stop()
{
    if (!open_)
        return -EBADFD;
    joinThread();
    // A partly filled header is handed back so the frames it holds are not lost; an empty one
    // stays queued.
    if (current_ && current_->bytesRecorded > 0) {
        WaveHeader* h = current_;
        current_ = nullptr;
        handBack(h);
    }
    current_ = nullptr;
    return 0;
}

int WaveIn::reset()
{
    if (!open_)
        return -EBADFD;
    joinThread();
    current_ = nullptr;
    // The thread is joined first, so the callback for the returned headers runs on the calling
    // thread.
    prepared_.returnAll([this](WaveHeader* h) { handBack(h); });
    return 0;
}

int WaveIn::close()
{
    if (!open_)
        return 0;
    // Queued headers must be returned by reset first, or the device would give up buffers the
    // caller still expects back.
    if (prepared_.anyQueued())
        return -EBUSY;
    joinThread();
    pcm_.reset();
    virtual_.reset();
    wake_.close();
    prepared_.clear();
    scratch_.reset();
    open_ = false;
    return 0;
}

void WaveIn::handBack(WaveHeader* header)
{
    prepared_.markDone(header);
    lastDeliveryNs_.store(steadyNowNs(), std::memory_order_release);
    callback_(instance_, WaveMessage::InputData, header);
}

// Reads up to frames into dst and returns the count, 0 when woken or not yet due, or a negative
// error.
long WaveIn::readFrames(std::byte* dst, long frames)
{
    if (pcm_) {
        const unsigned before = pcm_->xrunCount();
        const long n = pcm_->read(dst, frames, wake_.fd());
        if (pcm_->xrunCount() != before) {
            // The device recorded on from the last frames it delivered until it
            // overran; its restart began anew: what lies between is lost.
            const std::int64_t ns = std::max<std::int64_t>(0, pcm_->lastRecoveryNs() - lastReadBootNs_);
            lostFrames_.fetch_add(static_cast<std::uint64_t>(ns / 1000) * kWaveSampleRate / 1'000'000,
                                  std::memory_order_release);
            overruns_.store(pcm_->xrunCount(), std::memory_order_release);
        }
        if (n > 0)
            lastReadBootNs_ = bootNowNs();
        return n;
    }
    // The generator keeps real time: the frames are handed over when a device
    // would have recorded them. A reader later than the device's buffer holds (a
    // program that was stopped) finds the oldest frames gone, as with any device that
    // overruns, and the device counts the overrun.
    const std::int64_t behind = steadyNowNs() - virtualStartNs_
        - static_cast<std::int64_t>(virtualFrames_ * 1'000'000'000ull / kWaveSampleRate);
    // Catching up keeps half of the buffer span behind. For example, 3 s behind gives (3 - 1) s =
    // 96000 frames skipped, leaving 1 s to deliver at once.
    if (behind > kVirtualBufferNs) {
        std::uint64_t lost = static_cast<std::uint64_t>((behind - kVirtualBufferNs / 2) / 1000) * kWaveSampleRate / 1'000'000;
        virtualFrames_ += lost;
        lostFrames_.fetch_add(lost, std::memory_order_release);
        // The skipped frames are still rendered into scratch so the generator's phase and table
        // position move on as if they had been recorded.
        while (lost > 0) {
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(lost, kWaveInScratchFrames));
            virtual_->render(scratch_.get(), n, format_.bitsPerSample);
            lost -= n;
        }
        overruns_.fetch_add(1, std::memory_order_release);
    }
    const std::int64_t due = virtualStartNs_
        + static_cast<std::int64_t>((virtualFrames_ + frames) * 1'000'000'000ull / kWaveSampleRate);
    const std::int64_t wait = due - steadyNowNs();
    if (wait > 0) {
        pollfd fd{wake_.fd(), POLLIN, 0};
        const timespec timeout{static_cast<time_t>(wait / 1'000'000'000),
                               static_cast<long>(wait % 1'000'000'000)};
        // A nonzero result means the wake descriptor fired or ppoll failed; returning 0 lets run
        // check the stop flag.
        if (::ppoll(&fd, 1, &timeout, nullptr) != 0)
            return 0;
        // If the wait ended before the frames are due, nothing is delivered yet and run asks
        // again.
        if (due > steadyNowNs())
            return 0;
    }
    virtual_->render(dst, static_cast<std::size_t>(frames), format_.bitsPerSample);
    virtualFrames_ += frames;
    return frames;
}

void WaveIn::run()
{
    const long blockAlign = format_.blockAlign;
    while (!stopRequest_.load(std::memory_order_acquire)) {
        if (!current_)
            current_ = prepared_.oldestQueued();
        std::byte* dst = scratch_.get();
        long frames = kWaveInScratchFrames;
        if (current_) {
            // Reading resumes after the bytes already recorded; frames is the whole frames that
            // still fit.
            dst = current_->data + current_->bytesRecorded;
            frames = static_cast<long>(current_->bufferLength - current_->bytesRecorded) / blockAlign;
        }
        // Without a queued buffer the device is still read, and the samples are lost,
        // as they would be on any device that finds no buffer.
        const long n = readFrames(dst, frames);
        if (n < 0) {
            deviceError_.store(static_cast<int>(n), std::memory_order_release);
            callback_(instance_, WaveMessage::DeviceLost, nullptr);
            return;
        }
        // A zero read is a wake or an early return; with no header the scratch data is simply
        // dropped.
        if (n == 0 || !current_)
            continue;
        current_->bytesRecorded += static_cast<std::uint32_t>(n * blockAlign);
        // Less than one frame of room left counts as full. For example, 4004 bytes at 8 per frame
        // is handed back with 4000 recorded.
        if (current_->bufferLength - current_->bytesRecorded < static_cast<std::uint32_t>(blockAlign)) {
            WaveHeader* h = current_;
            current_ = nullptr;
            handBack(h);
        }
    }
}
