/*
 * Wraps each (kind, code, argument) message in a CommandEvent and either queues it or delivers it
 * at once to the weakly held target.
 */
#include "foundation/CommandEvent.h"

#include <QCoreApplication>

QEvent::Type CommandEvent::eventType()
{
    // The type is registered once, on first use, and every CommandEvent shares it.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void EventCommandSink::post(int kind, int code, qint64 arg)
{
    if (QObject* t = target_.data())
        QCoreApplication::postEvent(t, new CommandEvent(kind, code, arg));
}

void EventCommandSink::send(int kind, int code, qint64 arg)
{
    if (QObject* t = target_.data()) {
        CommandEvent ev(kind, code, arg);
        QCoreApplication::sendEvent(t, &ev);
    }
}
