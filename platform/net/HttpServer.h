#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// One request as a connection thread hands it to the program.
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
    Certificate,    // the PKCS#12 file did not open with its password
    Failed,         // any other socket failure
};

struct HttpTls {
    QString pkcs12File;
    QString password;
};

// The HTTP/HTTPS server under the web server: one listening server per address,
// each with its own accept thread and a pool of at most 30 connection workers
// (further connections wait for a free worker). Start and Stop on one thread.
class IHttpServer {
public:
    using Handler = std::function<HttpReply(const HttpRequest&)>;
    virtual ~IHttpServer() = default;
    // Listens on every address with the port; all or nothing.
    virtual HttpStartResult Start(const QStringList& addresses, int port, const std::optional<HttpTls>& tls,
        Handler handler) = 0;
    // Ends listening and waits for the running requests.
    virtual void Stop() = 0;
    virtual bool IsActive() const = 0;
};

class HttpServer : public IHttpServer {
public:
    static constexpr int kWorkers = 30;
    static constexpr std::size_t kPayloadLimit = 64 * 1024;
    static constexpr int kReadTimeoutSeconds = 5;

    HttpServer();
    ~HttpServer() override;

    HttpStartResult Start(const QStringList& addresses, int port, const std::optional<HttpTls>& tls,
        Handler handler) override;
    void Stop() override;
    bool IsActive() const override;

    // The kernel's lowest port that needs no capability (net.ipv4.ip_unprivileged_port_start).
    static int UnprivilegedPortStart();

private:
    struct Listener;
    std::vector<std::unique_ptr<Listener>> listeners_;
};
