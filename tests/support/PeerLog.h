#pragma once

#include "support/LogCapture.h"

#include <QEventLoop>
#include <QFile>
#include <QFileSystemWatcher>
#include <QString>
#include <QStringList>
#include <QTimer>

// The file in which a light node that a test script started beside the program
// writes one line per thing it received (ORBALEN_LIGHT_PEER_LOG).
inline QString PeerLog()
{
    QFile f(qEnvironmentVariable("ORBALEN_LIGHT_PEER_LOG"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Waits until the peer's log holds a line with every part (or the guard time ends),
// looking only at what follows the first `from` characters. The event loop runs
// meanwhile, so an in-process program goes on working.
inline bool WaitForPeer(const QStringList& parts, int guardMs = 30000, qsizetype from = 0)
{
    const auto seen = [&] { return AnyLineHasAll(PeerLog().mid(from).split('\n'), parts); };
    if (seen())
        return true;
    QEventLoop loop;
    QFileSystemWatcher watcher({qEnvironmentVariable("ORBALEN_LIGHT_PEER_LOG")});
    QObject::connect(&watcher, &QFileSystemWatcher::fileChanged, &loop, [&] {
        if (seen())
            loop.quit();
    });
    QTimer::singleShot(guardMs, &loop, &QEventLoop::quit);
    loop.exec();
    return seen();
}
