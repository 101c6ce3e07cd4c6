#pragma once

// What the audio device needs of the program beyond the engine: the measurement
// status. Main thread only.
class IAudioServicesHost {
public:
    virtual ~IAudioServicesHost() = default;
    // The measurement status integer (0 idle, 1 spot search, 4 spot search with noise, ...).
    virtual int StatusMessung() const = 0;
    // Sets the measurement status integer.
    virtual void SetStatusMessung(int status) = 0;
};
