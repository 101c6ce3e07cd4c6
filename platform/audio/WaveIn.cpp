#include "platform/audio/WaveIn.h"

#include "platform/audio/AlsaPcm.h"
#include "platform/audio/VirtualSignal.h"
#include "platform/audio/WaveDeviceList.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

constexpr long kScratchFrames = 2048;

std::int64_t steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void wake(int fd)
{
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
}

void drainWake(int fd)
{
    std::uint64_t value;
    while (::read(fd, &value, sizeof value) > 0) {
    }
}

bool validFormat(const WaveFormat& f)
{
    return f.channels == 2 && f.samplesPerSec == kWaveSampleRate
        && (f.bitsPerSample == 16 || f.bitsPerSample == 32)
        && f.blockAlign == f.channels * f.bitsPerSample / 8;
}

} // namespace

WaveIn::WaveIn() = default;

WaveIn::~WaveIn()
{
    reset();
    close();
}

int WaveIn::probe(const QString& device, const WaveFormat& format)
{
    if (!validFormat(format))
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
    if (!validFormat(format) || !callback)
        return -EINVAL;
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
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wakeFd_ < 0) {
        const int err = -errno;
        pcm_.reset();
        virtual_.reset();
        return err;
    }
    format_ = format;
    callback_ = callback;
    instance_ = instance;
    scratch_ = std::make_unique<std::byte[]>(kScratchFrames * format.blockAlign);
    deviceError_.store(0);
    overruns_.store(0);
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
    if (!header || header->bufferLength < format_.blockAlign)
        return -EINVAL;
    const std::uint32_t flags = header->flags.load(std::memory_order_acquire);
    if (!(flags & kWaveHeaderPrepared))
        return -EINVAL;
    if (flags & kWaveHeaderInQueue)
        return -EBUSY;
    header->bytesRecorded = 0;
    header->queueSequence = nextSequence_.fetch_add(1, std::memory_order_relaxed);
    header->flags.store((flags & ~kWaveHeaderDone) | kWaveHeaderInQueue, std::memory_order_release);
    return 0;
}

int WaveIn::start()
{
    if (!open_)
        return -EBADFD;
    if (const int err = deviceError_.load(); err < 0)
        return err;
    if (thread_.joinable())
        return 0;
    drainWake(wakeFd_);
    stopRequest_.store(false);
    current_ = nullptr;
    if (pcm_) {
        int err = pcm_->prepare();
        if (err >= 0)
            err = pcm_->start();
        if (err < 0)
            return err;
    } else {
        virtualStartNs_ = steadyNowNs();
        virtualFrames_ = 0;
    }
    lastDeliveryNs_.store(steadyNowNs(), std::memory_order_release);
    thread_ = std::thread([this] { run(); });
    return 0;
}

void WaveIn::joinThread()
{
    if (!thread_.joinable())
        return;
    stopRequest_.store(true, std::memory_order_release);
    wake(wakeFd_);
    thread_.join();
    if (pcm_)
        pcm_->drop();
}

int WaveIn::stop()
{
    if (!open_)
        return -EBADFD;
    joinThread();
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
    // Hand back in queue order; a header re-queued by the callback is not taken again.
    const std::uint64_t limit = nextSequence_.load();
    while (WaveHeader* h = nextQueued()) {
        if (h->queueSequence >= limit)
            break;
        handBack(h);
    }
    return 0;
}

int WaveIn::close()
{
    if (!open_)
        return 0;
    for (auto& slot : prepared_) {
        const WaveHeader* h = slot.load();
        if (h && h->inQueue())
            return -EBUSY;
    }
    joinThread();
    pcm_.reset();
    virtual_.reset();
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
    wakeFd_ = -1;
    for (auto& slot : prepared_)
        slot.store(nullptr);
    scratch_.reset();
    open_ = false;
    return 0;
}

WaveHeader* WaveIn::nextQueued()
{
    WaveHeader* best = nullptr;
    for (auto& slot : prepared_) {
        WaveHeader* h = slot.load(std::memory_order_acquire);
        if (!h || !h->inQueue())
            continue;
        if (!best || h->queueSequence < best->queueSequence)
            best = h;
    }
    return best;
}

void WaveIn::handBack(WaveHeader* header)
{
    std::uint32_t flags = header->flags.load(std::memory_order_relaxed);
    while (!header->flags.compare_exchange_weak(flags, (flags & ~kWaveHeaderInQueue) | kWaveHeaderDone,
                                                std::memory_order_acq_rel)) {
    }
    lastDeliveryNs_.store(steadyNowNs(), std::memory_order_release);
    callback_(instance_, WaveMessage::InputData, header);
}

long WaveIn::readFrames(std::byte* dst, long frames)
{
    if (pcm_) {
        const long n = pcm_->read(dst, frames, wakeFd_);
        overruns_.store(pcm_->xrunCount(), std::memory_order_relaxed);
        return n;
    }
    // The generator keeps real time: the frames are handed over when a device
    // would have recorded them.
    const std::int64_t due = virtualStartNs_
        + static_cast<std::int64_t>((virtualFrames_ + frames) * 1'000'000'000ull / kWaveSampleRate);
    const std::int64_t wait = due - steadyNowNs();
    if (wait > 0) {
        pollfd fd{wakeFd_, POLLIN, 0};
        const timespec timeout{static_cast<time_t>(wait / 1'000'000'000),
                               static_cast<long>(wait % 1'000'000'000)};
        if (::ppoll(&fd, 1, &timeout, nullptr) != 0)
            return 0;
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
            current_ = nextQueued();
        std::byte* dst = scratch_.get();
        long frames = kScratchFrames;
        if (current_) {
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
        if (n == 0 || !current_)
            continue;
        current_->bytesRecorded += static_cast<std::uint32_t>(n * blockAlign);
        if (current_->bufferLength - current_->bytesRecorded < static_cast<std::uint32_t>(blockAlign)) {
            WaveHeader* h = current_;
            current_ = nullptr;
            handBack(h);
        }
    }
}
