#pragma once

#include <QString>
#include <QUuid>

// The stored settings of the ASIO path (set by the audio device dialog).
struct AsioSettings {
    QUuid guid;              // "ASIOGuid": class id of the chosen driver
    QString deviceName;      // "ASIODeviceName"
    int inputId = 0;         // "AsioInputID": channel of input 1 (measurement microphone)
    int inputIdV = 0;        // "ASIOInputIDV": channel of input 2 (reference microphone)
    int outputId = 0;        // "ASIOOutputID": channel of the test-noise output
    bool asio96 = false;     // "ASIO96": run at 96000 samples/s and average pairs
    int amb = 1024;          // "amb": largest buffer size in frames that is used
    bool cbm1 = false;       // "cbm1": answer as a host of engine version 1, no time info
    bool arar = false;       // "arar": log every reset request
};
