/*
 * Logs each marker name once: the first call with a name records it in a mutex-guarded list and
 * logs it, and later calls with that name return at once.
 */
#include "foundation/NotBuiltYet.h"

#include <QDebug>
#include <QStringList>

#include <mutex>

namespace {
std::mutex& markerLock()
{
    static std::mutex m;
    return m;
}
QStringList& reached()
{
    static QStringList names;
    return names;
}
} // namespace

void NotBuiltYet(const char* name)
{
    const QString n = QString::fromLatin1(name);
    {
        std::lock_guard<std::mutex> lock(markerLock());
        if (reached().contains(n))
            return;
        reached() << n;
    }
    // Logging runs after the lock is released, and only the first caller for a name gets here.
    qInfo().noquote() << "not built yet:" << n;
}

QStringList NotBuiltYetReached()
{
    std::lock_guard<std::mutex> lock(markerLock());
    return reached();
}
