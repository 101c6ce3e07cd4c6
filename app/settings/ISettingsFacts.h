#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QUuid>

class TDMXData;
class TIpHandling;

// An installed ASIO-shaped driver: its name and class id.
struct AsioDriverInfo {
    QString name;
    QUuid classId;
};

// What the settings passes read of the program while they read and write the
// registry key: facts of the machine and the window, and the two objects whose
// values they read and write directly. Implemented by the program's services.
class ISettingsFacts {
public:
    virtual ~ISettingsFacts() = default;

    // The user data folder: the protocol folder's default.
    virtual QString userDataFolder() const = 0;
    // Work area of the main window's monitor (centres a window without stored position).
    virtual QRect workArea() const = 0;
    // Wave input device id by name: -1 without any device, 0 when none matches.
    virtual int findWaveInDevice(const QString& name) const = 0;
    // Wave output device id by name: -1 without any device, 0 when none matches.
    virtual int findWaveOutDevice(const QString& name) const = 0;
    // The installed ASIO-shaped drivers (fills a stored device's missing class id).
    virtual QList<AsioDriverInfo> asioDrivers() const = 0;
    // Whether the level graph exists: its curve flags and colours are read and written only then.
    virtual bool graphExists() const = 0;
    // A value is present with another type or size than the setting's: it is read as absent.
    virtual void valueTypeError(const QString& name) = 0;
    // The local address list (its selection is "UseIps"); null when there is none.
    virtual TIpHandling* addressList() const = 0;
    // The light store, which reads and writes its own values; null when there is none.
    virtual TDMXData* lightStore() const = 0;
};
