#pragma once

#include "foundation/CommandSink.h"

#include <QEvent>
#include <QObject>
#include <QPointer>

// The private messages as one Qt event type: (kind, code, argument).
class CommandEvent : public QEvent {
public:
    static QEvent::Type eventType();

    CommandEvent(int kind, int code, qint64 arg) : QEvent(eventType()), kind_(kind), code_(code), arg_(arg) {}

    int kind() const { return kind_; }
    int code() const { return code_; }
    qint64 arg() const { return arg_; }

private:
    int kind_;
    int code_;
    qint64 arg_;
};

// Delivers the messages to a QObject: post() queues a CommandEvent for the target's
// thread, send() delivers it at once (callers use it on the target's thread only).
// The main window, the wizards and child windows receive the same event type.
class EventCommandSink : public ICommandSink {
public:
    explicit EventCommandSink(QObject* target) : target_(target) {}
    void post(int kind, int code, qint64 arg) override;
    void send(int kind, int code, qint64 arg) override;
    QObject* target() const { return target_; }

private:
    QPointer<QObject> target_;
};
