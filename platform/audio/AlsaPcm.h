#pragma once

#include "platform/audio/WaveFormat.h"

#include <QString>

#include <cstdint>
#include <vector>

#include <poll.h>

typedef struct _snd_pcm snd_pcm_t;

// One ALSA PCM stream in the wave format: interleaved, exactly 48000 Hz (no automatic
// resampling), two channels, S16_LE or S32_LE, non-blocking with poll. Used by one
// thread at a time. Results are 0 / frame counts or negative error codes.
class AlsaPcm {
public:
    AlsaPcm() = default;
    ~AlsaPcm();
    AlsaPcm(const AlsaPcm&) = delete;
    AlsaPcm& operator=(const AlsaPcm&) = delete;

    int open(const QString& device, bool capture, const WaveFormat& format);
    void close();
    bool isOpen() const { return pcm_ != nullptr; }

    // Whether the device accepts the format, without keeping it open.
    static int probe(const QString& device, bool capture, const WaveFormat& format);

    int prepare();
    int start();
    int drop();

    // Moves up to frames frames. Waits (poll) while the device has nothing to move;
    // returns 0 when wakeFd became readable or after a quiet second, so the caller can
    // look at its stop request. Overruns and underruns are recovered here; any other
    // error ends the transfer and is returned (e.g. -ENODEV, -EIO: the device is gone).
    long read(void* buffer, long frames, int wakeFd);
    long write(const void* buffer, long frames, int wakeFd);

    unsigned xrunCount() const { return xruns_; }
    // When the last overrun was recovered from (ns of the time since boot, which goes
    // on while the machine sleeps): the stream starts again then.
    std::int64_t lastRecoveryNs() const { return lastRecoveryNs_; }

private:
    long transfer(void* buffer, long frames, int wakeFd);
    int wait(int wakeFd);

    snd_pcm_t* pcm_ = nullptr;
    bool capture_ = true;
    std::vector<pollfd> fds_;
    unsigned xruns_ = 0;
    std::int64_t lastRecoveryNs_ = 0;
};
