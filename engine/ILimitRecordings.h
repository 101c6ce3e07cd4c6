#pragma once

// What the engine control's limit events set off in the recordings around limit
// violations. The measurement's run implements it; the recordings belong to the
// measurement's run, not to the window.
class ILimitRecordings {
public:
    virtual ~ILimitRecordings() = default;
    // A limit was exceeded while measuring: the recording on limit violations starts when it is on.
    virtual void StartTriggeredRecording() = 0;
    // A limit state fell back: a running recording on limit violations runs on from now.
    virtual void RetriggerRecording() = 0;
    // The peak's limit event: 0 fell below, 1 exceeded.
    virtual void PeakLimitEvent(int type) = 0;
};
