#include "measurement/MeasurementRunner.h"

#include "engine/AudioDeviceControl.h"
#include "engine/EngineControl.h"
#include "engine/EngineServices.h"
#include "measurement/IMeasurementDialogs.h"
#include "measurement/IMeasurementRunHost.h"
#include "measurement/MeasurementController.h"
#include "engine/RecordingControl.h"
#include "foundation/DateTime.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"

#include <QDebug>

#include <stdexcept>

namespace {

constexpr int kRunnerDeadInputHeader = 6;
constexpr int kRunnerGotIt = 1126;
constexpr int kRunnerDeadInput = 1670;
constexpr int kRunnerNoInputChosen = 1671;

} // namespace

MeasurementRunner::MeasurementRunner(Program program, EngineServices& engine, CalibrationServices& calibration,
                                     ProtocolServices& protocol, std::atomic<bool>& running)
    : program_(program), services_(engine), engine_(engine.engine()), device_(engine.audioDevice()),
      calibration_(calibration), protocol_(protocol), running_(running)
{
}

MeasurementRunner::~MeasurementRunner() = default;

MeasurementController& MeasurementRunner::measurement()
{
    if (!measurement_)
        measurement_ = std::make_unique<MeasurementController>(
            services_, calibration_, protocol_,
            MeasurementController::Program{program_.program, program_.dialogs, program_.settings}, *this, running_);
    return *measurement_;
}

bool MeasurementRunner::IsLevelHighEnough()
{
    // An input that does not run has no level to ask about: a measurement on it would
    // store nothing. The start is refused with the input the set-up names.
    if (!IsInputRunning()) {
        const AudioServices* audio = device_.audio();
        const QString input = audio ? audio->StoredInputText() : GetTextById(kRunnerNoInputChosen);
        program_.dialogs.ShowMessage(FormatText(GetTextById(kRunnerDeadInput), {input}), kRunnerDeadInputHeader,
                                     0, 0, kRunnerGotIt);
        return false;
    }
    return measurement().IsLevelHighEnough();
}

void MeasurementRunner::ResetStatusMessung()
{
    program_.host.ResetStatusMessung();
}

void MeasurementRunner::MessungStarten(bool autoStart)
{
    if (running_)
        return;
    // A protocol still waiting for its end dialog is finished first, so a new
    // measurement never leaves the last one unfinished (it was saved at its stop).
    if (finishPending_)
        FinishMeasurement(1, QString());
    measurement().MessungStarten(autoStart);
}

void MeasurementRunner::StopMessung(int mode)
{
    measurement().StopMessung(mode);
}

void MeasurementRunner::MeasurementStopped()
{
    finishPending_ = true;
}

void MeasurementRunner::FinishMeasurement(int mode, const QString& password)
{
    // Exactly once per stopped measurement, however many ways ask for it.
    if (!finishPending_)
        return;
    finishPending_ = false;
    // Set however the save ends.
    struct Finishing {
        bool& flag;
        explicit Finishing(bool& f) : flag(f) { flag = true; }
        ~Finishing() { flag = false; }
    };
    bool saved = false;
    {
        const Finishing finishing(finishing_);
        saved = program_.host.SaveFinishedProtocol(mode, password);
    }
    running_ = false;
    program_.host.MeasurementFinished(saved);
}

void MeasurementRunner::EvaluateStatus()
{
    try {
        StatusSnapshot s = device_.AudioStatusSnapshot();
        s.now = NowCorrected();
        if (!program_.host.AddStoredReadiness(s))
            throw std::runtime_error("no default data or regulation store");
        status_ = ::EvaluateStatus(s, [](TDateTime t) { return DateTimeText(t); });
    } catch (const std::exception& e) {
        // Not ready until an evaluation succeeds; the stored calibration and
        // corrections are kept.
        qWarning() << "status evaluation failed:" << e.what();
        status_ = StatusResult();
        status_.statusId = 4;
        status_.correctionEnabled = false;
        program_.host.ReadinessFailed();
    }
    program_.host.ShowReadiness(status_);
}

void MeasurementRunner::ReevaluateStatus()
{
    EvaluateStatus();
}

bool MeasurementRunner::CanStartMessung() const
{
    return !running_ && (status_.statusId == 1 || status_.statusId == 5);
}

void MeasurementRunner::SetStatusId(int status)
{
    status_.statusId = status;
    program_.host.ShowReadiness(status_);
}

void MeasurementRunner::SpecialEvent(const QString& text, bool trayNotice, bool showWhenIdle)
{
    engine_.events().SpecialEvent(text, trayNotice, showWhenIdle);
}

RecordingControl* MeasurementRunner::recording() const
{
    return services_.recording();
}

void MeasurementRunner::StartTriggeredRecording()
{
    RecordingControl* recording = this->recording();
    if (!recording)
        return;
    recording->SetOptions(program_.host.RecordingSettings());
    recording->LimitExceeded();
}

void MeasurementRunner::RetriggerRecording()
{
    if (RecordingControl* recording = this->recording())
        recording->LimitFellBack();
}

void MeasurementRunner::PeakLimitEvent(int type)
{
    RecordingControl* recording = this->recording();
    const TDaten* stored = engine_.DefaultData();
    if (!recording || !stored || !stored->measures().ForceProt(2))
        return;
    recording->SetOptions(program_.host.RecordingSettings());
    recording->PeakLimitEvent(type == 1, stored->measures().GetPeakLabel());
}

void MeasurementRunner::RecordingEnded(int track)
{
    if (RecordingControl* recording = this->recording())
        recording->RecordingEnded(track);
}

// The engine control starts with no limit state reported, as after each start.
void MeasurementRunner::ClearLevelStatus() {}

void MeasurementRunner::SetStatusPeak(int s)
{
    engine_.events().SetStatusPeak(s);
}

void MeasurementRunner::SetStatusLeqK(int s)
{
    engine_.events().SetStatusLeqK(s);
}

void MeasurementRunner::SetStatusLeq(int s)
{
    engine_.events().SetStatusLeq(s);
}

int MeasurementRunner::LevelState(int measure) const
{
    switch (measure) {
    case 0: return engine_.events().StatusLeq();
    case 1: return engine_.events().StatusLeqK();
    case 2: return engine_.events().StatusPeak();
    default: return -1;
    }
}

void MeasurementRunner::ResetFindPeakHold()
{
    engine_.spotSearch().ResetFindPeakHold();
}
