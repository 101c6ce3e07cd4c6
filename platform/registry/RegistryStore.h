#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// A typed key/value store shaped like one registry key of the current user.
// Names compare without regard to letter case; each value keeps its type;
// a read of an absent value or of a value of another type gives nothing, so
// callers keep their default ("a value is read only when present").
class RegistryStore {
public:
    enum class Type { Dword, String, Binary };

    virtual ~RegistryStore() = default;

    virtual std::optional<Type> valueType(const QString& name) const = 0;
    virtual std::optional<qint32> readInteger(const QString& name) const = 0; // REG_DWORD
    virtual std::optional<QString> readString(const QString& name) const = 0; // REG_SZ
    virtual std::optional<QByteArray> readBinary(const QString& name) const = 0; // REG_BINARY

    virtual void writeInteger(const QString& name, qint32 value) = 0;
    virtual void writeString(const QString& name, const QString& value) = 0;
    virtual void writeBinary(const QString& name, const QByteArray& value) = 0;
    virtual bool deleteValue(const QString& name) = 0;
    virtual QStringList valueNames() const = 0;
    // Makes every write so far durable (the crash markers call it at once).
    virtual bool flush() = 0;
    // The names whose every write is made durable at once (compared without case):
    // the program's crash markers, which must survive a crash that follows them.
    virtual void setFlushAtOnce(const QStringList& names) = 0;

    bool valueExists(const QString& name) const { return valueType(name).has_value(); }

    // bool: REG_DWORD, written 0 or 1, any non-zero reads true.
    std::optional<bool> readBool(const QString& name) const;
    void writeBool(const QString& name, bool value) { writeInteger(name, value ? 1 : 0); }
    // double and date-time: 8-byte REG_BINARY; another type or size reads as nothing.
    std::optional<double> readFloat(const QString& name) const;
    void writeFloat(const QString& name, double value);
};
