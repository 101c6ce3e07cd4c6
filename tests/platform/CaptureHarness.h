/*
 * Drives a WaveIn the way the input frame does: open prepares two buffers of kBufferFrames frames,
 * queues both and starts the device; each InputData callback converts one buffer into ring1 and
 * ring2 with ConvertWaveInBuffer, publishes the new ring position and queues the buffer again when
 * the conversion allows it. The counters are atomics written on the capture thread and polled by
 * tests through waitFor. stop raises halted before the reset so the callback stops requeuing, then
 * unprepares, stops and closes, reporting the first error.
 */
#pragma once

#include "platform/audio/WaveConversion.h"
#include "platform/audio/WaveIn.h"
#include "support/WaitUntil.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

// Wires a WaveIn to two rings the way the input frame does: convert, then queue again.
struct CaptureHarness {
    static constexpr int kRingLength = 720000;
    static constexpr int kBufferFrames = 2048;

    std::vector<double> ring1 = std::vector<double>(kRingLength, 0.0);
    std::vector<double> ring2 = std::vector<double>(kRingLength, 0.0);
    std::atomic<std::int32_t> position{0};
    std::atomic<bool> halted{false};
    std::atomic<bool> firstSeen{true};
    std::atomic<int> delivered{0};
    std::atomic<long long> convertedBytes{0};
    // Told on the capture thread of what each buffer wrote (from, to), before its
    // position is published, as an input path scans what it writes.
    std::function<void(std::int32_t from, std::int32_t to)> written;
    std::atomic<int> lost{0};
    int bits = 16;
    WaveChannelMode mode{true, true};
    WaveIn in;
    std::vector<std::byte> blocks[2];
    WaveHeader headers[2];

    static void callback(void* instance, WaveMessage message, WaveHeader* header)
    {
        auto* self = static_cast<CaptureHarness*>(instance);
        if (message == WaveMessage::DeviceLost) {
            self->lost.fetch_add(1);
            return;
        }
        if (message != WaveMessage::InputData)
            return;
        // Only the capture thread writes position, so a relaxed read is enough; the release store
        // below publishes the ring samples to acquire reads such as the one in writtenSince.
        const std::int32_t from = self->position.load(std::memory_order_relaxed);
        std::int32_t position = from;
        const bool again = ConvertWaveInBuffer(*header, self->bits, self->mode, self->halted, self->firstSeen,
                                               self->ring1, self->ring2, position);
        if (self->written && position != from)
            self->written(from, position);
        self->position.store(position, std::memory_order_release);
        // When the conversion says not again, the buffer is neither counted in convertedBytes nor
        // queued, while delivered still counts it.
        if (again) {
            self->convertedBytes.fetch_add(header->bytesRecorded);
            self->in.addBuffer(header);
        }
        self->delivered.fetch_add(1);
    }

    int open(const QString& device, const WaveFormat& format)
    {
        // bits is set before the device opens, ahead of any callback that reads it.
        bits = format.bitsPerSample;
        const int err = in.open(device, format, &CaptureHarness::callback, this);
        if (err < 0)
            return err;
        for (int i = 0; i < 2; ++i) {
            blocks[i].assign(kBufferFrames * format.blockAlign, std::byte{0});
            headers[i].data = blocks[i].data();
            headers[i].bufferLength = static_cast<std::uint32_t>(blocks[i].size());
            headers[i].user = i + 1;
            if (int e = in.prepareHeader(&headers[i]); e < 0)
                return e;
            if (int e = in.addBuffer(&headers[i]); e < 0)
                return e;
        }
        return in.start();
    }

    // The stop sequence of the input frame.
    int stop()
    {
        halted = true;
        // err keeps the first failure while every later step still runs.
        int err = in.reset();
        for (auto& h : headers)
            if (int e = in.unprepareHeader(&h); e < 0 && err == 0)
                err = e;
        if (int e = in.stop(); e < 0 && err == 0)
            err = e;
        if (int e = in.close(); e < 0 && err == 0)
            err = e;
        return err;
    }

    // Waits for a condition the capture thread brings about; false after the limit.
    template<typename Pred>
    static bool waitFor(Pred pred, std::chrono::milliseconds limit = std::chrono::seconds(10))
    {
        return WaitOnThreads(pred, int(limit.count()));
    }

    // Samples written since from (ring positions), wrapping.
    int writtenSince(int from) const
    {
        // Worked wrap: position 100 read against from 719900 gives -719800, and adding 720000
        // gives 200.
        int d = position.load(std::memory_order_acquire) - from;
        return d < 0 ? d + kRingLength : d;
    }

    static double rms(const std::vector<double>& ring, int from, int count)
    {
        double s = 0;
        for (int i = 0; i < count; ++i) {
            // Indexes wrap as well, so the window may cross the end of the ring.
            const double x = ring[(from + i) % kRingLength];
            s += x * x;
        }
        return std::sqrt(s / count);
    }
};
