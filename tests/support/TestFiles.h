#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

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
