#pragma once

#include "platform/net/CertificateFile.h"
#include "platform/net/HttpRequestParser.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

// One request as the layer hands it to the program.
struct HttpRequest {
    QByteArray method;
    QByteArray path;     // percent-decoded; may hold any byte, NUL included
    QByteArray body;
    QString remoteAddr;
    QByteArray acceptEncoding;
    QByteArray cookie;   // the Cookie header as sent
    bool tls = false;
};

// What goes back. The body is sent exactly as given (the layer never compresses
// it again); without a body nothing follows the headers.
struct HttpReply {
    int status = 200;
    QByteArray contentType;
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool hasBody = true;
};

enum class HttpStartResult {
    Started,
    NoAddress,      // nothing to listen on
    PortInUse,
    NoPermission,   // a port below the unprivileged start without the capability
    Certificate,    // the PKCS#12 file could not be used
    Failed,         // any other socket failure
};

// What a start came to; on a failure, where and why.
struct HttpStart {
    HttpStartResult result = HttpStartResult::Failed;
    int port = 0;               // the port listened on, once started
    QString address;            // the address that could not be opened
    int systemError = 0;        // errno of the socket call that failed
    CertificateFile::Check certificate = CertificateFile::Check::Opened;
    CertificateFile::KeySize keySize;
};

struct HttpTls {
    QString pkcs12File;
    QString password;
};

// The HTTP/HTTPS server under the web server. Start and Stop on one thread.
class IHttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;
    virtual ~IHttpServer() = default;
    // Listens on every address with the port; all or nothing. Port 0 takes a free
    // port, the same on every address, which the outcome names.
    virtual HttpStart Start(const QStringList& addresses, int port, const std::optional<HttpTls>& tls,
        Handler handler) = 0;
    // Closes the listening sockets and every connection, then waits for the
    // requests being answered; what clients do cannot hold it.
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
    // Whether a connection from this address (as HttpRequest::remoteAddr gives it)
    // has yet to bring its request to the handler: it waits for a place, is in its
    // handshake or its request is on its way. Any thread, any time.
    virtual bool Awaits(const QString& address) const = 0;
};

// One event thread per server accepts, reads, times and writes every connection;
// the small pool of workers takes the TLS handshakes' steps and runs the handler
// on complete requests only. Work for the workers waits in a line per address on
// the event thread, taken in turn address by address, and only a few jobs are
// handed to the workers at a time; a connection that closes leaves the line at
// once, and a step a worker holds already is skipped. Connections that have not
// yet sent a complete request (a TLS handshake counts as part of the first
// request) sit in a bounded pool with a deadline that counts only the client's
// turns. A full pool makes room by what its connections have done: a newcomer
// takes the place of one that waits for its client, once that client has had a
// slow network's time to answer (against a newcomer from where the pool was used a
// whole place less, a crowd's short time: a crowd that filled the pool at once
// does not keep a browser out for a turn), those of the addresses and networks
// that kept the pool the longest first, then the one that waited longest. A connection whose
// next step is the server's (its handshake's flight or its request has come, read
// or not yet read) is never the one closed, neither for a newcomer nor at a
// deadline: every close for want of an answer looks at the socket first. So
// connections that are opened and then left silent give way, from however many
// addresses, and a browser's parallel connections, which answer within a round
// trip, keep theirs. Each address holds a bounded number of these too (a newcomer
// takes the place of that address's own longest waiting). Newcomers never wait in
// the kernel's queue, where they would stand behind a crowd in the order they
// came: every one is accepted at once and waits for its place among the arrivals
// (HttpArrivals), where the network, subnet and address whose connections kept the
// least of the pool go first and a full room makes the address that waits with the
// most give one up; one that spoke waits there without a deadline, also when its
// client has shut its sending side after a whole request. So a browser from a
// machine of its own gets in beside a crowd that holds thousands of connections
// from hundreds or thousands of addresses. Each address holds a bounded number
// of connections, a full table makes room at the address that holds the most,
// and every request head and body is capped. The server takes no descriptor from
// the top of the open-file limit (a reserve for the rest of the program), gives
// the memory a crowd of connections left back to the system once the crowd has
// gone, and no signal a peer can cause reaches the server's threads.
class HttpServer : public IHttpServer {
public:
    static constexpr std::size_t kPayloadLimit = 64 * 1024;

    struct Limits {
        HttpRequestParser::Limits request {16 * 1024, 100, kPayloadLimit};
        int workers = 4;
        int firstRequestMs = 5000; // a new connection's first request, TLS handshake included
        int requestMs = 10000;     // any request, from its first byte to its last
        int idleMs = 5000;         // a kept-alive connection waiting for its next request
        int writeMs = 10000;       // one reply, from its first byte to its last
        int lingerMs = 2000;       // reading what a refused client still sends, before closing
        int maxPending = 64;       // connections without a complete request yet
        // How long a client in a full pool may take to answer before a newcomer may
        // take its place: a phone's round trips on crowded venue Wi-Fi (hundreds of
        // ms each, a handshake takes one or two) and a lost packet sent again.
        int clientTurnMs = 3000;
        // Against a newcomer from where the pool was used a whole place less (a
        // crowd's connections against a browser's), a client keeps its place only
        // this long: a crowd that came at once and filled the pool would else keep
        // every browser out for a whole turn.
        int crowdTurnMs = 250;
        int maxPendingPerAddress = 8;
        int maxPerAddress = 16;
        int maxConnections = 512;
        int maxQueued = 8;         // jobs handed to the workers at once; the rest wait in line
        int descriptorReserve = 128; // the top of the open-file limit, never taken
        // Accepted newcomers waiting for a place in the pool, as many as the
        // descriptors allow: a crowd's connections wait here, not in the kernel.
        int maxWaiting = 4096;
        // The kernel's queue of connections not yet accepted, which the server
        // empties at every wake; capped by net.core.somaxconn.
        int backlog = 4096;
    };

    HttpServer();
    explicit HttpServer(const Limits& limits);
    ~HttpServer() override;

    HttpStart Start(const QStringList& addresses, int port, const std::optional<HttpTls>& tls,
        Handler handler) override;
    void Stop() override;
    bool IsActive() const override;
    bool Awaits(const QString& address) const override;

    // Connections taken in at this moment, and accepted ones waiting for their
    // place (for tests and diagnostics).
    int OpenConnections() const;
    int WaitingConnections() const;
    // The most connections this run takes: the limit, or fewer where the
    // open-file limit leaves less room above the descriptors open at the start.
    int ConnectionCap() const;

    // The kernel's lowest port that needs no capability (net.ipv4.ip_unprivileged_port_start).
    static int UnprivilegedPortStart();

private:
    // Per address, the connections that have yet to bring their request to the
    // handler; written by the event thread, read by any.
    class Awaited {
    public:
        void Add(std::uint32_t peer, int n);
        bool Any(std::uint32_t peer) const;
        void Clear();

    private:
        mutable std::mutex lock_;
        std::unordered_map<std::uint32_t, int> count_;
    };

    class Loop;
    Limits limits_;
    Awaited awaited_;
    std::unique_ptr<Loop> loop_;
};
