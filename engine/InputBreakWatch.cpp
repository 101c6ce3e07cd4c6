#include "engine/InputBreakWatch.h"

#include "engine/SampleRings.h"

namespace {

constexpr double kMsPerSample = 1000.0 / 48000.0;

TDateTime Earlier(TDateTime t, qint64 samples)
{
    return t - samples * kMsPerSample / 86400000.0;
}

} // namespace

bool InputBreakWatch::Turn(InputBreaks& breaks, qint32 writePos, const std::function<TDateTime(qint32)>& timeOf,
                           bool& newNotes)
{
    newNotes = false;
    const qint32 available = SampleRings::Available(readPos_, writePos);
    bool broken = silent_.load(std::memory_order_relaxed);
    InputBreaks::Event e;
    while (breaks.Peek(e)) {
        // The writer reports a buffer's breaks before it publishes the buffer: one
        // that lies just beyond the samples of this turn belongs to the next. One
        // from before them (an engine that starts anew) is taken now.
        const bool inTurn = SampleRings::Available(readPos_, e.position) < available;
        if (!inTurn && SampleRings::Available(writePos, e.position) < SampleRings::kLength / 2)
            break;
        breaks.Pop();
        broken = true;
        switch (e.kind) {
        case InputBreaks::Kind::SilenceBegins: {
            silenceStart_ = Earlier(timeOf(e.position), InputBreaks::kSilentRun - 1);
            count_.fetch_add(1, std::memory_order_acq_rel);
            silent_.store(true, std::memory_order_release);
            note({silenceStart_, e.samples, false, false});
            break;
        }
        case InputBreaks::Kind::SilenceEnds: {
            // A silence that began before the engine looked starts where it can tell.
            const TDateTime start = silent_.load(std::memory_order_relaxed) ? silenceStart_
                                                                            : Earlier(timeOf(e.position), e.samples);
            silent_.store(false, std::memory_order_release);
            note({start, e.samples, false, true});
            break;
        }
        case InputBreaks::Kind::Lost:
            count_.fetch_add(1, std::memory_order_acq_rel);
            note({Earlier(timeOf(e.position), e.samples), e.samples, true, true});
            break;
        }
        newNotes = true;
    }
    readPos_ = writePos;
    return broken;
}

void InputBreakWatch::note(const InputBreakNote& n)
{
    std::lock_guard<std::mutex> lock(notesLock_);
    if (noteCount_ < kMaxNotes)
        notes_[noteCount_++] = n;
    else if (n.lost || !n.ended)
        ++notesNotKept_; // a break that began; a silence's end is no break of its own
}

QList<InputBreakNote> InputBreakWatch::TakeNotes(int* notKept)
{
    std::lock_guard<std::mutex> lock(notesLock_);
    QList<InputBreakNote> taken(notes_, notes_ + noteCount_);
    noteCount_ = 0;
    if (notKept)
        *notKept = notesNotKept_;
    notesNotKept_ = 0;
    return taken;
}
