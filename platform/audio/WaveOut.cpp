/*
 * Plays caller-owned buffers on an ALSA device from a playback thread. open prepares the PCM and
 * starts the thread, which sleeps on the wake descriptor until write queues a buffer, then writes
 * the oldest queued buffer to the device and hands it back through OutputDone. reset joins the
 * thread, drops the device's frames, hands back the queued buffers and restarts the thread. A
 * failed device write stores deviceError and ends the thread with DeviceLost.
 */
#include "platform/audio/WaveOut.h"

#include "platform/audio/AlsaPcm.h"

#include <cerrno>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

} // namespace

WaveOut::WaveOut() = default;

WaveOut::~WaveOut()
{
    // Reset first, because close refuses with -EBUSY while buffers are still queued.
    reset();
    close();
}

int WaveOut::probe(const QString& device, const WaveFormat& format)
{
    if (!IsSupportedWaveFormat(format))
        return -EINVAL;
    return AlsaPcm::probe(device, false, format);
}

int WaveOut::open(const QString& device, const WaveFormat& format, WaveCallback callback,
                  void* instance)
{
    if (open_)
        return -EBUSY;
    if (!IsSupportedWaveFormat(format) || !callback)
        return -EINVAL;
    pcm_ = std::make_unique<AlsaPcm>();
    int err = pcm_->open(device, false, format);
    if (err >= 0)
        err = pcm_->prepare();
    if (err < 0) {
        pcm_.reset();
        return err;
    }
    if (!wake_.open()) {
        // errno is taken before the PCM is released, so later calls cannot overwrite it.
        err = -errno;
        pcm_.reset();
        return err;
    }
    format_ = format;
    callback_ = callback;
    instance_ = instance;
    deviceError_.store(0);
    underruns_.store(0);
    open_ = true;
    return startThread();
}

int WaveOut::startThread()
{
    // Without this drain, wakes left over from before the stop would make the new thread's first
    // poll return at once.
    wake_.drain();
    stopRequest_.store(false);
    current_ = nullptr;
    currentOffset_ = 0;
    thread_ = std::thread([this] { run(); });
    return 0;
}

void WaveOut::joinThread()
{
    if (!thread_.joinable())
        return;
    stopRequest_.store(true, std::memory_order_release);
    wake_.wake();
    thread_.join();
}

int WaveOut::prepareHeader(WaveHeader* header)
{
    if (!open_)
        return -EBADFD;
    return prepared_.prepare(header);
}

int WaveOut::unprepareHeader(WaveHeader* header)
{
    return prepared_.unprepare(header);
}

int WaveOut::write(WaveHeader* header)
{
    if (!open_)
        return -EBADFD;
    if (const int err = prepared_.enqueue(header, format_.blockAlign, false); err < 0)
        return err;
    wake_.wake();
    return 0;
}

int WaveOut::reset()
{
    if (!open_)
        return -EBADFD;
    joinThread();
    // This runs only after the join, so the thread no longer writes; the frames the device still
    // holds are discarded.
    pcm_->drop();
    current_ = nullptr;
    prepared_.returnAll([this](WaveHeader* h) { handBack(h); });
    // After a device error the thread is not restarted, so the object stays idle until it is
    // closed.
    if (deviceError_.load() < 0)
        return 0;
    const int err = pcm_->prepare();
    if (err < 0)
        return err;
    return startThread();
}

int WaveOut::close()
{
    if (!open_)
        return 0;
    if (prepared_.anyQueued())
        return -EBUSY;
    joinThread();
    pcm_.reset();
    wake_.close();
    prepared_.clear();
    open_ = false;
    return 0;
}

void WaveOut::handBack(WaveHeader* header)
{
    prepared_.markDone(header);
    callback_(instance_, WaveMessage::OutputDone, header);
}

void WaveOut::run()
{
    const std::uint32_t blockAlign = format_.blockAlign;
    while (!stopRequest_.load(std::memory_order_acquire)) {
        if (!current_) {
            current_ = prepared_.oldestQueued();
            currentOffset_ = 0;
        }
        if (!current_) {
            pollfd fd{wake_.fd(), POLLIN, 0};
            ::poll(&fd, 1, 1000);
            // The drain lets the next poll sleep again instead of returning for a wake already
            // seen.
            wake_.drain();
            continue;
        }
        // Only whole frames are written: with bufferLength 1002, blockAlign 4 and offset 0, 250
        // frames are written and the 2 bytes left are never played.
        const long frames = static_cast<long>((current_->bufferLength - currentOffset_) / blockAlign);
        if (frames > 0) {
            const long n = pcm_->write(current_->data + currentOffset_, frames, wake_.fd());
            underruns_.store(pcm_->xrunCount(), std::memory_order_relaxed);
            if (n < 0) {
                // The error is stored before the callback so deviceError() already reports it
                // there; the thread then ends and is joined later by reset or close.
                deviceError_.store(static_cast<int>(n), std::memory_order_release);
                callback_(instance_, WaveMessage::DeviceLost, nullptr);
                return;
            }
            if (n == 0) {
                // Woken by a write or the stop request; the loop looks at the request.
                wake_.drain();
                continue;
            }
            currentOffset_ += static_cast<std::uint32_t>(n) * blockAlign;
        }
        // Less than one frame left means the buffer is done; current_ is cleared first so the next
        // pass takes the oldest queued buffer.
        if (current_->bufferLength - currentOffset_ < blockAlign) {
            WaveHeader* h = current_;
            current_ = nullptr;
            handBack(h);
        }
    }
}
