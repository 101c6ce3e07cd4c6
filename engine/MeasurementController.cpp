/*
 * Runs a measurement's start checks and steps in a fixed order, leaving with a repaint at any
 * refused step, and sets the program-wide running flag at the end. The stop asks the user unless
 * forced, waits a bounded time for the engine's stop report under the display-values lock, then
 * saves and finishes. All outside work goes through the Parts interfaces and the optional
 * recording control; tests can replace the stop waiter and the clock.
 */
#include "engine/MeasurementController.h"

#include "engine/EngineGlobals.h"
#include "engine/IMeasurementData.h"
#include "engine/IMeasurementStartChecks.h"
#include "engine/IMeasurementStartSteps.h"
#include "engine/IMeasurementStop.h"
#include "engine/IMeasuringState.h"
#include "engine/RecordingControl.h"
#include "foundation/CommandSink.h"
#include "foundation/TextTable.h"

#include <QDateTime>

#include <cmath>
#include <mutex>

namespace {

constexpr int kTextWarningHeader = 900;
constexpr int kTextGotIt = 1126;

} // namespace

MeasurementController::MeasurementController(Parts parts, std::atomic<bool>& running, RecordingControl* recording)
    : parts_(parts), running_(running), recording_(recording)
{
    // By default the stop wait uses the global stop event and the clock is wall-clock
    // milliseconds.
    waitStop_ = [](int ms) { return CalcStopEvent.Wait(std::chrono::milliseconds(ms)); };
    clock_ = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

void MeasurementController::SetStopWaiter(StopWaiter waiter, MsClock clock)
{
    waitStop_ = std::move(waiter);
    clock_ = std::move(clock);
}

bool MeasurementController::IsLevelHighEnough()
{
    if (!parts_.checks.HasLevelMeter())
        return false;
    const double rms = parts_.checks.MeasurementInputRms();
    // An RMS of 0 or at most -100 dB (1e-5) counts as too low unless the message is answered with
    // 2.
    if (rms > 0 && 20.0 * std::log10(rms) > -100.0)
        return true;
    return parts_.checks.ShowMessage(GetTextById(1168), 225, 270, 0, 403) == 2;
}

void MeasurementController::ShowHeadroomError(bool leqMonitored)
{
    const QString label = leqMonitored ? parts_.checks.LeqLabel() : parts_.checks.LeqKLabel();
    parts_.checks.ShowMessage(FormatText(GetTextById(237), {label}), 226, 0, 0, 1126);
}

int MeasurementController::CheckHeadroom(double maxLevel)
{
    const int answer = parts_.checks.RunHeadroomCheck(maxLevel);
    // The dialog's answer 3 is mapped to 0, go on.
    return answer == 3 ? 0 : answer;
}

bool MeasurementController::MessungStarten(bool autoStart)
{
    // An already running measurement counts as started; none of the steps run again.
    if (running_)
        return true;
    if (!autoStart)
        parts_.checks.CheckPowerSupply();
    parts_.start.ResetInfoPanel();
    parts_.start.StartWebTimeSync();
    parts_.start.StopFindPeak();
    parts_.start.SwitchToOneMicrophone();
    parts_.start.ApplySettings();
    if (recording_)
        recording_->BeginMeasurement(parts_.data.EventName8Bit());

    // A regulation the engine cannot set up would show "Measuring" and record nothing.
    const QString problem = parts_.checks.RegulationSetupProblem();
    if (!problem.isEmpty()) {
        parts_.checks.ShowMessage(problem, kTextWarningHeader, 0, 0, kTextGotIt);
        parts_.start.RepaintStartPanels();
        return false;
    }

    const IMeasurementStartChecks::Limits l = parts_.checks.StartLimits();
    // A limit above its full scale only blocks when that value's role is 2; the error names the
    // Leq label when Leq's role is 2, else the LeqK one.
    const bool leqShort = l.realLeqLimit > l.leqFullScale && l.leqRole == 2;
    const bool leqKShort = l.realLeqKLimit > l.leqKFullScale && l.leqKRole == 2;
    if (leqShort || leqKShort) {
        ShowHeadroomError(l.leqRole == 2);
        return false;
    }

    QString name = parts_.data.RegulationName();
    if (autoStart)
        name += QStringLiteral(" (") + GetTextById(830) + QStringLiteral(")");
    parts_.data.SetRegulationNameInData(name);
    parts_.data.PrepareDataHeader();

    if (parts_.checks.CorrectionKind() < 0) {
        parts_.checks.RunKorrWizard();
        if (parts_.checks.CorrectionKind() < 0)
            return false;
    }

    int r = parts_.data.AskSaveName();
    const int space = parts_.data.CheckFileSpace(parts_.data.SaveName(), 300);
    // An automatic start skips every dialog whatever AskSaveName returned; otherwise the pre-start
    // answer 2 counts as go on, and a headroom answer of 2 becomes 3 so the calibration runs
    // below.
    if (autoStart) {
        r = 0;
    } else if (r == 0) {
        r = parts_.checks.ShowPreStartDialog(space);
        if (r == 2)
            r = 0;
        if (r == 0) {
            // The headroom dialog's calibrate answer runs the calibration like the
            // pre-start confirmation's.
            const int h = CheckHeadroom(l.peakFullScale);
            if (h == 2)
                r = 3;
            else
                r = h;
        }
    }
    // Any non-zero answer ends the start without measuring; 3, 4 and 5 first open their dialog.
    if (r != 0) {
        if (r == 3)
            parts_.checks.RunCalibration();
        else if (r == 4)
            parts_.checks.ShowFreeMeasurementDialog();
        else if (r == 5)
            parts_.checks.EnterProtocolData();
        parts_.start.RepaintStartPanels();
        return false;
    }

    parts_.start.PrepareStartUi();
    if (!parts_.checks.HasValueLayer()) {
        parts_.start.RepaintStartPanels();
        return false;
    }
    parts_.state.EnterMeasuringState();
    const bool held = parts_.state.BeginMeasuringHold();
    if (!held)
        qWarning("the system did not agree to stay awake or to hold its shutdown while measuring");
    parts_.start.PrepareDisplays();

    const QString file = parts_.data.SaveName();
    parts_.data.SetLastProt(file);
    // Drops the last four characters, e.g. "run1.txt" gives "run1"; a name shorter than four gives
    // an empty base.
    const QString base = file.size() >= 4 ? file.left(file.size() - 4) : QString();
    parts_.start.CheckCalData();
    parts_.start.ResetStatusLatches();
    const TDateTime start = parts_.data.Now();
    parts_.data.SetStartTime(start);
    parts_.data.PrepareMeasurementData(base);
    parts_.start.ResetCalculation();
    parts_.start.ShowMeasurementStarted(file, start);
    parts_.data.WriteRunningMarkers(start);
    ClipCounter = 0;
    // Set only after the data, markers and clip counter are ready.
    running_ = true;
    if (!held)
        parts_.state.ShowMeasuringHoldRefused();
    // Said before it bites: an automatic start shows no confirmation that would.
    parts_.data.StartSpaceWatch(!autoStart && space == 1);
    parts_.start.RepaintStartPanels();
    return true;
}

void MeasurementController::StopValueRecording()
{
    // Cleared before the wait, so the flag reads stopped while the engine closes its last block.
    running_ = false;
    if (!parts_.stop.HasRunningData())
        return;
    bool answered = false;
    {
        // The engine never takes this lock: it closes its last block meanwhile, and
        // no reader of the display values sees the stop half done. Without an answer
        // the stop goes on with what the engine has published.
        std::lock_guard<std::mutex> lock(DisplayValuesLock);
        parts_.stop.AskEngineToStop();
        const qint64 deadline = clock_() + kStopWaitMs;
        // Loops because the waiter may return false before the deadline; each wait gets only the
        // time left, starting at 2500 ms.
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
    parts_.stop.TakeLastValues(answered);
}

bool MeasurementController::StopMessung(int mode)
{
    // Any mode other than 2 or 3, e.g. 0 or 4, is treated as 1.
    if (mode != 2 && mode != 3)
        mode = 1;
    parts_.stop.PrepareStop();
    // Without a running measurement there is nothing to end: a forced stop then must
    // not save and finish the last protocol a second time.
    bool stop = running_ && mode != 1;
    // A user stop needs the message's answer 4; without a running measurement nothing is asked.
    if (running_ && mode == 1)
        stop = parts_.checks.ShowMessage(GetTextById(62), 63, 1124, 0, 227) == 4;
    if (stop) {
        if (recording_)
            recording_->StopRecording();
        StopValueRecording();
        parts_.data.WriteStoppedMarkers();
        parts_.stop.AddEndMemoLine();
        parts_.data.SaveRunningProtocol();
        parts_.state.SetIdleAfterStop();
        const IMeasurementStop::EndRules rules = parts_.stop.EndOfMeasurementRules();
        // Finishes at once for a forced stop or when the rules ask for a direct end with no off
        // check and pwLength 0; otherwise the end-of-measurement view is shown.
        const bool direct = rules.endDirect && !rules.offCheck && rules.pwLength == 0;
        if (mode == 2 || direct)
            parts_.stop.FinishMeasurement(mode);
        else
            parts_.stop.ShowEndOfMeasurement();
    }
    // The top bar repaint and command 2 are posted on every call, even when nothing was stopped.
    parts_.stop.RepaintTopBar();
    PostMainCommand(2, 0);
    if (stop) {
        parts_.state.EndMeasuringHold();
        parts_.state.ResetStatusMessung();
    }
    return stop;
}
