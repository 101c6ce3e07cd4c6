#include "support/LoopbackHttpClient.h"

#include <QElapsedTimer>
#include <QList>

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
    return std::max(0, timeoutMs - int(t.elapsed()));
}

} // namespace

QByteArray HttpWireReply::header(const QByteArray& name) const
{
    for (const QByteArray& line : headers.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return {};
}

LoopbackHttpClient::LoopbackHttpClient(int port, const QString& source) : port_(port), source_(source) {}

LoopbackHttpClient::~LoopbackHttpClient()
{
    Close();
}

void LoopbackHttpClient::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    buffer_.clear();
}

bool LoopbackHttpClient::Connect(int timeoutMs)
{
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
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
        Close();
        return false;
    }
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
        Close();
        return false;
    }
    pollfd p {fd_, POLLOUT, 0};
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
    QElapsedTimer t;
    t.start();
    qsizetype sent = 0;
    while (fd_ >= 0 && sent < bytes.size()) {
        const ssize_t n = ::send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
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

std::optional<HttpWireReply> LoopbackHttpClient::Receive(int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        const qsizetype end = buffer_.indexOf("\r\n\r\n");
        if (end >= 0) {
            HttpWireReply r;
            r.headers = buffer_.left(end);
            const QList<QByteArray> status = r.headers.split(' ');
            r.status = status.size() > 1 ? status[1].toInt() : 0;
            const qsizetype length = r.header("Content-Length").toLongLong();
            if (buffer_.size() >= end + 4 + length) {
                r.body = buffer_.mid(end + 4, length);
                buffer_.remove(0, end + 4 + length);
                if (r.header("Connection").toLower() == "close")
                    Close();
                return r;
            }
        }
        if (fd_ < 0)
            return std::nullopt;
        char chunk[16384];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n > 0) {
            buffer_.append(chunk, n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            ::close(fd_);
            fd_ = -1;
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
    QByteArray text = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!cookie.isEmpty())
        text += "Cookie: " + cookie + "\r\n";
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
            r = Receive(timeoutMs);
        if (r) {
            const QByteArray set = r->header("Set-Cookie");
            if (!set.isEmpty())
                cookie = set.split(';').first();
            return r;
        }
        if (!reused || fd_ >= 0)
            return std::nullopt;
    }
    return std::nullopt;
}

QByteArray LoopbackHttpClient::ReadUntilClose(int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    QByteArray all = buffer_;
    buffer_.clear();
    while (fd_ >= 0) {
        pollfd p {fd_, POLLIN, 0};
        if (::poll(&p, 1, Left(t, timeoutMs)) != 1)
            break;
        char chunk[16384];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n > 0) {
            all.append(chunk, n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR))
            Close();
    }
    return all;
}

bool LoopbackHttpClient::WaitForClose(int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (fd_ >= 0) {
        pollfd p {fd_, POLLIN, 0};
        if (::poll(&p, 1, Left(t, timeoutMs)) != 1)
            return false;
        char chunk[16384];
        const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            Close();
            return true;
        }
    }
    return true;
}
