/*
 * Puts a simulated network delay between loopback clients and a server. A listener on a
 * kernel-chosen loopback port accepts clients, and one epoll thread forwards each to the server
 * port. In each direction, every piece of data, end of stream and reset is held for half the round
 * trip. Each accepted client becomes a Pair of two Sides, and its server connection is opened from
 * the given source address only oneWay after the accept. Pieces wait in the receiving side's queue
 * with a due time and are written when it comes; the destructor wakes the thread through an
 * eventfd and joins it.
 */
#include "support/DelayingProxy.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>

namespace delaying_proxy {

using Clock = std::chrono::steady_clock;

// epoll tags for the listener and the eventfd; a pair's tags are its number times 2, plus 1 for
// the server side, with numbers starting at 1.
constexpr std::uint64_t kListen = ~std::uint64_t(0) - 1;
constexpr std::uint64_t kWake = ~std::uint64_t(0);
// 4 << 20 is 4 MiB; a read can pass it by up to one 64 KiB buffer, since the cap is checked before
// each read.
constexpr qsizetype kQueueCap = 4 << 20; // what waits on its way, one direction, before reading pauses
// watch adds a socket to epoll when its events hold this value and modifies it otherwise.
constexpr std::uint32_t kUnwatched = 0xffffffffu; // not in the epoll set (yet, or any more)

} // namespace delaying_proxy

// One proxied connection: client is the accepted socket, server the outgoing one; each side's out
// holds what is on its way to that side.
struct DelayingProxy::Pair {
    using Clock = delaying_proxy::Clock;
    // What goes to one side, each piece when its time has come.
    struct Piece {
        enum class Kind { Data, End, Reset };
        Clock::time_point due;
        Kind kind = Kind::Data;
        QByteArray bytes;
    };
    struct Side {
        int fd = -1;
        // The client side is connected from the accept, the server side only once its non-blocking
        // connect completes; nothing is written to a side before that.
        bool connected = false;
        bool reading = true; // what it sends is still read
        std::deque<Piece> out;
        qsizetype queued = 0; // bytes in out
        // Bytes of the first piece already sent; a piece leaves out, and queued, only when all of
        // it is written.
        qsizetype written = 0; // of out's first piece
        bool blocked = false; // the socket took no more: wait until it is writable
        bool gone = false;    // ended both ways: no longer watched
        std::uint32_t events = delaying_proxy::kUnwatched;
    };
    Side client; // the browser's
    Side server;
    Clock::time_point accepted;
    // Set once the server connection has been tried, so it is tried only once.
    bool connecting = false;
    bool ended = false;
};

DelayingProxy::DelayingProxy(int serverPort, int roundTripMs, const QString& source)
    : serverPort_(serverPort), oneWayMs_(roundTripMs / 2), source_(source)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port stays 0, so the kernel picks the port, read back by getsockname; on a failure here
    // no thread starts.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0
        || ::listen(listener_, 128) != 0)
        return;
    socklen_t len = sizeof sa;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&sa), &len);
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    epoll_event ev {};
    ev.events = EPOLLIN;
    ev.data.u64 = delaying_proxy::kListen;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, listener_, &ev);
    ev.data.u64 = delaying_proxy::kWake;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &ev);
    port_ = ntohs(sa.sin_port);
    thread_ = std::thread([this] { Run(); });
}

DelayingProxy::~DelayingProxy()
{
    stop_ = true;
    if (thread_.joinable()) {
        const std::uint64_t one = 1;
        // Any write to the eventfd makes epoll_wait return with the wake tag, ending Run.
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
        thread_.join();
    }
    for (int fd : {listener_, epoll_, wake_})
        if (fd >= 0)
            ::close(fd);
}

void DelayingProxy::Run()
{
    using namespace delaying_proxy;
    using Side = Pair::Side;
    using Piece = Pair::Piece;
    const Clock::duration oneWay = std::chrono::milliseconds(oneWayMs_);
    std::map<std::uint64_t, std::unique_ptr<Pair>> pairs;
    std::uint64_t nextPair = 1;

    // Skips the epoll call when nothing changes, and never touches a closed or gone socket.
    const auto watch = [this](Side& s, std::uint64_t id, std::uint32_t events) {
        if (s.fd < 0 || s.gone || s.events == events)
            return;
        epoll_event ev {};
        ev.events = events;
        ev.data.u64 = id;
        ::epoll_ctl(epoll_, s.events == kUnwatched ? EPOLL_CTL_ADD : EPOLL_CTL_MOD, s.fd, &ev);
        s.events = events;
    };
    const auto closeSide = [](Side& s, bool reset) {
        if (s.fd < 0)
            return;
        if (reset) {
            // Linger on with zero time makes close send a reset instead of a normal end.
            const linger hard {1, 0};
            ::setsockopt(s.fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        }
        ::close(s.fd);
        s.fd = -1;
    };
    // Reads what from sends now into to's way, due after delay (and not before earliest).
    const auto take = [&](Side& from, Side& to, Clock::time_point earliest) {
        char buf[65536];
        while (from.reading && to.queued < kQueueCap) {
            const ssize_t n = ::recv(from.fd, buf, sizeof buf, MSG_DONTWAIT);
            // Client data is due no sooner than 1.5 round trips after the accept: with a 100 ms
            // round trip, data read at once is due at accept + 150 ms, when it would reach the
            // server had the client waited out the TCP handshake; server data is due oneWay after
            // it is read.
            const Clock::time_point due = std::max(Clock::now(), earliest) + oneWay;
            if (n > 0) {
                to.out.push_back(Piece {due, Piece::Kind::Data, QByteArray(buf, qsizetype(n))});
                to.queued += n;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            // 0 bytes means the peer ended its sending, passed on as End; any other error is
            // passed on as Reset; either way from is read no more.
            from.reading = false;
            to.out.push_back(Piece {due, n == 0 ? Piece::Kind::End : Piece::Kind::Reset, {}});
        }
    };
    // Hands to's due pieces over; false once the pair is to go (a reset carried).
    const auto give = [&](Side& to, Side& other, Clock::time_point now) {
        // Only pieces whose time has come go out; a Reset at the front closes both sockets with
        // resets and ends the pair.
        while (to.connected && !to.out.empty() && to.out.front().due <= now) {
            Piece& p = to.out.front();
            if (p.kind == Piece::Kind::Reset) {
                closeSide(to, true);
                closeSide(other, true);
                return false;
            }
            if (p.kind == Piece::Kind::End) {
                ::shutdown(to.fd, SHUT_WR);
                to.out.pop_front();
                continue;
            }
            const ssize_t n = ::send(to.fd, p.bytes.constData() + to.written, std::size_t(p.bytes.size() - to.written),
                MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                // A full socket buffer ends this turn; blocked makes the loop wait for EPOLLOUT
                // instead of the piece's due time.
                if (errno == EAGAIN || errno == EWOULDBLOCK) {
                    to.blocked = true;
                    return true;
                }
                closeSide(to, true);
                closeSide(other, true);
                return false;
            }
            to.written += n;
            if (to.written == p.bytes.size()) {
                to.queued -= p.bytes.size();
                to.written = 0;
                to.out.pop_front();
            }
        }
        return true;
    };

    std::vector<epoll_event> events(64);
    while (!stop_) {
        const Clock::time_point now = Clock::now();
        // Timers: connections to make, pieces whose time comes.
        Clock::time_point wake = Clock::time_point::max();
        for (const auto& [id, p] : pairs) {
            if (!p->connecting)
                wake = std::min(wake, p->accepted + oneWay);
            for (const Side* s : {&p->client, &p->server})
                if (s->connected && !s->blocked && !s->out.empty())
                    wake = std::min(wake, s->out.front().due);
        }
        int timeout = -1;
        if (wake != Clock::time_point::max())
            timeout = int(std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(wake - now).count()));
        const int n = ::epoll_wait(epoll_, events.data(), int(events.size()), timeout);
        if (n < 0 && errno != EINTR)
            return;
        for (int i = 0; i < n; ++i) {
            const std::uint64_t id = events[std::size_t(i)].data.u64;
            if (id == kWake)
                return;
            if (id == kListen) {
                // Accepts until none is left, since several clients can be waiting at once.
                for (;;) {
                    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                    if (fd < 0)
                        break;
                    int yes = 1;
                    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
                    auto p = std::make_unique<Pair>();
                    p->accepted = Clock::now();
                    p->client.fd = fd;
                    p->client.connected = true;
                    const std::uint64_t pid = nextPair++;
                    watch(p->client, pid << 1, EPOLLIN);
                    pairs.emplace(pid, std::move(p));
                    ++connections_;
                }
                continue;
            }
            // The low bit picks the side, the rest the pair; events for a pair erased earlier are
            // ignored.
            const auto it = pairs.find(id >> 1);
            if (it == pairs.end())
                continue;
            Pair& p = *it->second;
            Side& s = (id & 1) ? p.server : p.client;
            const std::uint32_t what = events[std::size_t(i)].events;
            if (what & EPOLLOUT)
                s.blocked = false;
            // A finished non-blocking connect shows as writable or as an error; SO_ERROR tells
            // which, and on failure the client gets a reset oneWay later.
            if ((id & 1) && !s.connected && (events[std::size_t(i)].events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
                int err = 0;
                socklen_t len = sizeof err;
                ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &err, &len);
                if (err != 0) {
                    closeSide(p.server, false);
                    p.client.out.push_back(Piece {Clock::now() + oneWay, Piece::Kind::Reset, {}});
                    continue;
                }
                s.connected = true;
            }
            if (what & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR)) {
                if (id & 1)
                    take(p.server, p.client, Clock::time_point::min());
                else
                    take(p.client, p.server, p.accepted + 2 * oneWay);
            }
            // A socket that ended both ways would report so at every wait: it is
            // watched no more, and what still goes to it fails or is dropped.
            if ((what & (EPOLLHUP | EPOLLERR)) && !s.reading && s.events != kUnwatched) {
                ::epoll_ctl(epoll_, EPOLL_CTL_DEL, s.fd, nullptr);
                s.events = kUnwatched;
                s.blocked = false;
                s.gone = true;
            }
        }
        // Connections whose handshake has reached the server; pieces whose time came.
        const Clock::time_point at = Clock::now();
        for (auto it = pairs.begin(); it != pairs.end();) {
            Pair& p = *it->second;
            const std::uint64_t pid = it->first;
            // Opened one way after the accept, as if the client's SYN reached the server then.
            if (!p.connecting && at >= p.accepted + oneWay) {
                p.connecting = true;
                const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                sockaddr_in from {};
                from.sin_family = AF_INET;
                ::inet_pton(AF_INET, source_.toLatin1().constData(), &from.sin_addr);
                sockaddr_in to {};
                to.sin_family = AF_INET;
                to.sin_port = htons(std::uint16_t(serverPort_));
                to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                int yes = 1;
                if (fd >= 0) {
                    ::setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &yes, sizeof yes);
                    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
                }
                if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0
                    || (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS)) {
                    if (fd >= 0)
                        ::close(fd);
                    p.client.out.push_back(Piece {at + oneWay, Piece::Kind::Reset, {}});
                } else {
                    p.server.fd = fd;
                    // EPOLLOUT reports when the connect completes.
                    watch(p.server, pid << 1 | 1, EPOLLIN | EPOLLOUT);
                }
            }
            // If delivery to the client ends the pair, the server side is not tried; both sockets
            // are already closed.
            const bool on = give(p.client, p.server, at) && give(p.server, p.client, at);
            if (!on || (p.client.fd < 0 && p.server.fd < 0)) {
                closeSide(p.client, false);
                closeSide(p.server, false);
                it = pairs.erase(it);
                continue;
            }
            // Both ways ended and carried: the pair is done.
            if (!p.client.reading && !p.server.reading && p.client.out.empty() && p.server.out.empty()) {
                closeSide(p.client, false);
                closeSide(p.server, false);
                it = pairs.erase(it);
                continue;
            }
            for (auto [side, other, sid] : {std::tuple {&p.client, &p.server, pid << 1},
                     std::tuple {&p.server, &p.client, pid << 1 | 1}}) {
                std::uint32_t want = 0;
                // EPOLLIN only while the opposite queue is below the cap, which is how reading
                // pauses and resumes.
                if (side->reading && other->queued < kQueueCap)
                    want |= EPOLLIN;
                // EPOLLOUT while the connect is pending or the socket was full.
                if (!side->connected || side->blocked)
                    want |= EPOLLOUT;
                watch(*side, sid, want);
            }
            ++it;
        }
    }
    for (auto& [id, p] : pairs) {
        closeSide(p->client, false);
        closeSide(p->server, false);
    }
}
