#pragma once

#include <QEventLoop>
#include <QTimer>

// Runs the event loop for a while the way the program's loop runs: it waits for
// events, so everything that happens when the loop goes idle happens.
inline void RunIdleLoop(int ms = 30)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}
