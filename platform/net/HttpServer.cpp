#include "platform/net/HttpServer.h"

#include "platform/net/HttpArrivals.h"
#include "platform/net/HttpConnection.h"
#include "platform/net/HttpReplyText.h"
#include "platform/net/HttpWorkers.h"
#include "platform/net/NetworkThread.h"
#include "platform/net/TlsContext.h"

#include <QFile>

#include <arpa/inet.h>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <unordered_map>

namespace {

using Clock = HttpConnection::Clock;
using State = HttpConnection::State;
using Io = HttpConnection::Io;

constexpr std::uint64_t kWakeId = 0;
constexpr std::uint64_t kFirstConnectionId = 1 << 20; // below: listeners
constexpr int kAcceptsPerWake = 64;
constexpr std::size_t kLingerBytes = 1 << 20;
// Connections accepted before the memory a crowd of them left is given back.
constexpr int kConnectionsPerGiveBack = 256;

struct Listener {
    int fd = -1;
    QString address;
};

void CloseListeners(std::vector<Listener>& listeners)
{
    for (Listener& l : listeners)
        if (l.fd >= 0)
            ::close(l.fd);
    listeners.clear();
}

HttpStartResult ResultOf(int err)
{
    if (err == EADDRINUSE)
        return HttpStartResult::PortInUse;
    if (err == EACCES || err == EPERM)
        return HttpStartResult::NoPermission;
    return HttpStartResult::Failed;
}

// A listening socket on address:port (0: a free port the kernel picks), or the
// errno of the call that failed.
int OpenListener(const QString& address, int port, int backlog, int& fd)
{
    fd = -1;
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(quint16(port));
    if (port < 0 || port > 65535 || ::inet_pton(AF_INET, address.toLatin1().constData(), &sa.sin_addr) != 1)
        return EINVAL;
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0)
        return errno;
    // Only SO_REUSEADDR (a restart binds again at once): SO_REUSEPORT would let a
    // second program bind the same port and take half of the connections.
    int yes = 1;
    ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0 || ::listen(s, backlog) != 0) {
        const int err = errno;
        ::close(s);
        return err;
    }
    fd = s;
    return 0;
}

int LocalPort(int fd)
{
    sockaddr_in sa {};
    socklen_t size = sizeof sa;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&sa), &size) != 0)
        return 0;
    return ntohs(sa.sin_port);
}

// One listener per address, all on one port; on a failure none stays open and the
// address and errno are in outcome. With port 0 the first address takes the port
// the kernel picks and the others follow it.
std::vector<Listener> OpenListeners(const QStringList& addresses, int port, int backlog, HttpStart& outcome)
{
    outcome.address.clear();
    outcome.systemError = 0;
    std::vector<Listener> listeners;
    for (const QString& address : addresses) {
        Listener l;
        l.address = address;
        const int err = OpenListener(address, port, backlog, l.fd);
        if (err != 0) {
            CloseListeners(listeners);
            outcome.result = ResultOf(err);
            outcome.address = address;
            outcome.systemError = err;
            return listeners;
        }
        listeners.push_back(l);
        if (port == 0)
            port = LocalPort(l.fd);
    }
    outcome.port = port;
    return listeners;
}

} // namespace

class HttpServer::Loop {
public:
    Loop(const Limits& limits, Handler handler, std::shared_ptr<TlsContext> tls, std::vector<Listener> listeners,
        Awaited& awaited)
        : limits_(limits), handler_(std::make_shared<const Handler>(std::move(handler))), tls_(std::move(tls)),
          listeners_(std::move(listeners)), awaited_(awaited)
    {
    }

    ~Loop()
    {
        if (thread_.joinable()) {
            stopping_ = true;
            Wake();
            thread_.join();
        }
        // The workers' running handlers finish; their replies go nowhere.
        workers_.reset();
        CloseListeners(listeners_);
        if (epoll_ >= 0)
            ::close(epoll_);
        if (wake_ >= 0)
            ::close(wake_);
        if (spare_ >= 0)
            ::close(spare_);
    }

    int Begin()
    {
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        spare_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (epoll_ < 0 || wake_ < 0)
            return errno ? errno : EMFILE;
        if (!Watch(wake_, kWakeId, EPOLLIN))
            return errno;
        for (std::size_t i = 0; i < listeners_.size(); ++i)
            if (!Watch(listeners_[i].fd, 1 + i, EPOLLIN))
                return errno;
        SizeToDescriptors();
        workers_ = std::make_unique<HttpWorkers>(std::max(1, limits_.workers));
        thread_ = std::thread([this] {
            EnterNetworkThread("web-io");
            Run();
        });
        return 0;
    }

    int Open() const { return open_.load(); }
    int Arrivals() const { return waiting_.load(); }
    int Cap() const { return maxConnections_; }

private:
    enum class Kind { Handshake, Request };

    // What a worker hands back: a reply, or how a handshake step ended (nothing
    // when the step was skipped).
    struct Done {
        std::uint64_t id;
        Kind kind;
        QByteArray bytes;
        bool keepAlive = false;
        std::optional<Io> handshake;
    };

    // A job waiting in its address's line.
    struct Waiting {
        std::uint64_t id;
        HttpWorkers::Job job;
    };

    // The descriptors a connection may take: below the reserve at the top of the
    // open-file limit, and as many connections as fit there beside what the
    // program holds now, the sockets of skipped steps and the workers' file reads,
    // shared with the newcomers that wait: each gets at least half of a small room.
    void SizeToDescriptors()
    {
        rlimit rl {};
        long long limit = 1 << 30;
        if (::getrlimit(RLIMIT_NOFILE, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY)
            limit = std::min<long long>(limit, (long long)rl.rlim_cur);
        ceiling_ = int(std::max<long long>(0, limit - std::max(0, limits_.descriptorReserve)));
        const long long room = ceiling_ - OpenDescriptors() - limits_.maxQueued - limits_.workers;
        const long long waiting = std::min<long long>(std::max(0, limits_.maxWaiting), room / 2);
        maxConnections_ = int(std::clamp<long long>(room - waiting, 1, std::max(1, limits_.maxConnections)));
        arrivals_.SetCapacity(int(std::clamp<long long>(room - maxConnections_, 1, std::max(1, limits_.maxWaiting))));
    }

    static int OpenDescriptors()
    {
        DIR* d = ::opendir("/proc/self/fd");
        if (!d)
            return 0;
        int n = 0;
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.')
                ++n;
        ::closedir(d);
        return n;
    }

    bool Watch(int fd, std::uint64_t id, std::uint32_t events)
    {
        epoll_event ev {};
        ev.events = events;
        ev.data.u64 = id;
        return ::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &ev) == 0;
    }

    void Want(std::uint64_t id, HttpConnection& c, std::uint32_t events)
    {
        if (c.events == events)
            return;
        epoll_event ev {};
        ev.events = events;
        ev.data.u64 = id;
        ::epoll_ctl(epoll_, EPOLL_CTL_MOD, c.fd(), &ev);
        c.events = events;
    }

    void Wake()
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_, &one, sizeof one);
    }

    void Run()
    {
        std::vector<epoll_event> events(256);
        while (!stopping_) {
            // While newcomers wait for a place: until one may come free.
            const Clock::time_point wake
                = std::min(next_, arrivals_.Empty() ? Clock::time_point::max() : RoomAt(Clock::now()));
            int timeout = -1;
            if (wake != Clock::time_point::max()) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(wake - Clock::now()).count();
                timeout = int(std::clamp<long long>(left, 0, 60000));
            }
            const int n = ::epoll_wait(epoll_, events.data(), int(events.size()), timeout);
            if (n < 0 && errno != EINTR)
                break;
            for (int i = 0; i < n && !stopping_; ++i) {
                const std::uint64_t id = events[size_t(i)].data.u64;
                const std::uint32_t what = events[size_t(i)].events;
                if (id == kWakeId)
                    TakeDone();
                else if (id < kFirstConnectionId)
                    Accept(listeners_[size_t(id - 1)]);
                else if (arrivals_.Find(id))
                    Heard(id, what);
                else
                    Serve(id, what);
            }
            if (Clock::now() >= next_)
                Sweep();
            Promote(Clock::now());
            GiveBackMemory();
        }
        // Stop: every connection ends now, whatever it was doing.
        for (const HttpArrivals::Entry& e : arrivals_.TakeAll())
            ::close(e.fd);
        waiting_ = 0;
        awaited_.Clear();
        line_.clear();
        for (auto& [id, c] : connections_) {
            c->cancelled = true;
            c->Abort();
        }
        connections_.clear();
        perAddress_.clear();
        pendingAt_.clear();
        pendingIds_.clear();
        pending_ = 0;
        open_ = 0;
    }

    // ---- admission ------------------------------------------------------------------

    // Takes every newcomer the kernel has, so none waits there behind a crowd in
    // the order they came: each waits for its place among the arrivals, by address.
    void Accept(const Listener& l)
    {
        for (int i = 0; i < kAcceptsPerWake; ++i) {
            sockaddr_in peer {};
            socklen_t len = sizeof peer;
            const int fd = ::accept4(l.fd, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                if ((errno == EMFILE || errno == ENFILE) && spare_ >= 0) {
                    // Out of descriptors: the waiting connection is taken and closed, or
                    // it would wake this loop forever.
                    ::close(spare_);
                    const int dropped = ::accept(l.fd, nullptr, nullptr);
                    if (dropped >= 0)
                        ::close(dropped);
                    spare_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                    continue;
                }
                return;
            }
            const std::uint32_t address = ntohl(peer.sin_addr.s_addr);
            if (fd >= ceiling_) {
                // The rest of the program took the room below the reserve: this one
                // is turned away, and the crowdiest address gives up a connection,
                // so the next newcomer finds a descriptor.
                ::close(fd);
                if (const std::optional<std::uint64_t> victim = arrivals_.Crowdiest())
                    CloseArrival(*victim);
                else
                    EvictOne(nullptr);
                continue;
            }
            Arrive(fd, address);
        }
    }

    // ---- newcomers waiting for a place ----------------------------------------------

    void Arrive(int fd, std::uint32_t peer)
    {
        if (arrivals_.Full()) {
            const std::optional<std::uint64_t> victim = arrivals_.Victim(peer);
            if (!victim) {
                ::close(fd); // its own address waits with the most
                return;
            }
            CloseArrival(*victim);
        }
        const std::uint64_t id = nextId_++;
        if (!Watch(fd, id, EPOLLIN)) {
            ::close(fd);
            return;
        }
        const Clock::time_point deadline = Clock::now() + Ms(limits_.firstRequestMs);
        arrivals_.Add(id, fd, peer, deadline);
        awaited_.Add(peer, 1);
        waiting_ = arrivals_.Size();
        next_ = std::min(next_, deadline);
    }

    void CloseArrival(std::uint64_t id)
    {
        if (const std::optional<HttpArrivals::Entry> e = arrivals_.Take(id)) {
            awaited_.Add(e->peer, -1);
            ::epoll_ctl(epoll_, EPOLL_CTL_DEL, e->fd, nullptr);
            ::close(e->fd);
        }
        waiting_ = arrivals_.Size();
    }

    // It spoke: it waits for its place without a deadline, and only its end is
    // watched, so a client that went while it waited takes no place and no
    // handshake step.
    void ArrivalSpoke(std::uint64_t id, int fd)
    {
        arrivals_.Spoke(id);
        epoll_event ev {};
        ev.events = EPOLLRDHUP;
        ev.data.u64 = id;
        ::epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &ev);
    }

    // Whether what a waiting newcomer sent lies in its socket: -1 it went (or the
    // socket failed), 0 nothing yet, 1 something.
    static int Sent(int fd)
    {
        char byte = 0;
        const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n > 0)
            return 1;
        return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) ? -1 : 0;
    }

    // Something happened on a waiting newcomer: it spoke, or it went, or, having
    // spoken, it shut its sending side. A plain HTTP client does that after a
    // whole request (HTTP/1.0 scripts) and waits for the answer; a TLS client that
    // did cannot finish its handshake, and is gone.
    void Heard(std::uint64_t id, std::uint32_t what)
    {
        const HttpArrivals::Entry* e = arrivals_.Find(id);
        if (what & (EPOLLERR | EPOLLHUP)) {
            CloseArrival(id);
            return;
        }
        if (e->spoke) {
            char first = 0;
            const bool plain = ::recv(e->fd, &first, 1, MSG_PEEK | MSG_DONTWAIT) == 1 && first >= 'A' && first <= 'Z';
            if (tls_ && !plain) {
                CloseArrival(id);
                return;
            }
            epoll_event ev {}; // its place is all it waits for now
            ev.data.u64 = id;
            ::epoll_ctl(epoll_, EPOLL_CTL_MOD, e->fd, &ev);
            return;
        }
        const int sent = Sent(e->fd);
        if (sent > 0)
            ArrivalSpoke(id, e->fd);
        else if (sent < 0)
            CloseArrival(id);
    }

    // Newcomers take the places the pool has, or the places of those that have had
    // their turn, in the order of the arrivals.
    void Promote(Clock::time_point now)
    {
        while (!arrivals_.Empty() && (pending_ < limits_.maxPending || MakePendingRoom(now, NextStanding()))) {
            const auto next = arrivals_.TakeNext(Ms(limits_.clientTurnMs));
            waiting_ = arrivals_.Size();
            const HttpArrivals::Entry& e = next->second;
            awaited_.Add(e.peer, -1);
            ::epoll_ctl(epoll_, EPOLL_CTL_DEL, e.fd, nullptr);
            Admit(e.fd, e.peer);
        }
    }

    void Admit(int fd, std::uint32_t peer)
    {
        if (Count(perAddress_, peer) >= limits_.maxPerAddress && !EvictOne(&peer)) {
            ::close(fd);
            return;
        }
        if (int(connections_.size()) >= maxConnections_ && !EvictOne(nullptr)) {
            ::close(fd);
            return;
        }
        if (!MakePendingRoomAt(peer) || !MakePendingRoom(Clock::now(), arrivals_.StandingOf(peer))) {
            ::close(fd);
            return;
        }
        int yes = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
        const std::uint64_t id = nextId_++;
        ++acceptedSinceGiveBack_;
        auto c = std::make_shared<HttpConnection>(fd, peer, tls_ ? tls_->get() : nullptr);
        c->events = EPOLLIN;
        if (!Watch(fd, id, EPOLLIN)) {
            return; // the connection closes with c
        }
        ++perAddress_[peer];
        ++pendingAt_[peer];
        ++pending_;
        pendingIds_.insert(id);
        awaited_.Add(peer, 1);
        HttpConnection& ref = *c;
        connections_.emplace(id, std::move(c));
        open_ = int(connections_.size());
        SetDeadline(ref, FirstRequestDeadline(ref));
        // The request (or the TLS hello) is often there already.
        Serve(id, EPOLLIN);
    }

    static int Count(const std::unordered_map<std::uint32_t, int>& counts, std::uint32_t peer)
    {
        const auto it = counts.find(peer);
        return it == counts.end() ? 0 : it->second;
    }

    // How readily a connection gives way to a new one, higher first: one that is
    // answered and lingers; one without a complete request yet that waits for its
    // client; one in the middle of a later request; an idle kept-alive one; one
    // whose reply goes out; never one whose handshake step or reply is ours to
    // take.
    static int Yield(const HttpConnection& c)
    {
        switch (c.state) {
        case State::Lingering:
            return 6;
        case State::Handshake:
            return 5;
        case State::HandshakeStep:
            return 0;
        case State::Reading:
            return c.pending ? 5 : c.input.isEmpty() ? 2 : 3;
        case State::Writing:
            return 1;
        case State::Working:
            break;
        }
        return 0;
    }

    // Makes room at an address (its own cap), or in the whole table: there at the
    // address that holds the most connections, so a crowd from a few machines
    // gives way among itself and a browser's one or two connections stay. Among
    // the connections of one address the readiest to yield goes, the one that
    // waits longest among equals; between addresses that hold as many, the
    // readier and older of their candidates. One whose client's next step has
    // come meanwhile is served instead, and the choice made again.
    bool EvictOne(const std::uint32_t* address)
    {
        for (;;) {
            const std::uint64_t victim = EvictionCandidate(address);
            if (!victim)
                return false;
            if (CloseUnlessHeard(victim))
                return true;
        }
    }

    std::uint64_t EvictionCandidate(const std::uint32_t* address) const
    {
        struct Candidate {
            std::uint64_t id = 0;
            int yield = 0;
            Clock::time_point since;

            bool Before(const Candidate& o) const { return yield > o.yield || (yield == o.yield && since < o.since); }
        };
        std::unordered_map<std::uint32_t, Candidate> best;
        for (const auto& [id, c] : connections_) {
            if (address && c->peer() != *address)
                continue;
            const Candidate candidate {id, Yield(*c), c->since};
            if (candidate.yield == 0)
                continue;
            Candidate& b = best[c->peer()];
            if (candidate.Before(b))
                b = candidate;
        }
        Candidate victim;
        int most = 0;
        for (const auto& [peer, candidate] : best) {
            const int held = Count(perAddress_, peer);
            if (held > most || (held == most && candidate.Before(victim))) {
                most = held;
                victim = candidate;
            }
        }
        return victim.id;
    }

    // ---- the pool of connections without a complete request ---------------------------

    // Whether such a connection waits for its client (not for a step of ours).
    static bool ClientsTurn(const HttpConnection& c)
    {
        return c.pending && (c.state == State::Handshake || c.state == State::Reading);
    }

    // Closes a connection that waits for its client, unless what the client sent
    // has come meanwhile (the event thread may not have seen it yet): then it is
    // served instead. True when it was closed.
    bool CloseUnlessHeard(std::uint64_t id)
    {
        const auto it = connections_.find(id);
        if (it == connections_.end())
            return false;
        HttpConnection& c = *it->second;
        if ((c.state == State::Handshake || c.state == State::Reading) && c.HasUnread()) {
            Serve(id, EPOLLIN);
            return false;
        }
        Close(id);
        return true;
    }

    // A new connection's first request has this long of its client's turns: the
    // time it waited for us (among the arrivals, for a worker, on one) is not counted.
    Clock::time_point FirstRequestDeadline(const HttpConnection& c) const
    {
        return c.opened + c.ours + Ms(limits_.firstRequestMs);
    }

    // How long such a connection has waited for its client: since it opened, less
    // the time its handshake's steps were ours.
    static Clock::duration ClientWait(const HttpConnection& c, Clock::time_point now)
    {
        Clock::duration ours = c.ours;
        if (c.state == State::HandshakeStep)
            ours += now - c.oursSince;
        return now - c.opened - ours;
    }

    // Where the next newcomer to get a place stands.
    HttpArrivals::Standing NextStanding() const
    {
        return arrivals_.StandingOf(arrivals_.Find(*arrivals_.Next())->peer);
    }

    // Whether a connection in the pool may give way to a newcomer that stands as
    // given: its client has had the turn (a slow network's time) and its address,
    // subnet or network stands where the newcomer's does or behind it (kept the
    // pool as long or longer). So a crowd's newcomers take the places of the
    // crowd's own connections, and a browser's connections, which answer at once,
    // give way to none of them.
    bool MayGiveWay(std::uint64_t id, const HttpConnection& c, const HttpArrivals::Standing& newcomer,
        Clock::time_point now) const
    {
        if (!ClientsTurn(c))
            return false;
        const HttpArrivals::Standing own = arrivals_.StandingOf(c.peer());
        return own >= newcomer && ClientWait(c, now) >= TurnAgainst(id, own, newcomer);
    }

    // How long a client in the full pool keeps its place against a newcomer:
    // its turn, or only the crowd's short one against a newcomer from where the
    // pool was used at least a place less.
    Clock::duration TurnAgainst(std::uint64_t id, const HttpArrivals::Standing& own,
        const HttpArrivals::Standing& newcomer) const
    {
        return own.PlaceBehind(newcomer, Ms(limits_.clientTurnMs)) ? CrowdTurn() : Turn(id);
    }

    Clock::duration CrowdTurn() const { return std::min(Ms(limits_.crowdTurnMs), Ms(limits_.clientTurnMs)); }

    // The connection that gives way to a newcomer that stands as given: of those
    // that may, the one that stands furthest behind, and there the one that has
    // waited longest for its client. 0: none.
    std::uint64_t PendingVictim(const HttpArrivals::Standing& newcomer, Clock::time_point now) const
    {
        std::uint64_t victim = 0;
        std::pair<HttpArrivals::Standing, Clock::duration> most {};
        for (const std::uint64_t id : pendingIds_) {
            const HttpConnection& c = *connections_.at(id);
            if (!MayGiveWay(id, c, newcomer, now))
                continue;
            const std::pair rank {arrivals_.StandingOf(c.peer()), ClientWait(c, now)};
            if (victim && rank <= most)
                continue;
            victim = id;
            most = rank;
        }
        return victim;
    }

    // Within one address (its own cap): the one that has waited longest for its
    // client, whatever its turn. 0: none.
    std::uint64_t OwnPendingVictim(std::uint32_t address, Clock::time_point now) const
    {
        std::uint64_t victim = 0;
        Clock::duration longest {};
        for (const std::uint64_t id : pendingIds_) {
            const HttpConnection& c = *connections_.at(id);
            if (!ClientsTurn(c) || c.peer() != address)
                continue;
            const Clock::duration waited = ClientWait(c, now);
            if (!victim || waited > longest) {
                victim = id;
                longest = waited;
            }
        }
        return victim;
    }

    // Room in the pool at an address that holds its share, at its own longest
    // waiting (served instead when its client's answer came).
    bool MakePendingRoomAt(std::uint32_t peer)
    {
        while (Count(pendingAt_, peer) >= limits_.maxPendingPerAddress) {
            const std::uint64_t victim = OwnPendingVictim(peer, Clock::now());
            if (!victim)
                return false;
            CloseUnlessHeard(victim);
        }
        return true;
    }

    // Room in the full pool for a newcomer that stands as given, if one may have
    // it now; the clients whose answer came meanwhile are served on the way.
    bool MakePendingRoom(Clock::time_point now, const HttpArrivals::Standing& newcomer)
    {
        while (pending_ >= limits_.maxPending) {
            const std::uint64_t victim = PendingVictim(newcomer, now);
            if (!victim)
                return false;
            CloseUnlessHeard(victim);
        }
        return true;
    }

    // When the next newcomer can have a place: now while the pool has room; else
    // when the first client that stands with it or behind has had its turn against it (never
    // while none does: what changes that, a connection leaving the pool or
    // another newcomer, wakes the loop).
    Clock::time_point RoomAt(Clock::time_point now) const
    {
        if (pending_ < limits_.maxPending)
            return now;
        const HttpArrivals::Standing newcomer = NextStanding();
        Clock::time_point at = Clock::time_point::max();
        for (const std::uint64_t id : pendingIds_) {
            const HttpConnection& c = *connections_.at(id);
            if (!ClientsTurn(c))
                continue;
            // Where it stands is looked up only for one that could come sooner.
            if (now + std::max(Clock::duration::zero(), CrowdTurn() - ClientWait(c, now)) >= at)
                continue;
            const HttpArrivals::Standing own = arrivals_.StandingOf(c.peer());
            if (own < newcomer)
                continue;
            const Clock::time_point turnEnds
                = now + std::max(Clock::duration::zero(), TurnAgainst(id, own, newcomer) - ClientWait(c, now));
            at = std::min(at, turnEnds);
        }
        return at;
    }

    // How long a client in the full pool has before its place may go to a
    // newcomer: the turn and up to half of it more, spread over the connections,
    // so that those that came together (a crowd's, given their places at once)
    // do not all give way together and then keep every place for a whole turn,
    // while a browser's connection waits for one.
    Clock::duration Turn(std::uint64_t id) const
    {
        const Clock::duration turn = Ms(limits_.clientTurnMs);
        const std::uint64_t share = (id * 0x9E3779B97F4A7C15ull) >> 58; // 0 to 63, well mixed
        return turn + turn * std::int64_t(share) / 128;
    }

    // It has brought its request, or it goes: its address pays for the time it
    // kept its place waiting for its client.
    void LeavePending(std::uint64_t id, HttpConnection& c, bool brought)
    {
        if (c.pending) {
            arrivals_.Settle(c.peer(), Ms(limits_.clientTurnMs), ClientWait(c, Clock::now()), brought);
            c.pending = false;
            --pending_;
            pendingIds_.erase(id);
            awaited_.Add(c.peer(), -1);
            const auto count = pendingAt_.find(c.peer());
            if (count != pendingAt_.end() && --count->second <= 0)
                pendingAt_.erase(count);
        }
    }

    // The socket ends now: a step waiting in line leaves it, and one a worker
    // holds is skipped (the worker's reference then closes the socket).
    void Close(std::uint64_t id)
    {
        const auto it = connections_.find(id);
        if (it == connections_.end())
            return;
        HttpConnection& c = *it->second;
        LeavePending(id, c, false);
        if (c.state == State::Working)
            awaited_.Add(c.peer(), -1);
        if (c.queued)
            LeaveLine(id, c.peer());
        const auto count = perAddress_.find(c.peer());
        if (count != perAddress_.end() && --count->second <= 0)
            perAddress_.erase(count);
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd(), nullptr);
        if (c.onWorker) {
            c.cancelled = true;
            c.Abort();
        }
        connections_.erase(it);
        open_ = int(connections_.size());
    }

    // ---- the workers' line ------------------------------------------------------------

    void Queue(std::uint64_t id, HttpConnection& c, HttpWorkers::Job job)
    {
        c.queued = true;
        line_[c.peer()].push_back(Waiting {id, std::move(job)});
        Pump();
    }

    void LeaveLine(std::uint64_t id, std::uint32_t peer)
    {
        const auto at = line_.find(peer);
        if (at == line_.end())
            return;
        std::deque<Waiting>& jobs = at->second;
        jobs.erase(std::remove_if(jobs.begin(), jobs.end(), [id](const Waiting& w) { return w.id == id; }),
            jobs.end());
        if (jobs.empty())
            line_.erase(at);
    }

    // Hands jobs to the workers while fewer than maxQueued are there, one
    // address after the other.
    void Pump()
    {
        while (handedOut_ < std::max(1, limits_.maxQueued) && !line_.empty()) {
            auto at = line_.upper_bound(turn_);
            if (at == line_.end())
                at = line_.begin();
            turn_ = at->first;
            Waiting w = std::move(at->second.front());
            at->second.pop_front();
            if (at->second.empty())
                line_.erase(at);
            const auto it = connections_.find(w.id);
            if (it == connections_.end())
                continue; // cannot happen: a closing connection leaves the line
            it->second->queued = false;
            it->second->onWorker = true;
            ++handedOut_;
            workers_->Post(std::move(w.job));
        }
    }

    // The TLS buffers and handshakes of a crowd of connections are allocated on this
    // thread and the workers, from the allocator's pools of these threads; once
    // freed, that memory stays with the pools, free but scattered between what is
    // still in use, and is not given back to the system. Once a crowd has gone
    // (half the connections there were at the most, or fewer, are left) the free
    // memory is given back; at most once every so many connections.
    void GiveBackMemory()
    {
        const int open = int(connections_.size());
        mostSinceGiveBack_ = std::max(mostSinceGiveBack_, open);
        if (acceptedSinceGiveBack_ < kConnectionsPerGiveBack || open * 2 > mostSinceGiveBack_)
            return;
        acceptedSinceGiveBack_ = 0;
        mostSinceGiveBack_ = open;
        ::malloc_trim(0);
    }

    // ---- time -----------------------------------------------------------------------

    static Clock::duration Ms(int ms) { return std::chrono::milliseconds(ms); }

    void SetDeadline(HttpConnection& c, Clock::time_point at)
    {
        c.deadline = at;
        next_ = std::min(next_, at);
    }

    void SetReadDeadline(HttpConnection& c)
    {
        Clock::time_point at = c.since + Ms(c.requestBegun ? limits_.requestMs : limits_.idleMs);
        // A new connection's first request has the shorter time, whatever comes in.
        if (c.pending)
            at = std::min(at, FirstRequestDeadline(c));
        SetDeadline(c, at);
    }

    // Deadlines end what waits for its client; while the next step is ours (a
    // handshake step or a reply being built) none runs, and a connection whose
    // client's step has come meanwhile is served instead of closed.
    void Sweep()
    {
        const Clock::time_point now = Clock::now();
        next_ = Clock::time_point::max();
        std::vector<std::uint64_t> expired;
        for (const auto& [id, c] : connections_) {
            if (c->state == State::Working || c->state == State::HandshakeStep)
                continue;
            if (c->deadline <= now)
                expired.push_back(id);
            else
                next_ = std::min(next_, c->deadline);
        }
        for (std::uint64_t id : expired)
            if (!CloseUnlessHeard(id))
                next_ = now; // served: looked at again at the next turn of the loop
        for (const std::uint64_t id : arrivals_.Expired(now)) {
            const int fd = arrivals_.Find(id)->fd;
            if (Sent(fd) > 0)
                ArrivalSpoke(id, fd);
            else
                CloseArrival(id);
        }
        waiting_ = arrivals_.Size();
        next_ = std::min(next_, arrivals_.NextDeadline());
    }

    // ---- one connection -------------------------------------------------------------

    void Serve(std::uint64_t id, std::uint32_t what)
    {
        const auto it = connections_.find(id);
        if (it == connections_.end())
            return;
        HttpConnection& c = *it->second;
        if ((what & (EPOLLERR | EPOLLHUP)) && c.state != State::Lingering && c.state != State::Reading) {
            Close(id);
            return;
        }
        switch (c.state) {
        case State::Handshake:
            Handshake(id, it->second);
            break;
        case State::Reading:
            ReadRequests(id, c);
            break;
        case State::HandshakeStep:
        case State::Working:
            break;
        case State::Writing:
            Flush(id, c);
            break;
        case State::Lingering:
            Linger(id, c);
            break;
        }
    }

    // Waits for what a blocked transport call needs, or closes on an end or a
    // failure; false when the call got on.
    bool Blocked(std::uint64_t id, HttpConnection& c, Io io)
    {
        switch (io) {
        case Io::Done:
        case Io::Progress:
            return false;
        case Io::WantRead:
            Want(id, c, EPOLLIN);
            return true;
        case Io::WantWrite:
            Want(id, c, EPOLLOUT);
            return true;
        default:
            Close(id); // an unfinished request or reply has nobody to go to
            return true;
        }
    }

    // The handshake's steps run on the workers: their public-key work would
    // otherwise hold every other connection for as long as clients keep starting
    // handshakes. A step is taken only once the client sent something, so a
    // silent connection costs no worker. The worker's reference keeps the
    // connection alive should it be closed meanwhile.
    void Handshake(std::uint64_t id, const std::shared_ptr<HttpConnection>& c)
    {
        if (!c->sniffed) {
            const Io first = c->Sniff();
            if (first == Io::PlainRequest) {
                AnswerPlainRequest(id, *c);
                return;
            }
            if (Blocked(id, *c, first))
                return;
            c->sniffed = true;
        }
        c->state = State::HandshakeStep;
        c->oursSince = Clock::now();
        Want(id, *c, 0);
        Queue(id, *c, [this, id, c] {
            std::optional<Io> io;
            if (!c->cancelled)
                io = c->Handshake();
            Finished(Done {id, Kind::Handshake, {}, false, io});
        });
    }

    // A browser that was given http:// for this port: a word on where to go, then
    // the end. Its request is read and dropped while the answer lingers.
    void AnswerPlainRequest(std::uint64_t id, HttpConnection& c)
    {
        c.DropTls();
        LeavePending(id, c, true);
        Send(id, c, HttpReplyText::TlsRequired("https://" + c.LocalText() + '/'), false);
    }

    void HandshakeStepped(std::uint64_t id, HttpConnection& c, Io io)
    {
        c.state = State::Handshake;
        c.ours += Clock::now() - c.oursSince;
        if (io == Io::PlainRequest) {
            AnswerPlainRequest(id, c);
            return;
        }
        if (io == Io::WantRead || io == Io::WantWrite)
            c.since = Clock::now(); // the client's turn from now on
        if (c.pending)
            SetDeadline(c, FirstRequestDeadline(c));
        if (Blocked(id, c, io))
            return;
        c.state = State::Reading;
        Want(id, c, EPOLLIN);
        ReadRequests(id, c);
    }

    // Room for one request head and body, and the start of the next.
    std::size_t InputCap() const
    {
        return limits_.request.headerBytes * 2 + limits_.request.bodyBytes;
    }

    // Reads until the socket has nothing more or the input is full: the cap bounds
    // the work of one wake, and nothing is left in a TLS buffer unseen by epoll.
    void ReadRequests(std::uint64_t id, HttpConnection& c)
    {
        for (;;) {
            if (Dispatch(id, c))
                return;
            if (std::size_t(c.input.size()) >= InputCap()) {
                // Cannot happen with the parser's caps below the input's; refused
                // rather than waited on.
                LeavePending(id, c, true);
                c.input.clear();
                Send(id, c, HttpReplyText::Refusal(431), false);
                return;
            }
            const bool wasEmpty = c.input.isEmpty();
            const Io io = c.Read(InputCap() - std::size_t(c.input.size()));
            if (io != Io::Progress) {
                Blocked(id, c, io);
                return;
            }
            if (wasEmpty && !c.requestBegun) {
                c.requestBegun = true;
                c.since = Clock::now();
                SetReadDeadline(c);
            }
        }
    }

    // Takes one complete request out of the input and puts it in line for a
    // worker, or answers a refused one. False while the request is incomplete.
    bool Dispatch(std::uint64_t id, HttpConnection& c)
    {
        HttpRequest request;
        const HttpRequestParser::Head head = HttpRequestParser::Take(c.input, limits_.request, request.body);
        if (head.outcome == HttpRequestParser::Outcome::Incomplete)
            return false;
        if (head.outcome == HttpRequestParser::Outcome::Refused) {
            LeavePending(id, c, true);
            c.input.clear();
            Send(id, c, HttpReplyText::Refusal(head.errorStatus), false);
            return true;
        }
        request.method = head.method;
        request.path = head.path;
        request.remoteAddr = c.PeerText();
        request.acceptEncoding = head.acceptEncoding;
        request.cookie = head.cookie;
        request.tls = c.tls();
        LeavePending(id, c, true);
        c.state = State::Working;
        awaited_.Add(c.peer(), 1);
        Want(id, c, 0);

        const bool keepAlive = head.keepAlive;
        const bool headOnly = head.head;
        const int keepAliveSeconds = std::max(1, limits_.idleMs / 1000);
        Queue(id, c,
            [this, id, request = std::move(request), keepAlive, headOnly, keepAliveSeconds, handler = handler_] {
                HttpReply reply;
                try {
                    reply = (*handler)(request);
                } catch (...) {
                    reply = HttpReply {};
                    reply.status = 500;
                    reply.hasBody = false;
                }
                Finished(Done {id, Kind::Request, HttpReplyText::Serialize(reply, keepAlive, headOnly, keepAliveSeconds),
                    keepAlive, {}});
            });
        return true;
    }

    // On a worker: the reply goes back to the event thread.
    void Finished(Done done)
    {
        {
            std::lock_guard<std::mutex> guard(doneLock_);
            done_.push_back(std::move(done));
        }
        Wake();
    }

    void TakeDone()
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const ssize_t n = ::read(wake_, &count, sizeof count);
        std::vector<Done> done;
        {
            std::lock_guard<std::mutex> guard(doneLock_);
            done.swap(done_);
        }
        handedOut_ -= int(done.size());
        for (Done& d : done) {
            const auto it = connections_.find(d.id);
            if (it == connections_.end())
                continue;
            HttpConnection& c = *it->second;
            c.onWorker = false;
            if (d.kind == Kind::Handshake && d.handshake && c.state == State::HandshakeStep)
                HandshakeStepped(d.id, c, *d.handshake);
            else if (d.kind == Kind::Request && c.state == State::Working) {
                awaited_.Add(c.peer(), -1);
                Send(d.id, c, std::move(d.bytes), d.keepAlive);
            }
        }
        Pump();
    }

    void Send(std::uint64_t id, HttpConnection& c, QByteArray bytes, bool keepAlive)
    {
        c.output = std::move(bytes);
        c.written = 0;
        c.closeAfterWrite = !keepAlive;
        c.state = State::Writing;
        c.since = Clock::now();
        SetDeadline(c, c.since + Ms(limits_.writeMs));
        Flush(id, c);
    }

    void Flush(std::uint64_t id, HttpConnection& c)
    {
        if (Blocked(id, c, c.Write()))
            return;
        if (c.closeAfterWrite) {
            // The client reads the answer before the end: it is shut for writing,
            // and what still comes is read and dropped for a moment.
            c.ShutWrite();
            c.state = State::Lingering;
            c.drained = 0;
            c.since = Clock::now();
            SetDeadline(c, c.since + Ms(limits_.lingerMs));
            Want(id, c, EPOLLIN);
            Linger(id, c);
            return;
        }
        // Kept alive: the next request may be here already (pipelined).
        c.state = State::Reading;
        c.requestBegun = !c.input.isEmpty();
        c.since = Clock::now();
        SetReadDeadline(c);
        Want(id, c, EPOLLIN);
        ReadRequests(id, c);
    }

    void Linger(std::uint64_t id, HttpConnection& c)
    {
        const Io io = c.Drain();
        if (io == Io::WantRead && c.drained < kLingerBytes)
            return;
        if (io == Io::Progress && c.drained < kLingerBytes)
            return; // level-triggered: more comes with the next wake
        Close(id);
    }

    const Limits limits_;
    const std::shared_ptr<const Handler> handler_;
    const std::shared_ptr<TlsContext> tls_;
    std::vector<Listener> listeners_;
    Awaited& awaited_;
    int epoll_ = -1;
    int wake_ = -1;
    int spare_ = -1;
    int ceiling_ = 0;        // the lowest descriptor a connection may not take
    int acceptedSinceGiveBack_ = 0;
    int mostSinceGiveBack_ = 0; // connections open at once, at the most
    int maxConnections_ = 1;
    HttpArrivals arrivals_;
    std::thread thread_;
    std::atomic<bool> stopping_ {false};
    std::unique_ptr<HttpWorkers> workers_;

    // Oldest first. Shared only with the worker that takes a handshake step.
    std::map<std::uint64_t, std::shared_ptr<HttpConnection>> connections_;
    std::unordered_map<std::uint32_t, int> perAddress_;
    std::unordered_map<std::uint32_t, int> pendingAt_;
    std::set<std::uint64_t> pendingIds_; // the pool of connections without a request yet
    int pending_ = 0;
    std::uint64_t nextId_ = kFirstConnectionId;
    Clock::time_point next_ = Clock::time_point::max();
    std::atomic<int> open_ {0};
    std::atomic<int> waiting_ {0};

    // The jobs waiting for a worker, per address, and whose turn was last.
    std::map<std::uint32_t, std::deque<Waiting>> line_;
    std::uint32_t turn_ = 0;
    int handedOut_ = 0;

    std::mutex doneLock_;
    std::vector<Done> done_;
};

HttpServer::HttpServer() : HttpServer(Limits {}) {}

HttpServer::HttpServer(const Limits& limits) : limits_(limits) {}

HttpServer::~HttpServer()
{
    Stop();
}

int HttpServer::UnprivilegedPortStart()
{
    QFile f(QStringLiteral("/proc/sys/net/ipv4/ip_unprivileged_port_start"));
    if (!f.open(QIODevice::ReadOnly))
        return 1024;
    bool ok = false;
    const int v = f.readAll().trimmed().toInt(&ok);
    return ok ? v : 1024;
}

HttpStart HttpServer::Start(const QStringList& addresses, int port, const std::optional<HttpTls>& tls,
    Handler handler)
{
    Stop();
    HttpStart outcome;
    if (addresses.isEmpty()) {
        outcome.result = HttpStartResult::NoAddress;
        return outcome;
    }

    std::shared_ptr<TlsContext> context;
    if (tls) {
        const std::unique_ptr<CertificateFile::Contents> certificate
            = CertificateFile::Load(tls->pkcs12File, tls->password, &outcome.certificate, &outcome.keySize);
        if (certificate)
            context = TlsContext::Make(*certificate);
        if (!context) {
            outcome.result = HttpStartResult::Certificate;
            return outcome;
        }
    }

    // The port the kernel picked on the first address may be taken on another:
    // then a few more picks.
    constexpr int kPicks = 8;
    std::vector<Listener> listeners;
    for (int pick = 1;; ++pick) {
        listeners = OpenListeners(addresses, port, std::max(128, limits_.backlog), outcome);
        if (!listeners.empty())
            break;
        if (port != 0 || outcome.systemError != EADDRINUSE || pick == kPicks)
            return outcome;
    }

    auto loop = std::make_unique<Loop>(limits_, std::move(handler), context, std::move(listeners), awaited_);
    if (const int err = loop->Begin(); err != 0) {
        outcome.result = HttpStartResult::Failed;
        outcome.systemError = err;
        return outcome;
    }
    loop_ = std::move(loop);
    outcome.result = HttpStartResult::Started;
    return outcome;
}

void HttpServer::Stop()
{
    loop_.reset();
}

bool HttpServer::IsActive() const
{
    return loop_ != nullptr;
}

bool HttpServer::Awaits(const QString& address) const
{
    in_addr a {};
    if (::inet_pton(AF_INET, address.toLatin1().constData(), &a) != 1)
        return false;
    return awaited_.Any(ntohl(a.s_addr));
}

void HttpServer::Awaited::Add(std::uint32_t peer, int n)
{
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = count_.try_emplace(peer, 0).first;
    if ((it->second += n) <= 0)
        count_.erase(it);
}

bool HttpServer::Awaited::Any(std::uint32_t peer) const
{
    std::lock_guard<std::mutex> guard(lock_);
    return count_.count(peer) > 0;
}

void HttpServer::Awaited::Clear()
{
    std::lock_guard<std::mutex> guard(lock_);
    count_.clear();
}

int HttpServer::OpenConnections() const
{
    return loop_ ? loop_->Open() : 0;
}

int HttpServer::WaitingConnections() const
{
    return loop_ ? loop_->Arrivals() : 0;
}

int HttpServer::ConnectionCap() const
{
    return loop_ ? loop_->Cap() : 0;
}
