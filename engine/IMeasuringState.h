#pragma once

// The program's measuring state and what it holds while a measurement runs: the
// status integers and options, and the system's keep-awake and shutdown hold.
class IMeasuringState {
public:
    virtual ~IMeasuringState() = default;

    // Last backup time, measuring status, change counter, options to the registry.
    virtual void EnterMeasuringState() = 0;
    // Keep-awake and shutdown block; false when the system refused.
    virtual bool BeginMeasuringHold() = 0;
    // Tells the operator once, in the running measurement's messages, that the system refused the hold.
    virtual void ShowMeasuringHoldRefused() = 0;
    // Releases the keep-awake and shutdown block.
    virtual void EndMeasuringHold() = 0;
    // Measuring status 0 and the change counter after a stop.
    virtual void SetIdleAfterStop() = 0;
    // The status after a stop: the logo shown or idle, as the settings say.
    virtual void ResetStatusMessung() = 0;
};
