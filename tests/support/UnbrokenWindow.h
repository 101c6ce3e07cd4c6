#pragma once

// The one rule for the tests that measure a level through a real sound server: a
// server that falls behind on a loaded machine drops a block of what is played, or
// the capture loses samples, and the program reports that break of its input
// (InputBreaks: a silence no converter gives, samples the sound system lost). A window
// in which the program reported a break is not the level's: the next one is measured,
// and each skipped window is told. A failure may be explained only so: a window the
// program took as whole must hold the right level, and a wizard must have measured a
// broken step again or refused it. Only for binaries that link the engine.

#include "engine/InputBreaks.h"
#include "engine/SampleRings.h"
#include "support/WaitUntil.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>

// What a test prints when the program reported breaks of its input where the test
// needed a whole measurement; the script that started the server runs it again, and
// scripts/test lists it (tests/support/server_test.sh).
constexpr const char* kProgramReportedBreak = "ORBALEN-RETRY:";
// What a test prints for each window it did not measure.
constexpr const char* kSkippedWindow = "SKIPPED WINDOW:";
// Windows a test measures at most before it gives up: a JACK server without real-time
// priority misses a cycle every second or so on a loaded machine, each one a break.
constexpr int kMaxWindows = 10;

// What the program had reported of its input's breaks at one moment.
struct BreakMark {
    quint64 reported = 0;
    bool silent = false;
};

inline BreakMark MarkBreaks(const InputBreaks& breaks)
{
    return {breaks.Reported(), breaks.SilenceRunning()};
}

// The program reported a break since the mark, or a silence ran at the mark or runs now.
inline bool BrokeSince(const InputBreaks& breaks, const BreakMark& mark)
{
    return mark.silent || breaks.SilenceRunning() || breaks.Reported() != mark.reported;
}

// The start of the first window of count samples, at least settle samples after the
// written position from, in which the program reported no break of its input; the
// windows follow one another. written: the position the writer published. nullopt
// when none of maxWindows came whole or in time.
inline std::optional<qint32> UnbrokenWindow(const InputBreaks& breaks, const std::function<qint32()>& written,
    qint32 from, qint32 settle, qint32 count, int maxWindows = kMaxWindows)
{
    // The writer reports a buffer's breaks before it publishes the buffer: a mark
    // taken now may already hold the break of a buffer beyond the written position.
    // A device buffer is shorter than this lead, which is never measured.
    constexpr qint32 kLead = 4800;
    qint32 at = from;
    qint32 ahead = std::max(settle, kLead) + count;
    // What was written before the mark may hold breaks it already counts: a window
    // starts after it.
    const qint32 now = written();
    BreakMark mark = MarkBreaks(breaks);
    if (SampleRings::Available(from, now) + kLead > ahead - count) {
        at = now;
        ahead = kLead + count;
    }
    for (int window = 1; window <= maxWindows; ++window) {
        // Each wait counts from a position already written, so it never mistakes a
        // position still ahead of the writer for one a whole ring behind.
        if (!WaitOnThreads([&] { return SampleRings::Available(at, written()) >= ahead; }, 30000))
            return std::nullopt;
        const qint32 start = (at + ahead - count) % SampleRings::kLength;
        if (!BrokeSince(breaks, mark))
            return start;
        std::printf("%s the program reported a break of its input in window %d; measuring the next one\n",
            kSkippedWindow, window);
        at = written();
        mark = MarkBreaks(breaks);
        ahead = kLead + count;
    }
    std::printf("%s the program reported a break of its input in each of %d windows\n", kProgramReportedBreak,
        maxWindows);
    return std::nullopt;
}

inline std::optional<qint32> UnbrokenWindow(const SampleRings& rings, qint32 from, qint32 settle, qint32 count,
    int maxWindows = kMaxWindows)
{
    return UnbrokenWindow(rings.breaks(), [&rings] { return rings.WritePosition(); }, from, settle, count,
        maxWindows);
}

// The level in dB (re full scale 1.0) of count samples of a ring of length samples
// from a position.
inline double RingLevelDb(const double* ring, qint32 from, qint32 count, qint32 length = SampleRings::kLength)
{
    double sum = 0;
    for (qint32 i = 0; i < count; ++i) {
        const double v = ring[(from + i) % length];
        sum += v * v;
    }
    return 10.0 * std::log10(sum / count);
}

// Waits for a signal above threshold in ring 1, written from now on, lets it settle
// half a second and gives the start of the next window of count samples in which the
// program reported no break of its input (UnbrokenWindow); nullopt when none came.
inline std::optional<qint32> SettledUnbrokenWindow(const double* ring1, const InputBreaks& breaks,
    const std::function<qint32()>& written, double threshold, qint32 count)
{
    qint32 scanned = written();
    qint32 onset = -1;
    const bool arrived = WaitOnThreads(
        [&] {
            for (const qint32 end = written(); scanned != end; scanned = (scanned + 1) % SampleRings::kLength)
                if (std::abs(ring1[scanned]) > threshold) {
                    onset = scanned;
                    return true;
                }
            return false;
        },
        20000);
    if (!arrived) {
        std::printf("no signal arrived\n");
        return std::nullopt;
    }
    return UnbrokenWindow(breaks, written, onset, 24000, count);
}

inline std::optional<qint32> SettledUnbrokenWindow(const SampleRings& rings, double threshold, qint32 count)
{
    return SettledUnbrokenWindow(rings.ring1(), rings.breaks(), [&rings] { return rings.WritePosition(); },
        threshold, count);
}
