#include "measurement/MeasurementStart.h"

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
#include "engine/RecordingControl.h"
#include "engine/SampleClock.h"
#include "engine/TCalcer.h"
#include "engine/WebTimeSync.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/RegulationValues.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/Version.h"
#include "foundation/Windows1252.h"
#include "measurement/IMeasurementDialogs.h"
#include "measurement/IMeasurementProgram.h"
#include "measurement/MeasurementSession.h"
#include "measurement/MeasurementSignals.h"
#include "protocol/IProtocolWindows.h"
#include "protocol/ProtocolFileKeeper.h"
#include "protocol/ProtocolServices.h"

#include <QDebug>

namespace {

constexpr int kTextWarningHeader = 900;
constexpr int kTextGotIt = 1126;
constexpr int kTextLeqDuration = 1211;
constexpr int kTextShortDuration = 1212;
constexpr int kTextPeakAveraging = 1213;
constexpr int kTextCannotSetUp = 1218;
constexpr int kTextHoldRefused = 1407;
constexpr int kTextNoInputChosen = 1671;
constexpr int kTextDeadInput = 1670;
constexpr int kTextDeadInputHeader = 6;
constexpr int kTextAutoStartDead = 1698;
constexpr int kTextAutoStartName = 830;
static_assert(MeasurementStart::kInputSamples == SampleClock::kRate / 2);
constexpr int kInputPollMs = 20;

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

MeasurementOptions MeasurementParts::Options() const
{
    return {protocol.CurrentRegulation(), settings.MeasurementValues()};
}

QString MeasurementParts::StoredInputName() const
{
    const AudioServices* audio = engine.audio();
    return audio ? audio->StoredInputText() : GetTextById(kTextNoInputChosen);
}

MeasurementStart::MeasurementStart(MeasurementParts parts, bool autoStart, QString note)
    : p_(parts), autoStart_(autoStart), note_(std::move(note))
{
    guard_.setSingleShot(true);
    QObject::connect(&guard_, &QTimer::timeout, &context_, [this] { ClockSettled(true); });
    inputPoll_.setInterval(kInputPollMs);
    QObject::connect(&inputPoll_, &QTimer::timeout, &context_, [this] {
        inputWaitedMs_ += kInputPollMs;
        Take();
    });
}

void MeasurementStart::Run()
{
    EngineControl& engine = p_.engine.engine();
    // Each question waits with the events running: the start may have been ended
    // meanwhile (the end of the session), and then nothing more of it happens.
    if (!autoStart_)
        p_.program.CheckPowerSupply();
    if (over_)
        return;
    emit p_.shown.startBegins();
    engine.spotSearch().StopFindPeak();
    emit p_.shown.inputTakenForStart();
    // A measurement measures the measurement microphone alone, from here to its end:
    // the device is set up once, now, and nothing switches it back meanwhile.
    p_.engine.audioDevice().HoldInput(1);
    // An automatic start has nobody to answer: on an input that does not run it is
    // refused as the menu's start is, and told where the operator will find it; a
    // protocol of nothing would say nothing.
    if (autoStart_ && !IsInputRunning())
        return EndOnDeadInput(false);
    p_.program.ApplySettings();
    options_ = p_.Options();
    defaults_ = engine.DefaultData();
    if (RecordingControl* recording = p_.engine.recording())
        recording->BeginMeasurement(defaults_ ? ToWindows1252(defaults_->eventTexts().GetVeranstaltung()) : QByteArray());

    // A regulation the engine cannot set up would show "Measuring" and record nothing.
    const QString problem = StartSetupProblem(options_.regulation);
    if (!problem.isEmpty()) {
        p_.dialogs.ShowMessage(problem, kTextWarningHeader, 0, 0, kTextGotIt);
        return Exit(false);
    }
    if (over_)
        return;

    // The Leq and short Leq limits against their full-scale levels, when the
    // protocol monitors them.
    const DisplayValues dv = engine.live().Display();
    const auto& m = options_.regulation.messungen;
    const double realLeqLimit = defaults_ ? defaults_->limits().GetRealLeqLimit() : 0.0;
    const double realLeqKLimit = defaults_ ? defaults_->limits().GetRealLeqKLimit() : 0.0;
    const bool leqShort = realLeqLimit > dv.fullScale[0] && m[0].Status == 2;
    const bool leqKShort = realLeqKLimit > dv.fullScale[1] && m[1].Status == 2;
    if (leqShort || leqKShort) {
        ShowHeadroomError(m[0].Status == 2);
        return Exit(false);
    }

    QString name = options_.regulation.vor;
    if (autoStart_)
        name += QStringLiteral(" (") + GetTextById(kTextAutoStartName) + QStringLiteral(")");
    if (defaults_) {
        defaults_->techTexts().SetVorschrift(name);
        PrepareStartHeader(*defaults_, options_);
    }

    if (StartCorrectionKind(defaults_) < 0) {
        p_.calibration.correction().RunKorrWizard();
        if (over_ || StartCorrectionKind(defaults_) < 0)
            return Exit(false);
    }

    ProtocolFileKeeper& files = p_.protocol.protocolFiles();
    int r = files.AskSaveName();
    space_ = files.CheckFileSpace(StartSaveName(defaults_), 300);
    if (autoStart_) {
        r = 0;
    } else if (r == 0) {
        r = p_.dialogs.ShowPreStartDialog(space_);
        if (r == 2)
            r = 0;
        if (r == 0) {
            // The headroom of the peak: the dialog's start-anyway answer goes on, and
            // its calibrate answer runs the calibration like the confirmation's.
            const int h = p_.dialogs.RunHeadroomCheck(dv.fullScale[2]);
            r = h == 3 ? 0 : h == 2 ? 3 : h;
        }
    }
    if (over_)
        return;
    if (r != 0) {
        instead_ = r == 3 ? Instead::Calibration
            : r == 4      ? Instead::FreeMeasurement
            : r == 5      ? Instead::ProtocolData
                          : Instead::Nothing;
        return Exit(false);
    }
    AwaitClock();
}

void MeasurementStart::AwaitClock()
{
    // The clock is settled before the start takes its time: the time server's answer
    // to the synchronisation the settings started is awaited (at most its time-out)
    // and applied once. From the start on the measurement keeps its own clock: its
    // values, blocks and event lines follow it.
    if (p_.engine.timeSync().whenSettled(&context_, [this] { ClockSettled(false); })) {
        waiting_ = true;
        guard_.start(WebTimeSync::kSettleGuardMs);
        return;
    }
    Take();
}

void MeasurementStart::AwaitInput()
{
    awaitingInput_ = true;
    if (!inputPoll_.isActive())
        inputPoll_.start();
}

void MeasurementStart::ClockSettled(bool guardEnded)
{
    if (!waiting_)
        return;
    waiting_ = false;
    guard_.stop();
    if (guardEnded)
        qWarning().noquote() << "network time: no answer within" << WebTimeSync::kSettleGuardMs
                             << "ms; the clock correction stays" << GetTimeOffset() << "ms";
    Take();
}

void MeasurementStart::Take()
{
    // Right after the program started (an automatic start) the calculation may not
    // turn yet, and an input opened or switched only just now (a start that took the
    // measurement microphone alone) runs before its first sound arrives: a time taken
    // then would begin the measurement with sound nobody measured.
    if (!p_.engine.engine().ReadyToMeasure(kInputSamples) && IsInputRunning()) {
        if (inputWaitedMs_ < kInputGuardMs)
            return AwaitInput();
        qWarning().noquote() << "the input delivered no sound or the calculation did not turn within" << kInputGuardMs
                             << "ms of the start";
        return EndOnDeadInput(false);
    }
    awaitingInput_ = false;
    inputPoll_.stop();
    // From here the start goes through to the measurement: an end asked for meanwhile
    // (a message of the calibration check waits with the events running) stops the
    // measurement once it runs.
    taking_ = true;
    EngineControl& engine = p_.engine.engine();
    // The input may have stopped while the start waited for the clock.
    if (!IsInputRunning())
        return EndOnDeadInput(false);
    engine.events().ClearEventLines();
    emit p_.shown.startConfirmed();
    if (const TDaten* shownData = p_.protocol.defaultData()) {
        SetCurrentPeakLabel(shownData->measures().GetPeakLabel());
        SetCurrentLeqLabel(shownData->measures().GetLEQLabel(CurrentLanguage()));
    }
    if (IProtocolWindows* windows = p_.protocol.windows())
        windows->CloseProt();
    if (!engine.ValueLayer())
        return Exit(false);
    ProtocolFileKeeper& files = p_.protocol.protocolFiles();
    p_.session.SetStatusMessung(2);
    files.SetLastBackup(NowCorrected());
    p_.program.EnterMeasuringState();
    held_ = p_.program.BeginMeasuringHold();
    if (!held_)
        qWarning("the system did not agree to stay awake or to hold its shutdown while measuring");
    engine.records().ClearMemo();
    engine.live().ResetLeqDisplayValues();
    emit p_.shown.measuringEntered();

    p_.calibration.CheckCalData();
    emit p_.shown.calibrationCheckedAtStart();
    engine.events().ResetStatusLatches();
    // The time server's time as its answer carries it on with the clock since boot (a
    // step of the system clock while the start waited moves nothing), or the PC's own.
    const ClockReading startClock = p_.engine.timeSync().read();
    const TDateTime start = startClock.local;
    p_.engine.HoldMeasurementClock(startClock);
    // An automatic name tells the start, not when the confirmation opened. The last
    // protocol stays the one before until this one is on disk: a session end on a
    // full disk must not leave it naming a file never written.
    files.NameProtocolAt(start);
    const QString file = StartSaveName(defaults_);
    const QString base = file.size() >= 4 ? file.left(file.size() - 4) : QString();
    if (defaults_)
        defaults_->run().SetStartTime(start);
    engine.events().StartInputBreaks(start);
    // The crash marker, then the backup set: a crashed measurement's set in the
    // data folder is moved aside first, never replaced.
    if (engine.records().PrepareMeasurementData(base, options_.regulation.naKoS, options_.settings.defaultDataFile))
        files.RegMarkMeasuring();
    p_.engine.ResetEngineCalculation();
    engine.records().ResetRecordLatches();
    // The display copy takes the start time.
    if (TDaten* shown = engine.DisplayData())
        shown->run().SetStartTime(start);
    engine.records().MarkMeasurementStarted(file, start);
    files.RegMarkStart(start);
    ClipCounter = 0;
    Exit(true);
}

void MeasurementStart::Exit(bool measuring, bool switchInputNow)
{
    if (over_)
        return;
    over_ = true;
    waiting_ = false;
    awaitingInput_ = false;
    guard_.stop();
    inputPoll_.stop();
    if (!measuring) {
        // A start that ends before the measurement runs leaves the input as it found
        // it: with a reference microphone the meter shows both again, and what follows
        // (a calibration chosen at the confirmation) measures both. Inside the lost
        // device's own steps it is switched once they are done.
        const int back = p_.engine.audioDevice().ReleaseInput();
        if (back > 0) {
            if (switchInputNow)
                p_.engine.audioDevice().SetInputMode(back);
            else
                PostMainCommand(MainCmd::InputMode, back);
        }
    }
    p_.session.EndStart(measuring);
    if (measuring) {
        WriteStartLines();
        // Said before it bites: an automatic start shows no confirmation that would.
        p_.protocol.protocolFiles().StartSpaceWatch(!autoStart_ && space_ == 1, autoStart_);
    }
    emit p_.shown.startEnded();
    if (ended_)
        ended_(measuring, stopWhenStarted_);
}

void MeasurementStart::WriteStartLines()
{
    EngineEvents& events = p_.engine.engine().events();
    if (!note_.isEmpty())
        events.SpecialEvent(note_, false, false);
    // Told once, in the running measurement's messages: what its times are when they
    // are not the time server's, and that the system may sleep.
    if (const QString clock = p_.engine.timeSync().startLine(); !clock.isEmpty())
        events.SpecialEvent(clock, false, false);
    if (!held_)
        events.SpecialEvent(GetTextById(kTextHoldRefused), false, false);
}

void MeasurementStart::EndOnLostInput()
{
    if (over_)
        return;
    if (taking_) {
        stopWhenStarted_ = true;
        return;
    }
    EndOnDeadInput(true);
}

void MeasurementStart::Cancel()
{
    if (over_)
        return;
    if (taking_) {
        stopWhenStarted_ = true;
        return;
    }
    Exit(false, false);
}

void MeasurementStart::EndOnDeadInput(bool lost)
{
    const QString input = p_.StoredInputName();
    if (autoStart_) {
        p_.engine.engine().events().SpecialEvent(FormatText(GetTextById(kTextAutoStartDead), {input}), false, false);
        p_.dialogs.Notify(FormatText(GetTextById(kTextDeadInput), {input}), kTextDeadInputHeader);
    } else if (!lost) {
        // A lost device's own message names the device and asks what follows.
        p_.dialogs.ShowMessage(FormatText(GetTextById(kTextDeadInput), {input}), kTextDeadInputHeader, 0, 0, kTextGotIt);
    }
    Exit(false, !lost);
}

void MeasurementStart::ShowHeadroomError(bool leqMonitored)
{
    const TDaten* d = p_.engine.engine().DefaultData();
    QString label;
    if (d)
        label = leqMonitored ? d->measures().GetLEQLabel(CurrentLanguage()) : d->measures().GetLEQKLabel(CurrentLanguage());
    p_.dialogs.ShowMessage(FormatText(GetTextById(237), {label}), 226, 0, 0, kTextGotIt);
}
