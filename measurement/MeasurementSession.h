#pragma once

#include <atomic>

// The state of the program's measurements, kept here alone: whether a start is under
// way, whether a measurement runs (the program-wide flag the engine's, the web
// server's and the window's threads read), whether a stopped one waits for its finish
// or is being finished, and the measuring status the displays and the browsers show.
// Everything else reads it here and changes it only through the steps below; the
// measurement's clock is held and let go by the same steps of the run. Main thread
// only, except the reads of the two atomics.
class MeasurementSession {
public:
    enum class Phase {
        Idle,      // nothing runs; a stopped measurement's protocol is finished
        Starting,  // a start is under way: it holds the input and may wait for the clock
        Measuring, // the measurement runs
        Stopped,   // stopped and saved; its protocol waits for its finish
        Finishing, // its protocol is being finished
    };

    // running: the program-wide flag of a running measurement, written here alone.
    explicit MeasurementSession(std::atomic<bool>& running) : running_(running) {}
    MeasurementSession(const MeasurementSession&) = delete;
    MeasurementSession& operator=(const MeasurementSession&) = delete;

    Phase phase() const { return phase_; }
    // A measurement runs: from the very end of its start to the first step of its stop.
    bool Running() const { return running_.load(); }
    bool Starting() const { return phase_ == Phase::Starting; }
    // A stopped measurement's protocol waits for its finish.
    bool FinishPending() const { return phase_ == Phase::Stopped; }
    // A measurement runs, or has stopped and its protocol is not finished yet (also
    // while it is being finished): what is written about it now belongs to it.
    bool Unfinished() const { return phase_ == Phase::Measuring || phase_ == Phase::Stopped || phase_ == Phase::Finishing; }
    // A start may begin: nothing starts, runs or is being finished. A stopped
    // measurement's protocol that waits for its end dialog is finished by the start.
    bool StartAllowed() const { return phase_ == Phase::Idle || phase_ == Phase::Stopped; }

    // 0 idle, 1 loudest-spot search, 2 measuring, 3 calibration, 4 loudest-spot search
    // with test noise, 5 correction, 6 idle with the logo shown.
    int StatusMessung() const { return status_.load(); }
    void SetStatusMessung(int status) { status_.store(status); }

    // Idle: the start begins; false (nothing changes) while another start, a
    // measurement or a finish is under way, or a stopped one waits for its finish.
    bool BeginStart();
    // The start's one exit: measuring sets the running flag as its very last step;
    // otherwise the program is idle again.
    void EndStart(bool measuring);
    // The first step of a stop: the running flag is cleared.
    void Stop();
    // The stop has saved the protocol: it waits for its finish.
    void Stopped();
    // A stopped measurement's protocol is being finished; false when none waits.
    bool BeginFinish();
    // Its protocol is finished: idle.
    void EndFinish();

private:
    std::atomic<bool>& running_;
    std::atomic<int> status_{0};
    Phase phase_ = Phase::Idle;
};
