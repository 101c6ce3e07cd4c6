/*
 * Builds bool and double values on top of the integer and binary primitives that each store
 * supplies.
 */
#include "platform/registry/RegistryStore.h"

#include <QtEndian>

#include <cstring>

std::optional<bool> RegistryStore::readBool(const QString& name) const
{
    const auto v = readInteger(name);
    if (!v)
        return std::nullopt;
    return *v != 0;
}

std::optional<double> RegistryStore::readFloat(const QString& name) const
{
    const auto b = readBinary(name);
    if (!b || b->size() != 8)
        return std::nullopt;
    // The double travels as its 8 raw bytes in little-endian order, and writeFloat lays them out
    // the same way, so a value round-trips whatever the host's byte order.
    const quint64 bits = qFromLittleEndian<quint64>(b->constData());
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void RegistryStore::writeFloat(const QString& name, double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray b(8, '\0');
    qToLittleEndian(bits, b.data());
    writeBinary(name, b);
}
