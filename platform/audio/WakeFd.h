#pragma once

#include <cstdint>

#include <sys/types.h>
#include <unistd.h>

// The event descriptor that wakes a wave device thread from its wait.
inline void WakeFd(int fd)
{
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
}

inline void DrainWakeFd(int fd)
{
    std::uint64_t value;
    while (::read(fd, &value, sizeof value) > 0) {
    }
}
