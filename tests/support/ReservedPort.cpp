/*
 * Reserves a loopback port for another process's server. Candidates() picks the larger stretch of
 * unprivileged ports outside the ephemeral range. The constructor walks that stretch once from a
 * starting point derived from the process id and a per-process counter. A port is kept only after
 * Hold() claims its abstract socket name and binding it for TCP and UDP on every address succeeds.
 * The destructor closes the held socket, freeing the name for other test processes.
 */
#include "support/ReservedPort.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>

namespace {

struct PortRange {
    int first = 0;
    int last = 0;
};

int Count(const PortRange& r)
{
    return r.last - r.first + 1;
}

QList<int> ReadNumbers(const char* file)
{
    QFile f(QString::fromLatin1(file));
    QList<int> numbers;
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& word : f.readAll().simplified().split(' '))
            numbers << word.toInt();
    return numbers;
}

// The larger stretch of ports beside the ephemeral range that a normal user may
// open (the program may run as one).
PortRange Candidates()
{
    const QList<int> unprivileged = ReadNumbers("/proc/sys/net/ipv4/ip_unprivileged_port_start");
    // A missing or unreadable file falls back to 1024, and ports below 1024 are never offered.
    const int lowest = std::max(1024, unprivileged.isEmpty() ? 1024 : unprivileged.first());
    QList<int> ephemeral = ReadNumbers("/proc/sys/net/ipv4/ip_local_port_range");
    if (ephemeral.size() != 2)
        ephemeral = {32768, 60999};
    // With ephemeral 32768–60999 and lowest 1024, below is 1024–32767 (31744 ports) and above is
    // 61000–65535 (4536), so below wins.
    const PortRange below {lowest, ephemeral[0] - 1};
    const PortRange above {std::max(lowest, ephemeral[1] + 1), 65535};
    if (Count(below) >= Count(above) && Count(below) > 0)
        return below;
    if (Count(above) > 0)
        return above;
    return {lowest, 65535};
}

bool FreeOnEveryAddress(int port, int type)
{
    const int s = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (s < 0)
        return false;
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_ANY);
    sa.sin_port = htons(quint16(port));
    // The probe socket is closed at once, so this only shows the port was free at this moment.
    const bool free = ::bind(s, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0;
    ::close(s);
    return free;
}

// The abstract socket that holds the port among test processes; -1 when another holds it.
int Hold(int port)
{
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return -1;
    sockaddr_un sa {};
    sa.sun_family = AF_UNIX;
    const QByteArray name = "orbalen-test-port-" + QByteArray::number(port);
    // The zeroed sockaddr leaves sun_path[0] at 0, and the length below counts no trailing NUL, so
    // the name is matched byte for byte.
    std::memcpy(sa.sun_path + 1, name.constData(), size_t(name.size())); // sun_path[0] = 0: abstract
    const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(name.size()));
    if (::bind(s, reinterpret_cast<const sockaddr*>(&sa), size) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

} // namespace

ReservedPort::ReservedPort()
{
    static std::atomic<int> taken {0};
    const PortRange range = Candidates();
    const int count = Count(range);
    // Processes and reservations start at different places, so they seldom meet.
    const int start = int((unsigned(::getpid()) * 7919u + unsigned(taken++) * 104729u) % unsigned(count));
    // If every port fails, port_ stays 0 and hold_ stays -1.
    for (int i = 0; i < count; ++i) {
        const int port = range.first + (start + i) % count;
        const int hold = Hold(port);
        if (hold < 0)
            continue;
        if (FreeOnEveryAddress(port, SOCK_STREAM) && FreeOnEveryAddress(port, SOCK_DGRAM)) {
            port_ = port;
            hold_ = hold;
            return;
        }
        ::close(hold);
    }
}

ReservedPort::~ReservedPort()
{
    if (hold_ >= 0)
        ::close(hold_);
}
