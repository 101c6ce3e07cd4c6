/*
 * Asks logind's Inhibit method for a "block" lock and keeps the returned descriptor for each kind;
 * closing the descriptor lifts the block. inhibit does nothing more for a kind already held,
 * release closes and forgets the descriptor, and the destructor releases both kinds.
 */
#include "platform/shell/SystemInhibitor.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusUnixFileDescriptor>

#include <unistd.h>

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");

int takeInhibitor(const QString& what, const QString& why)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return -1;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/freedesktop/login1"),
                                                       QStringLiteral("org.freedesktop.login1.Manager"),
                                                       QStringLiteral("Inhibit"));
    // The arguments are what, who, why and mode: shutdown:sleep for Shutdown, idle:sleep for
    // KeepAwake.
    call << what << QStringLiteral("Orbalen") << why << QStringLiteral("block");
    // Waits at most 3000 ms, so a login manager that hangs does not freeze the caller.
    QDBusReply<QDBusUnixFileDescriptor> reply = bus.call(call, QDBus::Block, 3000);
    if (!reply.isValid() || !reply.value().isValid())
        return -1;
    // The reply owns its descriptor; keep a duplicate of our own.
    return ::dup(reply.value().fileDescriptor());
}

} // namespace

SystemInhibitor::~SystemInhibitor()
{
    release(Shutdown);
    release(KeepAwake);
}

bool SystemInhibitor::available()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    return bus.isConnected() && bus.interface() && bus.interface()->isServiceRegistered(kService).value();
}

bool SystemInhibitor::inhibit(Kind kind, const QString& why)
{
    int& fd = kind == Shutdown ? fdShutdown_ : fdAwake_;
    // A kind already held is not requested again, and the new reason is dropped.
    if (fd >= 0)
        return true;
    fd = takeInhibitor(kind == Shutdown ? QStringLiteral("shutdown:sleep") : QStringLiteral("idle:sleep"), why);
    return fd >= 0;
}

bool SystemInhibitor::release(Kind kind)
{
    int& fd = kind == Shutdown ? fdShutdown_ : fdAwake_;
    // False means nothing was held.
    if (fd < 0)
        return false;
    ::close(fd);
    fd = -1;
    return true;
}

bool SystemInhibitor::isHeld(Kind kind) const
{
    return (kind == Shutdown ? fdShutdown_ : fdAwake_) >= 0;
}
