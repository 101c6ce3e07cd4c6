#pragma once

#include "foundation/DateTime.h"
#include "platform/net/CertificateFile.h"
#include "platform/net/HttpServer.h"
#include "remote/TMD5Check.h"
#include "remote/WebCommands.h"
#include "remote/WebDocumentPath.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class TIpHandling;

// One admitted browser session.
struct TWebSession {
    QString ipAddress;
    TDateTime connected = 0.0;
    QString sessionID;
    QString clientId;
    int clientMode = 1;
};

// What a start reads of the settings.
struct WebServerSettings {
    QString certFile;
    // Plain, as the certificate store gives it; nothing when the keyring did not answer.
    std::optional<QString> certPassword;
    bool doSSL = false;
    int ipPort = 80;
    int sslPort = 443;
};

// Whether HTTPS can run with a certificate file and its password.
struct WebTlsCheck {
    enum class Problem {
        None,
        KeyringSilent, // the keyring did not give the password (none running, or locked)
        ShortPassword, // missing or shorter than the rule allows
        Certificate,   // the file cannot be used: see check
    };
    Problem problem = Problem::None;
    CertificateFile::Check check = CertificateFile::Check::Opened;
    CertificateFile::KeySize keySize; // once the file opened
    // For a usable file: whether its certificate is valid now, and the date that
    // says why not (the end when expired, the begin when not yet valid; UTC).
    CertificateFile::Validity validity = CertificateFile::Validity::Valid;
    QDateTime validityDate;

    bool usable() const { return problem == Problem::None; }
};

// The main window's web server: serves the browser client's files from "htmlDocs"
// after a name and digest check (GET and HEAD), hands POST requests to the command
// interface, refuses other methods (405) and admits at most 10 browser sessions
// (cookie "ORBALEN", 5 s idle life counted from the end of its last answer), a
// few per address. A session starts only with a request for the start page, and
// one that asks for nothing more ends sooner, so requests for the page alone hold
// no place for long. No admitted session ends while a connection from its machine
// has yet to bring its request (it waits for the server among a crowd's, or its
// handshake or request is on its way over a slow network): the page's files and
// polls find their session when they come. A browser refused for want of a place
// is remembered while it asks for the page again (as the refusal page does by
// itself; nothing else it asks keeps it), and a place that comes free goes to the
// one refused first among those that came back, before any newcomer. No machine counts ahead with more
// refused browsers than it could still be given places, and a place kept for a
// refused browser that does not come for it within one refresh of its page goes
// to the next. What is remembered of refused browsers is bounded, and requests
// that never come back give way first. Start and stop on the main thread;
// requests arrive on the HTTP layer's connection threads.
class WebServer {
public:
    static constexpr int kMaxSessions = 10;
    // A venue's browsers run on different machines; one machine holds no more.
    static constexpr int kMaxSessionsPerAddress = 3;
    // Refused browsers remembered at most; beyond, the machine that holds the most
    // of them gives one up.
    static constexpr int kMaxRefusedSessions = 64;
    static constexpr int kSessionTimeoutMs = 5000;
    // The life of a session that asked for its page and nothing more yet: a
    // browser asks for the page's files or its first command at once, on the
    // connection the page came on.
    static constexpr int kPageAloneLifeMs = 2000;
    // How long a refused browser keeps its place in line after its last request:
    // longer than the refusal page waits before it asks again.
    static constexpr int kRefusedLifeMs = 2 * kSessionTimeoutMs;
    // The refusal page asks again after the idle life, when a place may be free.
    static constexpr int kRefusalRefreshSeconds = kSessionTimeoutMs / 1000;
    // How long a place is kept for a refused browser whose turn has come: one
    // refresh of its page, and the time the cleaner may take to see the place free.
    static constexpr int kKeptPlaceMs = kRefusalRefreshSeconds * 1000 + 1000;
    static constexpr int kCleanIntervalMs = 1000;
    static constexpr char kCookieName[] = "ORBALEN";

    WebServer(TIpHandling* addresses, std::unique_ptr<IHttpServer> http);
    ~WebServer();

    // The set-up below is made while no server runs (the connection threads call the
    // functions given here, unguarded).
    // The folder the files are served from (the program folder's "htmlDocs").
    void setDocumentFolder(const QString& folder) { documents_ = folder; }
    // The checksum table made at each start (default: the built-in one).
    void setChecksumTable(std::function<TMD5Check()> make) { makeTable_ = std::move(make); }
    // One POST of an admitted session: (path, Accept-Encoding).
    void setCommandHandler(std::function<WebReply(const QString&, const QString&)> handler)
    {
        commands_ = std::move(handler);
    }
    // Whether the main window is ready; before, requests are asked to come again (503).
    void setReadySource(std::function<bool()> ready) { ready_ = std::move(ready); }
    void setClock(std::function<TDateTime()> now) { now_ = std::move(now); }
    // The command message to the main window (code, argument).
    void setPostSink(std::function<void(int, qint64)> post) { post_ = std::move(post); }
    // What the user is to read (header text id, text); the caller shows it. Each
    // notice is given once while its cause lasts, not at every restart.
    void setNoticeSink(std::function<void(int, const QString&)> sink) { notice_ = std::move(sink); }
    // The age of sessions is measured on this clock (default: the steady clock).
    void setSessionClock(std::function<std::chrono::steady_clock::time_point()> now)
    {
        steadyNow_ = std::move(now);
    }

    // (Re)starts with the selected addresses. TLS runs when doSSL is set and the
    // certificate file opens with the password; otherwise plain HTTP runs on
    // ipPort and, with doSSL set, a notice says why. A failed start leaves the
    // addresses selected and names the port and the reason. The settings are
    // never changed: the user's choices stay as they are. A server that runs
    // already with the same addresses, ports, certificate (file and password) and
    // folder runs on as it is, and its browsers keep their sessions.
    void StartWebServer(const WebServerSettings& settings);
    void StopWebServer();

    // The notices given so far count as untold again (the user confirmed the options).
    void ForgetNotices() { told_.clear(); }
    // A notice the program already showed elsewhere: the next start does not repeat it.
    void NoteTold(const QString& text) { told_.insert(text); }

    bool IsActive() const { return http_->IsActive(); }
    bool UsesTls() const { return tls_; }
    int Port() const { return port_; } // the port listened on (settings\' 0: the one taken)
    // Why the last start runs otherwise than chosen or not at all (the notices it
    // gave or would have given, in order); empty when it runs as chosen.
    const QStringList& Notes() const { return notes_; }
    QList<TWebSession> Sessions() const;
    // Sessions the server knows, admitted and refused (for tests and diagnostics).
    int KnownSessions() const;

    // One request, on a connection thread.
    HttpReply Handle(const HttpRequest& request);

    // The failure text of a start on that port: 838 and the reason.
    static QString FailureText(int port, const HttpStart& start);

    // The rule for a certificate password, the same when it is confirmed and at start.
    static bool IsUsablePassword(const QString& password);
    static constexpr int kMinPasswordLength = 4;
    // What HTTPS would meet with this file and password (nothing: the keyring was silent).
    static WebTlsCheck CheckTls(const QString& certFile, const std::optional<QString>& password);
    // The notice about it: empty when there is nothing to say. httpPort is where
    // the server runs instead when HTTPS cannot.
    static QString TlsNotice(const WebTlsCheck& check, const QString& certFile, int httpPort);

private:
    struct Known {
        // Admitted: the end of its last answer. Refused: its last request.
        std::chrono::steady_clock::time_point lastSeen;
        bool listed = false;
        // Requests of the session being answered: a program too busy to answer
        // within the idle life must not end the session of a browser that asked.
        int answering = 0;
        bool followed = false; // admitted, and it asked for more than its page
        QString address; // from where
        // Refused: whether it asked for the page again since, and since when a
        // free place is kept for it.
        bool cameBack = false;
        std::optional<std::chrono::steady_clock::time_point> keptSince;

        // Admitted now, its first request being answered.
        static Known Admitted(std::chrono::steady_clock::time_point now, const QString& address)
        {
            Known k;
            k.lastSeen = now;
            k.listed = true;
            k.answering = 1;
            k.address = address;
            return k;
        }
        static Known Refused(std::chrono::steady_clock::time_point now, const QString& address)
        {
            Known k;
            k.lastSeen = now;
            k.address = address;
            return k;
        }
    };
    // What a request's cookie comes to: its session (none: the request starts
    // none), whether it is admitted and whether the cookie is new.
    struct Admission {
        QString id;
        bool listed = false;
        bool fresh = false;
    };
    // What a run was started with, the secrets as digests: a start with the same
    // again changes nothing.
    struct StartedWith {
        QStringList bindings;
        QString documents;
        bool doSSL = false;
        int ipPort = 0;
        int sslPort = 0;
        QString certFile;
        QByteArray certDigest; // of the file's bytes
        std::optional<QByteArray> passwordDigest;

        bool operator==(const StartedWith&) const = default;
    };
    StartedWith Wanted(const QStringList& bindings, const WebServerSettings& settings) const;
    QStringList SelectedBindings() const;

    // Everything one run of the server serves from; requests hold it while they run.
    struct Run {
        QString documents;
        std::optional<TMD5Check> table;
        bool tls = false;
    };

    Admission Admit(const QByteArray& cookie, bool startPage, const QString& remoteAddr);
    // Under the session-list lock: whether a request for the page gets a place now,
    // from a refused session that asks again (id) or from a newcomer (no id).
    bool HasTurn(const QString& id, const QString& address, std::chrono::steady_clock::time_point now);
    // Under the session-list lock: the free places go to the refused browsers in
    // line that still ask, each machine's as many as it could still be given;
    // a browser that leaves its kept place untaken too long is forgotten (except
    // asking, which is taking it now). How many places are kept, and whether
    // asking's is among them.
    struct Kept {
        qsizetype places = 0;
        bool asking = false;
    };
    Kept KeepPlaces(const QString& asking, std::chrono::steady_clock::time_point now);
    qsizetype AdmittedAt(const QString& address) const;
    void ForgetRefusal(const QString& id);
    void BoundRefusals();
    // The admitted request's answer is done: its session lives on from now.
    void Answered(const QString& id);
    void EndSessions(bool all);
    void CleanLoop();
    void StopCleaner();
    void Post(int code, qint64 arg) const;
    void Tell(QSet<QString>& now, int headerId, const QString& text);

    HttpReply ServeWebFile(const std::optional<WebDocument>& doc, const Run& run, const HttpRequest& request) const;
    HttpReply HandleCommand(const HttpRequest& request) const;
    static HttpReply SendChecksumError(const QString& fileName);
    static HttpReply SendNotFound(const QString& requestName);
    static HttpReply SendTooManyClients();

    TIpHandling* addresses_;
    std::unique_ptr<IHttpServer> http_;
    QString documents_;
    std::function<TMD5Check()> makeTable_;
    std::function<WebReply(const QString&, const QString&)> commands_;
    std::function<bool()> ready_;
    std::function<TDateTime()> now_;
    std::function<void(int, qint64)> post_;
    std::function<void(int, const QString&)> notice_;
    std::function<std::chrono::steady_clock::time_point()> steadyNow_;
    QSet<QString> told_; // the notices of the last start
    QStringList notes_;
    std::shared_ptr<const Run> run_;
    std::optional<StartedWith> started_; // while it runs
    bool tls_ = false;
    int port_ = 0;

    // The session-list lock: held only to search, append or remove, never while a
    // reply is built or a message posted.
    mutable std::mutex sessionLock_;
    std::map<QString, Known> known_;   // every live session, admitted or refused
    QList<TWebSession> sessions_;      // the admitted ones, in the order they started
    std::deque<QString> refused_;      // the refused ones remembered, in the order they were first refused

    std::mutex cleanerLock_;
    std::condition_variable cleanerWake_;
    bool cleanerStop_ = false;
    std::thread cleaner_;
};
