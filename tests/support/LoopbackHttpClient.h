#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>
#include <sys/types.h>

// One reply as it came over the wire.
struct HttpWireReply {
    int status = 0;
    QByteArray headers; // the status line and header lines, without the empty line
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
};

typedef struct ssl_st SSL;

// An HTTP/1.1 client, plain or over TLS, on one TCP connection to 127.0.0.1:port
// from a chosen loopback source address (127.x.y.z), so a test can be many
// machines at once. It keeps its session cookie like a browser and connects again
// when the server closed. Every wait is bounded by a timeout. Its TLS goes through
// memory buffers and its writes never raise SIGPIPE, so a test may keep the
// signal's default disposition.
class LoopbackHttpClient {
public:
    enum class Transport { Plain, Tls };

    explicit LoopbackHttpClient(int port, const QString& source = QStringLiteral("127.0.0.1"),
        Transport transport = Transport::Plain);
    ~LoopbackHttpClient();
    LoopbackHttpClient(const LoopbackHttpClient&) = delete;
    LoopbackHttpClient& operator=(const LoopbackHttpClient&) = delete;

    // Connects and, over TLS, makes the handshake (any certificate is taken).
    bool Connect(int timeoutMs = 5000);
    // Over TLS: connects and sends the client's hello, and goes no further.
    bool ConnectHelloOnly(int timeoutMs = 5000);
    // Over TLS, after ConnectHelloOnly: takes the server's answer to the hello and
    // ends the handshake on this side, keeping its last flight back; the next Send
    // carries that flight and what it sends at once, as a client that answers in
    // one go.
    bool CompleteHandshakeHoldingLastFlight(int timeoutMs = 5000);
    // The bytes of a TLS client's first flight (its hello), as this client sends it.
    static QByteArray ClientHello();
    void Close();
    // Ends the connection with a reset, as a browser that is killed or loses its
    // network does, whatever is still unread or unsent.
    void Reset();
    bool connected() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    bool Send(const QByteArray& bytes, int timeoutMs = 5000);
    // One reply (Content-Length framed; the reply to HEAD has no body); nothing on a
    // close or a time-out.
    std::optional<HttpWireReply> Receive(int timeoutMs = 5000, bool toHead = false);
    // method path with the session cookie; connects first when needed. Refused
    // (403) where a session is needed, it asks for the page as the browser client
    // does, which starts a session, and once admitted asks once more.
    std::optional<HttpWireReply> Request(const QByteArray& method, const QByteArray& path, int timeoutMs = 5000,
        const QByteArray& extraHeaders = {});
    bool joinOnRefusal = true; // false: the refusal is the answer
    // Everything that arrives until the server closes (or the time ends).
    QByteArray ReadUntilClose(int timeoutMs);
    // True when the server closes the connection within the time (what it still
    // sends is read and dropped).
    bool WaitForClose(int timeoutMs);

    QByteArray cookie; // "ORBALEN=..." once the server set one

private:
    std::optional<HttpWireReply> RequestOnce(const QByteArray& method, const QByteArray& path, int timeoutMs,
        const QByteArray& extraHeaders);
    bool ConnectTcp(int timeoutMs);
    bool Handshake(int timeoutMs, bool helloOnly);
    // What the socket (or the TLS layer) gives now: bytes, 0 at the end, or -1
    // with errno EAGAIN when nothing is there yet (or another errno).
    ssize_t ReadSome(char* buf, std::size_t size);
    // Moves what TLS produced onto the socket.
    bool FlushTls(int timeoutMs);
    bool SendRaw(const char* data, qsizetype size, int timeoutMs);

    int port_;
    QString source_;
    Transport transport_;
    int fd_ = -1;
    SSL* ssl_ = nullptr;
    QByteArray buffer_;
};
