/*
 * Reads signal state from /proc. SignalSet finds a field in a status file and parses its
 * hexadecimal set, and Bit maps a signal number to its bit in that set. SignalMasksOf walks a
 * process's task folders and checks each thread whose comm starts with the prefix; SignalIgnored
 * reads the process's SigIgn field.
 */
#include "support/ThreadSignals.h"

#include <QDir>
#include <QFile>
#include <QList>

namespace {

QString ProcFolder(qint64 pid)
{
    return pid ? QStringLiteral("/proc/%1").arg(pid) : QStringLiteral("/proc/self");
}

// The hexadecimal signal set of a line such as "SigBlk:" in a status file.
quint64 SignalSet(const QString& statusFile, const QByteArray& field)
{
    QFile status(statusFile);
    // An unreadable file reads as the empty set, so its thread counts as not blocking.
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().toULongLong(nullptr, 16);
    return 0;
}

quint64 Bit(int signal)
{
    // Signal 1 is bit 0: signal 10 gives 0x200.
    return quint64(1) << (signal - 1);
}

} // namespace

ThreadSignalMasks SignalMasksOf(qint64 pid, const QByteArray& threadPrefix, int signal)
{
    ThreadSignalMasks m;
    const QDir tasks(ProcFolder(pid) + QStringLiteral("/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        // A thread that has ended or cannot be read is skipped; a prefix match also ignores comm's
        // trailing newline.
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith(threadPrefix))
            continue;
        ++m.threads;
        if (!(SignalSet(tasks.filePath(tid + QStringLiteral("/status")), "SigBlk:") & Bit(signal)))
            m.allBlocking = false;
    }
    return m;
}

bool SignalIgnored(qint64 pid, int signal)
{
    return SignalSet(ProcFolder(pid) + QStringLiteral("/status"), "SigIgn:") & Bit(signal);
}
