/*
 * Registers with a CommandDispatcher one handler per main-command code. Most handlers pass the
 * argument straight to one MainServices method, and a few read or change MainState first. The
 * lambdas keep raw pointers to the state and services, so both must outlive every dispatch of
 * these handlers. Codes 47 and 49 take a 64-bit argument packing an engine set-up generation with
 * a value, and drop events from a generation the services do not call current. Codes 40, 70 and
 * 321 are bound to empty handlers.
 */
#include "app/MainCommandTable.h"

#include "app/CommandDispatcher.h"
#include "app/MainServices.h"
#include "app/MainState.h"
#include "engine/EngineEventArg.h"

#include <QDebug>

void BindMainCommands(CommandDispatcher& d, MainState& st, MainServices& sv, std::function<TDateTime()> nowLocal)
{
    // Only addresses are captured; the table owns neither object.
    MainServices* s = &sv;
    MainState* m = &st;

    d.on(0, [s](qint32) { s->RestartGraphTimer(); });
    d.on(2, [s](qint32) { s->RedrawGraph(); });
    d.on(3, [s](qint32) { s->StopAudioForRateChange(); });
    d.on(4, [s](qint32) { s->BringToFrontByMode(); });
    d.on(5, [s](qint32) { s->BringToFrontIfAllowed(); });
    d.on(8, [s](qint32 a) { s->SetInputMode(a); });
    d.on(11, [s](qint32) { s->UpdateMaxValuesMemo(); });
    d.on(14, [s, m, nowLocal](qint32) {
        // The time-change check compares against this moment.
        m->zeitSpeicher = nowLocal();
        s->ClockTick();
    });
    d.on(15, [s](qint32) { s->EvaluateStatus(); });
    d.on(16, [s](qint32) { s->RepaintLevelMeter(); });
    d.on(17, [s](qint32) { s->AudioDeviceLost(); });
    d.on(18, [s, m](qint32 a) {
        // Test noise belongs to the loudest-spot search and the correction wizard only.
        if (!m->korrOn && m->statusMessung != 1 && m->statusMessung != 4)
            return;
        // Noise turns on only for argument 1 with an audio output; any other argument, or no
        // output, turns it off. Status 1 with a=1 becomes 4 and a later a=0 returns it to 1; with
        // korrOn and another status only the noise changes.
        if (a == 1 && s->AudioOutputAvailable()) {
            s->SetNoiseOn(true);
            if (m->statusMessung == 1)
                m->statusMessung = 4;
        } else {
            s->SetNoiseOn(false);
            if (m->statusMessung == 4)
                m->statusMessung = 1;
        }
        // The peak display is repainted in either branch, even when the status did not change.
        s->RepaintPeakDisplay();
    });
    d.on(19, [s](qint32 a) { s->SetLevel(a); });
    d.on(20, [s, m](qint32) { s->ShowProt(m->fileToOpen); });
    d.on(21, [s](qint32 a) { s->InfoWindowResult(a); });
    // Only arguments 2 and 3 act; any other value is ignored.
    d.on(22, [s](qint32 a) {
        if (a == 2)
            s->CloseProt();
        else if (a == 3)
            s->ForgetProt();
    });
    d.on(25, [s](qint32) { s->LevelMeterLayout(); });
    d.on(26, [s](qint32 a) {
        if (a == kResetArgFailedEvaluation) {
            // A failed evaluation says nothing about the stored data: keep it.
            qWarning() << "status evaluation failed; default data and locations kept";
            return;
        }
        // Every argument other than kResetArgFailedEvaluation clears the data values.
        s->ResetDataValues();
    });
    d.on(27, [s](qint32) { s->ReevaluateStatus(); });
    d.on(28, [s](qint32) { s->EndHinweise(false); });
    d.on(29, [s](qint32) { s->EndHinweise(true); });
    d.on(31, [s](qint32) { s->UpdateSoundLabel(); });
    d.on(32, [s](qint32 a) {
        if (a == 0)
            s->ShowBlockPeakBalloon();
        else if (a == 1)
            s->ShowMaxPeakBalloon();
    });
    d.on(42, [s](qint32 a) { s->AddBlockSummary(a); });
    d.on(43, [s](qint32) { s->RestartAudioWatch(); });
    d.on(45, [s](qint32 a) { s->RefreshValueDisplays(a); });
    d.on(46, [s](qint32) { s->FetchMaxPeak(); });
    // Records and blocks of an engine set-up older than the running measurement's
    // are not its own.
    d.on(47, [s](qint64 a) {
        // The generation and the value are split out of the 64-bit argument; only the value
        // reaches StoreNewValues.
        if (s->EngineEventCurrent(EngineEventGeneration(a)))
            s->StoreNewValues(EngineEventValue(a));
    });
    d.on(48, [s](qint32) { s->FetchMaxLeq(); });
    d.on(49, [s](qint64 arg) {
        if (!s->EngineEventCurrent(EngineEventGeneration(arg)))
            return;
        const qint32 a = EngineEventValue(arg);
        // Value 0 only asks for the next block time; any other value is passed on as the finished
        // block.
        if (a == 0)
            s->ShowNextBlockTime();
        else
            s->LeqBlockFinished(a);
    });
    d.on(50, [s](qint32) { s->RepaintInfoPanel(); });
    d.on(51, [s](qint32) { s->RepaintGraph(); });
    d.on(52, [s](qint32 a) {
        // Reads the global flag, so a stop that arrives after the measurement ended does nothing.
        if (MeasurementRunning)
            s->StopMessung(a);
    });
    d.on(53, [s](qint32) { s->UpdateServerLines(); });
    d.on(54, [s](qint32 a) { s->LeqEvent(a); });
    d.on(55, [s](qint32 a) { s->SetStatusPeak(a); });
    d.on(56, [s](qint32 a) { s->SetStatusLeqK(a); });
    d.on(57, [s](qint32 a) { s->SetStatusLeq(a); });
    d.on(71, [s](qint32 a) { s->SwitchLanguage(a); });
    d.on(72, [s](qint32 a) { s->ThreadProblem(a); });
    d.on(74, [s](qint32 a) { s->RecordingEnded(a); });
    d.on(MainCmd::ResetPeakHold, [s, m](qint32) {
        // The search may have ended since a browser asked.
        if (m->statusMessung == 1 || m->statusMessung == 4)
            s->ResetFindPeakHold();
    });
    d.on(256, [s](qint32) { s->RepaintGraph(); });
    d.on(257, [s](qint32) { s->InvalidateTopTexts(); });
    d.on(258, [s](qint32) { s->BackupRunningData(); });
    d.on(259, [s](qint32 a) { s->InputVolumeChanged(a); });
    // Stored straight into the state, with no service call or repaint.
    d.on(264, [m](qint32 a) { m->kalStatus = a; });
    // Here and for codes 268 and 274, an argument above zero means on; zero or a negative value
    // means off.
    d.on(265, [s](qint32 a) { s->SetCalibrationStatus(a > 0); });
    d.on(293, [s](qint32 a) { s->CloseKorrTextEditor(a > 0); });
    d.on(294, [s](qint32 a) { s->ShowHinweise(a); });
    // Always passes 1, whatever the argument.
    d.on(295, [s](qint32) { s->EndOfMeasurementClosed(1); });
    d.on(296, [s](qint32) { s->AfterMeasurementCalibrationDone(); });
    d.on(297, [s](qint32 a) { s->CalLogEditClosed(a); });
    d.on(298, [s](qint32) { s->CloseCalTable(); });
    d.on(301, [s](qint32 a) { s->SetKorrStatus(a > 0); });
    d.on(322, [s](qint32 a) { s->SelectDisplayResult(a); });
    d.on(323, [s](qint32) { s->RepaintStatusLine(); });
    d.on(512, [s](qint32 a) { s->SwitchArtNet(a); });
    d.on(513, [s](qint32 a) { s->SetArtNetSetupMode(a); });
    // Posted by their senders, acted on by nobody.
    for (int code : {40, 70, 321})
        d.on(code, [](qint32) {});
}
