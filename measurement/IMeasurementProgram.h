#pragma once

// The program's side of a measurement's start and stop: the settings applied, the
// hub's keep-awake and shutdown hold, the change counter and what the window shows
// (the engine, the calibration and the protocol the control asks itself).
// The measurement control calls it in the order of its steps.
class IMeasurementProgram {
public:
    virtual ~IMeasurementProgram() = default;

    // Whether the computer runs on mains; warns the operator when it does not (a start by hand only).
    virtual void CheckPowerSupply() = 0;
    // The top bar's info panel from its start.
    virtual void ResetInfoPanel() = 0;
    // A network-time synchronisation before the measurement's times are taken.
    virtual void StartWebTimeSync() = 0;
    // The Leq bar anew; the window may come to the front by itself again.
    virtual void ResetLeqBar() = 0;
    // The stored settings applied in full.
    virtual void ApplySettings() = 0;
    // Tray icon, labels, info panel and the protocol viewer made ready.
    virtual void PrepareStartUi() = 0;
    // Last backup time, change counter, the measuring status told, options to the registry.
    virtual void EnterMeasuringState() = 0;
    // Keep-awake and shutdown block; false when the system refused.
    virtual bool BeginMeasuringHold() = 0;
    // Caption, menus and graph of a measuring window.
    virtual void PrepareDisplays() = 0;
    // The value fields of the Leq and the short Leq shown.
    virtual void ShowLeqFields() = 0;
    // The top bar repainted after a start, begun or refused.
    virtual void RepaintStartPanels() = 0;

    // No bring-to-front while the stop runs.
    virtual void PrepareStop() = 0;
    // The stopped measurement's protocol saved; once it is on disk it is the last protocol.
    virtual void SaveRunningProtocol() = 0;
    // The change counter after a stop, the idle status told.
    virtual void SetIdleAfterStop() = 0;
    // The top bar repainted after a stop or its question.
    virtual void RepaintTopBar() = 0;
    // Releases the keep-awake and shutdown block.
    virtual void EndMeasuringHold() = 0;
};
