#pragma once

#include <QList>
#include <QString>

// A wave device: the ALSA device name is its identity (stored in the settings and
// used to open it), the description its label for the user (and the device name a
// calibration belongs to); details say more about it where there is room.
struct WaveDeviceInfo {
    QString name;
    QString description;
    bool isVirtual = false;
    QString details;
};

// The name of the virtual input device (offered only while ORBALEN_VIRTUAL_AUDIO
// holds a valid generator, then first in the input list) and its label. The label
// stays the same whatever the signal, as a sound card's does when its source changes;
// the signal is in the details.
constexpr const char* kVirtualWaveDeviceName = "orbalen-virtual";
constexpr const char* kVirtualWaveDeviceLabel = "Virtual input";

// The PCM devices that can capture (input) or play (output), in the order the
// system lists them; the position in the list is the device id.
QList<WaveDeviceInfo> WaveInDevices();
QList<WaveDeviceInfo> WaveOutDevices();
