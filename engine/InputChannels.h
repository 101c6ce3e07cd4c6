#pragma once

#include <QString>

// Which inputs the audio set-up gives the engine: the facts the main window
// decides from (I/O mode, assignments, channel choices).
struct InputChannelSettings {
    int ioMode = 0;         // 0 wave (ALSA), 1 ASIO-shaped (JACK), 2 Core-Audio-shaped (PulseAudio)
    int inputAssign = 1;    // 1 one microphone, 3 measurement and reference microphone
    int vuAssign = 2;       // the level meter's assignment
    int asioInput1 = 0;     // channel index of the measurement microphone
    int asioInput2 = -1;    // channel index of the reference microphone
    bool asioAt96k = false; // the ASIO-shaped driver runs at 96000 samples/s
    bool waveChannel = false; // wave path: the reference microphone is the right channel
    bool wasChannel = false;  // Core-Audio-shaped path: the same
};

// A second input can be measured: always on the wave and Core-Audio-shaped paths;
// on the ASIO-shaped path only with a valid second channel other than the first
// and not at 96000 samples/s.
bool IsSecondInputUsable(const InputChannelSettings& s);

// Whether the reference microphone is the right channel.
bool IsRefRechts(const InputChannelSettings& s);

// A device name and the text of its channel ("Left Channel" or "Right Channel"),
// one ", " apart, as the device strip, the protocol and the report show them.
QString DeviceChannelText(const QString& device, bool leftChannel);
