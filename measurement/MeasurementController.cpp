#include "measurement/MeasurementController.h"

#include "calibration/CalibrationControl.h"
#include "calibration/CalibrationServices.h"
#include "calibration/CorrectionControl.h"
#include "engine/AudioDeviceControl.h"
#include "engine/AudioServices.h"
#include "engine/CalcerSetup.h"
#include "engine/EngineControl.h"
#include "engine/EngineGlobals.h"
#include "engine/EngineServices.h"
#include "engine/EngineTime.h"
#include "engine/InputChannels.h"
#include "engine/RecordingControl.h"
#include "measurement/IMeasurementDialogs.h"
#include "measurement/IMeasurementFinish.h"
#include "measurement/IMeasurementProgram.h"
#include "measurement/MeasurementSession.h"
#include "measurement/MeasurementSignals.h"
#include "engine/TCalcer.h"
#include "engine/TVuThread.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/NumberFormat.h"
#include "foundation/RegulationValues.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/Version.h"
#include "foundation/Windows1252.h"
#include "protocol/IProtocolWindows.h"
#include "protocol/ProtocolFileKeeper.h"
#include "protocol/ProtocolServices.h"

#include <QDateTime>

#include <cmath>
#include <mutex>

namespace {

constexpr int kTextLevelTooLow = 1168;
constexpr int kTextLevelCalibrated = 1705; // "a level of only %s dB (%s dB full scale)"
constexpr int kTextLevelFullScale = 1706;  // "a level of only %s dB full scale"
constexpr int kTextNoSignal = 1707;        // "no signal (digital silence)"

} // namespace

MeasurementController::MeasurementController(EngineServices& engine, CalibrationServices& calibration,
                                             ProtocolServices& protocol, Program program, MeasurementSession& session,
                                             MeasurementSignals& shown, IMeasurementFinish& finish)
    : parts_{engine, calibration, protocol, program.program, program.dialogs, program.settings, shown, session},
      services_(engine), engine_(engine.engine()), calibration_(calibration), protocol_(protocol),
      program_(program.program), dialogs_(program.dialogs), session_(session), shown_(shown), finish_(finish)
{
    waitStop_ = [](int ms) { return CalcStopEvent.Wait(std::chrono::milliseconds(ms)); };
    clock_ = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

MeasurementController::~MeasurementController() = default;

void MeasurementController::SetStopWaiter(StopWaiter waiter, MsClock clock)
{
    waitStop_ = std::move(waiter);
    clock_ = std::move(clock);
}

double MeasurementController::InputRms() const
{
    const TVuThread* vu = engine_.VuThread();
    if (!vu)
        return 0.0;
    double peak1 = 0, peak2 = 0, rms1 = 0, rms2 = 0;
    vu->getLevels(peak1, peak2, rms1, rms2);
    // The measurement microphone is the channel the reference does not use.
    return IsRefRechts(services_.audioDevice().inputChannels()) ? rms1 : rms2;
}

bool MeasurementController::InputAudible() const
{
    const double rms = InputRms();
    return rms > 0 && 20.0 * std::log10(rms) > -100.0;
}

QString MeasurementController::InputLevelText() const
{
    const double rms = InputRms();
    if (!(rms > 0))
        return GetTextById(kTextNoSignal);
    const FormatSettings format = LanguageFormatSettings(CurrentLanguage());
    const double dbfs = 20.0 * std::log10(rms);
    const TDaten* d = engine_.DefaultData();
    if (d && d->calibration().IsValidCal())
        return FormatText(GetTextById(kTextLevelCalibrated),
                          {FormatFixed(d->calibration().GetCalVal() + dbfs, 1, format), FormatFixed(dbfs, 1, format)});
    return FormatText(GetTextById(kTextLevelFullScale), {FormatFixed(dbfs, 1, format)});
}

QString MeasurementController::StoredInputName() const
{
    return parts_.StoredInputName();
}

bool MeasurementController::IsLevelHighEnough()
{
    if (!engine_.VuThread())
        return false;
    if (InputAudible())
        return true;
    return dialogs_.ShowMessage(GetTextById(kTextLevelTooLow) + QStringLiteral("\r\n\r\n") + StoredInputName(), 225,
                                270, 0, 403)
        == 2;
}

bool MeasurementController::MessungStarten(bool autoStart, const QString& note)
{
    // Refused before anything is switched: a start asked for while another waits for
    // its answers (the operator's, the time server's) is not a second one.
    if (!session_.BeginStart())
        return session_.Running();
    start_ = std::make_unique<MeasurementStart>(parts_, autoStart, note);
    MeasurementStart& start = *start_;
    // An end asked for while the start took its time stops what it began at once.
    start.OnEnded([this](bool measuring, bool stopNow) {
        if (measuring && stopNow)
            StopMessung(2);
    });
    start.Run();
    // What the operator chose instead runs once the start has given the input back.
    switch (start.instead()) {
    case MeasurementStart::Instead::Calibration:
        calibration_.calibration().RunCalibration(true, false);
        break;
    case MeasurementStart::Instead::FreeMeasurement:
        protocol_.regulation().ShowFreeMeasurementDialog();
        break;
    case MeasurementStart::Instead::ProtocolData:
        if (IProtocolWindows* windows = protocol_.windows())
            windows->EnterProtocolData();
        break;
    case MeasurementStart::Instead::Nothing:
        break;
    }
    return session_.Running();
}

void MeasurementController::InputLost()
{
    if (session_.Starting() && start_ && !start_->Over())
        start_->EndOnLostInput();
    else
        StopMessung(2);
}

bool MeasurementController::StartWaitsForClock() const
{
    return start_ && start_->WaitsForClock();
}

void MeasurementController::StopValueRecording()
{
    session_.Stop();
    if (!engine_.RunningData()) {
        services_.ReleaseMeasurementClock();
        return;
    }
    bool answered = false;
    {
        // The engine never takes this lock: it closes its last block meanwhile, and
        // no reader of the display values sees the stop half done. Without an answer
        // the stop goes on with what the engine has published.
        std::lock_guard<std::mutex> lock(DisplayValuesLock);
        engine_.records().RequestStop();
        const qint64 deadline = clock_() + kStopWaitMs;
        for (;;) {
            const qint64 left = deadline - clock_();
            if (left <= 0)
                break;
            if (waitStop_(static_cast<int>(left))) {
                answered = true;
                break;
            }
        }
    }
    // The breaks of the input up to the engine's last turn (on the measurement's
    // clock), then the last block and stored values into the running data, saved;
    // then the clock, and a network-time offset that changed meanwhile, is the
    // system's again.
    engine_.events().FinishInputBreaks(engine_.Now());
    engine_.records().TakeStopValues(answered);
    services_.ReleaseMeasurementClock();
}

bool MeasurementController::StopMessung(int mode)
{
    if (mode != 2 && mode != 3)
        mode = 1;
    // A start that has not taken its time yet has nothing to stop: a forced stop (the
    // end of the session) ends it before it measures.
    if (mode == 2 && session_.Starting() && start_ && !start_->Over()) {
        start_->Cancel();
        return false;
    }
    // No verification after the measurement yet.
    if (TDaten* running = engine_.RunningData()) {
        running->calibration().SetOffTimeNach(0.0);
        running->calibration().SetOffValNach(0.0);
    }
    emit shown_.stopBegins();
    // Without a running measurement there is nothing to end: a forced stop then must
    // not save and finish the last protocol a second time.
    bool stop = session_.Running() && mode != 1;
    if (session_.Running() && mode == 1) {
        // The question waits with the events running: a forced stop (a lost device,
        // the end of the session or of the duration) may have ended the measurement
        // meanwhile, and it must not be stopped a second time.
        stop = dialogs_.ShowMessage(GetTextById(62), 63, 1124, 0, 227) == 4 && session_.Running();
    }
    if (stop) {
        if (RecordingControl* recording = services_.recording())
            recording->StopRecording();
        StopValueRecording();
        protocol_.protocolFiles().RegMarkEnded();
        engine_.records().AddEndMemoLine();
        program_.SaveRunningProtocol();
        finish_.MeasurementStopped();
        session_.SetStatusMessung(0);
        program_.SetIdleAfterStop();
        const MeasurementOptions o = parts_.Options();
        const bool direct = o.regulation.endDirect && !o.regulation.offCheck && o.settings.pwLength == 0;
        // Without a window there is no end dialog: the finish follows at once.
        IProtocolWindows* windows = protocol_.windows();
        if (mode == 2 || direct)
            finish_.FinishMeasurement(mode, QString());
        else if (windows)
            windows->ShowEndOfMeasurement();
        else
            finish_.FinishMeasurement(1, QString());
    }
    emit shown_.stopEnded();
    PostMainCommand(MainCmd::RedrawGraph, 0);
    if (stop) {
        program_.EndMeasuringHold();
        finish_.ResetStatusMessung();
    }
    return stop;
}
