/*
 * Keeps registry values in a map keyed by the lower-cased name, so lookups ignore letter case
 * while valueNames reports each name as it was first written. Every typed read returns nothing
 * both for an absent name and for a value stored under another type. All three writes go through
 * put, which replaces the type and value of an existing entry in place.
 */
#include "platform/registry/MemoryRegistryStore.h"

std::optional<RegistryStore::Type> MemoryRegistryStore::valueType(const QString& name) const
{
    auto it = entries_.constFind(name.toLower());
    if (it == entries_.constEnd())
        return std::nullopt;
    return it->type;
}

std::optional<qint32> MemoryRegistryStore::readInteger(const QString& name) const
{
    auto it = entries_.constFind(name.toLower());
    // A string stored under "Size" reads as nothing here even though the name matches: a type
    // mismatch counts the same as absence.
    if (it == entries_.constEnd() || it->type != Type::Dword)
        return std::nullopt;
    return it->value.toInt();
}

std::optional<QString> MemoryRegistryStore::readString(const QString& name) const
{
    auto it = entries_.constFind(name.toLower());
    if (it == entries_.constEnd() || it->type != Type::String)
        return std::nullopt;
    return it->value.toString();
}

std::optional<QByteArray> MemoryRegistryStore::readBinary(const QString& name) const
{
    auto it = entries_.constFind(name.toLower());
    if (it == entries_.constEnd() || it->type != Type::Binary)
        return std::nullopt;
    return it->value.toByteArray();
}

void MemoryRegistryStore::put(const QString& name, Type type, const QVariant& value)
{
    const QString key = name.toLower();
    auto it = entries_.find(key);
    // Writing "COLOR" after "Color" keeps the stored name "Color"; only the type and value change.
    if (it == entries_.end())
        entries_.insert(key, Entry{name, type, value});
    else {
        it->type = type;
        it->value = value;
    }
}

void MemoryRegistryStore::writeInteger(const QString& name, qint32 value) { put(name, Type::Dword, value); }
void MemoryRegistryStore::writeString(const QString& name, const QString& value) { put(name, Type::String, value); }
void MemoryRegistryStore::writeBinary(const QString& name, const QByteArray& value) { put(name, Type::Binary, value); }

bool MemoryRegistryStore::deleteValue(const QString& name)
{
    // QMap::remove returns how many entries it removed, which is 0 or 1 since keys are unique, so
    // an absent name gives false.
    return entries_.remove(name.toLower()) > 0;
}

QStringList MemoryRegistryStore::valueNames() const
{
    QStringList names;
    for (const auto& e : entries_)
        names << e.name;
    return names;
}
