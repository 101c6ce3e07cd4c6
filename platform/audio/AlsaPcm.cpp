/*
 * Opens one ALSA PCM stream without blocking, sets it to the wave format, and moves frames through
 * it with poll. open builds the poll set from the stream's own descriptors plus one slot for the
 * caller's wake-up descriptor. transfer loops over readi or writei and waits in wait() while the
 * device has nothing to move. It recovers overruns and underruns in place and records their count
 * and boot-clock time. Every call works on the one pcm_ handle that open sets and close clears, so
 * prepare, start, drop, read and write answer -EBADFD while none is open.
 */
#include "platform/audio/AlsaPcm.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <ctime>

namespace {

// These are targets only: the _near calls below let the device round them, and setParams reads
// back the granted sizes before the software parameters use them.
constexpr snd_pcm_uframes_t kPeriodFrames = 1024;
constexpr snd_pcm_uframes_t kBufferFrames = 8192;
// The test noise's output: a playback thread without real-time priority refills it
// block by block, and on a loaded machine it may wait a few hundred ms for its turn;
// with the 170 ms of the capture's buffer the sound server played silence meanwhile.
constexpr snd_pcm_uframes_t kPlaybackBufferFrames = 24576; // 512 ms
// wait() returns 0 after this long, so a caller with no sound and no wake-up still gets back to
// its stop request about once a second.
constexpr int kQuietTimeoutMs = 1000;

// Sets the hardware parameters in order: any configuration, no resampling, interleaved access,
// sample format, channels and exact rate, then period and buffer near their targets. The first
// step the device refuses returns its negative code.
int setParams(snd_pcm_t* pcm, bool capture, const WaveFormat& format)
{
    snd_pcm_hw_params_t* hw;
    snd_pcm_hw_params_alloca(&hw);
    int err = snd_pcm_hw_params_any(pcm, hw);
    if (err < 0)
        return err;
    // With resampling off, set_rate below fails on a device that cannot run the exact rate, rather
    // than converting.
    if ((err = snd_pcm_hw_params_set_rate_resample(pcm, hw, 0)) < 0)
        return err;
    if ((err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0)
        return err;
    const snd_pcm_format_t f =
        format.bitsPerSample == 32 ? SND_PCM_FORMAT_S32_LE : SND_PCM_FORMAT_S16_LE;
    // Only 16 and 32 bits pass; any other width returns -EINVAL before a format is set.
    if (format.bitsPerSample != 16 && format.bitsPerSample != 32)
        return -EINVAL;
    if ((err = snd_pcm_hw_params_set_format(pcm, hw, f)) < 0)
        return err;
    if ((err = snd_pcm_hw_params_set_channels(pcm, hw, format.channels)) < 0)
        return err;
    if ((err = snd_pcm_hw_params_set_rate(pcm, hw, format.samplesPerSec, 0)) < 0)
        return err;
    snd_pcm_uframes_t period = kPeriodFrames;
    int dir = 0;
    snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, &dir);
    snd_pcm_uframes_t buffer = capture ? kBufferFrames : kPlaybackBufferFrames;
    snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer);
    if ((err = snd_pcm_hw_params(pcm, hw)) < 0)
        return err;

    // The granted sizes are read back because avail_min and the start threshold must be in the
    // device's real frames.
    snd_pcm_hw_params_get_period_size(hw, &period, &dir);
    snd_pcm_hw_params_get_buffer_size(hw, &buffer);
    snd_pcm_sw_params_t* sw;
    snd_pcm_sw_params_alloca(&sw);
    if ((err = snd_pcm_sw_params_current(pcm, sw)) < 0)
        return err;
    // poll then reports the stream ready only once a whole period can be moved.
    snd_pcm_sw_params_set_avail_min(pcm, sw, period);
    // Playback starts as soon as one period is there; capture is started explicitly.
    snd_pcm_sw_params_set_start_threshold(pcm, sw, capture ? buffer * 2 : period);
    return snd_pcm_sw_params(pcm, sw);
}

// SND_PCM_NONBLOCK makes readi and writei answer -EAGAIN instead of blocking, and transfer turns
// that into a poll wait. When setParams fails, the half-opened handle is closed, so *pcm is null
// whenever the result is negative.
int openPcm(snd_pcm_t** pcm, const QString& device, bool capture, const WaveFormat& format)
{
    *pcm = nullptr;
    int err = snd_pcm_open(pcm, device.toLocal8Bit().constData(),
                           capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK,
                           SND_PCM_NONBLOCK | SND_PCM_NO_AUTO_RESAMPLE);
    if (err < 0) {
        *pcm = nullptr;
        return err;
    }
    err = setParams(*pcm, capture, format);
    if (err < 0) {
        snd_pcm_close(*pcm);
        *pcm = nullptr;
    }
    return err;
}

} // namespace

AlsaPcm::~AlsaPcm()
{
    close();
}

int AlsaPcm::open(const QString& device, bool capture, const WaveFormat& format)
{
    // Closing first lets open be called on an open stream, and a failed open leaves the object
    // closed.
    close();
    capture_ = capture;
    int err = openPcm(&pcm_, device, capture, format);
    if (err < 0)
        return err;
    const int count = snd_pcm_poll_descriptors_count(pcm_);
    // A stream without descriptors could not be waited on, so it fails the open, with zero
    // reported as -EIO.
    if (count <= 0) {
        close();
        return count < 0 ? count : -EIO;
    }
    // The last slot is the caller's wake-up descriptor.
    fds_.assign(count + 1, pollfd{});
    err = snd_pcm_poll_descriptors(pcm_, fds_.data(), count);
    if (err < 0) {
        close();
        return err;
    }
    xruns_ = 0;
    return 0;
}

void AlsaPcm::close()
{
    if (pcm_) {
        snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }
    fds_.clear();
}

// Opens and configures exactly as open does, then closes at once, so the result is the code open
// would give.
int AlsaPcm::probe(const QString& device, bool capture, const WaveFormat& format)
{
    snd_pcm_t* pcm = nullptr;
    const int err = openPcm(&pcm, device, capture, format);
    if (pcm)
        snd_pcm_close(pcm);
    return err;
}

int AlsaPcm::prepare()
{
    return pcm_ ? snd_pcm_prepare(pcm_) : -EBADFD;
}

int AlsaPcm::start()
{
    return pcm_ ? snd_pcm_start(pcm_) : -EBADFD;
}

int AlsaPcm::drop()
{
    return pcm_ ? snd_pcm_drop(pcm_) : -EBADFD;
}

long AlsaPcm::read(void* buffer, long frames, int wakeFd)
{
    return transfer(buffer, frames, wakeFd);
}

long AlsaPcm::write(const void* buffer, long frames, int wakeFd)
{
    return transfer(const_cast<void*>(buffer), frames, wakeFd);
}

// 1: the device is ready, 0: woken or quiet, < 0: error.
int AlsaPcm::wait(int wakeFd)
{
    // fds_ holds count ALSA descriptors followed by the wake slot, so count is the wake slot's
    // index.
    const int count = static_cast<int>(fds_.size()) - 1;
    const short wanted = capture_ ? POLLIN : POLLOUT;
    for (;;) {
        // The wake slot is rewritten each round because the caller may pass a different descriptor
        // on each call.
        fds_[count] = pollfd{wakeFd, POLLIN, 0};
        const int n = ::poll(fds_.data(), fds_.size(), kQuietTimeoutMs);
        // A signal that interrupts poll counts as a wake-up (0), so the caller rechecks its stop
        // request.
        if (n < 0)
            return errno == EINTR ? 0 : -errno;
        // A timeout and a readable wake descriptor both give 0, and the wake-up wins even when the
        // device is ready too.
        if (n == 0 || (fds_[count].revents & POLLIN))
            return 0;
        // The plug-ins translate what their descriptors say (and may clear them).
        unsigned short revents = 0;
        const int err = snd_pcm_poll_descriptors_revents(pcm_, fds_.data(), count, &revents);
        if (err < 0)
            return err;
        // A disconnected device gives -ENODEV. Any other error state gives 1, so the next readi or
        // writei reports it and transfer recovers from it or returns it.
        if (revents & (POLLERR | POLLNVAL | POLLHUP)) {
            if (snd_pcm_state(pcm_) == SND_PCM_STATE_DISCONNECTED)
                return -ENODEV;
            return 1; // the transfer call reports the state
        }
        // Events that do not match the stream's direction send the loop back to poll.
        if (revents & wanted)
            return 1;
    }
}

long AlsaPcm::transfer(void* buffer, long frames, int wakeFd)
{
    if (!pcm_)
        return -EBADFD;
    int quietErrors = 0;
    for (;;) {
        const snd_pcm_sframes_t n = capture_ ? snd_pcm_readi(pcm_, buffer, frames)
                                             : snd_pcm_writei(pcm_, buffer, frames);
        // A short count is returned as it is, and the caller moves the rest on its next call.
        if (n > 0)
            return n;
        if (n == 0 || n == -EAGAIN) {
            const int w = wait(wakeFd);
            if (w <= 0)
                return w;
            // Ready but nothing to move, again and again: the device is stuck in an
            // error state that does not say so.
            if (++quietErrors > 1000)
                return -EIO;
            continue;
        }
        // snd_pcm_recover prepares the stream again after an xrun (-EPIPE), a suspend (-ESTRPIPE)
        // or an interrupted call; its silent flag 1 keeps it from printing.
        if (n == -EPIPE || n == -ESTRPIPE || n == -EINTR) {
            ++xruns_;
            const int err = snd_pcm_recover(pcm_, static_cast<int>(n), 1);
            if (err < 0)
                return err;
            // After recovery the stream is prepared but not running. Playback restarts by its
            // one-period threshold on the next write; capture has no reachable threshold, so it is
            // started here.
            if (capture_) {
                const int s = snd_pcm_start(pcm_);
                if (s < 0)
                    return s;
            }
            // The boot clock goes on counting through a suspend, so this time stays comparable
            // with times taken after the machine slept.
            timespec boot{};
            ::clock_gettime(CLOCK_BOOTTIME, &boot);
            lastRecoveryNs_ = std::int64_t(boot.tv_sec) * 1'000'000'000 + boot.tv_nsec;
            continue;
        }
        // Any other negative code, such as -ENODEV, ends the transfer without recovery.
        return n;
    }
}
