/*
 * Finds held values and reported losses on the audio thread and hands them to the engine thread
 * through a one-writer, one-reader ring of Events. Scan first applies stream ends, a lost second
 * ring and pending losses, then scanInput follows each input with a Run for the current value and
 * a Level for the sound before it. head_ is written only by the writer, tail_ only by the reader.
 */
#include "engine/InputBreaks.h"

#include <cmath>

namespace {

// Weight of an exponential average with a time constant of about kLevelSamples samples.
constexpr double kLevelWeight = 1.0 / InputBreaks::kLevelSamples;
// Below this a level is nothing: it is set to zero before it decays into numbers the
// processor computes slowly (no converter's step squared comes near it).
constexpr double kNothing = 1e-36;

double Flushed(double v) { return std::fabs(v) < kNothing ? 0.0 : v; }

InputBreaks::Held HeldOf(double value)
{
    if (value == 0.0)
        return InputBreaks::Held::Silence;
    return std::fabs(value) >= InputBreaks::kFullScale ? InputBreaks::Held::FullScale : InputBreaks::Held::Value;
}

} // namespace

void InputBreaks::Level::Add(double x)
{
    ++samples;
    mean = Flushed(mean + kLevelWeight * (x - mean));
    square = Flushed(square + kLevelWeight * (x * x - square));
    const double magnitude = std::fabs(x);
    if (magnitude > 0.0 && (step == 0.0 || magnitude < step))
        step = magnitude;
}

bool InputBreaks::Level::Breaks(double value) const
{
    // With only zeros so far there is no step to compare with.
    if (step == 0.0 || (value == 0.0 && samples - quietZerosEnd <= kQuietZerosAge))
        return false;
    // This is the averaged (x - value)²: with step 1/32767 and sound moving half a step around
    // value it is a quarter of step², and no break.
    const double around = square - 2.0 * value * mean + value * value;
    return around >= step * step;
}

bool InputBreaks::room(quint32 reserve) const
{
    // The counters are unsigned, so head minus tail is the fill even after they wrap; kCapacity
    // divides 2^32, keeping head % kCapacity continuous.
    return head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire) + reserve < kCapacity;
}

void InputBreaks::push(const Event& e)
{
    const quint32 head = head_.load(std::memory_order_relaxed);
    events_[head % kCapacity] = e;
    head_.store(head + 1, std::memory_order_release);
}

void InputBreaks::beginBreak(int input, Run& r, qint32 position)
{
    r.begun = true;
    // Every break that was told keeps the room for its end: at most one per input runs.
    r.told = room(kInputs);
    if (r.told)
        push({Kind::Begins, qint8(input), HeldOf(r.value), false, position, r.length});
    else
        dropped_[size_t(input)].fetch_add(1, std::memory_order_acq_rel);
    // reported_ and running_ count the break whether or not its event was pushed.
    reported_.fetch_add(1, std::memory_order_acq_rel);
    running_[size_t(input)].store(true, std::memory_order_release);
}

void InputBreaks::endBreak(int input, Run& r, qint32 position)
{
    // room(0) uses the reserve kept when the beginning was told.
    if (r.told && room(0))
        push({Kind::Ends, qint8(input), HeldOf(r.value), false, position, r.length});
    running_[size_t(input)].store(false, std::memory_order_release);
}

void InputBreaks::endStream(int input, qint32 position)
{
    Run& r = runs_[size_t(input)];
    if (r.begun)
        endBreak(input, r, position);
    // Level is reset too, so the new stream has no step: a value held at its start can break only
    // at full scale.
    r = Run{};
    levels_[size_t(input)] = Level{};
}

void InputBreaks::tellLost(qint32 position)
{
    const quint64 reports = lostReports_.load(std::memory_order_acquire);
    if (reports == lostSeen_ || !room(kInputs))
        return; // without room the loss waits, and the next one adds to it: one break
    const qint64 lost = lostSamples_.load(std::memory_order_relaxed);
    // Losses summed while there was no room come out as one event.
    push({Kind::Lost, -1, Held::Silence, twoInputs_, position, lost - lostSamplesSeen_});
    reported_.fetch_add(1, std::memory_order_acq_rel);
    lostSeen_ = reports;
    lostSamplesSeen_ = lost;
}

void InputBreaks::Scan(const double* ring1, const double* ring2, qint32 length, qint32 from, qint32 count)
{
    if (count <= 0 || length <= 0)
        return;
    if (streamEnded_.exchange(false, std::memory_order_acq_rel)) {
        for (int input = 0; input < kInputs; ++input)
            endStream(input, from);
    }
    // The reference microphone is no longer delivered: what it held ends here.
    if (twoInputs_ && !ring2)
        endStream(1, from);
    twoInputs_ = ring2 != nullptr;
    // Told before scanning, a loss stands at the first sample written after its report.
    tellLost(from);
    scanInput(0, ring1, length, from, count);
    if (ring2)
        scanInput(1, ring2, length, from, count);
}

void InputBreaks::scanInput(int input, const double* ring, qint32 length, qint32 from, qint32 count)
{
    Run r = runs_[size_t(input)];
    Level level = levels_[size_t(input)];
    qint32 pos = from;
    for (qint32 i = 0; i < count; ++i) {
        const double x = ring[pos];
        // r.length > 0 keeps the empty Run of a fresh stream from matching a first zero.
        if (r.length > 0 && x == r.value) {
            if (++r.length == r.breakAt)
                beginBreak(input, r, pos);
        } else {
            if (r.begun)
                endBreak(input, r, pos);
            else if (r.value == 0.0 && r.length >= kSilentRun)
                level.quietZerosEnd = level.samples;
            // What the sound before this sample says of a run that starts with it.
            qint64 breakAt = 0;
            if (std::fabs(x) >= kFullScale)
                breakAt = kHeldRun + 1;
            else if (x == 0.0 && r.length > 0 && std::fabs(r.value) > kJump)
                breakAt = kSilentRun;
            else if (level.Breaks(x))
                breakAt = kHeldRun + 1;
            r = Run{1, x, breakAt, false, false};
        }
        // Added after the decision, so Breaks judges only the sound before the run.
        level.Add(x);
        if (++pos >= length)
            pos = 0;
    }
    runs_[size_t(input)] = r;
    levels_[size_t(input)] = level;
}

void InputBreaks::ReportLost(qint64 samples)
{
    // The release on lostReports_ publishes the sample count to the acquire in tellLost.
    lostSamples_.fetch_add(samples > 0 ? samples : 0, std::memory_order_relaxed);
    lostReports_.fetch_add(1, std::memory_order_release);
}

bool InputBreaks::Peek(Event& e) const
{
    const quint32 tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire))
        return false;
    e = events_[tail % kCapacity];
    return true;
}

bool InputBreaks::PeekAt(quint32 n, Event& e) const
{
    // The writer never touches the events between the oldest and its head.
    const quint32 tail = tail_.load(std::memory_order_relaxed);
    if (head_.load(std::memory_order_acquire) - tail <= n)
        return false;
    e = events_[(tail + n) % kCapacity];
    return true;
}

void InputBreaks::Pop()
{
    const quint32 tail = tail_.load(std::memory_order_relaxed);
    if (tail != head_.load(std::memory_order_acquire))
        tail_.store(tail + 1, std::memory_order_release);
}
