/*
 * Declares the in-memory RegistryStore: values live in a map with case-folded keys, flush always
 * reports success because nothing is written anywhere, and the flush-at-once list is only recorded
 * and queried.
 */
#pragma once

#include "platform/registry/RegistryStore.h"

#include <QMap>
#include <QVariant>

// The store in memory only: for tests, and the base of the file-backed store.
class MemoryRegistryStore : public RegistryStore {
public:
    std::optional<Type> valueType(const QString& name) const override;
    std::optional<qint32> readInteger(const QString& name) const override;
    std::optional<QString> readString(const QString& name) const override;
    std::optional<QByteArray> readBinary(const QString& name) const override;
    void writeInteger(const QString& name, qint32 value) override;
    void writeString(const QString& name, const QString& value) override;
    void writeBinary(const QString& name, const QByteArray& value) override;
    bool deleteValue(const QString& name) override;
    QStringList valueNames() const override;
    bool flush() override { return true; }
    // Replaces the whole list rather than adding to it.
    void setFlushAtOnce(const QStringList& names) override { flushAtOnce_ = names; }
    // Ignores case, matching how entries_ is keyed; a name never given to setFlushAtOnce answers
    // false.
    bool flushesAtOnce(const QString& name) const { return flushAtOnce_.contains(name, Qt::CaseInsensitive); }

protected:
    struct Entry {
        QString name; // as first written
        Type type;
        QVariant value;
    };
    // Keyed by the lower-case name.
    QMap<QString, Entry> entries_;

private:
    QStringList flushAtOnce_;
    void put(const QString& name, Type type, const QVariant& value);
};
