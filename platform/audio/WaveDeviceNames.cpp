/*
 * Maps between list positions and stored device names, with different fallbacks for input and
 * output when a name is missing.
 */
#include "platform/audio/WaveDeviceNames.h"

QString GetWaveDeviceName(const QList<WaveDeviceInfo>& devices, int id)
{
    if (id < 0 || id >= devices.size())
        return QStringLiteral("---");
    return devices.at(id).name;
}

int FindWaveDevice(const QList<WaveDeviceInfo>& devices, const QString& name)
{
    for (int i = 0; i < devices.size(); ++i)
        if (QString::compare(devices.at(i).name, name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int FindWaveInDevice(const QList<WaveDeviceInfo>& devices, const QString& name)
{
    const int id = FindWaveDevice(devices, name);
    // An empty list still gives -1, since there is no first input to fall back to.
    return id < 0 && !devices.isEmpty() ? 0 : id;
}

int FindWaveOutDevice(const QList<WaveDeviceInfo>& devices, const QString& name)
{
    return FindWaveDevice(devices, name);
}
