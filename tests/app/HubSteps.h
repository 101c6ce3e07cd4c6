#pragma once

#include <QCoreApplication>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <functional>

// The calls between the hub and the program's parts, in the order they came, each as
// a short step name. Only what one action does at once is recorded: not what the
// clock, the input and the engine's blocks send while the event loop runs, and not
// what runs inside a dialog's own event loop, since the hub does not order those.
// A call from another thread during the action is marked: its place is not the
// hub's to decide either.
class HubSteps {
public:
    void add(const char* step)
    {
        const bool mainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        QMutexLocker lock(&mutex_);
        if (level_ < 0 || (mainThread && QThread::currentThread()->loopLevel() != level_))
            return;
        const QString name = QString::fromLatin1(step);
        steps_ << (mainThread ? name : name + QStringLiteral(" (thread)"));
    }
    // Records the steps the action takes.
    void record(const std::function<void()>& action)
    {
        {
            QMutexLocker lock(&mutex_);
            level_ = QThread::currentThread()->loopLevel();
        }
        action();
        QMutexLocker lock(&mutex_);
        level_ = -1;
    }
    // The steps recorded since the last take.
    QStringList take()
    {
        QMutexLocker lock(&mutex_);
        return std::exchange(steps_, {});
    }

private:
    QMutex mutex_;
    QStringList steps_;
    int level_ = -1; // the event loop level recorded at; -1 between actions
};
