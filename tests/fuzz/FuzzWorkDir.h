#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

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

// Writes bytes as the file name in the run's folder and returns its path; a file that
// cannot be written ends the run (the target would test nothing).
inline QString WriteFuzzFile(const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(FuzzWorkDir().path()).filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::abort();
    return path;
}
