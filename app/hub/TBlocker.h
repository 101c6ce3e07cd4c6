#pragma once

#include <QString>

#include <memory>

// The system side of the shutdown block: register a reason (and hold the block)
// or remove it. The login-manager implementation is the default; tests inject theirs.
class IShutdownBlockBackend {
public:
    virtual ~IShutdownBlockBackend() = default;
    virtual bool block(const QString& why) = 0;
    virtual bool unblock() = 0;
};

// Tells the system why it should not shut down or sleep while a measurement runs.
// Without a backend (no system bus, no login manager) both calls return false.
class TBlocker {
public:
    // The default backend: the login manager when it answers, else none.
    TBlocker();
    explicit TBlocker(std::unique_ptr<IShutdownBlockBackend> backend);
    ~TBlocker();

    // window: an identity of the window the reason belongs to (remembered).
    bool BlockIt(quintptr window, const QString& why);
    bool UnBlock();

private:
    std::unique_ptr<IShutdownBlockBackend> backend_;
    quintptr winLatch_ = 0;
};
