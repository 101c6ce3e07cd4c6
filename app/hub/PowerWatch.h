#pragma once

#include <QObject>
#include <QVariantMap>

// Tells when the computer switches between mains and battery (UPower's
// "OnBattery" on the system bus). Without a system bus it stays silent.
class PowerWatch : public QObject {
    Q_OBJECT
public:
    explicit PowerWatch(QObject* parent = nullptr);
    bool start();

signals:
    void powerChanged();

private slots:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
};
