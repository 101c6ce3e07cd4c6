#include "measurement/MeasurementRunner.h"

#include "calibration/CalibrationServices.h"
#include "engine/AudioDeviceControl.h"
#include "engine/AudioServices.h"
#include "engine/EngineControl.h"
#include "engine/EngineServices.h"
#include "engine/LoudestSpotSearch.h"
#include "engine/RecordingControl.h"
#include "engine/SampleRings.h"
#include "engine/TVuThread.h"
#include "foundation/CommandSink.h"
#include "foundation/DateTime.h"
#include "foundation/MainCommands.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "measurement/IMeasurementDialogs.h"
#include "measurement/IMeasurementRunHost.h"
#include "measurement/IMeasurementSettings.h"
#include "measurement/MeasurementController.h"
#include "protocol/IProtocolWindows.h"
#include "protocol/ProtocolFileKeeper.h"
#include "protocol/ProtocolServices.h"

#include <QDebug>

#include <stdexcept>

namespace {

constexpr int kRunnerDeadInputHeader = 6;
constexpr int kRunnerGotIt = 1126;
constexpr int kRunnerDeadInput = 1670;
constexpr int kRunnerLevelTooLow = 1168;
constexpr int kRunnerStartHeader = 225;
constexpr int kRunnerAutoStartLow = 1699; // "Automatic start: %s at the audio input: %s"
constexpr int kRunnerFound = 1708;       // "Found at the input: %s"
// How often and how long the level after an automatic start is looked at: an input
// that delivers nothing for as long is the lost-device watch's.
constexpr int kAutoStartLookMs = 250;
constexpr int kAutoStartLooks = 40;

} // namespace

MeasurementRunner::MeasurementRunner(Program program, EngineServices& engine, CalibrationServices& calibration,
                                     ProtocolServices& protocol, std::atomic<bool>& running)
    : program_(program), services_(engine), engine_(engine.engine()), device_(engine.audioDevice()),
      calibration_(calibration), protocol_(protocol), session_(running)
{
    autoStartLevel_.setInterval(kAutoStartLookMs);
    QObject::connect(&autoStartLevel_, &QTimer::timeout, &autoStartLevel_, [this] { LookAtAutoStartLevel(); });
}

MeasurementRunner::~MeasurementRunner() = default;

MeasurementController& MeasurementRunner::measurement()
{
    if (!measurement_)
        measurement_ = std::make_unique<MeasurementController>(
            services_, calibration_, protocol_,
            MeasurementController::Program{program_.program, program_.dialogs, program_.settings}, session_, shown_,
            *this);
    return *measurement_;
}

bool MeasurementRunner::IsLevelHighEnough()
{
    // An input that does not run has no level to ask about: a measurement on it would
    // store nothing. The start is refused with the input the set-up names.
    if (!IsInputRunning()) {
        program_.dialogs.ShowMessage(FormatText(GetTextById(kRunnerDeadInput), {measurement().StoredInputName()}),
                                     kRunnerDeadInputHeader, 0, 0, kRunnerGotIt);
        return false;
    }
    return measurement().IsLevelHighEnough();
}

bool MeasurementRunner::StartDinMessung()
{
    // Nothing is asked, made current or finished for a start that would be refused.
    if (!session_.StartAllowed())
        return session_.Running();
    if (!IsLevelHighEnough())
        return false;
    if (TOBPresetHandler* presets = protocol_.presets()) {
        presets->SetCurrent(TOBPresetHandler::kDinId);
        engine_.SetRegulation(protocol_.CurrentRegulation());
    }
    MessungStarten(false);
    return session_.Running();
}

void MeasurementRunner::ResetStatusMessung()
{
    SetStatusMessung(program_.settings.MeasurementValues().logoOnStop ? 6 : 0);
}

void MeasurementRunner::SetStatusMessung(int status)
{
    session_.SetStatusMessung(status);
    program_.host.ModeChanged();
}

void MeasurementRunner::SetSpotSearch(bool on)
{
    if (on)
        SetStatusMessung(1);
    else if (session_.Running())
        SetStatusMessung(2);
    else
        ResetStatusMessung();
}

void MeasurementRunner::MessungStarten(bool autoStart)
{
    Start(autoStart, QString());
}

void MeasurementRunner::StartAutomatically(const QString& note)
{
    Start(true, note);
}

void MeasurementRunner::Start(bool autoStart, const QString& note)
{
    if (!session_.StartAllowed())
        return;
    // A protocol still waiting for its end dialog is finished first, so a new
    // measurement never leaves the last one unfinished (it was saved at its stop).
    if (session_.FinishPending())
        FinishMeasurement(1, QString());
    if (!autoStart) {
        measurement().MessungStarten(false);
        return;
    }
    // Its level is looked at once it measures, which may follow a wait for the clock.
    const auto watch = std::make_shared<QMetaObject::Connection>();
    *watch = QObject::connect(&shown_, &MeasurementSignals::startEnded, &shown_, [this, watch] {
        QObject::disconnect(*watch);
        if (session_.Running())
            WatchAutoStartLevel();
    });
    measurement().MessungStarten(true, note);
}

void MeasurementRunner::WatchAutoStartLevel()
{
    const SampleRings* rings = services_.sampleRings();
    autoStartFrom_ = rings ? rings->WritePosition() : 0;
    autoStartLooks_ = 0;
    autoStartLevel_.start();
}

void MeasurementRunner::LookAtAutoStartLevel()
{
    const TVuThread* vu = engine_.VuThread();
    const SampleRings* rings = services_.sampleRings();
    if (!session_.Running() || !vu || !rings || ++autoStartLooks_ > kAutoStartLooks) {
        autoStartLevel_.stop();
        return;
    }
    // The meter's level is the input's once it has measured a whole window of it.
    if (vu->resetPending() || SampleRings::Available(autoStartFrom_, rings->WritePosition()) < 2 * TVuThread::kRmsLength)
        return;
    autoStartLevel_.stop();
    if (measurement().InputAudible())
        return;
    // What was found, as a level where there is one: a quiet hall below the input's
    // range is not an input without a signal.
    const QString input = measurement().StoredInputName();
    const QString found = measurement().InputLevelText();
    engine_.events().SpecialEvent(FormatText(GetTextById(kRunnerAutoStartLow), {found, input}), true, false);
    program_.dialogs.Notify(GetTextById(kRunnerLevelTooLow) + QStringLiteral("\r\n\r\n")
                                + FormatText(GetTextById(kRunnerFound), {found}) + QStringLiteral("\r\n\r\n") + input,
                            kRunnerStartHeader);
}

void MeasurementRunner::StopMessung(int mode)
{
    measurement().StopMessung(mode);
}

void MeasurementRunner::InputLost()
{
    measurement().InputLost();
}

void MeasurementRunner::MeasurementStopped()
{
    session_.Stopped();
}

void MeasurementRunner::FinishMeasurement(int mode, const QString& password)
{
    // Exactly once per stopped measurement, however many ways ask for it.
    if (!session_.BeginFinish())
        return;
    // Idle again however the save ends.
    struct Finishing {
        MeasurementSession& session;
        ~Finishing() { session.EndFinish(); }
    };
    bool saved = false;
    {
        const Finishing finishing{session_};
        saved = SaveFinishedProtocol(mode, password);
    }
    program_.host.MeasurementFinished(saved);
    // The input the measurement held returns to the one before, or to the one asked
    // for meanwhile. Posted, not switched here: a finish can come from inside the
    // sound card's own steps (a lost device stops the measurement) or the program's
    // end, and the input must not restart under them.
    if (const int back = device_.ReleaseInput(); back > 0)
        PostMainCommand(MainCmd::InputMode, back);
}

bool MeasurementRunner::SaveFinishedProtocol(int mode, const QString& password)
{
    ProtocolFileKeeper& files = protocol_.protocolFiles();
    files.SaveRunningProtocol();
    if (IProtocolWindows* windows = protocol_.windows())
        windows->SettleHintsEditor(mode);
    TDaten* running = protocol_.runningData();
    if (!running)
        return true;
    bool saved = true;
    QString why;
    if (mode == 2) {
        // Saved once more as it ends; an emergency copy is written (and told) only
        // when the protocol cannot be saved in its place.
        saved = files.SaveRunningProtocol();
    } else if (!running->file().SaveToFile(running->techTexts().GetSaveName(), password, &why)) {
        files.ReportSaveFailure(running->techTexts().GetSaveName(), why);
        saved = false;
    }
    if (!running->backup().EndMessung(password, program_.settings.MeasurementValues().makeReadOnly, &why)) {
        // Told once per file: a save that failed before was told already.
        files.ReportSaveFailure(running->techTexts().GetSaveName(), why);
        saved = false;
    }
    return saved;
}

bool MeasurementRunner::AddStoredReadiness(StatusSnapshot& s) const
{
    const TDaten* stored = protocol_.defaultData();
    if (!stored || !protocol_.presets())
        return false;
    s.calibrationValid = stored->calibration().IsValidCal();
    s.calibrationTime = stored->calibration().GetCalTime();
    s.secondMicCalibrationTime = stored->calibration().GetVMicCalDate();
    static_cast<CalibrationInputSettings&>(s) = program_.settings.MeasurementValues().calibrationInput;
    const TOBPreset regulation = protocol_.CurrentRegulation();
    for (size_t i = 0; i < 3; ++i) {
        s.protocolRoles[i] = regulation.messungen[i].Status;
        const int filter = regulation.messungen[i].Filter;
        const int key = filter == 1 || filter == 2 ? filter : 4;
        const TDateTime t = stored->correction().GetKorrTime(key);
        // A correction that was never determined has no time.
        s.korrTimes[i] = t > 0 ? t : -1.0;
    }
    return true;
}

void MeasurementRunner::EvaluateStatus()
{
    try {
        StatusSnapshot s = device_.AudioStatusSnapshot();
        s.now = NowCorrected();
        if (!AddStoredReadiness(s))
            throw std::runtime_error("no default data or regulation store");
        status_ = ::EvaluateStatus(s, [](TDateTime t) { return DateTimeText(t); });
    } catch (const std::exception& e) {
        // Not ready until an evaluation succeeds; the stored calibration and
        // corrections are kept.
        qWarning() << "status evaluation failed:" << e.what();
        status_ = StatusResult();
        status_.statusId = 4;
        status_.correctionEnabled = false;
    }
    emit shown_.readinessEvaluated(status_);
}

void MeasurementRunner::ReevaluateStatus()
{
    EvaluateStatus();
}

bool MeasurementRunner::CanStartMessung() const
{
    return session_.StartAllowed() && (status_.statusId == 1 || status_.statusId == 5);
}

void MeasurementRunner::SetStatusId(int status)
{
    status_.statusId = status;
    emit shown_.readinessEvaluated(status_);
}

int MeasurementRunner::CheckFileSpace(const QString& file, int megabytes)
{
    return protocol_.protocolFiles().CheckFileSpace(file, megabytes);
}

QString MeasurementRunner::RunningProtocolFile() const
{
    const TDaten* running = protocol_.runningData();
    return running ? running->techTexts().GetSaveName() : QString();
}

RecordingOptions MeasurementRunner::RecordingSettings() const
{
    return program_.settings.MeasurementValues().recording;
}

void MeasurementRunner::BeginFindPeakMode()
{
    LoudestSpotSearch& search = engine_.spotSearch();
    // The engine already searches: the set-up the check restarts keeps the search on.
    search.ResetFindPeakHold();
    device_.SetNoiseOn(false);
    calibration_.CheckCalData();
    search.ResetFindPeakHold();
    SetSpotSearch(true);
    search.SetFindPeak(true);
    if (AudioServices* audio = services_.audio())
        audio->noise().StartPinkNoise();
    emit shown_.spotSearchBegun();
}

void MeasurementRunner::EndFindPeakMode()
{
    device_.StopAudioOut();
    SetSpotSearch(false);
    emit shown_.spotSearchEnded(RunningProtocolFile());
    engine_.spotSearch().SetFindPeak(false);
}

void MeasurementRunner::StopFindPeakMode()
{
    emit shown_.spotSearchEnded(RunningProtocolFile());
}
