#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <unistd.h>

// CPU time (user + system) in clock ticks from a stat file of /proc: a process's
// (all its threads) or one thread's; -1 when it cannot be read.
inline qint64 CpuTicks(const QString& statPath)
{
    QFile f(statPath);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = f.readAll();
    // The fields after the command's closing bracket (the command may hold spaces):
    // utime and stime are the 12th and 13th of them.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return fields[11].toLongLong() + fields[12].toLongLong();
}

inline double CpuSeconds(const QString& statPath)
{
    const qint64 ticks = CpuTicks(statPath);
    return ticks < 0 ? 0.0 : double(ticks) / double(::sysconf(_SC_CLK_TCK));
}
