#pragma once

#include "platform/audio/WaveDeviceList.h"

// Lookups between device ids (positions in the device lists) and the stored
// device names. The name is the device's identity (the ALSA device name).

// "---" for an id outside the list.
QString GetWaveDeviceName(const QList<WaveDeviceInfo>& devices, int id);
// The id of the first device whose name matches without regard to letter case; -1
// when none does (or there is no device at all).
int FindWaveDevice(const QList<WaveDeviceInfo>& devices, const QString& name);
// The stored input: a name that is not found takes the first input, which the
// operator sees named in the window and can change in the audio dialog.
int FindWaveInDevice(const QList<WaveDeviceInfo>& devices, const QString& name);
// The stored output of the test noise: a name that is not found ("---" for none
// chosen, or a device no longer there) is no output, so the noise never plays on a
// device nobody chose.
int FindWaveOutDevice(const QList<WaveDeviceInfo>& devices, const QString& name);

inline QString GetWaveInDeviceName(int id) { return GetWaveDeviceName(WaveInDevices(), id); }
inline QString GetWaveOutDeviceName(int id) { return GetWaveDeviceName(WaveOutDevices(), id); }
inline int FindWaveInDevice(const QString& name) { return FindWaveInDevice(WaveInDevices(), name); }
inline int FindWaveOutDevice(const QString& name) { return FindWaveOutDevice(WaveOutDevices(), name); }
