/*
 * Binds the main window's command codes to their work by registering one lambda per code on the
 * CommandDispatcher. Each lambda captures pointers to the parts in MainHooks, MainState,
 * MeasurementSession and MeasuringMode, and dereferences them only when the dispatcher later runs
 * it, so all of these must stay alive while commands can arrive. Most actions forward the argument
 * to one call or emit one signal. A few first check the measuring status, whether an engine
 * event's generation is current, or whether an optional window part exists.
 */
#include "app/hub/MainCommandTable.h"

#include "app/hub/CommandDispatcher.h"
#include "app/settings/IProgramSettings.h"
#include "app/hub/MainHooks.h"
#include "app/display/DisplaySignals.h"
#include "app/display/ILevelGraph.h"
#include "app/WindowSignals.h"
#include "calibration/ICalibrationServices.h"
#include "calibration/CalibrationWindowSignals.h"
#include "calibration/ICalibrationWindows.h"
#include "engine/IAudioDevice.h"
#include "engine/IEngineRun.h"
#include "engine/ILimitStates.h"
#include "engine/IPeakHold.h"
#include "engine/IMeasurementEvents.h"
#include "engine/IMeasurementRun.h"
#include "engine/ITestNoiseControl.h"
#include "protocol/IProtocolData.h"
#include "protocol/IProtocolWindows.h"
#include "remote/IRemoteServices.h"
#include "app/hub/MainState.h"
#include "measurement/MeasurementSession.h"
#include "measurement/MeasuringMode.h"
#include "engine/EngineEventArg.h"

#include <QDebug>

void BindMainCommands(CommandDispatcher& d, MainState& st, MeasurementSession& session, MeasuringMode& mode,
                      const MainHooks& hooks, std::function<TDateTime()> nowLocal)
{
    // Each command goes to the part that owns its work.
    IEngineRun* engineRun = &hooks.engineRun;
    IMeasurementEvents* measurementEvents = &hooks.measurementEvents;
    IAudioDevice* audioDevice = &hooks.audioDevice;
    ITestNoiseControl* testNoise = &hooks.testNoise;
    IMeasurementRun* measurementRun = &hooks.measurementRun;
    ILimitStates* limitStates = &hooks.limitStates;
    IPeakHold* peakHold = &hooks.peakHold;
    IProtocolData* protocolData = &hooks.protocolData;
    // Null without a window: the commands of its windows then do nothing.
    IProtocolWindows* protocolWindows = hooks.protocolWindows;
    ICalibrationServices* calibration = &hooks.calibration;
    ICalibrationWindows* calibrationWindows = hooks.calibrationWindows;
    CalibrationWindowSignals* calibrationShown = &hooks.calibrationShown;
    IRemoteServices* remote = &hooks.remote;
    IProgramSettings* settings = &hooks.settings;
    ILevelGraph* graph = &hooks.graph;
    DisplaySignals* displays = &hooks.displays;
    WindowSignals* window = &hooks.window;
    MainState* m = &st;

    d.on(MainCmd::RestartGraphTimer, [graph](qint32) { graph->RestartGraphTimer(); });
    // The dispatcher skips this code, RefreshValues, UpdateMaxValuesMemo, RepaintGraphForCursor
    // and RepaintGraph once leaving is set; the other codes bound here still run during
    // destruction.
    d.on(MainCmd::RedrawGraph, [displays](qint32) { emit displays->redrawGraph(); });
    d.on(MainCmd::StopAudioForRateChange, [audioDevice](qint32) { audioDevice->StopAudioForRateChange(); });
    d.on(MainCmd::BringToFrontByMode, [window](qint32) { emit window->bringToFrontByMode(); });
    d.on(MainCmd::BringToFrontIfAllowed, [window](qint32) { emit window->bringToFrontIfAllowed(); });
    d.on(MainCmd::InputMode, [audioDevice](qint32 a) { audioDevice->SetInputMode(a); });
    d.on(MainCmd::UpdateMaxValuesMemo, [measurementEvents](qint32) { measurementEvents->UpdateMaxValuesMemo(); });
    d.on(MainCmd::ClockTick, [displays, m, nowLocal](qint32) {
        // The time-change check compares against this moment.
        m->zeitSpeicher = nowLocal();
        emit displays->clockTick();
    });
    d.on(MainCmd::EvaluateStatus, [measurementRun](qint32) { measurementRun->EvaluateStatus(); });
    d.on(MainCmd::RepaintLevelMeter, [displays](qint32) { emit displays->repaintLevelMeter(); });
    d.on(MainCmd::AudioDeviceLost, [audioDevice](qint32) { audioDevice->AudioDeviceLost(); });
    MeasuringMode* mm = &mode;
    MeasurementSession* run = &session;
    // Allowed while korrOn is set or the status is 1 or 4, and the status only moves between 1 and
    // 4. Example: status 1, a == 1 and an audio output turn the noise on and the status to 4; a
    // later a == 0 turns it off and the status back to 1. With korrOn set and status 2, the noise
    // switches but the status stays 2.
    d.on(MainCmd::TestNoise, [testNoise, displays, mm, run](qint32 a) {
        // Test noise belongs to the loudest-spot search and the correction wizard only.
        const int status = run->StatusMessung();
        if (!mm->korrOn && status != 1 && status != 4)
            return;
        // An on request without an audio output takes the else branch, so the noise is switched
        // off instead and a status of 4 falls back to 1.
        if (a == 1 && testNoise->AudioOutputAvailable()) {
            testNoise->SetNoiseOn(true);
            if (status == 1)
                run->SetStatusMessung(4);
        } else {
            testNoise->SetNoiseOn(false);
            if (status == 4)
                run->SetStatusMessung(1);
        }
        // Emitted on every path that passed the guard, whichever way the noise went.
        emit displays->repaintPeakDisplay();
    });
    d.on(MainCmd::NoiseLevel, [testNoise](qint32 a) { testNoise->SetLevel(a); });
    // Ignores its argument and opens the path held in MainState::fileToOpen, which the start-up
    // fills from the command line before posting this code.
    d.on(MainCmd::OpenProtocol, [protocolWindows, m](qint32) {
        if (protocolWindows)
            protocolWindows->ShowProt(m->fileToOpen);
    });
    d.on(MainCmd::InfoWindowResult, [displays](qint32 a) { emit displays->infoWindowResult(a); });
    d.on(MainCmd::ProtocolViewer, [protocolWindows](qint32 a) {
        if (!protocolWindows)
            return;
        // Any other argument is consumed without effect, and without a protocol window the
        // argument is never read.
        if (a == MainCmd::ProtocolViewerClose)
            protocolWindows->CloseProt();
    });
    d.on(MainCmd::LevelMeterLayout, [displays](qint32) { emit displays->levelMeterLayout(); });
    d.on(MainCmd::ResetData, [protocolData](qint32) { protocolData->ResetDataValues(); });
    d.on(MainCmd::ReevaluateStatus, [measurementRun](qint32) { measurementRun->ReevaluateStatus(); });
    d.on(MainCmd::HintsCancelled, [protocolWindows](qint32) {
        if (protocolWindows)
            protocolWindows->EndHinweise(false);
    });
    d.on(MainCmd::HintsTaken, [protocolWindows](qint32) {
        if (protocolWindows)
            protocolWindows->EndHinweise(true);
    });
    d.on(MainCmd::UpdateSoundLabel, [audioDevice](qint32) { audioDevice->UpdateSoundLabel(); });
    // Arguments other than 0 and 1 show no balloon.
    d.on(MainCmd::PeakBalloon, [displays](qint32 a) {
        if (a == 0)
            emit displays->showBlockPeakBalloon();
        else if (a == 1)
            emit displays->showMaxPeakBalloon();
    });
    d.on(MainCmd::AddBlockSummary, [measurementEvents](qint32 a) { measurementEvents->AddBlockSummary(a); });
    d.on(MainCmd::RefreshValues, [displays](qint32 a) { emit displays->refreshValueDisplays(a); });
    d.on(MainCmd::FetchMaxPeak, [measurementEvents](qint32) { measurementEvents->FetchMaxPeak(); });
    // Records and blocks of an engine set-up older than the running measurement's
    // are not its own.
    d.on(MainCmd::StoreValues, [measurementEvents](qint64 a) {
        // Both parts come from the full 64-bit argument through EngineEventGeneration and
        // EngineEventValue. A stale event is dropped without a failure report. StoreValues is a
        // data code, so a throw from StoreNewValues reaches the user as a message.
        if (measurementEvents->EngineEventCurrent(EngineEventGeneration(a)))
            measurementEvents->StoreNewValues(EngineEventValue(a));
    });
    d.on(MainCmd::FetchMaxLeq, [measurementEvents](qint32) { measurementEvents->FetchMaxLeq(); });
    d.on(MainCmd::LeqBlockFinished, [measurementEvents](qint64 arg) {
        if (!measurementEvents->EngineEventCurrent(EngineEventGeneration(arg)))
            return;
        const qint32 a = EngineEventValue(arg);
        // A value of 0 only calls ShowNextBlockTime; any other value is passed on to
        // LeqBlockFinished.
        if (a == 0)
            measurementEvents->ShowNextBlockTime();
        else
            measurementEvents->LeqBlockFinished(a);
    });
    d.on(MainCmd::RepaintInfoPanel, [displays](qint32) { emit displays->repaintInfoPanel(); });
    d.on(MainCmd::RepaintGraphForCursor, [displays](qint32) { emit displays->repaintGraph(); });
    // A stop that arrives while the session is not running is dropped, so repeated stops do
    // nothing. Stop is a data code, so a throw from StopMessung is shown to the user.
    d.on(MainCmd::Stop, [measurementRun, run](qint32 a) {
        if (run->Running())
            measurementRun->StopMessung(a);
    });
    d.on(MainCmd::UpdateServerLines, [remote](qint32) { remote->UpdateServerLines(); });
    d.on(MainCmd::LeqEvent, [measurementEvents](qint32 a) { measurementEvents->LeqEvent(a); });
    d.on(MainCmd::InputBreak, [measurementEvents](qint32) { measurementEvents->TakeInputBreaks(); });
    d.on(MainCmd::StatusPeak, [limitStates](qint32 a) { limitStates->SetStatusPeak(a); });
    d.on(MainCmd::StatusLeqK, [limitStates](qint32 a) { limitStates->SetStatusLeqK(a); });
    d.on(MainCmd::StatusLeq, [limitStates](qint32 a) { limitStates->SetStatusLeq(a); });
    d.on(MainCmd::Language, [settings](qint32 a) { settings->SwitchLanguage(a); });
    d.on(MainCmd::ThreadProblem, [engineRun](qint32 a) { engineRun->ThreadProblem(a); });
    d.on(MainCmd::RecordingEnded, [measurementEvents](qint32 a) { measurementEvents->RecordingEnded(a); });
    d.on(MainCmd::ResetPeakHold, [peakHold, run](qint32) {
        // The search may have ended since a browser asked.
        if (run->StatusMessung() == 1 || run->StatusMessung() == 4)
            peakHold->ResetFindPeakHold();
    });
    d.on(MainCmd::RepaintGraph, [displays](qint32) { emit displays->repaintGraph(); });
    d.on(MainCmd::TopTexts, [displays](qint32) { emit displays->invalidateTopTexts(); });
    // Also a data code: a failed backup is reported to the user, not only logged.
    d.on(MainCmd::Backup, [protocolData](qint32) { protocolData->BackupRunningData(); });
    d.on(MainCmd::InputVolumeChanged, [audioDevice](qint32 a) { audioDevice->InputVolumeChanged(a); });
    // Stores the argument as kalStatus with no range check and no further call.
    d.on(MainCmd::CalibrationStep, [mm](qint32 a) { mm->kalStatus = a; });
    // Any positive argument sets the calibration status, and zero or a negative clears it;
    // CorrectionTextEditorClosed and CorrectionRemote read their arguments the same way.
    d.on(MainCmd::CalibrationRemote, [calibration](qint32 a) { calibration->SetCalibrationStatus(a > 0); });
    d.on(MainCmd::CorrectionTextEditorClosed, [calibrationWindows](qint32 a) {
        if (calibrationWindows)
            calibrationWindows->CloseKorrTextEditor(a > 0);
    });
    d.on(MainCmd::EditHints, [protocolWindows](qint32 a) {
        if (protocolWindows)
            protocolWindows->ShowHinweise(a);
    });
    d.on(MainCmd::EndOfMeasurementClosed, [protocolWindows](qint32) {
        // Always passes 1, while the session-end path in MainController passes 2 to the same call.
        if (protocolWindows)
            protocolWindows->EndOfMeasurementClosed(1);
    });
    d.on(MainCmd::CalibrationAfterMeasurement,
         [calibrationShown](qint32) { emit calibrationShown->afterMeasurementCalibrationDone(); });
    d.on(MainCmd::CalLogEditClosed, [calibration](qint32 a) { calibration->CalLogEditClosed(a); });
    d.on(MainCmd::CalTableClosed, [calibrationShown](qint32) { emit calibrationShown->closeCalTable(); });
    d.on(MainCmd::CorrectionRemote, [calibration](qint32 a) { calibration->SetKorrStatus(a > 0); });
    d.on(MainCmd::SelectDisplayResult, [displays](qint32 a) { emit displays->selectDisplayResult(a); });
    d.on(MainCmd::RepaintStatusLine, [window](qint32) { emit window->repaintStatusLine(); });
    d.on(MainCmd::SwitchArtNet, [remote](qint32 a) { remote->SwitchArtNet(a); });
    // The start-up posts this code with 254, and the value is passed on unchanged.
    d.on(MainCmd::ArtNetSetupMode, [remote](qint32 a) { remote->SetArtNetSetupMode(a); });
}
