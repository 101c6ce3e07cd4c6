#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>

class IMeasurementData;
class IMeasurementStartChecks;
class IMeasurementStartSteps;
class IMeasurementStop;
class IMeasuringState;
class RecordingControl;

// The start and the stop of a measurement on the main thread. The engine runs all
// the time; a measurement only changes what is stored and shown.
class MeasurementController {
public:
    static constexpr int kStopWaitMs = 2500;

    // The parts of the program that take the start's and the stop's steps.
    struct Parts {
        IMeasurementStartChecks& checks;
        IMeasurementData& data;
        IMeasurementStartSteps& start;
        IMeasuringState& state;
        IMeasurementStop& stop;
    };

    // running: the program-wide flag; recording may be null.
    MeasurementController(Parts parts, std::atomic<bool>& running, RecordingControl* recording);

    // Waits for the engine's stop report at most the given time; true when it came.
    // Tests give a manual clock.
    using StopWaiter = std::function<bool(int timeoutMs)>;
    using MsClock = std::function<qint64()>;
    void SetStopWaiter(StopWaiter waiter, MsClock clock);

    bool IsLevelHighEnough();
    // Returns whether the measurement runs afterwards.
    bool MessungStarten(bool autoStart);
    // Headroom of the peak: 0 go on, otherwise the dialog's answer.
    int CheckHeadroom(double maxLevel);
    // Modes: 1 asked by the user, 2 forced, 3 end of the duration; any other as 1.
    // Returns whether the measurement was stopped.
    bool StopMessung(int mode);

private:
    void ShowHeadroomError(bool leqMonitored);
    void StopValueRecording();

    Parts parts_;
    std::atomic<bool>& running_;
    RecordingControl* recording_;
    StopWaiter waitStop_;
    MsClock clock_;
};
