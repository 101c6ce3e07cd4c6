/*
 * Answers SNTP requests on a loopback UDP socket from a thread of its own. start() binds the
 * socket to a port the kernel picks, records the port and starts serve(), which polls the socket
 * together with the read end of a stop pipe. The destructor writes to that pipe, joins the thread
 * and then closes every descriptor. Each reply carries the machine's clock shifted by offsetMs_,
 * converted by SntpClient::msToNtp, and answered_ counts only replies that were sent whole.
 */
#include "support/SntpResponder.h"

#include "platform/net/SntpClient.h"

#include <QByteArray>
#include <QDateTime>
#include <QtEndian>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The size of an NTP header without extensions: shorter requests are dropped, and every reply is
// exactly this long.
constexpr int kPacket = 48;
}

SntpResponder::SntpResponder(qint64 offsetMs)
    : offsetMs_(offsetMs)
{
}

SntpResponder::~SntpResponder()
{
    // The byte wakes the thread's poll. stop_[1] stays -1 when start() never made the pipe.
    if (stop_[1] >= 0) {
        const char b = 1;
        if (::write(stop_[1], &b, 1) < 0) {
            // The thread also ends when the pipe closes below.
        }
    }
    // The thread is joined before the descriptors close, so it never polls one that is closed or
    // reused.
    if (thread_.joinable())
        thread_.join();
    for (int fd : {fd_, stop_[0], stop_[1]})
        if (fd >= 0)
            ::close(fd);
}

bool SntpResponder::start()
{
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0)
        return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose, and getsockname reads the chosen port back into a.
    a.sin_port = 0;
    socklen_t len = sizeof a;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0
        || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return false;
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { serve(); });
    return true;
}

void SntpResponder::serve()
{
    for (;;) {
        pollfd p[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        // A poll error or any event on the stop pipe, whether a byte or its closing, ends the
        // thread.
        if (::poll(p, 2, -1) < 0 || p[1].revents != 0)
            return;
        QByteArray request(512, '\0');
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(fd_, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
        // The low three bits of the first byte are the mode, and 3 is a client's request.
        if (n < kPacket || (request.at(0) & 7) != 3)
            continue;
        // Received now, sent after the delay: a slow server says how long it took.
        const quint64 received = SntpClient::msToNtp(QDateTime::currentMSecsSinceEpoch() + offsetMs_);
        if (delayMs_ > 0) {
            pollfd stop{stop_[0], POLLIN, 0};
            if (::poll(&stop, 1, delayMs_) != 0)
                return;
        }
        const quint64 now = SntpClient::msToNtp(QDateTime::currentMSecsSinceEpoch() + offsetMs_);
        QByteArray reply(kPacket, '\0');
        // Leap 0, version 4, mode 4: 0x24.
        reply[0] = static_cast<char>((0 << 6) | (4 << 3) | 4); // no leap warning, version 4, server
        reply[1] = 2;                                          // stratum
        reply[2] = 6;                                          // poll
        reply[3] = static_cast<char>(-20);                     // precision
        qToBigEndian<quint32>(0x54455354u, reply.data() + 12); // reference id "TEST"
        qToBigEndian(now, reply.data() + 16);                  // reference time
        // The request's transmit time (bytes 40..47) comes back as the originate time, so the
        // client can match the reply and measure the round trip.
        std::copy(request.constData() + 40, request.constData() + 48, reply.data() + 24); // originate
        qToBigEndian(received, reply.data() + 32);             // receive
        qToBigEndian(now, reply.data() + 40);                  // transmit
        if (::sendto(fd_, reply.constData(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), len) == kPacket)
            ++answered_;
    }
}
