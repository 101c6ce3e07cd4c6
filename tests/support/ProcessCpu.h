#pragma once

#include <QByteArray>
#include <QDir>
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

// CPU time so far, in milliseconds, of a process's threads whose name begins with
// prefix (all of them for an empty one); from the scheduler's nanosecond count.
inline double ThreadsCpuMs(qint64 pid, const QByteArray& prefix = {})
{
    double ns = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith(prefix))
            continue;
        QFile stat(tasks.filePath(tid + QStringLiteral("/schedstat")));
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').first().toDouble();
    }
    return ns / 1e6;
}
