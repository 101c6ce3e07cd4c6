#pragma once

// The program's side of a measurement's start and stop: the power-supply warning,
// the settings applied (the network-time synchronisation with them) and written,
// the hub's keep-awake and shutdown hold, the change counter and the last protocol
// (the engine, the calibration and the protocol the control asks itself; what the
// window shows it emits). The measurement control calls it in the order of its steps.
class IMeasurementProgram {
public:
    virtual ~IMeasurementProgram() = default;

    // Whether the computer runs on mains; warns the operator when it does not (a start by hand only).
    virtual void CheckPowerSupply() = 0;
    // The stored settings applied in full; they start a network-time synchronisation,
    // which the start awaits before it takes its time.
    virtual void ApplySettings() = 0;
    // The change counter, the measuring status told, options to the registry.
    virtual void EnterMeasuringState() = 0;
    // Keep-awake and shutdown block; false when the system refused.
    virtual bool BeginMeasuringHold() = 0;

    // The stopped measurement's protocol saved; once it is on disk it is the last protocol.
    virtual void SaveRunningProtocol() = 0;
    // The change counter after a stop, the idle status told.
    virtual void SetIdleAfterStop() = 0;
    // Releases the keep-awake and shutdown block.
    virtual void EndMeasuringHold() = 0;
};
