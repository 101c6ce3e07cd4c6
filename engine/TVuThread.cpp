/*
 * Computes peak and RMS levels of one or two inputs from the shared sample rings on a 50 ms
 * thread. Consume reads from lastReadPos_ up to the rings' write position, updates the running
 * squares and the peak latch, and publishes their square roots under csLevel_. ResetIfRequested
 * runs before each wait and restarts all of this whenever resetsAsked_ is ahead of resetsDone_.
 */
#include "engine/TVuThread.h"

#include "engine/EngineGlobals.h"
#include "engine/IVuHost.h"
#include "engine/SampleRings.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"

#include <cmath>

#include <sys/timerfd.h>
#include <unistd.h>

TVuThread::TVuThread(const SampleRings& rings)
    : rings_(rings)
    , rmsa1_(kRmsLength, 0.0)
    , rmsa2_(kRmsLength, 0.0)
{
}

TVuThread::~TVuThread()
{
    Terminate();
    WaitFor();
}

void TVuThread::Start()
{
    worker_.start([this] {
        const int tfd = ::timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
        if (tfd < 0)
            return;
        itimerspec spec{};
        // The first expiry and the interval are both 50 ms, under one second, so only the
        // nanosecond field is set.
        spec.it_value.tv_nsec = kTickMs * 1000000;
        spec.it_interval.tv_nsec = kTickMs * 1000000;
        ::timerfd_settime(tfd, 0, &spec, nullptr);
        while (!worker_.stopRequested()) {
            ResetIfRequested();
            const WorkerThread::Wait w = worker_.waitForTimer(tfd, kWaitTimeoutMs);
            if (w == WorkerThread::Wait::Stop)
                break;
            // A 200 ms time-out consumes nothing; the next period takes all the samples since
            // then.
            if (w == WorkerThread::Wait::Due)
                Consume();
        }
        ::close(tfd);
    });
}

void TVuThread::Terminate()
{
    worker_.requestStop();
}

void TVuThread::WaitFor()
{
    worker_.join();
}

void TVuThread::tick()
{
    ResetIfRequested();
    Consume();
}

void TVuThread::getLevels(double& peak1, double& peak2, double& rms1, double& rms2) const
{
    std::lock_guard<std::mutex> lock(csLevel_);
    peak1 = outPeak1_;
    peak2 = outPeak2_;
    rms1 = outRms1_;
    rms2 = outRms2_;
}

void TVuThread::ResetIfRequested()
{
    // The asked count is loaded first, so a request made during this reset stays ahead and runs at
    // the next tick.
    const quint64 asked = resetsAsked_.load();
    if (asked == resetsDone_.load())
        return;
    std::lock_guard<std::mutex> lock(csLevel_);
    ClipCounter.store(0);
    // A loudest-spot search on the reference input always comes with both inputs,
    // so the two-input path covers it.
    RuecklaufZeit_ = host_ ? host_->GetRLZ() : 0.0;
    doTwo_ = host_ && host_->InputAssignment() == 3;
    // Reading starts at the current write position, so samples from before the reset never enter
    // the new levels.
    lastReadPos_ = rings_.WritePosition();
    rmsa1_.assign(kRmsLength, 0.0);
    rmsa2_.assign(kRmsLength, 0.0);
    maxIndexRms_ = kRmsLength - 1;
    rmsIndex_ = 0;
    rmsVal1_ = rmsVal2_ = 0.0;
    peakLatch1_ = peakLatch2_ = 0.0;
    outPeak1_ = outPeak2_ = outRms1_ = outRms2_ = 0.0;
    resetsDone_.store(asked);
}

void TVuThread::Consume()
{
    const qint32 count = SampleRings::Available(lastReadPos_, rings_.WritePosition());
    if (count <= 0)
        return;

    if (RuecklaufZeit_ > 0.0) {
        // The decay scales with the number of samples read: a count equal to RuecklaufZeit_ times
        // the sample rate divides the latch by e.
        const double f = std::exp(-count / (RuecklaufZeit_ * kEngineSampleRate));
        peakLatch1_ *= f;
        peakLatch2_ *= f;
    } else if (peakResetRequest_.exchange(false)) {
        peakLatch1_ = 0.0;
        peakLatch2_ = 0.0;
    }

    const double* const ring1 = rings_.ring1();
    const double* const ring2 = rings_.ring2();
    const qint32 lastRingIndex = rings_.length() - 1;
    double* const r1 = rmsa1_.data();
    double* const r2 = rmsa2_.data();
    qint32 pos = lastReadPos_;
    qint32 idx = rmsIndex_;
    double sum1 = rmsVal1_, sum2 = rmsVal2_;
    double peak1 = peakLatch1_, peak2 = peakLatch2_;
    qint32 clips1 = 0, clips2 = 0;
    for (qint32 i = 0; i < count; ++i) {
        const double s1 = ring1[pos] * ring1[pos];
        // Running sum of the last kRmsLength squares: slot idx holds the oldest square, which
        // leaves the sum as the new one takes its place.
        sum1 = sum1 - r1[idx] + s1;
        r1[idx] = s1;
        if (s1 > peak1)
            peak1 = s1;
        if (s1 > kClipSquare)
            ++clips1;
        if (doTwo_) {
            const double s2 = ring2[pos] * ring2[pos];
            sum2 = sum2 - r2[idx] + s2;
            r2[idx] = s2;
            if (s2 > peak2)
                peak2 = s2;
            if (s2 > kClipSquare)
                ++clips2;
        }
        if (++idx > maxIndexRms_)
            idx = 0;
        if (++pos > lastRingIndex)
            pos = 0;
    }
    lastReadPos_ = pos;
    rmsIndex_ = idx;
    rmsVal1_ = sum1;
    rmsVal2_ = sum2;
    peakLatch1_ = peak1;
    peakLatch2_ = peak2;
    if (clips1 > 0) {
        clipped1_.fetch_add(quint64(clips1));
        // The measurement's clipping count is of the one input it measures.
        if (!doTwo_)
            ClipCounter.fetch_add(clips1);
    }
    if (clips2 > 0)
        clipped2_.fetch_add(quint64(clips2));

    {
        std::lock_guard<std::mutex> lock(csLevel_);
        outPeak1_ = std::sqrt(peakLatch1_);
        // The positive check keeps sqrt away from a zero sum and from any value that rounding
        // leaves below zero.
        outRms1_ = rmsVal1_ > 0.0 ? std::sqrt(rmsVal1_ / kRmsLength) : 0.0;
        if (doTwo_) {
            outPeak2_ = std::sqrt(peakLatch2_);
            outRms2_ = rmsVal2_ > 0.0 ? std::sqrt(rmsVal2_ / kRmsLength) : 0.0;
        } else {
            outPeak2_ = 0.0;
            outRms2_ = 0.0;
        }
    }
    // Posted only when samples were read, since an empty tick has already returned above.
    PostMainCommand(MainCmd::RepaintLevelMeter, 2);
}
