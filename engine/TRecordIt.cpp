/*
 * Copies the recording ring's samples into a growing vector on the object's own thread and writes
 * them out once as a file. Start runs Execute, which calls Begin once, Turn after each 250 ms wait
 * and Finish at the end. ReTrigger and StopRec reach the thread only through the atomics cdc_ and
 * stopIt_. Init must come before Start, since the thread reads the other fields without a lock.
 */
#include "engine/TRecordIt.h"

#include "engine/RecordRing.h"
#include "engine/RecordingWav.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "platform/fs/FileReplace.h"

#include <QDebug>

#include <chrono>
#include <new>

TRecordIt::TRecordIt(RecordRing* ring) : ring_(ring) {}

TRecordIt::~TRecordIt()
{
    StopRec();
    if (thread_.joinable())
        thread_.join();
}

void TRecordIt::Init(const QString& fileName, qint32 preRunSamples, int runTimeS, int trackId, int maxTimeS,
                     const QByteArray& eventName)
{
    fnl_ = fileName;
    prl_ = std::max<qint32>(0, preRunSamples);
    // Lengths count 250 ms ticks, four per second: runTimeS 5 gives 20.
    rtl_ = runTimeS * 4;
    tidl_ = trackId;
    mzl_ = maxTimeS * 4;
    eventName_ = eventName;
}

void TRecordIt::ReTrigger()
{
    cdc_.exchange(rtl_);
}

void TRecordIt::StopRec()
{
    {
        std::lock_guard<std::mutex> lock(waitMutex_);
        // Set under the wait mutex, so the waiting thread cannot check its predicate between the
        // store and the notify and then sleep through the whole tick.
        stopIt_ = true;
    }
    wake_.notify_all();
}

void TRecordIt::Start()
{
    thread_ = std::thread([this] { Execute(); });
}

bool TRecordIt::Running() const
{
    return !done_.load();
}

void TRecordIt::AppendRange(qint32 from, qint32 to)
{
    const qint32 len = buffer_->length();
    const double* s = buffer_->samples.data();
    // The range is half-open: from equal to to appends nothing, and to below from wraps past the
    // ring's end.
    if (to >= from) {
        for (qint32 i = from; i < to; ++i)
            samples_.push_back(RecordSample(s[i]));
    } else {
        for (qint32 i = from; i < len; ++i)
            samples_.push_back(RecordSample(s[i]));
        for (qint32 i = 0; i < to; ++i)
            samples_.push_back(RecordSample(s[i]));
    }
    count_ = static_cast<qsizetype>(samples_.size());
}

bool TRecordIt::Begin()
{
    buffer_ = ring_ ? ring_->Acquire() : nullptr;
    if (!buffer_) {
        done_ = true;
        return false;
    }
    try {
        const qint32 len = buffer_->length();
        const qint32 pre = std::min(prl_, len - 1);
        const qint32 p = buffer_->Position();
        // The double modulo keeps the start in range when the pre-run reaches back past index 0:
        // len 48000, p 100 and pre 1000 give 47100.
        const qint32 from = ((p - pre) % len + len) % len;
        // Room for the pre-run plus 12000 samples for each 250 ms tick up to the longest length,
        // with one tick to spare.
        samples_.reserve(static_cast<size_t>(pre) + static_cast<size_t>(std::max(mzl_, 0) + 1) * 12000);
        AppendRange(from, p);
        last_ = p;
    } catch (const std::bad_alloc&) {
        // Begin still returns true, so Finish runs and reports the failure.
        failed_ = true;
    }
    ReTrigger();
    return true;
}

bool TRecordIt::Turn()
{
    if (!failed_) {
        try {
            const qint32 q = buffer_->Position();
            if (q != last_) {
                AppendRange(last_, q);
                last_ = q;
            }
        } catch (const std::bad_alloc&) {
            failed_ = true;
        }
    }
    // After ReTrigger with rtl_ 20, the 20th Turn leaves 0 and the 21st gives -1, which ends the
    // recording; the samples of that last turn are kept.
    const int c = cdc_.fetch_sub(1) - 1;
    --mzl_;
    if (c < 0 || mzl_ < 0 || failed_)
        stopIt_ = true;
    return !stopIt_;
}

bool TRecordIt::Finish()
{
    bool ok = !failed_;
    if (ok) {
        try {
            ok = ReplaceFile(fnl_, BuildRecordingWav(samples_, eventName_, tidl_), &error_);
        } catch (const std::bad_alloc&) {
            ok = false;
            error_ = QStringLiteral("not enough memory");
        }
    } else {
        error_ = QStringLiteral("not enough memory");
    }
    if (!ok)
        qWarning().noquote() << "the recording could not be saved to" << fnl_ << ":" << error_;
    // Swapping with an empty vector frees the memory, not only the contents.
    std::vector<qint16>().swap(samples_);
    buffer_.reset();
    // Set before posting, so Running() is already false when the report arrives.
    done_ = true;
    if (ok)
        PostMainMessage(kMsgCommand, MainCmd::RecordingEnded, tidl_);
    else
        PostMainMessage(kMsgCommand, MainCmd::ThreadProblem, 2);
    return ok;
}

void TRecordIt::Execute()
{
    if (Begin()) {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(waitMutex_);
                wake_.wait_for(lock, std::chrono::milliseconds(kTickMs), [this] { return stopIt_.load(); });
            }
            // A stop request ends the wait early; the samples up to now still go in.
            const bool stopAsked = stopIt_.load();
            if (!Turn() || stopAsked)
                break;
        }
        Finish();
    }
}
