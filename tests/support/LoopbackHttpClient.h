#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// One reply as it came over the wire.
struct HttpWireReply {
    int status = 0;
    QByteArray headers; // the status line and header lines, without the empty line
    QByteArray body;

    QByteArray header(const QByteArray& name) const;
};

// A plain HTTP/1.1 client on one TCP connection to 127.0.0.1:port from a chosen
// loopback source address (127.x.y.z), so a test can be many machines at once.
// It keeps its session cookie like a browser and connects again when the server
// closed. Every wait is bounded by a timeout.
class LoopbackHttpClient {
public:
    explicit LoopbackHttpClient(int port, const QString& source = QStringLiteral("127.0.0.1"));
    ~LoopbackHttpClient();
    LoopbackHttpClient(const LoopbackHttpClient&) = delete;
    LoopbackHttpClient& operator=(const LoopbackHttpClient&) = delete;

    bool Connect(int timeoutMs = 5000);
    void Close();
    bool connected() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    bool Send(const QByteArray& bytes, int timeoutMs = 5000);
    // One reply (Content-Length framed); nothing on a close or a time-out.
    std::optional<HttpWireReply> Receive(int timeoutMs = 5000);
    // method path with the session cookie; connects first when needed.
    std::optional<HttpWireReply> Request(const QByteArray& method, const QByteArray& path, int timeoutMs = 5000,
        const QByteArray& extraHeaders = {});
    // Everything that arrives until the server closes (or the time ends).
    QByteArray ReadUntilClose(int timeoutMs);
    // True when the server closes the connection within the time (what it still
    // sends is read and dropped).
    bool WaitForClose(int timeoutMs);

    QByteArray cookie; // "ORBALEN=..." once the server set one

private:
    int port_;
    QString source_;
    int fd_ = -1;
    QByteArray buffer_;
};
