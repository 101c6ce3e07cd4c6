#include "platform/net/HttpServer.h"

#include "platform/net/CertificateFile.h"

#include <QFile>

#include <httplib.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

struct HttpServer::Listener {
    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    std::atomic<bool> finished{false};
};

namespace {

// Only SO_REUSEADDR: the library's default adds SO_REUSEPORT, with which a second
// program could bind the same port and take half of the connections.
void ReuseAddressOnly(socket_t sock)
{
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
}

// The library only says that binding failed; a bind of our own on the same
// address tells why.
HttpStartResult WhyBindFailed(const QString& address, int port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(quint16(port));
    if (port <= 0 || port > 65535 || ::inet_pton(AF_INET, address.toLatin1().constData(), &sa.sin_addr) != 1)
        return HttpStartResult::Failed;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return HttpStartResult::Failed;
    ReuseAddressOnly(fd);
    const int rc = ::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    const int err = errno;
    ::close(fd);
    if (rc == 0)
        return HttpStartResult::Failed;
    if (err == EADDRINUSE)
        return HttpStartResult::PortInUse;
    if (err == EACCES || err == EPERM)
        return HttpStartResult::NoPermission;
    return HttpStartResult::Failed;
}

QByteArray Bytes(const std::string& s)
{
    return QByteArray(s.data(), qsizetype(s.size()));
}

std::string Std(const QByteArray& b)
{
    return std::string(b.constData(), size_t(b.size()));
}

HttpRequest ToRequest(const httplib::Request& req, bool tls)
{
    HttpRequest r;
    r.method = Bytes(req.method);
    r.path = Bytes(req.path);
    r.body = Bytes(req.body);
    r.remoteAddr = QString::fromStdString(req.remote_addr);
    r.acceptEncoding = Bytes(req.get_header_value("Accept-Encoding"));
    r.cookie = Bytes(req.get_header_value("Cookie"));
    r.tls = tls;
    return r;
}

void Apply(const HttpReply& reply, httplib::Response& res)
{
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        res.set_header(Std(name), Std(value));
    if (reply.hasBody && !reply.body.isEmpty()) {
        // A sized provider: a body handed over whole would be compressed a second
        // time by the library, whatever size it has.
        auto body = std::make_shared<const QByteArray>(reply.body);
        res.set_content_provider(size_t(body->size()), Std(reply.contentType),
            [body](size_t offset, size_t length, httplib::DataSink& sink) {
                const size_t total = size_t(body->size());
                if (offset >= total)
                    return true;
                return sink.write(body->constData() + offset, std::min(length, total - offset));
            });
    } else if (!reply.contentType.isEmpty()) {
        res.set_header("Content-Type", Std(reply.contentType));
    }
}

std::unique_ptr<httplib::Server> MakeServer(const std::optional<HttpTls>& tls,
    const std::shared_ptr<CertificateFile::Contents>& certificate)
{
    if (!tls)
        return std::make_unique<httplib::Server>();
    auto server = std::make_unique<httplib::SSLServer>([certificate](SSL_CTX& ctx) {
        if (SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION) != 1)
            return false;
        SSL_CTX_set_verify(&ctx, SSL_VERIFY_NONE, nullptr); // no client certificates
        if (SSL_CTX_use_certificate(&ctx, certificate->cert) != 1
            || SSL_CTX_use_PrivateKey(&ctx, certificate->key) != 1 || SSL_CTX_check_private_key(&ctx) != 1)
            return false;
        if (certificate->chain) {
            for (int i = 0; i < sk_X509_num(certificate->chain); ++i)
                if (SSL_CTX_add1_chain_cert(&ctx, sk_X509_value(certificate->chain, i)) != 1)
                    return false;
        }
        return true;
    });
    if (!server->is_valid())
        return nullptr;
    return server;
}

} // namespace

HttpServer::HttpServer() = default;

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

HttpStartResult HttpServer::Start(const QStringList& addresses, int port, const std::optional<HttpTls>& tls,
    Handler handler)
{
    Stop();
    if (addresses.isEmpty())
        return HttpStartResult::NoAddress;

    std::shared_ptr<CertificateFile::Contents> certificate;
    if (tls) {
        certificate = CertificateFile::Load(tls->pkcs12File, tls->password);
        if (!certificate)
            return HttpStartResult::Certificate;
    }

    auto shared = std::make_shared<const Handler>(std::move(handler));
    const bool isTls = tls.has_value();
    const auto serve = [shared, isTls](const httplib::Request& req, httplib::Response& res) {
        Apply((*shared)(ToRequest(req, isTls)), res);
    };

    for (const QString& address : addresses) {
        auto l = std::make_unique<Listener>();
        l->server = MakeServer(tls, certificate);
        if (!l->server) {
            Stop();
            return HttpStartResult::Certificate;
        }
        httplib::Server& s = *l->server;
        s.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
        s.set_payload_max_length(kPayloadLimit);
        s.set_read_timeout(kReadTimeoutSeconds, 0);
        s.set_write_timeout(kReadTimeoutSeconds, 0);
        // Browsers poll every second or so; a short idle life lets a restart end
        // their connections soon.
        s.set_keep_alive_timeout(2);
        s.set_keep_alive_max_count(100);
        s.set_address_family(AF_INET);
        // Headers and body leave in separate writes: without this, Nagle's
        // algorithm holds the body until the client's delayed acknowledgement.
        s.set_tcp_nodelay(true);
        s.set_socket_options(ReuseAddressOnly);
        s.Get(R"([\s\S]*)", serve);
        s.Post(R"([\s\S]*)", serve);
        if (!s.bind_to_port(address.toStdString(), port)) {
            Stop();
            return WhyBindFailed(address, port);
        }
        listeners_.push_back(std::move(l));
    }
    for (auto& l : listeners_) {
        httplib::Server* s = l->server.get();
        Listener* self = l.get();
        l->thread = std::thread([s, self] {
            s->listen_after_bind();
            self->finished = true;
        });
        // stop() only ends a server whose loop has begun.
        while (!s->is_running() && !self->finished)
            std::this_thread::yield();
    }
    return HttpStartResult::Started;
}

void HttpServer::Stop()
{
    for (auto& l : listeners_)
        if (l->thread.joinable())
            l->server->stop();
    for (auto& l : listeners_)
        if (l->thread.joinable())
            l->thread.join();
    listeners_.clear();
}

bool HttpServer::IsActive() const
{
    return !listeners_.empty();
}
