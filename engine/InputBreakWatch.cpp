#include "engine/InputBreakWatch.h"

#include "engine/SampleRings.h"

namespace {

constexpr double kMsPerSample = 1000.0 / 48000.0;

TDateTime Earlier(TDateTime t, qint64 samples)
{
    return t - samples * kMsPerSample / kMsPerDay;
}

void AddBreak(InputBreakSpan& s, TDateTime start, qint64 samples, bool silence)
{
    if (s.breaks == 0) {
        s.first = start;
        s.firstSilence = silence;
        s.firstSamples = samples;
    }
    s.last = start;
    ++s.breaks;
    s.samples += samples;
}

} // namespace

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
    for (int i = 0; i < InputBreaks::kInputs; ++i)
        turn.input[size_t(i)] = groups_[size_t(i)].running;
    const qint32 available = SampleRings::Available(readPos_, writePos);
    InputBreaks::Event e;
    while (breaks.Peek(e)) {
        // The writer reports a buffer's breaks before it publishes the buffer: one
        // that lies just beyond the samples of this turn belongs to the next. One
        // from before them (an engine that starts anew) is taken now.
        const bool inTurn = SampleRings::Available(readPos_, e.position) < available;
        if (!inTurn && SampleRings::Available(writePos, e.position) < SampleRings::kLength / 2)
            break;
        breaks.Pop();
        const TDateTime at = timeOf(e.position);
        switch (e.kind) {
        case InputBreaks::Kind::Begins:
            breakBegins(e.input, Earlier(at, InputBreaks::kSilentRun - 1), e.silence);
            break;
        case InputBreaks::Kind::Ends:
            breakEnded(e.input, Earlier(at, e.samples), at, e.samples, e.silence);
            break;
        case InputBreaks::Kind::Found:
            breakEnded(e.input, Earlier(at, e.samples), at, e.samples, e.silence);
            break;
        case InputBreaks::Kind::Lost:
            break;
        }
        if (e.input < 0) {
            turn.input.fill(true);
        } else {
            turn.input[size_t(e.input)] = true;
            newNotes = true;
        }
    }
    checkQuiet(timeOf(writePos), newNotes);
    readPos_ = writePos;
    return turn;
}

void InputBreakWatch::breakBegins(int input, TDateTime start, bool silence)
{
    Group& g = groups_[size_t(input)];
    g.episode = true;
    g.running = true;
    count_[size_t(input)].fetch_add(1, std::memory_order_acq_rel);
    silent_[size_t(input)].store(true, std::memory_order_release);
    std::lock_guard<std::mutex> lock(spansLock_);
    InputBreakSpan& s = span(input);
    s.quiet = false;
    s.running = true;
    s.runningSince = start;
    s.runningSilence = silence;
    runningTaken_[size_t(input)] = false;
}

void InputBreakWatch::breakEnded(int input, TDateTime start, TDateTime end, qint64 samples, bool silence)
{
    Group& g = groups_[size_t(input)];
    const bool began = g.running;
    if (!began)
        count_[size_t(input)].fetch_add(1, std::memory_order_acq_rel); // found whole at its end
    g.episode = true;
    g.running = false;
    g.lastEnd = end;
    silent_[size_t(input)].store(false, std::memory_order_release);
    std::lock_guard<std::mutex> lock(spansLock_);
    InputBreakSpan& s = span(input);
    s.quiet = false;
    if (began && runningTaken_[size_t(input)]) {
        s.earlierEnded = true;
        s.earlierSamples = samples;
        s.earlierEnd = end;
    } else {
        s.running = false;
        AddBreak(s, start, samples, silence);
    }
    runningTaken_[size_t(input)] = false;
}

void InputBreakWatch::Lost(TDateTime start, qint64 samples, bool twoInputs, bool& newNotes)
{
    Group& g = groups_[kLostBreaks];
    const bool alone = samples * 1000 >= kQuietMs * 48000;
    g.episode = !alone;
    g.lastEnd = Earlier(start, -samples);
    count_[kLostBreaks].fetch_add(1, std::memory_order_acq_rel);
    newNotes = true;
    std::lock_guard<std::mutex> lock(spansLock_);
    InputBreakSpan& s = span(kLostBreaks);
    s.quiet = alone;
    s.twoInputs = s.twoInputs || twoInputs;
    AddBreak(s, start, samples, false);
    if (samples <= 0)
        ++s.untold;
}

void InputBreakWatch::checkQuiet(TDateTime now, bool& newNotes)
{
    for (int group = 0; group < kBreakGroups; ++group) {
        Group& g = groups_[size_t(group)];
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
    const int i = input == 1 ? 1 : 0;
    return count_[size_t(i)].load(std::memory_order_acquire) + count_[kLostBreaks].load(std::memory_order_acquire);
}

bool InputBreakWatch::Silent(int input) const
{
    return silent_[size_t(input == 1 ? 1 : 0)].load(std::memory_order_acquire);
}

QList<InputBreakSpan> InputBreakWatch::TakeSpans()
{
    std::lock_guard<std::mutex> lock(spansLock_);
    QList<InputBreakSpan> taken;
    for (int group = 0; group < kBreakGroups; ++group) {
        InputBreakSpan& s = span(group);
        if (s.Empty())
            continue;
        taken.append(s);
        // A break that runs on is the main window's now: its end comes on its own.
        if (s.running)
            runningTaken_[size_t(group)] = true;
        s = InputBreakSpan{};
        s.group = group;
    }
    return taken;
}
