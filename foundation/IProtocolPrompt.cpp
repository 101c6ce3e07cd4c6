/*
 * Holds the installed prompt in an atomic pointer and falls back to a static CancelProtocolPrompt,
 * whose questions answer false or kClosed and whose pause still sleeps.
 */
#include "foundation/IProtocolPrompt.h"

#include <QThread>

#include <atomic>

namespace {

CancelProtocolPrompt cancelPrompt;
std::atomic<IProtocolPrompt*> installedPrompt{nullptr};

} // namespace

bool CancelProtocolPrompt::askPassword(const QString&, QString&)
{
    return false;
}

int CancelProtocolPrompt::showMessage(const QString&, const QString&, const QString&, const QString&)
{
    return kClosed;
}

void CancelProtocolPrompt::sleepMs(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}

IProtocolPrompt& ProtocolPrompt()
{
    IProtocolPrompt* p = installedPrompt.load();
    // A null pointer, the initial state, selects the cancelling default.
    return p ? *p : cancelPrompt;
}

void SetProtocolPrompt(IProtocolPrompt* prompt)
{
    installedPrompt.store(prompt);
}
