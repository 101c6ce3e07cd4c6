#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>

// Handles events until done() holds; false when guardMs passed first. The guard
// only ends a failing test: the wait itself ends on its condition.
inline bool WaitUntil(const std::function<bool()>& done, int guardMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > guardMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
