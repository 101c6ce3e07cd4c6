#pragma once

#include "measurement/MeasurementStart.h"

#include <QtGlobal>

#include <functional>
#include <memory>

class CalibrationServices;
class EngineControl;
class EngineServices;
class IMeasurementDialogs;
class IMeasurementFinish;
class IMeasurementProgram;
class MeasurementSession;
class MeasurementSignals;
class ProtocolServices;

// The start and the stop of a measurement on the main thread. The engine runs all
// the time; a measurement only changes what is stored and shown. The engine's, the
// calibration's and the protocol file's part of each step is done here; the
// program's part and the operator's answers come through the program and the dialogs.
// What the run is in (a start under way, measuring, stopped) is the session's.
class MeasurementController {
public:
    static constexpr int kStopWaitMs = 2500;

    // The program's side: its steps, the operator's answers and the settings read.
    struct Program {
        IMeasurementProgram& program;
        IMeasurementDialogs& dialogs;
        IMeasurementSettings& settings;
    };
    // session: the run's state, which the start and the stop step through; shown:
    // what they show in the window; finish: the measurement's owner, which finishes
    // a stopped measurement's protocol.
    MeasurementController(EngineServices& engine, CalibrationServices& calibration, ProtocolServices& protocol,
                          Program program, MeasurementSession& session, MeasurementSignals& shown,
                          IMeasurementFinish& finish);
    ~MeasurementController();

    // Waits for the engine's stop report at most the given time; true when it came.
    // Tests give a manual clock.
    using StopWaiter = std::function<bool(int timeoutMs)>;
    using MsClock = std::function<qint64()>;
    void SetStopWaiter(StopWaiter waiter, MsClock clock);

    // The measurement input's level on the level meter is above -100 dB full scale;
    // otherwise the operator is asked, with the input named, whether to start anyway.
    bool IsLevelHighEnough();
    // The level of the measurement input is above -100 dB full scale on the level
    // meter (false without one).
    bool InputAudible() const;
    // What the level meter finds at the measurement input, in words: no signal when
    // it carries nothing but zeros, otherwise its level in dB full scale and, where
    // the default data hold a calibration, in dB of it.
    QString InputLevelText() const;
    // The input the audio set-up names ("ALSA: <device>", the JACK channel, ...).
    QString StoredInputName() const;
    // Begins a start (refused while another start, a measurement or a finish is
    // under way); note: a line the measurement's messages begin with. Returns
    // whether the measurement runs afterwards: false as well while its start waits
    // for the clock, and when the operator chose something else instead (which has
    // run by then).
    bool MessungStarten(bool autoStart, const QString& note = QString());
    // The start under way waits for the clock.
    bool StartWaitsForClock() const;
    // Modes: 1 asked by the user, 2 forced, 3 end of the duration; any other as 1.
    // Returns whether the measurement was stopped. A forced stop while a start is
    // under way ends the start before it measures.
    bool StopMessung(int mode);
    // The audio input was lost: a running measurement is stopped (forced), a start
    // under way ends as a start on a dead input does.
    void InputLost();

private:
    // The RMS of the measurement input on the level meter (full scale 1.0); 0 without one.
    double InputRms() const;
    void StopValueRecording();

    MeasurementParts parts_;
    EngineServices& services_;
    EngineControl& engine_;
    CalibrationServices& calibration_;
    ProtocolServices& protocol_;
    IMeasurementProgram& program_;
    IMeasurementDialogs& dialogs_;
    MeasurementSession& session_;
    MeasurementSignals& shown_;
    IMeasurementFinish& finish_;
    StopWaiter waitStop_;
    MsClock clock_;
    // The last start; it stays until the next one begins (its exit may be on the stack).
    std::unique_ptr<MeasurementStart> start_;
};
