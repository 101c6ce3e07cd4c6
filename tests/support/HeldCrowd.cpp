/*
 * Keeps a crowd of non-blocking TCP connections to the loopback port open from one thread. Run
 * opens every slot, then, on one epoll set, first checks each connect and sends the optional
 * hello, then reads and discards until the server ends the connection, whereupon Drop closes the
 * slot and Open makes it again at once. Sockets that cannot be made wait on retry_ and are
 * reopened every kRetryMs. The destructor wakes the thread through the eventfd before joining it.
 */
#include "support/HeldCrowd.h"

#include "support/LoopbackHttpClient.h"

#include <arpa/inet.h>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Epoll tag of the eventfd; slot indices are small, so the all-ones value never matches one.
constexpr std::uint64_t kWake = ~std::uint64_t(0);
constexpr int kRetryMs = 20;

} // namespace

QString HeldCrowd::Address(int net, int i)
{
    // 250 to a /24, 256 /24s to a /16, then on in the next /16.
    constexpr int kPerNet = 250 * 256;
    // Example: net 0, i 251 gives third part 1 (251 / 250) and last part 2 (1 + 251 % 250); the
    // last part runs from 1 to 250, never 0.
    return QStringLiteral("127.%1.%2.%3").arg(net + i / kPerNet).arg(i % kPerNet / 250).arg(1 + i % 250);
}

HeldCrowd::HeldCrowd(int port, int addresses, int connections, Mode mode, int net)
    : port_(port), net_(net),
      hello_(mode == Mode::Hello ? LoopbackHttpClient::ClientHello() : QByteArray()),
      fresh_(addresses == kEveryOneNew)
{
    slots_.resize(std::size_t(std::max(0, connections)));
    for (std::size_t i = 0; i < slots_.size(); ++i)
        slots_[i].address = int(i % std::size_t(std::max(1, addresses)));
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event ev {};
    ev.events = EPOLLIN;
    ev.data.u64 = kWake;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
    thread_ = std::thread([this] { Run(); });
}

HeldCrowd::~HeldCrowd()
{
    // The eventfd write ends a wait that has no timeout; the thread returns on seeing its tag or
    // stop_.
    stop_ = true;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    thread_.join();
    for (Slot& s : slots_)
        if (s.fd >= 0)
            ::close(s.fd);
    ::close(epoll_);
    ::close(wake_);
}

QString HeldCrowd::trouble() const
{
    const int err = error_.load();
    return err ? QString::fromLocal8Bit(std::strerror(err)) : QString();
}

void HeldCrowd::Open(std::size_t slot)
{
    Slot& s = slots_[slot];
    s.connected = false;
    if (fresh_)
        s.address = nextFresh_++;
    s.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s.fd < 0) {
        error_ = errno;
        retry_.push_back(slot);
        return;
    }
    // The port is picked at the connect, per destination: thousands of
    // connections from one address need no more than the kernel's range.
    int yes = 1;
    ::setsockopt(s.fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &yes, sizeof yes);
    sockaddr_in from {};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, Address(net_, s.address).toLatin1().constData(), &from.sin_addr);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(quint16(port_));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    epoll_event ev {};
    ev.events = EPOLLOUT;
    ev.data.u64 = slot;
    // A failing bind, a failing connect other than one still in progress, or a failing epoll
    // registration records errno, closes the socket and queues the slot for Run to open again
    // after the retry interval.
    if (::bind(s.fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0
        || (::connect(s.fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)
        || ::epoll_ctl(epoll_, EPOLL_CTL_ADD, s.fd, &ev) != 0) {
        error_ = errno;
        ::close(s.fd);
        s.fd = -1;
        retry_.push_back(slot);
    }
}

void HeldCrowd::Drop(std::size_t slot, bool byServer)
{
    Slot& s = slots_[slot];
    if (s.connected) {
        // Only slots that got through connect count in held_ and closed_; a connect that failed is
        // dropped with byServer false.
        --held_;
        if (byServer)
            ++closed_;
    }
    ::close(s.fd); // leaves the epoll set with it
    s.fd = -1;
    Open(slot);
}

void HeldCrowd::Run()
{
    for (std::size_t i = 0; i < slots_.size(); ++i)
        Open(i);
    std::vector<epoll_event> events(1024);
    char scratch[16384];
    auto retryAt = std::chrono::steady_clock::now();
    while (!stop_) {
        // Blocks indefinitely unless slots await a retry, then wakes every kRetryMs to reopen
        // them.
        const int n = ::epoll_wait(epoll_, events.data(), int(events.size()), retry_.empty() ? -1 : kRetryMs);
        if (n < 0 && errno != EINTR)
            return;
        if (!retry_.empty() && std::chrono::steady_clock::now() >= retryAt) {
            retryAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRetryMs);
            std::vector<std::size_t> again;
            // Swapped out so that slots failing again in Open land in a fresh retry_ rather than
            // the list being walked.
            again.swap(retry_);
            for (std::size_t slot : again)
                Open(slot);
        }
        for (int i = 0; i < n && !stop_; ++i) {
            const std::uint64_t id = events[std::size_t(i)].data.u64;
            if (id == kWake)
                return;
            Slot& s = slots_[std::size_t(id)];
            if (s.fd < 0)
                continue;
            if (!s.connected) {
                int err = 0;
                socklen_t len = sizeof err;
                ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len);
                // The socket turned writable: SO_ERROR gives the connect result, and a hello
                // counts only if sent whole in one send.
                const bool sent = err == 0
                    && (hello_.isEmpty()
                        || ::send(s.fd, hello_.constData(), std::size_t(hello_.size()), MSG_NOSIGNAL)
                            == hello_.size());
                if (!sent) {
                    error_ = err ? err : errno;
                    Drop(std::size_t(id), false);
                    continue;
                }
                s.connected = true;
                ++held_;
                ++made_;
                epoll_event ev {};
                ev.events = EPOLLIN | EPOLLRDHUP;
                ev.data.u64 = id;
                ::epoll_ctl(epoll_, EPOLL_CTL_MOD, s.fd, &ev);
                continue;
            }
            // What the server says is dropped; its end makes the connection anew.
            for (;;) {
                // Drains until the socket would block; 0 or a hard error means the server ended
                // the connection.
                const ssize_t got = ::recv(s.fd, scratch, sizeof scratch, MSG_DONTWAIT);
                if (got > 0)
                    continue;
                if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                    break;
                if (got < 0 && errno == EINTR)
                    continue;
                Drop(std::size_t(id), true);
                break;
            }
        }
    }
}
