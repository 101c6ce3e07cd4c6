#pragma once

#include "platform/audio/WaveDeviceList.h"

// Lookups between device ids (positions in the device lists) and the stored
// device names. The name is the device's identity (the ALSA device name).

// "---" for an id outside the list.
QString GetWaveDeviceName(const QList<WaveDeviceInfo>& devices, int id);
// -1 without any device; the id of the first device whose name matches without
// regard to letter case; 0 when none matches (the same answer as a match of device 0).
int FindWaveDevice(const QList<WaveDeviceInfo>& devices, const QString& name);

inline QString GetWaveInDeviceName(int id) { return GetWaveDeviceName(WaveInDevices(), id); }
inline QString GetWaveOutDeviceName(int id) { return GetWaveDeviceName(WaveOutDevices(), id); }
inline int FindWaveInDevice(const QString& name) { return FindWaveDevice(WaveInDevices(), name); }
inline int FindWaveOutDevice(const QString& name) { return FindWaveDevice(WaveOutDevices(), name); }
