#pragma once

// What the JACK and PulseAudio paths' host needs of the program beyond the engine:
// the measurement flag, the notification window and the stored audio set-up.
class IAudioPathProgram {
public:
    virtual ~IAudioPathProgram() = default;
    // The notification window of a mono capture endpoint while two inputs are assigned; false without that window.
    virtual bool ShowMonoInputNotice() = 0;
    // The stored set-up takes wave input device 0 and I/O mode 0 from the next start on.
    virtual void FallBackToWave() = 0;
};
