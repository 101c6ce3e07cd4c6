#include "engine/InputBreaks.h"

void InputBreaks::push(Kind kind, qint32 position, qint64 samples)
{
    if (kind != Kind::SilenceEnds)
        reported_.fetch_add(1, std::memory_order_acq_rel);
    const quint32 head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) >= kCapacity) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    events_[head % kCapacity] = Event{kind, position, samples};
    head_.store(head + 1, std::memory_order_release);
}

void InputBreaks::Scan(const double* ring1, const double* ring2, qint32 length, qint32 from, qint32 count)
{
    if (count <= 0 || length <= 0)
        return;
    if (streamEnded_.exchange(false, std::memory_order_acq_rel)) {
        if (run_ >= kSilentRun)
            push(Kind::SilenceEnds, from, run_);
        run_ = 0;
    }
    const quint64 reports = lostReports_.load(std::memory_order_acquire);
    if (reports != lostSeen_) {
        const qint64 lost = lostSamples_.load(std::memory_order_relaxed);
        push(Kind::Lost, from, lost - lostSamplesSeen_);
        lostSeen_ = reports;
        lostSamplesSeen_ = lost;
    }
    qint64 run = run_;
    qint32 pos = from;
    for (qint32 i = 0; i < count; ++i) {
        const bool silent = ring1[pos] == 0.0 || (ring2 && ring2[pos] == 0.0);
        if (silent) {
            if (++run == kSilentRun)
                push(Kind::SilenceBegins, pos, run);
        } else {
            if (run >= kSilentRun)
                push(Kind::SilenceEnds, pos, run);
            run = 0;
        }
        if (++pos >= length)
            pos = 0;
    }
    run_ = run;
    silenceRunning_.store(run >= kSilentRun, std::memory_order_release);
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

void InputBreaks::Pop()
{
    const quint32 tail = tail_.load(std::memory_order_relaxed);
    if (tail != head_.load(std::memory_order_acquire))
        tail_.store(tail + 1, std::memory_order_release);
}
