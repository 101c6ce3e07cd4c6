#pragma once

#include <QString>
#include <QtGlobal>

// The running program's version id: major, minor, release and build in 16 bits each,
// major highest. It goes into every protocol header (OBVERSION).
quint64 ProgramVersionId();

// Same packing for any four parts; each part is taken modulo 65536.
constexpr quint64 PackVersion(quint64 major, quint64 minor, quint64 release, quint64 build)
{
    return ((major & 0xFFFF) << 48) | ((minor & 0xFFFF) << 32) | ((release & 0xFFFF) << 16) | (build & 0xFFFF);
}

// The start of the day the program was built (UTC, ms since 1970): no true time lies
// before it.
qint64 ProgramBuiltMs();

// "a.b.c.d" of a packed version id (the program version written into a protocol).
QString MakeVersionString(quint64 version);

// The product with a version, in a language: "Orbalen 2025, Version: 2025.1.0.1".
// The product has this one name (text 101) wherever the program names itself.
QString ProductVersionText(const QString& version, int language);
