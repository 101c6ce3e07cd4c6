#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// Whole files as tests write and compare them.
inline QByteArray ReadFileBytes(const QString& fn)
{
    QFile f(fn);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteFileBytes(const QString& fn, const QByteArray& data)
{
    QFile f(fn);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// The copies the program kept of a damaged file ("<file>.<time>.bad" beside it).
inline QStringList KeptDamagedFiles(const QString& original)
{
    const QFileInfo info(original);
    QStringList found = info.dir().entryList({info.fileName() + QStringLiteral(".*.bad")}, QDir::Files, QDir::Name);
    for (QString& name : found)
        name = info.dir().filePath(name);
    return found;
}
