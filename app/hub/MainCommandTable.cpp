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
#include "engine/IMeasurementEvents.h"
#include "engine/IMeasurementRun.h"
#include "engine/ITestNoiseControl.h"
#include "protocol/IProtocolData.h"
#include "protocol/IProtocolWindows.h"
#include "remote/IRemoteServices.h"
#include "app/hub/MainState.h"
#include "measurement/MeasuringMode.h"
#include "engine/EngineEventArg.h"

#include <QDebug>

void BindMainCommands(CommandDispatcher& d, MainState& st, MeasuringMode& mode, const MainHooks& hooks,
                      std::function<TDateTime()> nowLocal)
{
    // Each command goes to the part that owns its work.
    IEngineRun* engineRun = &hooks.engineRun;
    IMeasurementEvents* measurementEvents = &hooks.measurementEvents;
    IAudioDevice* audioDevice = &hooks.audioDevice;
    ITestNoiseControl* testNoise = &hooks.testNoise;
    IMeasurementRun* measurementRun = &hooks.measurementRun;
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

    d.on(0, [graph](qint32) { graph->RestartGraphTimer(); });
    d.on(2, [displays](qint32) { emit displays->redrawGraph(); });
    d.on(3, [audioDevice](qint32) { audioDevice->StopAudioForRateChange(); });
    d.on(4, [window](qint32) { emit window->bringToFrontByMode(); });
    d.on(5, [window](qint32) { emit window->bringToFrontIfAllowed(); });
    d.on(8, [audioDevice](qint32 a) { audioDevice->SetInputMode(a); });
    d.on(11, [measurementEvents](qint32) { measurementEvents->UpdateMaxValuesMemo(); });
    d.on(14, [displays, m, nowLocal](qint32) {
        // The time-change check compares against this moment.
        m->zeitSpeicher = nowLocal();
        emit displays->clockTick();
    });
    d.on(15, [measurementRun](qint32) { measurementRun->EvaluateStatus(); });
    d.on(16, [displays](qint32) { emit displays->repaintLevelMeter(); });
    d.on(17, [audioDevice](qint32) { audioDevice->AudioDeviceLost(); });
    MeasuringMode* mm = &mode;
    d.on(18, [testNoise, displays, mm](qint32 a) {
        // Test noise belongs to the loudest-spot search and the correction wizard only.
        if (!mm->korrOn && mm->statusMessung != 1 && mm->statusMessung != 4)
            return;
        if (a == 1 && testNoise->AudioOutputAvailable()) {
            testNoise->SetNoiseOn(true);
            if (mm->statusMessung == 1)
                mm->statusMessung = 4;
        } else {
            testNoise->SetNoiseOn(false);
            if (mm->statusMessung == 4)
                mm->statusMessung = 1;
        }
        emit displays->repaintPeakDisplay();
    });
    d.on(19, [testNoise](qint32 a) { testNoise->SetLevel(a); });
    d.on(20, [protocolWindows, m](qint32) {
        if (protocolWindows)
            protocolWindows->ShowProt(m->fileToOpen);
    });
    d.on(21, [displays](qint32 a) { emit displays->infoWindowResult(a); });
    d.on(22, [protocolWindows](qint32 a) {
        if (!protocolWindows)
            return;
        if (a == 2)
            protocolWindows->CloseProt();
        else if (a == 3)
            protocolWindows->ForgetProt();
    });
    d.on(25, [displays](qint32) { emit displays->levelMeterLayout(); });
    d.on(26, [protocolData](qint32 a) {
        if (a == kResetArgFailedEvaluation) {
            // A failed evaluation says nothing about the stored data: keep it.
            qWarning() << "status evaluation failed; default data and locations kept";
            return;
        }
        protocolData->ResetDataValues();
    });
    d.on(27, [measurementRun](qint32) { measurementRun->ReevaluateStatus(); });
    d.on(28, [protocolWindows](qint32) {
        if (protocolWindows)
            protocolWindows->EndHinweise(false);
    });
    d.on(29, [protocolWindows](qint32) {
        if (protocolWindows)
            protocolWindows->EndHinweise(true);
    });
    d.on(31, [audioDevice](qint32) { audioDevice->UpdateSoundLabel(); });
    d.on(32, [displays](qint32 a) {
        if (a == 0)
            emit displays->showBlockPeakBalloon();
        else if (a == 1)
            emit displays->showMaxPeakBalloon();
    });
    d.on(42, [measurementEvents](qint32 a) { measurementEvents->AddBlockSummary(a); });
    d.on(43, [audioDevice](qint32) { audioDevice->RestartAudioWatch(); });
    d.on(MainCmd::RefreshValues, [displays](qint32 a) { emit displays->refreshValueDisplays(a); });
    d.on(46, [measurementEvents](qint32) { measurementEvents->FetchMaxPeak(); });
    // Records and blocks of an engine set-up older than the running measurement's
    // are not its own.
    d.on(47, [measurementEvents](qint64 a) {
        if (measurementEvents->EngineEventCurrent(EngineEventGeneration(a)))
            measurementEvents->StoreNewValues(EngineEventValue(a));
    });
    d.on(48, [measurementEvents](qint32) { measurementEvents->FetchMaxLeq(); });
    d.on(49, [measurementEvents](qint64 arg) {
        if (!measurementEvents->EngineEventCurrent(EngineEventGeneration(arg)))
            return;
        const qint32 a = EngineEventValue(arg);
        if (a == 0)
            measurementEvents->ShowNextBlockTime();
        else
            measurementEvents->LeqBlockFinished(a);
    });
    d.on(50, [displays](qint32) { emit displays->repaintInfoPanel(); });
    d.on(51, [displays](qint32) { emit displays->repaintGraph(); });
    d.on(52, [measurementRun](qint32 a) {
        if (MeasurementRunning)
            measurementRun->StopMessung(a);
    });
    d.on(53, [remote](qint32) { remote->UpdateServerLines(); });
    d.on(54, [measurementEvents](qint32 a) { measurementEvents->LeqEvent(a); });
    d.on(55, [measurementRun](qint32 a) { measurementRun->SetStatusPeak(a); });
    d.on(56, [measurementRun](qint32 a) { measurementRun->SetStatusLeqK(a); });
    d.on(57, [measurementRun](qint32 a) { measurementRun->SetStatusLeq(a); });
    d.on(71, [settings](qint32 a) { settings->SwitchLanguage(a); });
    d.on(72, [engineRun](qint32 a) { engineRun->ThreadProblem(a); });
    d.on(74, [measurementRun](qint32 a) { measurementRun->RecordingEnded(a); });
    d.on(MainCmd::ResetPeakHold, [measurementRun, mm](qint32) {
        // The search may have ended since a browser asked.
        if (mm->statusMessung == 1 || mm->statusMessung == 4)
            measurementRun->ResetFindPeakHold();
    });
    d.on(256, [displays](qint32) { emit displays->repaintGraph(); });
    d.on(257, [displays](qint32) { emit displays->invalidateTopTexts(); });
    d.on(258, [protocolData](qint32) { protocolData->BackupRunningData(); });
    d.on(259, [audioDevice](qint32 a) { audioDevice->InputVolumeChanged(a); });
    d.on(264, [mm](qint32 a) { mm->kalStatus = a; });
    d.on(265, [calibration](qint32 a) { calibration->SetCalibrationStatus(a > 0); });
    d.on(293, [calibrationWindows](qint32 a) {
        if (calibrationWindows)
            calibrationWindows->CloseKorrTextEditor(a > 0);
    });
    d.on(294, [protocolWindows](qint32 a) {
        if (protocolWindows)
            protocolWindows->ShowHinweise(a);
    });
    d.on(295, [protocolWindows](qint32) {
        if (protocolWindows)
            protocolWindows->EndOfMeasurementClosed(1);
    });
    d.on(296, [calibrationShown](qint32) { emit calibrationShown->afterMeasurementCalibrationDone(); });
    d.on(297, [calibration](qint32 a) { calibration->CalLogEditClosed(a); });
    d.on(298, [calibrationShown](qint32) { emit calibrationShown->closeCalTable(); });
    d.on(301, [calibration](qint32 a) { calibration->SetKorrStatus(a > 0); });
    d.on(322, [displays](qint32 a) { emit displays->selectDisplayResult(a); });
    d.on(323, [window](qint32) { emit window->repaintStatusLine(); });
    d.on(512, [remote](qint32 a) { remote->SwitchArtNet(a); });
    d.on(513, [remote](qint32 a) { remote->SetArtNetSetupMode(a); });
    // Posted by their senders, acted on by nobody.
    for (int code : {40, 70, 321})
        d.on(code, [](qint32) {});
}
