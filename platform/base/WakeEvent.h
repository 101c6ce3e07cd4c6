#pragma once

#include <cstdint>

#include <sys/eventfd.h>
#include <sys/types.h>
#include <unistd.h>

// The event descriptor that wakes a worker thread from its wait (for its stop or
// for new work). Non-blocking, so draining it never waits.
class WakeEvent {
public:
    WakeEvent() = default;
    ~WakeEvent() { close(); }
    WakeEvent(const WakeEvent&) = delete;
    WakeEvent& operator=(const WakeEvent&) = delete;

    // False when the system gave no descriptor (errno tells why).
    bool open()
    {
        close();
        fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        return fd_ >= 0;
    }
    void close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    int fd() const { return fd_; }

    void wake()
    {
        if (fd_ < 0)
            return;
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(fd_, &one, sizeof one);
    }
    void drain()
    {
        std::uint64_t value;
        while (fd_ >= 0 && ::read(fd_, &value, sizeof value) > 0) {
        }
    }

private:
    int fd_ = -1;
};
