#pragma once

#include <QList>
#include <QString>

// A wave device: the ALSA device name is its identity (stored in the settings and
// used to open it), the description its label for the user.
struct WaveDeviceInfo {
    QString name;
    QString description;
    bool isVirtual = false;
};

// The name of the virtual input device (offered only while ORBALEN_VIRTUAL_AUDIO
// holds a valid generator, then first in the input list).
constexpr const char* kVirtualWaveDeviceName = "orbalen-virtual";

// The PCM devices that can capture (input) or play (output), in the order the
// system lists them; the position in the list is the device id.
QList<WaveDeviceInfo> WaveInDevices();
QList<WaveDeviceInfo> WaveOutDevices();
