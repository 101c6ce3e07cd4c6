/*
 * Fills SystemPowerStatus from UPower over the system bus first, and from the kernel's
 * power_supply folders only when that fails. UPower sets the AC status from OnBattery and the
 * battery flags from the display device's warning level. The folder scan merges every Mains and
 * Battery entry it finds. Neither path touches systemStatusFlag.
 */
#include "platform/shell/PowerStatus.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>

namespace {

QString readLine(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Only the first line counts, trimmed of its newline; an unreadable file gives an empty
    // string, which matches no type.
    return QString::fromLatin1(f.readLine()).trimmed();
}

quint8 flagsFromLevel(const QString& level, int capacity)
{
    if (level.compare(QLatin1String("Critical"), Qt::CaseInsensitive) == 0)
        return 4;
    if (level.compare(QLatin1String("Low"), Qt::CaseInsensitive) == 0)
        return 2;
    // With no level word, the capacity decides: 4 percent is critical (4), 20 is low (2), 50 gives
    // no flag. A capacity of -1 marks one that could not be read and gives 0.
    if (level.isEmpty() && capacity >= 0) {
        if (capacity < 5)
            return 4;
        if (capacity < 33)
            return 2;
    }
    return 0;
}

bool readUPower(SystemPowerStatus& status)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface props(QStringLiteral("org.freedesktop.UPower"), QStringLiteral("/org/freedesktop/UPower"),
                         QStringLiteral("org.freedesktop.DBus.Properties"), bus);
    if (!props.isValid())
        return false;
    QDBusReply<QDBusVariant> onBattery = props.call(QStringLiteral("Get"), QStringLiteral("org.freedesktop.UPower"),
                                                    QStringLiteral("OnBattery"));
    if (!onBattery.isValid())
        return false;
    // On battery means the AC line is offline (0); otherwise it is online (1).
    status.acLineStatus = onBattery.value().variant().toBool() ? 0 : 1;
    QDBusInterface dev(QStringLiteral("org.freedesktop.UPower"),
                       QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice"),
                       QStringLiteral("org.freedesktop.DBus.Properties"), bus);
    QDBusReply<QDBusVariant> warning = dev.call(QStringLiteral("Get"), QStringLiteral("org.freedesktop.UPower.Device"),
                                                QStringLiteral("WarningLevel"));
    // UPower warning levels: 3 low, 4 critical, 5 action.
    const uint level = warning.isValid() ? warning.value().variant().toUInt() : 0;
    // A missing reply counts as level 0, so a display device that does not answer gives no flag
    // rather than unknown (255). Level 4 or 5 gives critical, and 3 gives low.
    status.batteryFlag = level >= 4 ? 4 : level == 3 ? 2 : 0;
    return true;
}

} // namespace

bool ReadPowerSupplyFolder(const QString& folder, SystemPowerStatus& status)
{
    QDir dir(folder);
    if (!dir.exists())
        return false;
    bool sawMains = false, mainsOnline = false, sawBattery = false;
    quint8 flags = 0;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString base = dir.filePath(name);
        const QString type = readLine(base + QStringLiteral("/type"));
        if (type == QLatin1String("Mains")) {
            sawMains = true;
            // With several adapters, one online is enough.
            mainsOnline = mainsOnline || readLine(base + QStringLiteral("/online")) == QLatin1String("1");
        } else if (type == QLatin1String("Battery")) {
            sawBattery = true;
            bool ok = false;
            const int cap = readLine(base + QStringLiteral("/capacity")).toInt(&ok);
            // The flags of several batteries are ORed together, so one low battery and one
            // critical battery give 6.
            flags |= flagsFromLevel(readLine(base + QStringLiteral("/capacity_level")), ok ? cap : -1);
        }
    }
    if (!sawMains && !sawBattery)
        return false;
    // A machine with a battery but no mains adapter listed runs on the battery.
    status.acLineStatus = sawMains ? (mainsOnline ? 1 : 0) : 0;
    // A mains adapter with no battery listed gives 128.
    status.batteryFlag = sawBattery ? flags : 128;
    return true;
}

bool ReadSystemPowerStatus(SystemPowerStatus& status)
{
    return readUPower(status) || ReadPowerSupplyFolder(QStringLiteral("/sys/class/power_supply"), status);
}
