#pragma once

#include "platform/base/WorkerThread.h"

#include <QtGlobal>

#include <atomic>
#include <mutex>
#include <vector>

class IVuHost;
class SampleRings;

// The level-meter thread: the raw input level of the sound card, independent of
// weighting and calibration. Every 50 ms it takes the new samples of the rings and
// keeps per input the highest single-sample square (a peak hold that decays with
// the return time, or stays until reset) and the sum of the last 6000 squares. In
// one-input mode it counts the clipped samples of input 1 in ClipCounter.
// tick() is the whole work of one period; the thread only adds the timer.
class TVuThread {
public:
    static constexpr qint32 kRmsLength = 6000;
    // A square above this is a clipped sample (|x| > 0.98995, -0.088 dB full scale).
    static constexpr double kClipSquare = 0.98;
    static constexpr int kTickMs = 50;
    static constexpr int kWaitTimeoutMs = 200;

    explicit TVuThread(const SampleRings& rings);
    ~TVuThread();
    TVuThread(const TVuThread&) = delete;
    TVuThread& operator=(const TVuThread&) = delete;

    // The main window; without one the thread measures one input with no return time.
    void SetHost(const IVuHost* host) { host_ = host; }

    void Start();
    void Terminate();
    void WaitFor();
    bool IsRunning() const { return worker_.running(); }

    // One period: a requested reset, then the samples written since the last tick.
    void tick();

    // The published amplitudes (full scale 1.0); input 1 first.
    void getLevels(double& peak1, double& peak2, double& rms1, double& rms2) const;
    // A full reset at the next tick (audio input started, or asked by the main window).
    void resetLevelCalc() { resetsAsked_.fetch_add(1); }
    // A reset asked for and not yet done: the published levels may still be those of
    // the samples before it (a stopped input's last levels, say).
    bool resetPending() const { return resetsAsked_.load() != resetsDone_.load(); }
    // Clears the held peaks at the next tick that has samples (without a return time).
    void resetPeakLatch() { peakResetRequest_.store(true); }
    // Samples of input 1 or 2 above the clip square, counted from the start and never
    // reset (input 2 only while two inputs are measured).
    quint64 ClippedSamples(int input) const { return (input == 2 ? clipped2_ : clipped1_).load(); }

private:
    void ResetIfRequested();
    void Consume();

    const SampleRings& rings_;
    const IVuHost* host_ = nullptr;

    WorkerThread worker_;

    std::atomic<bool> peakResetRequest_{false};
    // Counted, not flagged: a request made while a reset runs stays for the next tick,
    // and resetPending() turns false only once the levels are those after the reset.
    std::atomic<quint64> resetsAsked_{1};
    std::atomic<quint64> resetsDone_{0};
    qint32 lastReadPos_ = 0;
    bool doTwo_ = false;
    double RuecklaufZeit_ = 0.0;
    std::vector<double> rmsa1_, rmsa2_;
    qint32 maxIndexRms_ = kRmsLength - 1;
    qint32 rmsIndex_ = 0;
    double rmsVal1_ = 0.0, rmsVal2_ = 0.0;
    double peakLatch1_ = 0.0, peakLatch2_ = 0.0;

    std::atomic<quint64> clipped1_{0};
    std::atomic<quint64> clipped2_{0};

    mutable std::mutex csLevel_; // the published amplitudes and the reset
    double outPeak1_ = 0.0, outPeak2_ = 0.0, outRms1_ = 0.0, outRms2_ = 0.0;
};
