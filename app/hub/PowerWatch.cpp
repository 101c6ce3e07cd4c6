/*
 * Subscribes to UPower's property changes on the system bus and turns a change of the supply into
 * powerChanged, which receivers answer by reading the status again.
 */
#include "app/hub/PowerWatch.h"

#include <QDBusConnection>

PowerWatch::PowerWatch(QObject* parent)
    : QObject(parent)
{
}

bool PowerWatch::start()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return false;
    // False when the subscription fails; the slot's signature must match the D-Bus signal's
    // arguments or no call arrives.
    return bus.connect(QStringLiteral("org.freedesktop.UPower"), QStringLiteral("/org/freedesktop/UPower"),
                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"), this,
                       SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
}

void PowerWatch::onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated)
{
    Q_UNUSED(interface);
    // Battery level changes come often; only the switch of the supply counts.
    if (changed.contains(QStringLiteral("OnBattery")) || invalidated.contains(QStringLiteral("OnBattery")))
        emit powerChanged();
}
