#include "engine/InputBreaks.h"

#include <cmath>

void InputBreaks::push(const Event& e)
{
    if (e.kind != Kind::Ends)
        reported_.fetch_add(1, std::memory_order_acq_rel);
    const quint32 head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) >= kCapacity) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    events_[head % kCapacity] = e;
    head_.store(head + 1, std::memory_order_release);
}

void InputBreaks::endStream(int input, qint32 position)
{
    Run& r = runs_[size_t(input)];
    if (r.begun)
        push({Kind::Ends, qint8(input), r.value == 0.0, false, position, r.length});
    r = Run{};
    running_[size_t(input)].store(false, std::memory_order_release);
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
    const quint64 reports = lostReports_.load(std::memory_order_acquire);
    if (reports != lostSeen_) {
        const qint64 lost = lostSamples_.load(std::memory_order_relaxed);
        push({Kind::Lost, -1, false, twoInputs_, from, lost - lostSamplesSeen_});
        lostSeen_ = reports;
        lostSamplesSeen_ = lost;
    }
    scanInput(0, ring1, length, from, count);
    if (ring2)
        scanInput(1, ring2, length, from, count);
}

void InputBreaks::scanInput(int input, const double* ring, qint32 length, qint32 from, qint32 count)
{
    Run r = runs_[size_t(input)];
    qint32 pos = from;
    for (qint32 i = 0; i < count; ++i) {
        const double x = ring[pos];
        if (r.length > 0 && x == r.value) {
            if (++r.length == kSilentRun && r.jumpIn && std::fabs(r.value) < kFullScale) {
                push({Kind::Begins, qint8(input), r.value == 0.0, false, pos, r.length});
                r.begun = true;
                running_[size_t(input)].store(true, std::memory_order_release);
            }
        } else {
            // The sample before this one is the last of the run.
            const bool jump = r.length > 0 && std::fabs(x - r.value) > kJump;
            if (r.begun) {
                push({Kind::Ends, qint8(input), r.value == 0.0, false, pos, r.length});
                running_[size_t(input)].store(false, std::memory_order_release);
            } else if (jump && r.length >= kSilentRun && std::fabs(r.value) < kFullScale) {
                push({Kind::Found, qint8(input), r.value == 0.0, false, pos, r.length});
            }
            r = Run{1, x, jump, false};
        }
        if (++pos >= length)
            pos = 0;
    }
    runs_[size_t(input)] = r;
}

void InputBreaks::ReportLost(qint64 samples)
{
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
