/*
 * Each typed read asks the store for that type and, on success, writes the target and answers
 * true. On failure the target is left alone and typeError reports the name to the host, but only
 * when a host is set and the value exists, so a value that is only absent stays silent. The GUID
 * and point reads are built on these reads.
 */
#include "app/settings/SettingsValues.h"

namespace {
QString Name(const char* name) { return QString::fromLatin1(name); }
} // namespace

void SettingsValueReader::typeError(const char* name) const
{
    // A present value that failed a typed read is of another type; an absent one is not reported.
    if (host_ && store_.valueExists(Name(name)))
        host_->valueTypeError(Name(name));
}

bool SettingsValueReader::exists(const char* name) const
{
    return store_.valueExists(Name(name));
}

bool SettingsValueReader::read(const char* name, int& target) const
{
    if (const auto v = store_.readInteger(Name(name))) {
        target = *v;
        return true;
    }
    typeError(name);
    return false;
}

bool SettingsValueReader::read(const char* name, bool& target) const
{
    if (const auto v = store_.readBool(Name(name))) {
        target = *v;
        return true;
    }
    typeError(name);
    return false;
}

bool SettingsValueReader::read(const char* name, double& target) const
{
    if (const auto v = store_.readFloat(Name(name))) {
        target = *v;
        return true;
    }
    typeError(name);
    return false;
}

bool SettingsValueReader::read(const char* name, QString& target) const
{
    if (const auto v = store_.readString(Name(name))) {
        target = *v;
        return true;
    }
    typeError(name);
    return false;
}

bool SettingsValueReader::readGuid(const char* name, QUuid& target) const
{
    QString text;
    if (!read(name, text))
        return false;
    // Text that is no GUID gives the null QUuid, yet the read still answers true.
    target = QUuid::fromString(text.trimmed());
    return true;
}

bool SettingsValueReader::readPoint(const char* nameX, const char* nameY, QPoint& target) const
{
    // The target's own coordinates are the starting values, so a missing half keeps its old value.
    // Example: target (5, 7) with only X stored as 10 gives (10, 7) and answers true.
    int x = target.x();
    int y = target.y();
    const bool gotX = read(nameX, x);
    const bool gotY = read(nameY, y);
    target = QPoint(x, y);
    return gotX || gotY;
}

QString GuidText(const QUuid& id)
{
    // Braces and upper case, the form the store holds.
    return id.toString(QUuid::WithBraces).toUpper();
}
