#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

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

// For a test's own fixtures: a file that cannot be written ends the test.
inline void WriteFileOrFail(const QString& fn, const QByteArray& data)
{
    ASSERT_TRUE(WriteFileBytes(fn, data)) << fn.toStdString();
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
