#pragma once

#include "app/settings/ISettingsFacts.h"
#include "platform/registry/RegistryStore.h"

#include <QPoint>
#include <QString>
#include <QUuid>

// Typed reads of single values: each changes its target only when the value is
// present with the expected type (and size); a present value of another type is
// reported to the facts host and otherwise treated as absent.
class SettingsValueReader {
public:
    SettingsValueReader(const RegistryStore& store, ISettingsFacts* host)
        : store_(store)
        , host_(host)
    {
    }

    bool read(const char* name, int& target) const;
    bool read(const char* name, bool& target) const;
    bool read(const char* name, double& target) const;
    bool read(const char* name, QString& target) const;
    // A GUID stored as text in braces; text that is no GUID reads as the empty GUID.
    bool readGuid(const char* name, QUuid& target) const;
    bool readPoint(const char* nameX, const char* nameY, QPoint& target) const;
    bool exists(const char* name) const;

private:
    void typeError(const char* name) const;

    const RegistryStore& store_;
    ISettingsFacts* host_;
};

// The text form of a GUID in the store: upper case in braces.
QString GuidText(const QUuid& id);
