#pragma once

#include "engine/IAudioServicesHost.h"
#include "engine/IMeasurementRun.h"
#include "engine/ISpotSearchRun.h"
#include "engine/RecordingControl.h"
#include "engine/StatusEvaluation.h"
#include "measurement/IMeasurementFinish.h"
#include "measurement/MeasurementSession.h"
#include "measurement/MeasurementSignals.h"
#include "measurement/MeasuringMode.h"

#include <QTimer>

#include <atomic>
#include <memory>

class AudioDeviceControl;
class CalibrationServices;
class EngineControl;
class EngineServices;
class IMeasurementDialogs;
class IMeasurementProgram;
class IMeasurementRunHost;
class IMeasurementSettings;
class MeasurementController;
class ProtocolServices;

// A measurement as the hub and the window run it: start, stop and the finish that
// comes exactly once, the readiness of the last evaluation, the limit states and the
// recordings around limit violations, the loudest-spot search's steps. It stands
// above the engine, the calibration and the protocol and calls their services
// directly; the engine reaches it through the interfaces it implements. The limit
// events, the recordings and the search's held maxima are the engine's own. Owns the
// measurement control, made when it is first needed.
class MeasurementRunner : public IMeasurementRun,
                          public IMeasurementFinish,
                          public ISpotSearchRun,
                          public IAudioServicesHost,
                          public IRecordingHost {
public:
    // The program's side: program and dialogs as the measurement control calls them,
    // the settings both read, host for what the run itself shows.
    struct Program {
        IMeasurementProgram& program;
        IMeasurementDialogs& dialogs;
        IMeasurementSettings& settings;
        IMeasurementRunHost& host;
    };

    // running: the program-wide flag of a running measurement, which the session writes.
    MeasurementRunner(Program program, EngineServices& engine, CalibrationServices& calibration,
                      ProtocolServices& protocol, std::atomic<bool>& running);
    ~MeasurementRunner() override;
    MeasurementRunner(const MeasurementRunner&) = delete;
    MeasurementRunner& operator=(const MeasurementRunner&) = delete;

    // The measurement control, made when it is first needed.
    MeasurementController& measurement();

    // The input runs and carries a signal, or the operator starts anyway; an input
    // that does not run refuses the start with a message that names it.
    bool IsLevelHighEnough();
    // The start button and menu entry: the built-in regulation made current, then a
    // start; whether the measurement runs afterwards. Refused before anything is
    // asked or switched while another start, a measurement or a finish is under way.
    bool StartDinMessung();
    // The readiness of the last evaluation; the window shows it on its actions.
    const StatusResult& status() const { return status_; }
    // Nothing starts or runs, and the readiness allows a start.
    bool CanStartMessung() const;
    // The readiness the audio device decided, shown at once.
    void SetStatusId(int status);

    // What happens in a measurement's run; the program connects to it once.
    MeasurementSignals& shown() { return shown_; }

    // The run's state: what starts, runs or waits for its finish, and the measuring status.
    MeasurementSession& session() { return session_; }
    const MeasurementSession& session() const { return session_; }
    // What the calibration's and the correction's procedures told; the window and the hub read it here.
    MeasuringMode& mode() { return mode_; }
    const MeasuringMode& mode() const { return mode_; }
    // IAudioServicesHost: the measuring status; one set by a procedure (calibration,
    // correction, options) or the sound card is told to the browser display.
    int StatusMessung() const override { return session_.StatusMessung(); }
    void SetStatusMessung(int status) override;

    // IMeasurementRun and IMeasurementFinish: the status after a stop, the logo shown
    // or idle as the settings say.
    void ResetStatusMessung() override;
    // A start by hand (the menu's) or an automatic one.
    void MessungStarten(bool autoStart);
    void StartAutomatically(const QString& note) override;
    void StopMessung(int mode) override;
    void InputLost() override;
    void FinishMeasurement(int mode, const QString& password) override;
    void EvaluateStatus() override;
    void ReevaluateStatus() override;

    // IMeasurementFinish (FinishMeasurement above)
    void MeasurementStopped() override;

    // IRecordingHost: the recordings follow the settings and are named and placed
    // after the running measurement's protocol.
    RecordingOptions RecordingSettings() const override;
    int CheckFileSpace(const QString& file, int megabytes) override;
    QString RunningProtocolFile() const override;
    bool IsMeasuring() const override { return session_.Running(); }

    // ISpotSearchRun: the search starts on a silent output with its hold cleared and
    // the calibration checked, and plays pink noise; it ends with the output stopped,
    // back in the measurement's status or, without a measurement, the status after a
    // stop.
    void BeginFindPeakMode() override;
    void EndFindPeakMode() override;
    void StopFindPeakMode() override;

    // A measurement runs, or has stopped and its protocol is not finished yet (also
    // while it is being finished): what is written about it now belongs to it.
    bool Unfinished() const { return session_.Unfinished(); }

private:
    // The stored calibration and corrections, the protocol roles of the current
    // regulation and the calibration's input into the snapshot; false without the
    // default data or the regulation store.
    bool AddStoredReadiness(StatusSnapshot& s) const;
    // The stopped measurement's protocol saved and closed with the password (mode 2:
    // forced, an emergency copy where it cannot be saved in its place); false when
    // the finished protocol is not the one on disk.
    bool SaveFinishedProtocol(int mode, const QString& password);
    // The loudest-spot search's measuring status, or the one it returns to.
    void SetSpotSearch(bool on);
    // A start: a stopped measurement's protocol that waits for its end dialog is
    // finished first; an automatic one watches the level it measures.
    void Start(bool autoStart, const QString& note);
    // After an automatic start nobody answers the level question: once the level
    // meter has measured the input, a silent one is told in a notice that names it
    // and in the protocol's messages.
    void WatchAutoStartLevel();
    void LookAtAutoStartLevel();

    Program program_;
    EngineServices& services_;
    EngineControl& engine_;
    AudioDeviceControl& device_;
    CalibrationServices& calibration_;
    ProtocolServices& protocol_;
    MeasurementSession session_;
    // The readiness of the last evaluation.
    StatusResult status_;
    MeasuringMode mode_;
    MeasurementSignals shown_;
    std::unique_ptr<MeasurementController> measurement_;
    QTimer autoStartLevel_;
    qint32 autoStartFrom_ = 0; // the rings' write position at the automatic start
    int autoStartLooks_ = 0;
};
