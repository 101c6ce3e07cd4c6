/*
 * Runs one SNTP exchange. query() splits the server setting into host and port, resolves it within
 * what is left of the time-out, sends a 48-byte client packet over a connected UDP socket and
 * polls for replies until one deadline. Each reply goes through evaluateReply, which accepts it
 * only when it echoes the request's transmit time and comes from a synchronised server, then turns
 * the four timestamps into offset and round trip. The injected clock times the exchange, while the
 * transmit field always comes from the wall clock.
 */
#include "platform/net/SntpClient.h"

#include <QDateTime>
#include <QtEndian>

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace {

constexpr quint64 kNtpUnixDeltaSeconds = 2208988800ull; // 1900-01-01 to 1970-01-01
constexpr int kPacketSize = 48;

quint64 readU64(const QByteArray& b, int offset)
{
    return qFromBigEndian<quint64>(b.constData() + offset);
}

// Closes the socket on every return path of query(); -1 means there is nothing to close.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

struct Address {
    sockaddr_storage addr{};
    socklen_t len = 0;
    int family = AF_UNSPEC;
};

// Keeps only the first address getaddrinfo returns and frees the list; rc receives getaddrinfo's
// own code.
bool firstAddress(const char* host, const char* port, int flags, Address& out, int* rc)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = flags;
    addrinfo* res = nullptr;
    *rc = ::getaddrinfo(host, port, &hints, &res);
    if (*rc != 0 || !res)
        return false;
    std::memcpy(&out.addr, res->ai_addr, res->ai_addrlen);
    out.len = res->ai_addrlen;
    out.family = res->ai_family;
    ::freeaddrinfo(res);
    return true;
}

// The system's name lookup knows no time-out of ours: it runs on a thread of its
// own, and when the time is up the query goes on without it (the thread ends alone).
bool resolveWithin(const QByteArray& host, const QByteArray& port, int waitMs, Address& out)
{
    int rc = 0;
    // AI_NUMERICHOST makes no network lookup, so an address literal resolves at once, even when no
    // wait time is left.
    if (firstAddress(host.constData(), port.constData(), AI_NUMERICHOST, out, &rc))
        return true;
    if (waitMs <= 0)
        return false;
    struct Lookup {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        bool found = false;
        Address address;
    };
    // Shared rather than on the stack: the detached thread may finish after this function returns,
    // and both sides hold the result slots until they let go.
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host, port] {
        Address a;
        int code = 0;
        const bool found = firstAddress(host.constData(), port.constData(), 0, a, &code);
        std::lock_guard<std::mutex> lock(lookup->m);
        lookup->address = a;
        lookup->found = found;
        lookup->done = true;
        lookup->cv.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(lookup->m);
    // The predicate also covers a lookup that finished before the wait began; false means the time
    // ran out first.
    if (!lookup->cv.wait_for(lock, std::chrono::milliseconds(waitMs), [&] { return lookup->done; }))
        return false;
    out = lookup->address;
    return lookup->found;
}

} // namespace

QString SntpClient::defaultServer()
{
    return QStringLiteral("pool.ntp.org");
}

SntpClient::SntpClient(QString server, int timeoutMs)
    : server_(server.trimmed().isEmpty() ? defaultServer() : server.trimmed())
    , timeoutMs_(timeoutMs)
    , clock_([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

quint64 SntpClient::msToNtp(qint64 unixMs)
{
    // 1500 ms gives 1 + kNtpUnixDeltaSeconds seconds and a fraction of (500 << 32) / 1000 =
    // 0x80000000, one half.
    const quint64 secs = static_cast<quint64>(unixMs / 1000) + kNtpUnixDeltaSeconds;
    const quint64 frac = (static_cast<quint64>(unixMs % 1000) << 32) / 1000;
    return (secs << 32) | frac;
}

qint64 SntpClient::ntpToMs(quint64 ntp)
{
    const quint64 raw = ntp >> 32;
    // A clear top bit puts the seconds in the era after the wrap, so 2^32 is added before the
    // 1900-to-1970 shift is taken off.
    const quint64 era = (raw & 0x80000000ull) ? 0 : (1ull << 32);
    const qint64 secs = static_cast<qint64>(raw + era) - static_cast<qint64>(kNtpUnixDeltaSeconds);
    // Rounds to the nearest millisecond by adding half of 2^32 before the shift: 0x80000000 gives
    // 500.5, then 500.
    const qint64 ms = static_cast<qint64>(((ntp & 0xFFFFFFFFull) * 1000 + 0x80000000ull) >> 32);
    return secs * 1000 + ms;
}

std::optional<SntpClient::Result> SntpClient::evaluateReply(const QByteArray& reply, quint64 sentNtp, qint64 t1Ms,
                                                            qint64 t4Ms, Error* error)
{
    auto fail = [&]() -> std::optional<Result> {
        if (error)
            *error = Error::BadReply;
        return std::nullopt;
    };
    // A short reply is refused before any field is read, which keeps the read at offset 40 within
    // the data.
    if (reply.size() < kPacketSize)
        return fail();
    const quint8 first = static_cast<quint8>(reply.at(0));
    // Leap 3 marks an unsynchronised server; mode 4 is a server's reply.
    const int leap = first >> 6;
    const int mode = first & 7;
    const int stratum = static_cast<quint8>(reply.at(1));
    // Only a synchronised server's answer to our own request is believed.
    if (mode != 4 || leap == 3 || stratum < 1 || stratum > 15)
        return fail();
    if (readU64(reply, 24) != sentNtp)
        return fail();
    const quint64 recv = readU64(reply, 32);
    const quint64 xmit = readU64(reply, 40);
    if (recv == 0 || xmit == 0)
        return fail();
    const qint64 t2 = ntpToMs(recv);
    const qint64 t3 = ntpToMs(xmit);
    Result r;
    // With t1 = 1000, t2 = 1110, t3 = 1120 and t4 = 1030, the offset is (110 + 90) / 2 = 100 ms
    // and the round trip is 30 minus the server's 10 ms, 20 ms.
    r.offsetMs = ((t2 - t1Ms) + (t3 - t4Ms)) / 2;
    r.roundTripMs = (t4Ms - t1Ms) - (t3 - t2);
    r.stratum = stratum;
    if (error)
        *error = Error::None;
    return r;
}

std::optional<SntpClient::Result> SntpClient::query()
{
    // The time-out covers the whole query, the name lookup included.
    const qint64 begun = clock_();
    QString host = server_;
    QString port = QStringLiteral("123");
    // Only a single colon splits off a port, so an IPv6 literal keeps its colons and port 123;
    // "ntp.local:1123" gives host "ntp.local" and port 1123.
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && host.count(QLatin1Char(':')) == 1) {
        port = host.mid(colon + 1);
        host = host.left(colon);
    }
    bool portOk = false;
    const int portNo = port.toInt(&portOk);
    if (host.isEmpty() || !portOk || portNo < 1 || portNo > 65535) {
        error_ = Error::BadServer;
        return std::nullopt;
    }

    Address address;
    // The lookup gets only what remains since begun; a negative remainder still lets an address
    // literal through.
    if (!resolveWithin(host.toUtf8(), port.toLatin1(), static_cast<int>(begun + timeoutMs_ - clock_()), address)) {
        error_ = Error::Resolve;
        return std::nullopt;
    }
    Fd sock;
    sock.fd = ::socket(address.family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (sock.fd < 0 || ::connect(sock.fd, reinterpret_cast<const sockaddr*>(&address.addr), address.len) != 0) {
        error_ = Error::Socket;
        return std::nullopt;
    }

    QByteArray req(kPacketSize, '\0');
    req[0] = static_cast<char>((0 << 6) | (4 << 3) | 3); // no leap warning, version 4, client
    const qint64 t1 = clock_();
    // The transmit time carries random low bits, so a forged answer must echo them.
    static thread_local std::mt19937 rng{std::random_device{}()};
    // XOR flips only the low 16 bits of the fraction, well under a millisecond, so the time stays
    // usable but hard to guess.
    const quint64 sent = msToNtp(QDateTime::currentMSecsSinceEpoch()) ^ (rng() & 0xFFFFu);
    qToBigEndian(sent, req.data() + 40);
    if (::send(sock.fd, req.constData(), req.size(), 0) != req.size()) {
        error_ = Error::Socket;
        return std::nullopt;
    }

    const qint64 deadline = begun + timeoutMs_;
    // The time left is recomputed each pass, so ignored replies never stretch the wait past the
    // deadline.
    for (;;) {
        const qint64 left = deadline - clock_();
        pollfd p{sock.fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) {
            error_ = Error::Timeout;
            return std::nullopt;
        }
        QByteArray reply(512, '\0');
        // n = 0 leaves an empty reply, which evaluateReply refuses.
        const ssize_t n = ::recv(sock.fd, reply.data(), reply.size(), 0);
        const qint64 t4 = clock_();
        if (n < 0) {
            error_ = Error::Socket;
            return std::nullopt;
        }
        reply.truncate(n);
        Error e = Error::None;
        if (auto r = evaluateReply(reply, sent, t1, t4, &e)) {
            error_ = Error::None;
            return r;
        }
        // The time-out later replaces this with Timeout if no valid reply comes.
        error_ = e; // keep waiting for a proper answer until the time-out
    }
}

QString SntpClient::lastErrorText() const
{
    switch (error_) {
    case Error::None: return QString();
    case Error::BadServer: return QStringLiteral("invalid time server setting");
    case Error::Resolve: return QStringLiteral("time server name not resolved");
    case Error::Socket: return QStringLiteral("network error");
    case Error::Timeout: return QStringLiteral("no answer from the time server");
    case Error::BadReply: return QStringLiteral("invalid answer from the time server");
    }
    return QString();
}
