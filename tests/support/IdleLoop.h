#pragma once

#include <QAbstractEventDispatcher>
#include <QEventLoop>

// Runs the event loop until it has gone idle once, the way the program's loop goes
// idle between events: everything that happens on the way into the idle state (the
// program's own idle handlers, connected earlier) has happened when it returns.
inline void RunIdleLoop()
{
    QEventLoop loop;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const QMetaObject::Connection idle =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&loop] { loop.quit(); });
    loop.exec();
    QObject::disconnect(idle);
}
