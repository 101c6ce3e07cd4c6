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
#include "measurement/MeasurementSignals.h"
#include "measurement/MeasuringMode.h"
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

constexpr int kTextWarningHeader = 900;
constexpr int kTextGotIt = 1126;
constexpr int kTextLeqDuration = 1211;
constexpr int kTextShortDuration = 1212;
constexpr int kTextPeakAveraging = 1213;
constexpr int kTextCannotSetUp = 1218;
constexpr int kTextHoldRefused = 1407;
constexpr int kTextLevelTooLow = 1168;
constexpr int kTextLevelCalibrated = 1705; // "a level of only %s dB (%s dB full scale)"
constexpr int kTextLevelFullScale = 1706;  // "a level of only %s dB full scale"
constexpr int kTextNoSignal = 1707;        // "no signal (digital silence)"
constexpr int kTextNoInputChosen = 1671;
constexpr int kTextDeadInput = 1670;
constexpr int kTextDeadInputHeader = 6;
constexpr int kTextAutoStartDead = 1698;

// Why the engine cannot set up the regulation; empty when it can.
QString StartSetupProblem(const TOBPreset& r)
{
    CalcerSetupSource source;
    source.regulation = &r;
    const CalcerSetup setup = BuildCalcerSetup(source);
    const auto& m = r.messungen;
    int nameId = 0;
    QString value;
    if (!TCalcer::LeqWindowFits(setup.leqSamples)) {
        nameId = kTextLeqDuration;
        value = ListValueText(EditorList::LeqDuration, m[0].Dauer);
    } else if (!TCalcer::ShortLeqWindowFits(setup.leqKSamples)) {
        nameId = kTextShortDuration;
        value = ListValueText(EditorList::ShortDuration, m[1].Dauer);
    } else if (!TCalcer::PeakWindowFits(setup.peakSamples)) {
        nameId = kTextPeakAveraging;
        value = ListValueText(EditorList::PeakAveraging, m[2].Dauer);
    } else {
        return {};
    }
    return FormatText(GetTextById(kTextCannotSetUp), {r.vor, GetTextById(nameId), value});
}

// Verification before and after, roles, durations, weightings, version and
// precision into the default data.
void PrepareStartHeader(TDaten& d, const MeasurementOptions& o)
{
    // The verification before the measurement: a calibration newer than the last
    // verification counts as one with no deviation.
    const TDateTime lastOff = d.calibration().GetLastOffTime();
    if (lastOff < d.calibration().GetCalTime()) {
        d.calibration().SetOffTimeVor(d.calibration().GetCalTime());
        d.calibration().SetOffValVor(0.0);
    } else {
        const double lastValue = d.calibration().GetLastOffValue();
        d.calibration().SetOffTimeVor(lastOff);
        d.calibration().SetOffValVor(lastValue);
    }
    d.calibration().SetOffTimeNach(0.0);
    d.calibration().SetOffValNach(0.0);

    const TOBPreset& r = o.regulation;
    const auto& m = r.messungen;
    d.limits().SetShowLeq(o.settings.showLeq);
    d.limits().SetShowLeqK(o.settings.showLeqK);
    d.limits().SetShowPeak(o.settings.showPeak);
    d.measures().SetProtStatus(m[0].Status, m[1].Status, m[2].Status);
    d.measures().SetLEQDauer(m[0].Dauer);
    d.measures().SetLEQKurzDauer(m[1].Dauer);
    d.measures().SetPeakWerte(m[2].Dauer);
    d.measures().SetFilter(0, m[0].Filter);
    d.measures().SetFilter(1, r.linkLeqK ? m[0].Filter : m[1].Filter);
    d.measures().SetFilter(2, m[2].Filter);
    d.run().SetOBVersion(static_cast<qint64>(ProgramVersionId()));
    d.limits().SetPrecision(o.settings.precision);
}

QString StartSaveName(const TDaten* d)
{
    return d ? d->techTexts().GetSaveName() : QString();
}

// Kind of the correction to the loudest audience place; below 0 when none is set.
int StartCorrectionKind(const TDaten* d)
{
    return d ? d->correction().GetKorrArt() : -1;
}

} // namespace

MeasurementController::MeasurementController(EngineServices& engine, CalibrationServices& calibration,
                                             ProtocolServices& protocol, Program program, MeasuringMode& mode,
                                             MeasurementSignals& shown, IMeasurementFinish& finish,
                                             std::atomic<bool>& running)
    : services_(engine), engine_(engine.engine()), calibration_(calibration), protocol_(protocol),
      program_(program.program), dialogs_(program.dialogs), settings_(program.settings), mode_(mode),
      shown_(shown), finish_(finish), running_(running)
{
    waitStop_ = [](int ms) { return CalcStopEvent.Wait(std::chrono::milliseconds(ms)); };
    clock_ = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

void MeasurementController::SetStopWaiter(StopWaiter waiter, MsClock clock)
{
    waitStop_ = std::move(waiter);
    clock_ = std::move(clock);
}

MeasurementOptions MeasurementController::Options() const
{
    return {protocol_.CurrentRegulation(), settings_.MeasurementValues()};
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
    const AudioServices* audio = services_.audio();
    return audio ? audio->StoredInputText() : GetTextById(kTextNoInputChosen);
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

void MeasurementController::ShowHeadroomError(bool leqMonitored)
{
    const TDaten* d = engine_.DefaultData();
    QString label;
    if (d)
        label = leqMonitored ? d->measures().GetLEQLabel(CurrentLanguage()) : d->measures().GetLEQKLabel(CurrentLanguage());
    dialogs_.ShowMessage(FormatText(GetTextById(237), {label}), 226, 0, 0, 1126);
}

int MeasurementController::CheckHeadroom(double maxLevel)
{
    const int answer = dialogs_.RunHeadroomCheck(maxLevel);
    return answer == 3 ? 0 : answer;
}

bool MeasurementController::MessungStarten(bool autoStart)
{
    if (running_)
        return true;
    // The start waits for answers (the operator's, the time server's) with the events
    // running: a start asked for meanwhile (a browser's) is not a second one.
    if (starting_)
        return false;
    starting_ = true;
    const bool started = Start(autoStart);
    starting_ = false;
    return started;
}

bool MeasurementController::Start(bool autoStart)
{
    if (!autoStart)
        program_.CheckPowerSupply();
    emit shown_.startBegins();
    engine_.spotSearch().StopFindPeak();
    emit shown_.inputTakenForStart();
    mode_.inputAssignLatch = services_.audioDevice().InputAssignment();
    services_.audioDevice().SetInputMode(1);
    // A start that ends before the measurement runs leaves the input as it found it:
    // with a reference microphone the meter shows both again, and what follows (a
    // calibration chosen at the confirmation) measures both.
    const auto leave = [this] { services_.audioDevice().SetInputMode(mode_.inputAssignLatch); };
    // An automatic start has nobody to answer: on an input that does not run it is
    // refused as the menu's start is, and told where the operator will find it; a
    // protocol of nothing would say nothing.
    if (autoStart && !IsInputRunning()) {
        const QString input = StoredInputName();
        engine_.events().SpecialEvent(FormatText(GetTextById(kTextAutoStartDead), {input}), false, false);
        dialogs_.Notify(FormatText(GetTextById(kTextDeadInput), {input}), kTextDeadInputHeader);
        leave();
        emit shown_.startEnded();
        return false;
    }
    program_.ApplySettings();
    const MeasurementOptions o = Options();
    TDaten* d = engine_.DefaultData();
    if (RecordingControl* recording = services_.recording())
        recording->BeginMeasurement(d ? ToWindows1252(d->eventTexts().GetVeranstaltung()) : QByteArray());

    // A regulation the engine cannot set up would show "Measuring" and record nothing.
    const QString problem = StartSetupProblem(o.regulation);
    if (!problem.isEmpty()) {
        dialogs_.ShowMessage(problem, kTextWarningHeader, 0, 0, kTextGotIt);
        leave();
        emit shown_.startEnded();
        return false;
    }

    // The Leq and short Leq limits against their full-scale levels, when the
    // protocol monitors them.
    const DisplayValues dv = engine_.live().Display();
    const auto& m = o.regulation.messungen;
    const double realLeqLimit = d ? d->limits().GetRealLeqLimit() : 0.0;
    const double realLeqKLimit = d ? d->limits().GetRealLeqKLimit() : 0.0;
    const bool leqShort = realLeqLimit > dv.fullScale[0] && m[0].Status == 2;
    const bool leqKShort = realLeqKLimit > dv.fullScale[1] && m[1].Status == 2;
    if (leqShort || leqKShort) {
        ShowHeadroomError(m[0].Status == 2);
        leave();
        return false;
    }

    QString name = o.regulation.vor;
    if (autoStart)
        name += QStringLiteral(" (") + GetTextById(830) + QStringLiteral(")");
    if (d) {
        d->techTexts().SetVorschrift(name);
        PrepareStartHeader(*d, o);
    }

    if (StartCorrectionKind(d) < 0) {
        calibration_.correction().RunKorrWizard();
        if (StartCorrectionKind(d) < 0) {
            leave();
            return false;
        }
    }

    int r = protocol_.protocolFiles().AskSaveName();
    const int space = protocol_.protocolFiles().CheckFileSpace(StartSaveName(d), 300);
    if (autoStart) {
        r = 0;
    } else if (r == 0) {
        r = dialogs_.ShowPreStartDialog(space);
        if (r == 2)
            r = 0;
        if (r == 0) {
            // The headroom dialog's calibrate answer runs the calibration like the
            // pre-start confirmation's.
            const int h = CheckHeadroom(dv.fullScale[2]);
            if (h == 2)
                r = 3;
            else
                r = h;
        }
    }
    if (r != 0) {
        leave();
        if (r == 3) {
            calibration_.calibration().RunCalibration(true, false);
        } else if (r == 4) {
            protocol_.regulation().ShowFreeMeasurementDialog();
        } else if (r == 5) {
            if (IProtocolWindows* windows = protocol_.windows())
                windows->EnterProtocolData();
        }
        emit shown_.startEnded();
        return false;
    }

    // The clock is settled before the start takes its time: the time server's answer
    // to the synchronisation the settings started is awaited (at most its time-out;
    // the window keeps painting) and applied once. From the start on the measurement
    // keeps its own clock (below): its values, blocks and event lines follow it.
    if (!services_.timeSync().settle()) {
        leave();
        emit shown_.startEnded();
        return false;
    }

    engine_.events().ClearEventLines();
    emit shown_.startConfirmed();
    if (const TDaten* shownData = protocol_.defaultData()) {
        SetCurrentPeakLabel(shownData->measures().GetPeakLabel());
        SetCurrentLeqLabel(shownData->measures().GetLEQLabel(CurrentLanguage()));
    }
    if (IProtocolWindows* windows = protocol_.windows())
        windows->CloseProt();
    if (!engine_.ValueLayer()) {
        leave();
        emit shown_.startEnded();
        return false;
    }
    mode_.statusMessung = 2;
    protocol_.protocolFiles().SetLastBackup(NowCorrected());
    program_.EnterMeasuringState();
    const bool held = program_.BeginMeasuringHold();
    if (!held)
        qWarning("the system did not agree to stay awake or to hold its shutdown while measuring");
    engine_.records().ClearMemo();
    engine_.live().ResetLeqDisplayValues();
    emit shown_.measuringEntered();

    calibration_.CheckCalData();
    emit shown_.calibrationCheckedAtStart();
    engine_.events().ResetStatusLatches();
    // The time server's time as its answer carries it on with the clock since boot (a
    // step of the system clock while the start waited moves nothing), or the PC's own.
    const ClockReading startClock = services_.timeSync().read();
    const TDateTime start = startClock.local;
    services_.HoldMeasurementClock(startClock);
    // An automatic name tells the start, not when the confirmation opened. The last
    // protocol stays the one before until this one is on disk: a session end on a
    // full disk must not leave it naming a file never written.
    protocol_.protocolFiles().NameProtocolAt(start);
    const QString file = StartSaveName(d);
    const QString base = file.size() >= 4 ? file.left(file.size() - 4) : QString();
    if (d)
        d->run().SetStartTime(start);
    engine_.events().StartInputBreaks(start);
    // The crash marker, then the backup set: a crashed measurement's set in the
    // data folder is moved aside first, never replaced.
    if (engine_.records().PrepareMeasurementData(base, o.regulation.naKoS, o.settings.defaultDataFile))
        protocol_.protocolFiles().RegMarkMeasuring();
    services_.ResetEngineCalculation();
    engine_.records().ResetRecordLatches();
    // The display copy takes the start time.
    if (TDaten* shown = engine_.DisplayData())
        shown->run().SetStartTime(start);
    engine_.records().MarkMeasurementStarted(file, start);
    protocol_.protocolFiles().RegMarkStart(start);
    ClipCounter = 0;
    running_ = true;
    // Told once, in the running measurement's messages: what its times are when they
    // are not the time server's, and that the system may sleep.
    if (const QString clock = services_.timeSync().startLine(); !clock.isEmpty())
        engine_.events().SpecialEvent(clock, false, false);
    if (!held)
        engine_.events().SpecialEvent(GetTextById(kTextHoldRefused), false, false);
    // Said before it bites: an automatic start shows no confirmation that would.
    protocol_.protocolFiles().StartSpaceWatch(!autoStart && space == 1, autoStart);
    emit shown_.startEnded();
    return true;
}

void MeasurementController::StopValueRecording()
{
    running_ = false;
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
    // No verification after the measurement yet.
    if (TDaten* running = engine_.RunningData()) {
        running->calibration().SetOffTimeNach(0.0);
        running->calibration().SetOffValNach(0.0);
    }
    emit shown_.stopBegins();
    // Without a running measurement there is nothing to end: a forced stop then must
    // not save and finish the last protocol a second time.
    bool stop = running_ && mode != 1;
    if (running_ && mode == 1) {
        // The question waits with the events running: a forced stop (a lost device,
        // the end of the session or of the duration) may have ended the measurement
        // meanwhile, and it must not be stopped a second time.
        stop = dialogs_.ShowMessage(GetTextById(62), 63, 1124, 0, 227) == 4 && running_;
    }
    if (stop) {
        if (RecordingControl* recording = services_.recording())
            recording->StopRecording();
        StopValueRecording();
        protocol_.protocolFiles().RegMarkEnded();
        engine_.records().AddEndMemoLine();
        program_.SaveRunningProtocol();
        finish_.MeasurementStopped();
        mode_.statusMessung = 0;
        program_.SetIdleAfterStop();
        const MeasurementOptions o = Options();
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
