#pragma once

#include <QDir>
#include <QTemporaryDir>

// One private folder per fuzzer run for the files an input is written to.
inline QTemporaryDir& FuzzWorkDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orbalen-fuzz-XXXXXX"));
    return dir;
}
