/*
 * Carries input samples from one writing thread to any readers through two rings that share
 * positions. Each write copies a buffer (or, for direct writers, finds it already in place), scans
 * it for input breaks, and only then publishes the new write position and the stream's sample
 * count.
 */
#include "engine/SampleRings.h"

#include <algorithm>
#include <cstring>

// The trailing () zero-fills both rings, so ring 2 reads as silence until a second input is
// written.
SampleRings::SampleRings()
    : ring1_(new double[kLength]())
    , ring2_(new double[kLength]())
{
}

void SampleRings::Write(const double* in1, const double* in2, qint32 count)
{
    if (count <= 0)
        return;
    const qint32 from = writePos_.load(std::memory_order_relaxed);
    qint32 pos = from;
    qint32 done = 0;
    while (done < count) {
        // A buffer that crosses the ring's end is copied in two pieces: pos 719995 with count 10
        // takes 5 samples, then 5 more from position 0.
        const qint32 n = std::min(count - done, kLength - pos);
        std::memcpy(ring1_.get() + pos, in1 + done, sizeof(double) * n);
        if (in2)
            std::memcpy(ring2_.get() + pos, in2 + done, sizeof(double) * n);
        done += n;
        pos += n;
        if (pos >= kLength)
            pos = 0;
    }
    breaks_.Scan(ring1_.get(), in2 ? ring2_.get() : nullptr, kLength, from, count);
    // The release half publishes only after the copy and the scan, so a reader that acquires this
    // position sees those samples.
    writePos_.exchange(pos, std::memory_order_acq_rel);
    streamSamples_.fetch_add(count, std::memory_order_release);
}

void SampleRings::PublishWritePosition(qint32 position, bool twoInputs)
{
    const qint32 from = writePos_.load(std::memory_order_relaxed);
    const qint32 count = Available(from, position);
    breaks_.Scan(ring1_.get(), twoInputs ? ring2_.get() : nullptr, kLength, from, count);
    writePos_.exchange(position, std::memory_order_acq_rel);
    streamSamples_.fetch_add(count, std::memory_order_release);
}

void SampleRings::MarkStreamStart()
{
    breaks_.StreamEnds();
    streamStart_.store(writePos_.load(std::memory_order_acquire), std::memory_order_relaxed);
    streamSamples_.store(0, std::memory_order_release);
    streamCount_.fetch_add(1, std::memory_order_release);
}

const double* SampleRings::Samples(int ring, qint32 from, qint32 count, std::vector<double>& joined) const
{
    const double* const r = ring == 2 ? ring2_.get() : ring1_.get();
    if (from + count <= kLength)
        return r + from;
    const qint32 first = kLength - from;
    joined.resize(count);
    std::copy(r + from, r + kLength, joined.begin());
    std::copy(r, r + (count - first), joined.begin() + first);
    return joined.data();
}
