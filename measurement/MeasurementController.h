#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>

class EngineControl;
class IMeasurementDialogs;
class IMeasurementFinish;
class IMeasurementProgram;
class ProtocolServices;
class RecordingControl;

// The start and the stop of a measurement on the main thread. The engine runs all
// the time; a measurement only changes what is stored and shown. The engine's and
// the protocol file's part of each step is done here; the program's part and the
// operator's answers come through the program and the dialogs.
class MeasurementController {
public:
    static constexpr int kStopWaitMs = 2500;

    // finish: the measurement's owner, which finishes a stopped measurement's
    // protocol; running: the program-wide flag; recording: the engine's recording
    // control as it is at each step (none, or one that answers null, outside the
    // engine objects' life).
    using Recording = std::function<RecordingControl*()>;
    MeasurementController(EngineControl& engine, ProtocolServices& protocol, IMeasurementProgram& program,
                          IMeasurementDialogs& dialogs, IMeasurementFinish& finish, std::atomic<bool>& running,
                          Recording recording);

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
    RecordingControl* recording() const { return recording_ ? recording_() : nullptr; }
    void StopValueRecording();

    EngineControl& engine_;
    ProtocolServices& protocol_;
    IMeasurementProgram& program_;
    IMeasurementDialogs& dialogs_;
    IMeasurementFinish& finish_;
    std::atomic<bool>& running_;
    Recording recording_;
    StopWaiter waitStop_;
    MsClock clock_;
};
