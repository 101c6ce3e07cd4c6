#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class RecordRing;
struct RecordBuffer;

// Records the measurement input around a limit violation: the samples before the
// trigger out of the recording ring, then everything the engine adds until the
// run-on after the last retrigger or the longest length has passed; the file is
// written once at the end. Reports command 74 (track) when written, 72 with 2 when
// it failed. The owner keeps the object until it has seen either report (or
// destroys it, which stops and waits for the thread).
class TRecordIt {
public:
    static constexpr int kTickMs = 250;

    explicit TRecordIt(RecordRing* ring);
    ~TRecordIt();
    TRecordIt(const TRecordIt&) = delete;
    TRecordIt& operator=(const TRecordIt&) = delete;

    // Before the thread starts. eventName is already in the 8-bit code page.
    void Init(const QString& fileName, qint32 preRunSamples, int runTimeS, int trackId, int maxTimeS,
              const QByteArray& eventName);
    // Starts the run-on count again; main thread, while recording.
    void ReTrigger();
    // Ends the recording after the current wait; the file is still written.
    void StopRec();

    void Start();          // the thread: Begin, Turn every 250 ms, Finish
    bool Running() const;  // the work has not ended yet (the report follows at once)

    // The work of the thread, one piece at a time (tests drive these directly).
    // Begin: false without a recording ring (the thread then ends with no file and
    // no report). Turn: one 250 ms step; false when the recording is to end.
    // Finish: writes the file and posts the report; false when it failed.
    bool Begin();
    bool Turn();
    bool Finish();

    const QString& fileName() const { return fnl_; }
    // Why the file could not be written; empty while it was not tried or when it was
    // written. Read it once the thread has ended (Running() false).
    const QString& error() const { return error_; }
    int trackId() const { return tidl_; }
    qsizetype sampleCount() const { return count_; } // recorded so far (kept after the file is written)

private:
    void Execute();
    void AppendRange(qint32 from, qint32 to);

    RecordRing* ring_;
    std::shared_ptr<RecordBuffer> buffer_;
    QString fnl_;
    QString error_;
    QByteArray eventName_;
    qint32 prl_ = 0;
    int rtl_ = 0;
    int tidl_ = 0;
    int mzl_ = 0;
    std::atomic<int> cdc_{0};
    std::atomic<bool> stopIt_{false};
    qint32 last_ = 0;
    bool failed_ = false;
    std::vector<qint16> samples_;
    qsizetype count_ = 0;

    std::thread thread_;
    std::atomic<bool> done_{false};
    std::mutex waitMutex_;
    std::condition_variable wake_;
};
