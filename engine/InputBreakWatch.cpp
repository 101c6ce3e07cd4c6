/*
 * Turns the events of InputBreaks into the engine thread's view of each group and into spans for
 * the main thread. Turn runs once per engine turn: it pops the events that lie in the turn's
 * samples into breakBegins and breakEnded, folds new dropped counts in through dropped, and closes
 * episodes in checkQuiet, while Lost is called separately by the engine's clock. groups_ belongs
 * to the engine thread; spans_ and runningTaken_ are shared with TakeSpans under spansLock_, and
 * since_ clips whatever goes into the spans.
 */
#include "engine/InputBreakWatch.h"

#include "engine/EngineTime.h"
#include "engine/SampleRings.h"

#include <algorithm>
#include <cmath>

namespace {

// The first break of a span fixes first, firstHeld and firstSamples; every break moves last and
// adds its length, and a zero length still counts as a break.
void AddBreak(InputBreakSpan& s, TDateTime start, qint64 samples, InputBreaks::Held held)
{
    if (s.breaks == 0) {
        s.first = start;
        s.firstHeld = held;
        s.firstSamples = samples;
    }
    s.last = start;
    ++s.breaks;
    s.samples += samples;
    if (held == InputBreaks::Held::FullScale)
        ++s.fullScale;
}

} // namespace

// Setting group on every access lets a span reset to its defaults in TakeSpans carry its group
// again.
InputBreakSpan& InputBreakWatch::span(int group)
{
    InputBreakSpan& s = spans_[size_t(group)];
    s.group = group;
    return s;
}

InputBreakWatch::TurnBreaks InputBreakWatch::Turn(InputBreaks& breaks, qint32 writePos,
                                                  const std::function<TDateTime(qint32)>& timeOf, bool& newNotes)
{
    newNotes = false;
    TurnBreaks turn;
    // A break runs through the turn's samples: one told, or one that found no room.
    for (int i = 0; i < InputBreaks::kInputs; ++i)
        turn.input[size_t(i)] = groups_[size_t(i)].running || (droppedSeen_[size_t(i)] != 0 && breaks.Running(i));
    const qint32 available = SampleRings::Available(readPos_, writePos);
    InputBreaks::Event e;
    while (breaks.Peek(e)) {
        // The writer reports a buffer's breaks before it publishes the buffer: one
        // that lies just beyond the samples of this turn belongs to the next. One
        // from before them (an engine that starts anew) is taken now.
        const bool inTurn = SampleRings::Available(readPos_, e.position) < available;
        // Ring positions wrap, so distances are measured with Available: an event less than half
        // the ring past writePos is ahead and waits, and one further off is read as behind
        // readPos_ and taken now.
        if (!inTurn && SampleRings::Available(writePos, e.position) < SampleRings::kLength / 2)
            break;
        breaks.Pop();
        const TDateTime at = timeOf(e.position);
        switch (e.kind) {
        case InputBreaks::Kind::Begins:
            // A Begins event sits at the sample that made the run a break and carries its length
            // there: with breakAt 2401 at position p, the run began 2400 samples before p.
            breakBegins(e.input, AddSamples(at, -(e.samples - 1)), e.held);
            break;
        case InputBreaks::Kind::Ends:
            breakEnded(e.input, AddSamples(at, -e.samples), e.samples, e.held);
            break;
        case InputBreaks::Kind::Lost:
            break;
        }
        // A Lost event marks both inputs but sets no newNotes; the note comes when Lost is called.
        if (e.input < 0) {
            turn.input.fill(true);
        } else {
            turn.input[size_t(e.input)] = true;
            newNotes = true;
        }
    }
    const TDateTime now = timeOf(writePos);
    for (int i = 0; i < InputBreaks::kInputs; ++i) {
        const quint32 all = breaks.Dropped(i);
        if (all == droppedSeen_[size_t(i)])
            continue;
        // Dropped breaks carry no times, so they are placed between the start of this turn's
        // samples and now.
        dropped(i, all - droppedSeen_[size_t(i)], timeOf(readPos_), now);
        droppedSeen_[size_t(i)] = all;
        turn.input[size_t(i)] = true;
        newNotes = true;
    }
    checkQuiet(now, newNotes);
    readPos_ = writePos;
    // What the last turn read is known now: the stretches the engine's clock found
    // missing among its samples came after that turn's reading (Lost).
    const TDateTime known = readUpTo_;
    knownUpTo_.store(known, std::memory_order_release);
    if (available > 0)
        readUpTo_ = AddSamples(now, -InputBreaks::kLongestUndecided);
    TDateTime wake = wakeAt_.load(std::memory_order_acquire);
    // The compare-exchange clears only the target it loaded, so a WakeWhenKnown stored in between
    // is kept for a later turn.
    if (wake > 0.0 && known >= wake && wakeAt_.compare_exchange_strong(wake, 0.0))
        newNotes = true;
    return turn;
}

void InputBreakWatch::breakBegins(int input, TDateTime start, Held held)
{
    Group& g = groups_[size_t(input)];
    g.episode = true;
    g.running = true;
    g.since = start;
    g.held = held;
    count_[size_t(input)].fetch_add(1, std::memory_order_acq_rel);
    silent_[size_t(input)].store(true, std::memory_order_release);
    std::lock_guard<std::mutex> lock(spansLock_);
    InputBreakSpan& s = span(input);
    s.quiet = false;
    s.running = true;
    s.runningSince = std::max(start, since_.load(std::memory_order_acquire));
    s.runningHeld = held;
    runningTaken_[size_t(input)] = false;
}

void InputBreakWatch::breakEnded(int input, TDateTime start, qint64 samples, Held held)
{
    Group& g = groups_[size_t(input)];
    const bool began = g.running;
    if (began) {
        // Its end follows from its beginning and its length: never before it.
        start = g.since;
        held = g.held;
    } else {
        // A break whose Begins this watch never read is counted at its end, so it is counted once.
        count_[size_t(input)].fetch_add(1, std::memory_order_acq_rel); // begun before this watch read
    }
    const TDateTime end = AddSamples(start, samples);
    g.episode = true;
    g.running = false;
    g.lastEnd = end;
    silent_[size_t(input)].store(false, std::memory_order_release);
    // Only what lies after the time the main window takes from.
    const TDateTime from = since_.load(std::memory_order_acquire);
    // A break from 8 s to 11 s with from at 10 s keeps 48000 samples at 48000/s starting at 10 s;
    // one that ended before from keeps 0 samples and is not added.
    if (start < from) {
        samples = end > from ? SamplesBetween(from, end) : 0;
        start = std::min(from, end);
    }
    std::lock_guard<std::mutex> lock(spansLock_);
    InputBreakSpan& s = span(input);
    s.quiet = false;
    // The main window already took this break as running, so only its end goes to the next span.
    if (began && runningTaken_[size_t(input)]) {
        s.earlierEnded = true;
        s.earlierSamples = samples;
        s.earlierEnd = std::max(end, from);
    } else {
        s.running = false;
        if (samples > 0)
            AddBreak(s, start, samples, held);
    }
    runningTaken_[size_t(input)] = false;
}

void InputBreakWatch::Lost(TDateTime start, qint64 samples, bool twoInputs, bool& newNotes)
{
    Group& g = groups_[kLostBreaks];
    // A loss of at least 240000 samples (kQuietMs at 48000/s) is its own episode: its span is
    // quiet at once and the group leaves no episode open for checkQuiet.
    const bool alone = samples * 1000 >= kQuietMs * 48000;
    g.episode = !alone;
    g.lastEnd = AddSamples(start, samples);
    count_[kLostBreaks].fetch_add(1, std::memory_order_acq_rel);
    newNotes = true;
    const TDateTime from = since_.load(std::memory_order_acquire);
    // A loss without a length is kept only if it starts at or after from.
    if (g.lastEnd < from || (samples <= 0 && start < from))
        return;
    if (start < from) {
        samples = SamplesBetween(from, g.lastEnd);
        start = from;
    }
    std::lock_guard<std::mutex> lock(spansLock_);
    InputBreakSpan& s = span(kLostBreaks);
    s.quiet = alone;
    s.twoInputs = s.twoInputs || twoInputs;
    AddBreak(s, start, samples, Held::Silence);
    if (samples <= 0)
        ++s.untold;
}

void InputBreakWatch::dropped(int input, quint32 count, TDateTime from, TDateTime to)
{
    Group& g = groups_[size_t(input)];
    g.episode = true;
    g.lastEnd = std::max(g.lastEnd, to);
    count_[size_t(input)].fetch_add(count, std::memory_order_acq_rel);
    const TDateTime since = since_.load(std::memory_order_acquire);
    if (to < since)
        return;
    std::lock_guard<std::mutex> lock(spansLock_);
    InputBreakSpan& s = span(input);
    s.quiet = false;
    if (s.dropped == 0)
        s.droppedFrom = std::max(from, since);
    s.dropped += qint32(count);
}

void InputBreakWatch::checkQuiet(TDateTime now, bool& newNotes)
{
    for (int group = 0; group < kBreakGroups; ++group) {
        Group& g = groups_[size_t(group)];
        // Differences of TDateTime are scaled by kMsPerDay to milliseconds.
        if (!g.episode || g.running || (now - g.lastEnd) * kMsPerDay < kQuietMs)
            continue;
        g.episode = false;
        std::lock_guard<std::mutex> lock(spansLock_);
        span(group).quiet = true;
        newNotes = true;
    }
}

quint32 InputBreakWatch::Count(int input) const
{
    // Any input other than 1 reads as 0; losses break both inputs, so their count is added to
    // either.
    const int i = input == 1 ? 1 : 0;
    return count_[size_t(i)].load(std::memory_order_acquire) + count_[kLostBreaks].load(std::memory_order_acquire);
}

bool InputBreakWatch::Silent(int input) const
{
    return silent_[size_t(input == 1 ? 1 : 0)].load(std::memory_order_acquire);
}

QList<InputBreakSpan> InputBreakWatch::TakeSpans()
{
    const TDateTime from = since_.load(std::memory_order_acquire);
    std::lock_guard<std::mutex> lock(spansLock_);
    QList<InputBreakSpan> taken;
    for (int group = 0; group < kBreakGroups; ++group) {
        InputBreakSpan& s = span(group);
        if (s.Empty())
            continue;
        // since_ may have moved past the break's start after it began, so the start is clamped
        // again on taking.
        if (s.running)
            s.runningSince = std::max(s.runningSince, from);
        taken.append(s);
        // A break that runs on is the main window's now: its end comes on its own.
        if (s.running)
            runningTaken_[size_t(group)] = true;
        s = InputBreakSpan{};
        s.group = group;
    }
    return taken;
}
