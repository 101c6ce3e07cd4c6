#include "engine/MeasurementController.h"

#include "engine/EngineGlobals.h"
#include "engine/IMeasurementWindow.h"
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

MeasurementController::MeasurementController(IMeasurementWindow& window, std::atomic<bool>& running,
                                             RecordingControl* recording)
    : window_(window), running_(running), recording_(recording)
{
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
    if (!window_.HasLevelMeter())
        return false;
    const double rms = window_.MeasurementInputRms();
    if (rms > 0 && 20.0 * std::log10(rms) > -100.0)
        return true;
    return window_.ShowMessage(GetTextById(1168), 225, 270, 0, 403) == 2;
}

void MeasurementController::ShowHeadroomError(bool leqMonitored)
{
    const QString label = leqMonitored ? window_.LeqLabel() : window_.LeqKLabel();
    window_.ShowMessage(FormatText(GetTextById(237), {label}), 226, 0, 0, 1126);
}

int MeasurementController::CheckHeadroom(double maxLevel)
{
    const int answer = window_.RunHeadroomCheck(maxLevel);
    return answer == 3 ? 0 : answer;
}

bool MeasurementController::MessungStarten(bool autoStart)
{
    if (running_)
        return true;
    if (!autoStart)
        window_.CheckPowerSupply();
    window_.ResetInfoPanel();
    window_.StartWebTimeSync();
    window_.StopFindPeak();
    window_.SwitchToOneMicrophone();
    window_.ApplySettings();
    if (recording_)
        recording_->BeginMeasurement(window_.EventName8Bit());

    // A regulation the engine cannot set up would show "Measuring" and record nothing.
    const QString problem = window_.RegulationSetupProblem();
    if (!problem.isEmpty()) {
        window_.ShowMessage(problem, kTextWarningHeader, 0, 0, kTextGotIt);
        window_.RepaintStartPanels();
        return false;
    }

    const IMeasurementWindow::Limits l = window_.StartLimits();
    const bool leqShort = l.realLeqLimit > l.leqFullScale && l.leqRole == 2;
    const bool leqKShort = l.realLeqKLimit > l.leqKFullScale && l.leqKRole == 2;
    if (leqShort || leqKShort) {
        ShowHeadroomError(l.leqRole == 2);
        return false;
    }

    QString name = window_.RegulationName();
    if (autoStart)
        name += QStringLiteral(" (") + GetTextById(830) + QStringLiteral(")");
    window_.SetRegulationNameInData(name);
    window_.PrepareDataHeader();

    if (window_.CorrectionKind() < 0) {
        window_.RunKorrWizard();
        if (window_.CorrectionKind() < 0)
            return false;
    }

    int r = window_.AskSaveName();
    const int space = window_.CheckFileSpace(window_.SaveName(), 300);
    if (autoStart) {
        r = 0;
    } else if (r == 0) {
        r = window_.ShowPreStartDialog(space);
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
    if (r != 0) {
        if (r == 3)
            window_.RunCalibration();
        else if (r == 4)
            window_.ShowFreeMeasurementDialog();
        else if (r == 5)
            window_.EnterProtocolData();
        window_.RepaintStartPanels();
        return false;
    }

    window_.PrepareStartUi();
    if (!window_.HasValueLayer()) {
        window_.RepaintStartPanels();
        return false;
    }
    window_.EnterMeasuringState();
    const bool held = window_.BeginMeasuringHold();
    if (!held)
        qWarning("the system did not agree to stay awake or to hold its shutdown while measuring");
    window_.PrepareDisplays();

    const QString file = window_.SaveName();
    window_.SetLastProt(file);
    const QString base = file.size() >= 4 ? file.left(file.size() - 4) : QString();
    window_.CheckCalData();
    window_.ResetStatusLatches();
    const TDateTime start = window_.Now();
    window_.SetStartTime(start);
    window_.PrepareMeasurementData(base);
    window_.ResetCalculation();
    window_.ShowMeasurementStarted(file, start);
    window_.WriteRunningMarkers(start);
    ClipCounter = 0;
    running_ = true;
    if (!held)
        window_.ShowMeasuringHoldRefused();
    // Said before it bites: an automatic start shows no confirmation that would.
    window_.StartSpaceWatch(!autoStart && space == 1);
    window_.RepaintStartPanels();
    return true;
}

void MeasurementController::StopValueRecording()
{
    running_ = false;
    if (!window_.HasRunningData())
        return;
    bool answered = false;
    {
        // The engine never takes this lock: it closes its last block meanwhile, and
        // no reader of the display values sees the stop half done. Without an answer
        // the stop goes on with what the engine has published.
        std::lock_guard<std::mutex> lock(DisplayValuesLock);
        window_.AskEngineToStop();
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
    window_.TakeLastValues(answered);
}

bool MeasurementController::StopMessung(int mode)
{
    if (mode != 2 && mode != 3)
        mode = 1;
    window_.PrepareStop();
    // Without a running measurement there is nothing to end: a forced stop then must
    // not save and finish the last protocol a second time.
    bool stop = running_ && mode != 1;
    if (running_ && mode == 1)
        stop = window_.ShowMessage(GetTextById(62), 63, 1124, 0, 227) == 4;
    if (stop) {
        if (recording_)
            recording_->StopRecording();
        StopValueRecording();
        window_.WriteStoppedMarkers();
        window_.AddEndMemoLine();
        window_.SaveRunningProtocol();
        window_.SetIdleAfterStop();
        const IMeasurementWindow::EndRules rules = window_.EndOfMeasurementRules();
        const bool direct = rules.endDirect && !rules.offCheck && rules.pwLength == 0;
        if (mode == 2 || direct)
            window_.FinishMeasurement(mode);
        else
            window_.ShowEndOfMeasurement();
    }
    window_.RepaintTopBar();
    PostMainCommand(2, 0);
    if (stop) {
        window_.EndMeasuringHold();
        window_.ResetStatusMessung();
    }
    return stop;
}
