#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What the "Audio Input" entry of the Info menu tells about the audio set-up.
struct AudioSetupInfo {
    QString deviceText; // the default data's device text
    int ioMode = 0;     // 0 ALSA wave, 1 JACK, 2 PulseAudio
    bool measuring = false;
    // Mode 0.
    bool soundExt = true;
    bool highRes = true;
    // Mode 1.
    QString asioDeviceName;
    std::optional<double> asioSampleRate; // when the driver reports one
    QString asioMicLabel;
    QString asioRefLabel;
    bool twoInputs = false;
    // Mode 2: the capture and, when there is an output, the render stream.
    bool layerPresent = false;
    QString captureName;
    bool captureMono = false;
    std::optional<qint32> captureVolumeTenths; // tenths of a dB, when the endpoint reports one
    int captureBits = 0;
    bool captureExclusive = false;
    bool outputAvailable = false;
    QString renderName;
    int renderBits = 0;
    quint32 renderBufferFrames = 0;
};
