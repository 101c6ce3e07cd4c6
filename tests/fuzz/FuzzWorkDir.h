#pragma once

#include <QDir>
#include <QTemporaryDir>

// One private folder per fuzzer run for the files an input is written to.
inline QTemporaryDir& FuzzWorkDir()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/orbalen-fuzz-XXXXXX"));
    return dir;
}

// Removes the copies a loader kept of a damaged file ("<file>.<time>.bad"), so the
// folder does not fill up over a run.
inline void RemoveKeptDamagedFiles()
{
    QDir dir(FuzzWorkDir().path());
    for (const QString& name : dir.entryList({QStringLiteral("*.bad")}, QDir::Files))
        dir.remove(name);
}
