#pragma once

// For the tests that measure a level through a real sound server: a server that
// falls behind on a loaded machine drops a block of what is played, and the sink
// mixes silence in its place. That is the server's fault, not the level's, so such
// a window is told and the next one measured; a level that is wrong in every window
// still fails. Only for binaries that link the engine.

#include "engine/SampleRings.h"
#include "support/WaitUntil.h"

#include <QTimer>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

// Samples of digital silence in a row; a tone or noise holds none longer than a few.
constexpr qint32 kDroppedBlockSamples = 48; // 1 ms
// What a test prints when its measurement failed after the server dropped a block, or
// found no window without one; the script that started the server runs such a test
// again (pulse_server.sh).
constexpr const char* kSoundServerDropped = "the sound server dropped audio during the measurement";

inline qint32 LongestSilence(const double* ring, qint32 from, qint32 count)
{
    qint32 longest = 0, run = 0;
    for (qint32 i = 0; i < count; ++i) {
        run = ring[(from + i) % SampleRings::kLength] == 0.0 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The start of the first window of count samples, settle samples after the written
// position from, in which the measured rings (ring 1, or both) hold no dropped block;
// the windows follow one another. nullopt when none of maxWindows came whole or in time.
inline std::optional<qint32> UnbrokenWindow(const SampleRings& rings, qint32 from, qint32 settle, qint32 count,
    bool bothRings, int maxWindows = 5)
{
    // Each wait counts from a position already written, so it never mistakes a position
    // still ahead of the writer for one a whole ring behind.
    qint32 written = from;
    qint32 ahead = settle + count;
    for (int window = 1; window <= maxWindows; ++window) {
        if (!WaitOnThreads([&] { return SampleRings::Available(written, rings.WritePosition()) >= ahead; }, 30000))
            return std::nullopt;
        const qint32 start = (written + ahead - count) % SampleRings::kLength;
        const qint32 gap = std::max(LongestSilence(rings.ring1(), start, count),
            bothRings ? LongestSilence(rings.ring2(), start, count) : 0);
        if (gap < kDroppedBlockSamples)
            return start;
        std::printf("the sound server dropped audio in window %d (%d samples of silence in a row); measuring the "
                    "next one\n", window, int(gap));
        written = (start + count) % SampleRings::kLength;
        ahead = count;
    }
    // Told in the words the scripts look for: such a run is the loaded machine's, and
    // its script runs the test again.
    std::printf("%s, in each of %d windows\n", kSoundServerDropped, maxWindows);
    return std::nullopt;
}

// Watches ring 1 while a measurement runs elsewhere (a wizard in the program) and keeps
// the longest silence between two samples of signal while playing() holds: the sign
// that the server dropped a block of what was played. Looks every 20 ms from the
// event loop, so it also sees the samples while a modal wizard runs its own loop.
class DropWatch {
public:
    DropWatch(const SampleRings& rings, std::function<bool()> playing)
        : rings_(rings), playing_(std::move(playing)), at_(rings.WritePosition())
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(20);
    }
    // The longest silence in a row between two samples of signal, in samples.
    qint32 longest() const { return longest_; }
    void reset() { longest_ = 0; }

private:
    void look()
    {
        const qint32 end = rings_.WritePosition();
        const bool playing = playing_();
        for (; at_ != end; at_ = (at_ + 1) % SampleRings::kLength) {
            if (!playing) {
                // The silence before the signal (the way out and back) is no drop.
                heard_ = false;
                run_ = 0;
            } else if (rings_.ring1()[at_] != 0.0) {
                if (heard_)
                    longest_ = std::max(longest_, run_);
                heard_ = true;
                run_ = 0;
            } else {
                ++run_;
            }
        }
    }

    const SampleRings& rings_;
    std::function<bool()> playing_;
    QTimer timer_;
    qint32 at_;
    qint32 run_ = 0;
    qint32 longest_ = 0;
    bool heard_ = false;
};

// For a measurement the test cannot repeat itself: when the test has failed by the
// end of the scope and the server dropped a block while it ran, says so, and the
// script runs the test again. A drop under a result that came out right fails nothing:
// a few milliseconds missing from seconds of noise do not move a level.
class DropsExplainFailure {
public:
    explicit DropsExplainFailure(const DropWatch& watch)
        : watch_(watch)
    {
    }
    ~DropsExplainFailure()
    {
        if (::testing::Test::HasFailure() && watch_.longest() >= kDroppedBlockSamples)
            ADD_FAILURE() << kSoundServerDropped << " (" << watch_.longest() << " samples of silence in a row)";
    }
    DropsExplainFailure(const DropsExplainFailure&) = delete;
    DropsExplainFailure& operator=(const DropsExplainFailure&) = delete;

private:
    const DropWatch& watch_;
};
