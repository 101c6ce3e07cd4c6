#pragma once

#include "foundation/TOBPreset.h"
#include "measurement/IMeasurementSettings.h"

#include <QtGlobal>

#include <atomic>
#include <functional>

class CalibrationServices;
class EngineControl;
class EngineServices;
class IMeasurementDialogs;
class IMeasurementFinish;
class IMeasurementProgram;
class MeasurementSignals;
class ProtocolServices;
struct MeasuringMode;

// What a measurement's start and stop read, as it is at the moment of the call.
struct MeasurementOptions {
    TOBPreset regulation; // the current regulation; an empty one before the store is loaded
    MeasurementSettings settings;
};

// The start and the stop of a measurement on the main thread. The engine runs all
// the time; a measurement only changes what is stored and shown. The engine's, the
// calibration's and the protocol file's part of each step is done here; the
// program's part and the operator's answers come through the program and the dialogs.
class MeasurementController {
public:
    static constexpr int kStopWaitMs = 2500;

    // The program's side: its steps, the operator's answers and the settings read.
    struct Program {
        IMeasurementProgram& program;
        IMeasurementDialogs& dialogs;
        IMeasurementSettings& settings;
    };
    // mode: the measuring mode the start and the stop set; shown: what they show in
    // the window; finish: the measurement's owner, which finishes a stopped
    // measurement's protocol; running: the program-wide flag.
    MeasurementController(EngineServices& engine, CalibrationServices& calibration, ProtocolServices& protocol,
                          Program program, MeasuringMode& mode, MeasurementSignals& shown,
                          IMeasurementFinish& finish, std::atomic<bool>& running);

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
    // Returns whether the measurement runs afterwards.
    bool MessungStarten(bool autoStart);
    // Headroom of the peak: 0 go on, otherwise the dialog's answer.
    int CheckHeadroom(double maxLevel);
    // Modes: 1 asked by the user, 2 forced, 3 end of the duration; any other as 1.
    // Returns whether the measurement was stopped.
    bool StopMessung(int mode);

private:
    // The RMS of the measurement input on the level meter (full scale 1.0); 0 without one.
    double InputRms() const;
    bool Start(bool autoStart);
    MeasurementOptions Options() const;
    void ShowHeadroomError(bool leqMonitored);
    void StopValueRecording();

    EngineServices& services_;
    EngineControl& engine_;
    CalibrationServices& calibration_;
    ProtocolServices& protocol_;
    IMeasurementProgram& program_;
    IMeasurementDialogs& dialogs_;
    IMeasurementSettings& settings_;
    MeasuringMode& mode_;
    MeasurementSignals& shown_;
    IMeasurementFinish& finish_;
    std::atomic<bool>& running_;
    StopWaiter waitStop_;
    MsClock clock_;
    bool starting_ = false; // a start waits for an answer
};
