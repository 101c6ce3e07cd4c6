/*
 * Logs without quotes that a stored setting has the wrong type.
 */
#include "app/SettingsHost.h"

#include <QDebug>

void SettingsHost::valueTypeError(const QString& name)
{
    qWarning().noquote() << "setting" << name << "is stored with another type; its default is used";
}
