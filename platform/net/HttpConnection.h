#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

// One accepted connection of the HTTP layer, plain or TLS, on a non-blocking
// socket: what it received and has yet to send, and where it stands. Driven by
// the event thread; during a handshake step a worker holds it and calls only
// Handshake, while the event thread touches nothing of it but its socket's place
// in the tables, and, when it closes the connection meanwhile, Abort and
// cancelled (the worker then skips the step, and the socket closes with the
// worker's reference).
class HttpConnection {
public:
    using Clock = std::chrono::steady_clock;

    enum class State {
        Handshake, // TLS handshake under way, waiting for the socket
        HandshakeStep, // a worker takes the next handshake step; the event thread keeps off
        Reading,   // waiting for or reading a request
        Working,   // a worker builds the reply; nothing is read meanwhile
        Writing,   // the reply goes out
        Lingering, // answered and shut for writing: what still comes is read and dropped
    };

    // How a transport call ended.
    enum class Io {
        Done,      // finished (handshake done, everything written)
        Progress,  // bytes moved; call again
        WantRead,  // wait until the socket is readable
        WantWrite, // wait until the socket is writable
        Closed,    // the peer closed
        Failed,
        PlainRequest, // plain HTTP where the TLS handshake was expected
    };

    HttpConnection(int fd, std::uint32_t peer, SSL_CTX* tls);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    int fd() const { return fd_; }
    bool tls() const { return ssl_ != nullptr; }
    std::uint32_t peer() const { return peer_; }
    QString PeerText() const;
    // "address:port" this connection was accepted on.
    QByteArray LocalText() const;

    // Before the first handshake step: a letter where the TLS record should begin
    // is a plain HTTP request line (PlainRequest); Done for anything else, which
    // the handshake then judges. Reads nothing.
    Io Sniff();
    Io Handshake();
    // Appends at most maxBytes to the input.
    Io Read(std::size_t maxBytes);
    // Sends from the output onwards.
    Io Write();
    // Shuts the sending side (after a TLS close notice), so the client sees the end.
    void ShutWrite();
    // Reads and drops what arrives; the count of dropped bytes grows.
    Io Drain();
    // Ends at once, both ways.
    void Abort();
    // Whether something the client sent waits to be read (in the socket, or
    // decrypted in the TLS layer): the next step is ours, whatever the event
    // thread has seen so far.
    bool HasUnread() const;
    // From now on the socket is written plainly (a word for a client that did not
    // speak TLS); whatever TLS state there was is gone.
    void DropTls();

    QByteArray input;
    QByteArray output;
    qsizetype written = 0;
    std::size_t drained = 0;

    State state = State::Reading;
    bool pending = true;        // no complete request yet since the connection opened
    // Before its first request: how long its handshake's steps were ours (in line
    // for a worker or on one), and since when the current one is.
    Clock::duration ours {};
    Clock::time_point oursSince;
    bool closeAfterWrite = false;
    Clock::time_point opened;
    Clock::time_point since;    // start of the current wait (idle, request, write, linger)
    bool requestBegun = false;  // a byte of the next request has arrived
    Clock::time_point deadline;
    std::uint32_t events = 0;   // what the event thread waits for on it
    bool sniffed = false;       // the first byte was looked at (TLS only)
    bool queued = false;        // its next step waits in the event thread's line
    bool onWorker = false;      // a worker has its step (handed over, not yet back)
    std::atomic<bool> cancelled {false}; // closed while on a worker: the step is skipped

private:
    Io SslResult(int rc);

    int fd_;
    std::uint32_t peer_;
    SSL* ssl_ = nullptr;
};
