/*
 * Holds or removes a shutdown block through a pluggable backend, by default the login manager's
 * inhibitor, remembering the window that asked.
 */
#include "app/hub/TBlocker.h"

#include "platform/shell/SystemInhibitor.h"

namespace {

class LogindBlockBackend : public IShutdownBlockBackend {
public:
    bool block(const QString& why) override
    {
        // Releasing first makes a repeated BlockIt replace the held block with the new reason
        // instead of holding two.
        inhibitor_.release(SystemInhibitor::Shutdown);
        return inhibitor_.inhibit(SystemInhibitor::Shutdown, why);
    }
    bool unblock() override { return inhibitor_.release(SystemInhibitor::Shutdown); }

private:
    SystemInhibitor inhibitor_;
};

} // namespace

TBlocker::TBlocker()
{
    // Left without a backend when the login manager does not answer, so every later call returns
    // false.
    if (SystemInhibitor::available())
        backend_ = std::make_unique<LogindBlockBackend>();
}

TBlocker::TBlocker(std::unique_ptr<IShutdownBlockBackend> backend)
    : backend_(std::move(backend))
{
}

TBlocker::~TBlocker() = default;

bool TBlocker::BlockIt(quintptr window, const QString& why)
{
    if (!backend_) {
        // The latch is cleared, so a later UnBlock also returns false.
        winLatch_ = 0;
        return false;
    }
    winLatch_ = window;
    return backend_->block(why);
}

bool TBlocker::UnBlock()
{
    // A latch of 0 means no block was asked for, also when BlockIt was given window 0.
    if (!backend_ || winLatch_ == 0)
        return false;
    // The window stays remembered, as a later UnBlock may follow.
    return backend_->unblock();
}
