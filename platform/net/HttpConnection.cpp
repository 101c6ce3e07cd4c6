/*
 * Wraps one accepted non-blocking socket, optionally with an OpenSSL session, and turns each
 * transport call into an Io value for the event thread. Sniff peeks before Handshake, Read appends
 * to input, Write sends output from written onwards, and Drain, ShutWrite and Abort serve closing.
 * Each OpenSSL call first clears the error queue and errno, so SslResult classifies only that
 * call's failure. The object owns the descriptor and the session and releases both when destroyed.
 */
#include "platform/net/HttpConnection.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::size_t kChunk = 16 * 1024;

} // namespace

HttpConnection::HttpConnection(int fd, std::uint32_t peer, SSL_CTX* tls) : fd_(fd), peer_(peer)
{
    opened = since = Clock::now();
    if (tls) {
        ssl_ = SSL_new(tls);
        // When SSL_new returns null, ssl_ stays null while the state is still Handshake, and
        // Handshake then reports Failed.
        if (ssl_)
            SSL_set_fd(ssl_, fd_);
        state = State::Handshake;
    }
}

HttpConnection::~HttpConnection()
{
    if (ssl_)
        SSL_free(ssl_);
    if (fd_ >= 0)
        ::close(fd_);
}

QByteArray HttpConnection::LocalText() const
{
    sockaddr_in local {};
    socklen_t len = sizeof local;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &len) != 0)
        return {};
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &local.sin_addr, text, sizeof text);
    return QByteArray(text) + ':' + QByteArray::number(ntohs(local.sin_port));
}

QString HttpConnection::PeerText() const
{
    in_addr a {};
    // peer_ is held in host byte order, so it is turned back to network order for inet_ntop.
    a.s_addr = htonl(peer_);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, text, sizeof text);
    return QString::fromLatin1(text);
}

HttpConnection::Io HttpConnection::SslResult(int rc)
{
    const int err = SSL_get_error(ssl_, rc);
    // OpenSSL recognises a plain HTTP request line (GET, POST, HEAD, PUT) in
    // place of the first TLS record.
    const unsigned long reason = ERR_peek_last_error();
    ERR_clear_error();
    if (err == SSL_ERROR_SSL && ERR_GET_LIB(reason) == ERR_LIB_SSL && ERR_GET_REASON(reason) == SSL_R_HTTP_REQUEST)
        return Io::PlainRequest;
    switch (err) {
    case SSL_ERROR_WANT_READ:
        return Io::WantRead;
    case SSL_ERROR_WANT_WRITE:
        return Io::WantWrite;
    case SSL_ERROR_ZERO_RETURN:
        return Io::Closed;
    case SSL_ERROR_SYSCALL:
        // An end of stream with errno still 0 (callers zero it before each call) is a peer that
        // left without a close notice, taken as Closed rather than Failed.
        return errno == 0 ? Io::Closed : Io::Failed;
    default:
        return Io::Failed;
    }
}

HttpConnection::Io HttpConnection::Sniff()
{
    // A TLS record starts with its content type (20 to 24); every HTTP method
    // starts with a capital letter.
    unsigned char first = 0;
    // MSG_PEEK leaves the byte in the socket for the handshake or for the plain request reader.
    const ssize_t n = ::recv(fd_, &first, 1, MSG_PEEK);
    if (n == 0)
        return Io::Closed;
    if (n < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? Io::WantRead : Io::Failed;
    return first >= 'A' && first <= 'Z' ? Io::PlainRequest : Io::Done;
}

HttpConnection::Io HttpConnection::Handshake()
{
    if (!ssl_)
        return Io::Failed;
    ERR_clear_error();
    errno = 0;
    const int rc = SSL_accept(ssl_);
    if (rc == 1)
        return Io::Done;
    return SslResult(rc);
}

HttpConnection::Io HttpConnection::Read(std::size_t maxBytes)
{
    char buf[kChunk];
    const std::size_t want = std::min(maxBytes, sizeof buf);
    // A maxBytes of 0 reads nothing and only asks to wait for readability.
    if (want == 0)
        return Io::WantRead;
    if (ssl_) {
        ERR_clear_error();
        errno = 0;
        const int n = SSL_read(ssl_, buf, int(want));
        if (n > 0) {
            input.append(buf, n);
            return Io::Progress;
        }
        return SslResult(n);
    }
    const ssize_t n = ::recv(fd_, buf, want, 0);
    if (n > 0) {
        input.append(buf, qsizetype(n));
        return Io::Progress;
    }
    if (n == 0)
        return Io::Closed;
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
        return Io::WantRead;
    return Io::Failed;
}

HttpConnection::Io HttpConnection::Write()
{
    while (written < output.size()) {
        const std::size_t left = std::size_t(output.size() - written);
        if (ssl_) {
            ERR_clear_error();
            errno = 0;
            // Each SSL_write is capped at 1 MiB because it takes an int length; written advances
            // by what went out, so after WantWrite the next call resumes at the same offset.
            const int n = SSL_write(ssl_, output.constData() + written, int(std::min<std::size_t>(left, 1 << 20)));
            if (n <= 0)
                return SslResult(n);
            written += n;
            continue;
        }
        const ssize_t n = ::send(fd_, output.constData() + written, left, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return Io::WantWrite;
            return Io::Failed;
        }
        written += n;
    }
    // Output is cleared only once fully sent; on an empty output Write returns Done at once.
    output.clear();
    written = 0;
    return Io::Done;
}

void HttpConnection::ShutWrite()
{
    if (ssl_) {
        ERR_clear_error();
        SSL_shutdown(ssl_); // one try: the close notice goes out if the socket takes it
        ERR_clear_error();
    }
    ::shutdown(fd_, SHUT_WR);
}

HttpConnection::Io HttpConnection::Drain()
{
    char buf[kChunk];
    // At most 16 reads of 16 KiB, 256 KiB per call; Progress then tells the caller more may be
    // waiting.
    for (int i = 0; i < 16; ++i) {
        const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
        if (n > 0) {
            drained += std::size_t(n);
            continue;
        }
        if (n == 0)
            return Io::Closed;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return Io::WantRead;
        return Io::Failed;
    }
    return Io::Progress;
}

bool HttpConnection::HasUnread() const
{
    // Bytes OpenSSL has already decrypted are invisible to a socket peek, so they are checked
    // first.
    if (ssl_ && SSL_pending(ssl_) > 0)
        return true;
    char byte = 0;
    // A non-blocking peek that consumes nothing; end of stream and errors both count as nothing
    // unread.
    return ::recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
}

// Shuts the socket without closing it; the descriptor stays valid until the destructor closes it.
void HttpConnection::Abort()
{
    ::shutdown(fd_, SHUT_RDWR);
}

void HttpConnection::DropTls()
{
    if (ssl_)
        SSL_free(ssl_);
    // Nulling ssl_ makes tls() false, sends Read and Write down the plain socket path, and keeps
    // the destructor from freeing the session again.
    ssl_ = nullptr;
}
