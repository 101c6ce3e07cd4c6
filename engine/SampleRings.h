#pragma once

#include "engine/InputBreaks.h"

#include <QtGlobal>

#include <atomic>
#include <memory>
#include <vector>

// The hand-over between the audio input and the engine threads: two rings of
// samples (full scale 1.0) written at the same positions, with one write position
// published after each device buffer. One writer; any number of readers, each with
// its own read position. No lock and no overrun detection. Before a position is
// published the samples up to it are scanned for breaks of the input (InputBreaks).
class SampleRings {
public:
    static constexpr qint32 kLength = 720000; // 15 s at 48000 samples/s

    SampleRings();
    SampleRings(const SampleRings&) = delete;
    SampleRings& operator=(const SampleRings&) = delete;

    qint32 length() const { return kLength; }
    const double* ring1() const { return ring1_.get(); }
    const double* ring2() const { return ring2_.get(); }

    // Writer side. Puts count samples at consecutive positions from the published
    // write position, then publishes the new position. in2: the second input, null
    // while only one is delivered (ring 2 keeps what it held). Only for the one
    // writing thread.
    void Write(const double* in1, const double* in2, qint32 count);
    // For writers that convert straight into the rings: write from
    // WritePosition() on (wrapping), then publish the position after the buffer;
    // twoInputs: ring 2 was written too.
    double* writable1() { return ring1_.get(); }
    double* writable2() { return ring2_.get(); }
    void PublishWritePosition(qint32 position, bool twoInputs);
    // Before the input starts: the samples from the write position on are a new
    // stream, which has nothing to do with what the rings held before it.
    void MarkStreamStart();
    // The breaks found in what was written, and the sound system's reports of lost
    // samples (InputBreaks::ReportLost, from the input paths).
    InputBreaks& breaks() { return breaks_; }
    const InputBreaks& breaks() const { return breaks_; }

    // Reader side.
    qint32 WritePosition() const { return writePos_.load(std::memory_order_acquire); }
    // Samples from readPos up to writePos, wrapping at the ring length.
    static qint32 Available(qint32 readPos, qint32 writePos)
    {
        qint32 n = writePos - readPos;
        if (n < 0)
            n += kLength;
        return n;
    }
    // How many streams were marked, and where the last one began.
    quint32 StreamCount() const { return streamCount_.load(std::memory_order_acquire); }
    qint32 StreamStart() const { return streamStart_.load(std::memory_order_relaxed); }
    // The samples the current stream has delivered so far.
    qint64 StreamSamples() const { return streamSamples_.load(std::memory_order_acquire); }
    // The count samples of ring 1 or 2 from position 'from' on in one piece: where
    // they lie in the ring, or, across its end, joined in 'joined'.
    const double* Samples(int ring, qint32 from, qint32 count, std::vector<double>& joined) const;

private:
    std::unique_ptr<double[]> ring1_;
    std::unique_ptr<double[]> ring2_;
    std::atomic<qint32> writePos_{0};
    std::atomic<qint32> streamStart_{0};
    std::atomic<quint32> streamCount_{0};
    std::atomic<qint64> streamSamples_{0};
    InputBreaks breaks_;
};
