/*
 * A blocking-style HTTP/1.1 client over one non-blocking socket, bound to a chosen source address
 * and connected to the loopback port, optionally through TLS. ConnectTcp makes the socket, and
 * Handshake drives OpenSSL over memory BIOs, moving its output with FlushTls and feeding what recv
 * gets into the read BIO; Send and ReadSome then go through SSL or straight to the socket. Receive
 * parses replies out of buffer_, which can hold the start of the next reply, and RequestOnce ties
 * it together, reconnecting once and keeping the cookie. Every wait is a poll bounded by what is
 * left of the caller's timeout.
 */
#include "support/LoopbackHttpClient.h"

#include <QElapsedTimer>
#include <QList>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int Left(const QElapsedTimer& t, int timeoutMs)
{
    // Milliseconds left of timeoutMs, never below 0, so a spent budget turns poll into a check
    // that does not wait.
    return std::max(0, timeoutMs - int(t.elapsed()));
}

// One client context for every TLS client: no certificate check, full handshakes
// (no session is kept for a resumption).
SSL_CTX* ClientContext()
{
    // Made once on first use and never freed; shared by every client and by ClientHello.
    static SSL_CTX* const ctx = [] {
        SSL_CTX* c = SSL_CTX_new(TLS_client_method());
        SSL_CTX_set_verify(c, SSL_VERIFY_NONE, nullptr);
        SSL_CTX_set_session_cache_mode(c, SSL_SESS_CACHE_OFF);
        return c;
    }();
    return ctx;
}

} // namespace

QByteArray HttpWireReply::header(const QByteArray& name) const
{
    for (const QByteArray& line : headers.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Matches the name case-insensitively on each line; the first match wins, and no match
        // gives an empty array.
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

LoopbackHttpClient::LoopbackHttpClient(int port, const QString& source, Transport transport)
    : port_(port), source_(source), transport_(transport)
{
}

LoopbackHttpClient::~LoopbackHttpClient()
{
    Close();
}

void LoopbackHttpClient::Close()
{
    if (ssl_)
        SSL_free(ssl_);
    ssl_ = nullptr;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    buffer_.clear();
}

void LoopbackHttpClient::Reset()
{
    if (fd_ >= 0) {
        // Linger on with zero time makes the close send a reset instead of a normal close.
        linger now {1, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    }
    Close();
}

bool LoopbackHttpClient::Connect(int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // The handshake gets only what the TCP connect left of the timeout.
    return ConnectTcp(timeoutMs) && (transport_ == Transport::Plain || Handshake(Left(t, timeoutMs), false));
}

bool LoopbackHttpClient::ConnectHelloOnly(int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // Only a TLS client can stop after its hello; with Plain the result is false even though the
    // TCP connect was made.
    return ConnectTcp(timeoutMs) && transport_ == Transport::Tls && Handshake(Left(t, timeoutMs), true);
}

QByteArray LoopbackHttpClient::ClientHello()
{
    SSL* ssl = SSL_new(ClientContext());
    if (!ssl)
        return {};
    SSL_set_bio(ssl, BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
    SSL_set_connect_state(ssl);
    // With nothing ever written to the read BIO, the handshake stops after writing its first
    // flight, which is then drained from the write BIO.
    SSL_do_handshake(ssl);
    ERR_clear_error();
    QByteArray hello;
    char chunk[4096];
    for (int n; (n = BIO_read(SSL_get_wbio(ssl), chunk, int(sizeof chunk))) > 0;)
        hello.append(chunk, n);
    SSL_free(ssl);
    return hello;
}

bool LoopbackHttpClient::Handshake(int timeoutMs, bool helloOnly)
{
    QElapsedTimer t;
    t.start();
    ssl_ = SSL_new(ClientContext());
    if (!ssl_) {
        Close();
        return false;
    }
    // OpenSSL reads and writes memory; the socket is this client's own business.
    SSL_set_bio(ssl_, BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
    SSL_set_connect_state(ssl_);
    for (;;) {
        const int rc = SSL_do_handshake(ssl_);
        const int err = rc == 1 ? SSL_ERROR_NONE : SSL_get_error(ssl_, rc);
        ERR_clear_error();
        // Whatever the handshake wrote is sent before the error is judged; any error other than
        // wanting more input ends the attempt.
        if (!FlushTls(Left(t, timeoutMs)) || (err != SSL_ERROR_NONE && err != SSL_ERROR_WANT_READ)) {
            Close();
            return false;
        }
        // helloOnly returns once the first flight is sent, without waiting for the server.
        if (err == SSL_ERROR_NONE || helloOnly)
            return true;
        char chunk[16384];
        // The socket is non-blocking, so recv either hands data to OpenSSL or reports EAGAIN, and
        // then poll waits within the budget.
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n > 0) {
            BIO_write(SSL_get_rbio(ssl_), chunk, int(n));
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            Close();
            return false;
        }
        pollfd p {fd_, POLLIN, 0};
        if (::poll(&p, 1, Left(t, timeoutMs)) != 1) {
            Close();
            return false;
        }
    }
}

bool LoopbackHttpClient::CompleteHandshakeHoldingLastFlight(int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // Drives the handshake to completion without FlushTls, so what it writes as its final flight
    // stays in the write BIO; any failure closes the client.
    while (ssl_) {
        const int rc = SSL_do_handshake(ssl_);
        const int err = rc == 1 ? SSL_ERROR_NONE : SSL_get_error(ssl_, rc);
        ERR_clear_error();
        if (err == SSL_ERROR_NONE)
            return true;
        if (err != SSL_ERROR_WANT_READ)
            break;
        char chunk[16384];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n > 0) {
            BIO_write(SSL_get_rbio(ssl_), chunk, int(n));
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            break;
        pollfd p {fd_, POLLIN, 0};
        if (::poll(&p, 1, Left(t, timeoutMs)) != 1)
            break;
    }
    Close();
    return false;
}

bool LoopbackHttpClient::FlushTls(int timeoutMs)
{
    BIO* out = SSL_get_wbio(ssl_);
    char chunk[16384];
    for (;;) {
        const int n = BIO_read(out, chunk, int(sizeof chunk));
        // An empty write BIO reads as 0 or less, so it counts as done.
        if (n <= 0)
            return true;
        if (!SendRaw(chunk, n, timeoutMs))
            return false;
    }
}

ssize_t LoopbackHttpClient::ReadSome(char* buf, std::size_t size)
{
    if (!ssl_)
        return ::recv(fd_, buf, size, 0);
    for (;;) {
        const int n = SSL_read(ssl_, buf, int(size));
        if (n > 0)
            return n;
        const int err = SSL_get_error(ssl_, n);
        ERR_clear_error();
        // A TLS close alert reads as end of stream, like recv returning 0.
        if (err == SSL_ERROR_ZERO_RETURN)
            return 0;
        if (err != SSL_ERROR_WANT_READ) {
            errno = EPROTO;
            return -1;
        }
        // What the record layer wants to say back (a key update) goes out first.
        if (!FlushTls(1000)) {
            errno = EPIPE;
            return -1;
        }
        char chunk[16384];
        const ssize_t raw = ::recv(fd_, chunk, sizeof chunk, 0);
        // recv's own 0 or -1 and its errno are passed on.
        if (raw <= 0)
            return raw;
        BIO_write(SSL_get_rbio(ssl_), chunk, int(raw));
    }
}

bool LoopbackHttpClient::ConnectTcp(int timeoutMs)
{
    // Any earlier connection and its buffered bytes go first.
    Close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return false;
    int yes = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    sockaddr_in from {};
    from.sin_family = AF_INET;
    ::inet_pton(AF_INET, source_.toLatin1().constData(), &from.sin_addr);
    sockaddr_in to {};
    to.sin_family = AF_INET;
    to.sin_port = htons(quint16(port_));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to source_ makes the server see that address; the port is left to the kernel.
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
        Close();
        return false;
    }
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
        Close();
        return false;
    }
    pollfd p {fd_, POLLOUT, 0};
    // Writable within the timeout means the connect finished; SO_ERROR then says whether it
    // succeeded.
    if (::poll(&p, 1, timeoutMs) != 1) {
        Close();
        return false;
    }
    int err = 0;
    socklen_t len = sizeof err;
    ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &err, &len);
    if (err != 0) {
        Close();
        return false;
    }
    return true;
}

bool LoopbackHttpClient::Send(const QByteArray& bytes, int timeoutMs)
{
    if (fd_ < 0)
        return false;
    if (!ssl_)
        return SendRaw(bytes.constData(), bytes.size(), timeoutMs);
    // SSL_write with zero bytes is skipped; the flush still sends anything pending.
    if (!bytes.isEmpty() && SSL_write(ssl_, bytes.constData(), int(bytes.size())) <= 0) {
        ERR_clear_error();
        return false;
    }
    return FlushTls(timeoutMs);
}

bool LoopbackHttpClient::SendRaw(const char* data, qsizetype size, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    qsizetype sent = 0;
    while (fd_ >= 0 && sent < size) {
        const ssize_t n = ::send(fd_, data + sent, size_t(size - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return false;
        pollfd p {fd_, POLLOUT, 0};
        if (::poll(&p, 1, Left(t, timeoutMs)) != 1)
            return false;
    }
    return fd_ >= 0;
}

std::optional<HttpWireReply> LoopbackHttpClient::Receive(int timeoutMs, bool toHead)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        const qsizetype end = buffer_.indexOf("\r\n\r\n");
        if (end >= 0) {
            HttpWireReply r;
            r.headers = buffer_.left(end);
            const QList<QByteArray> status = r.headers.split(' ');
            // The status is the second space-separated word of the status line, 0 if it is
            // missing.
            r.status = status.size() > 1 ? status[1].toInt() : 0;
            // A HEAD reply has no body whatever Content-Length says. Example: headers ending at
            // 100 with a length of 20 need 124 buffered bytes.
            const qsizetype length = toHead ? 0 : r.header("Content-Length").toLongLong();
            if (buffer_.size() >= end + 4 + length) {
                r.body = buffer_.mid(end + 4, length);
                buffer_.remove(0, end + 4 + length);
                // The consumed reply is removed, leaving any following bytes for the next call.
                if (r.header("Connection").toLower() == "close")
                    Close();
                return r;
            }
        }
        if (fd_ < 0)
            return std::nullopt;
        char chunk[16384];
        const ssize_t n = ReadSome(chunk, sizeof chunk);
        if (n > 0) {
            buffer_.append(chunk, n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            // Close clears buffer_, so it is saved and put back; the next pass returns nullopt if
            // no whole reply is there.
            const QByteArray arrived = buffer_;
            Close();
            buffer_ = arrived;
            continue; // what arrived before the close may still be a reply
        }
        pollfd p {fd_, POLLIN, 0};
        if (::poll(&p, 1, Left(t, timeoutMs)) != 1)
            return std::nullopt;
    }
}

std::optional<HttpWireReply> LoopbackHttpClient::Request(const QByteArray& method, const QByteArray& path,
    int timeoutMs, const QByteArray& extraHeaders)
{
    std::optional<HttpWireReply> r = RequestOnce(method, path, timeoutMs, extraHeaders);
    // Requests for the start page are returned as they are.
    const bool page = method == "GET" && (path == "/" || path.compare("/index.html", Qt::CaseInsensitive) == 0);
    // Only with joinOnRefusal set: a 403 is followed by a GET of the start page, and if that gives
    // 200 the request is made once more; otherwise the first reply stands.
    if (!joinOnRefusal || page || !r || r->status != 403)
        return r;
    const std::optional<HttpWireReply> join = RequestOnce("GET", "/", timeoutMs, {});
    if (!join || join->status != 200)
        return r;
    return RequestOnce(method, path, timeoutMs, extraHeaders);
}

std::optional<HttpWireReply> LoopbackHttpClient::RequestOnce(const QByteArray& method, const QByteArray& path,
    int timeoutMs, const QByteArray& extraHeaders)
{
    QByteArray text = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!cookie.isEmpty())
        text += "Cookie: " + cookie + "\r\n";
    // A POST carries no body, so it declares a length of zero.
    if (method == "POST")
        text += "Content-Length: 0\r\n";
    text += extraHeaders + "\r\n";
    // A kept-alive connection the server has just closed is tried once more on a
    // new one, as a browser does.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool reused = fd_ >= 0;
        if (!reused && !Connect(timeoutMs))
            return std::nullopt;
        std::optional<HttpWireReply> r;
        if (Send(text, timeoutMs))
            r = Receive(timeoutMs, method == "HEAD");
        if (r) {
            const QByteArray set = r->header("Set-Cookie");
            if (!set.isEmpty())
                cookie = set.split(';').first();
            return r;
        }
        // A second attempt is made only when a reused connection failed and is now closed.
        if (!reused || fd_ >= 0)
            return std::nullopt;
    }
    return std::nullopt;
}

QByteArray LoopbackHttpClient::ReadUntilClose(int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    // Bytes already buffered from an earlier Receive come first.
    QByteArray all = buffer_;
    buffer_.clear();
    while (fd_ >= 0) {
        char chunk[16384];
        const ssize_t n = ReadSome(chunk, sizeof chunk);
        if (n > 0) {
            all.append(chunk, n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            Close();
            break;
        }
        pollfd p {fd_, POLLIN, 0};
        // On timeout the bytes so far are returned and the socket stays open.
        if (::poll(&p, 1, Left(t, timeoutMs)) != 1)
            break;
    }
    return all;
}

bool LoopbackHttpClient::WaitForClose(int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (fd_ >= 0) {
        char chunk[16384];
        const ssize_t n = ReadSome(chunk, sizeof chunk);
        // End of stream or a hard error counts as closed; data is read and discarded.
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            Close();
            return true;
        }
        if (n > 0)
            continue;
        pollfd p {fd_, POLLIN, 0};
        if (::poll(&p, 1, Left(t, timeoutMs)) != 1)
            return false;
    }
    // A client already closed on entry also gives true.
    return true;
}
