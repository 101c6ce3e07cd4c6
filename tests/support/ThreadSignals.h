#pragma once

#include <QByteArray>

#include <QtGlobal>

// What the kernel says of the signal masks of a process's threads
// (/proc/PID/task/*/status).
struct ThreadSignalMasks {
    int threads = 0;         // threads whose name begins with the prefix
    bool allBlocking = true; // each of them blocks the signal
};

// pid 0: this process.
ThreadSignalMasks SignalMasksOf(qint64 pid, const QByteArray& threadPrefix, int signal);

// Whether the process ignores the signal (its disposition is SIG_IGN).
bool SignalIgnored(qint64 pid, int signal);
