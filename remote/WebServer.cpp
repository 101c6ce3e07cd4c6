/*
 * Runs the web server front of the program. It starts and stops an IHttpServer on the selected
 * addresses with optional TLS, serves checksum-checked files from the documents folder and passes
 * POSTs to a command callback. Browsers are admitted by session cookie up to an overall and a
 * per-address limit. StartWebServer builds a Run (documents folder, checksum table, TLS flag) that
 * Handle reads through run_. Admit records each browser in known_, and in sessions_ when admitted
 * or in the refusal queue refused_ otherwise, always under sessionLock_. A cleaner thread wakes
 * periodically to end idle sessions, and StopWebServer ends them all.
 */
#include "remote/WebServer.h"

#include "foundation/ExceptionText.h"
#include "foundation/Labels.h"
#include "foundation/TextTable.h"
#include "remote/TIpHandling.h"
#include "remote/WebCompression.h"
#include "remote/WebDocumentPath.h"
#include "foundation/MainCommands.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <algorithm>
#include <cstring>

namespace {

// Ids passed to GetTextById for the shown texts.
constexpr int kTextProductName = 101;
constexpr int kTextStartFailed = 838;
constexpr int kTextStartFailedHeader = 839;
constexpr int kTextWarning = 900;
constexpr int kTextPortCapability = 1201;
constexpr int kTextPortInUse = 1260;
constexpr int kTextPortPrivileged = 1261;
constexpr int kTextAddressFailed = 1262;
constexpr int kTextTlsNotStarted = 1264;
constexpr int kTextTlsFallback = 1265;
constexpr int kTextKeyringSilent = 1266;
constexpr int kTextShortPassword = 1267;
constexpr int kTextCertNotReadable = 1268;
constexpr int kTextCertNotPkcs12 = 1269;
constexpr int kTextCertWrongPassword = 1270;
constexpr int kTextCertNoKey = 1271;
constexpr int kTextCertNoCertificate = 1272;
constexpr int kTextCertKeyMismatch = 1273;
constexpr int kTextCertExpired = 1274;
constexpr int kTextCertNotYetValid = 1275;
constexpr int kTextCertRefused = 1276;
constexpr int kTextCertKeyTooSmall = 1650;

constexpr char kServerName[] = "Orbalen";
constexpr char kHtml[] = "text/html; charset=utf-8";

// A session id: 128 bits from the system's random source, as 32 hex digits.
QString NewSessionId()
{
    // Four 32-bit words make 16 bytes; toHex gives 32 lowercase digits, the form IsSessionId
    // expects.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

bool IsSessionId(const QByteArray& value)
{
    // Any other form counts as no cookie, and Admit then treats the browser as new.
    if (value.size() != 32)
        return false;
    for (char c : value)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// The value of our cookie in a Cookie header ("a=1; ORBALEN=...; b=2").
QByteArray CookieValue(const QByteArray& header)
{
    // The first item whose name before "=" equals kCookieName wins; eq > 0 skips items without a
    // name, and an absent cookie gives an empty array.
    for (const QByteArray& part : header.split(';')) {
        const QByteArray item = part.trimmed();
        const qsizetype eq = item.indexOf('=');
        if (eq > 0 && item.left(eq) == WebServer::kCookieName)
            return item.mid(eq + 1);
    }
    return {};
}

QByteArray ContentTypeOf(const QString& fileName)
{
    // The suffix is lower-cased, so "APP.JS" goes out as JavaScript; unknown suffixes go out as
    // HTML.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("css"))
        return "text/css; charset=utf-8";
    if (ext == QLatin1String("js"))
        return "application/javascript; charset=utf-8";
    if (ext == QLatin1String("ico"))
        return "image/x-icon";
    if (ext == QLatin1String("svg"))
        return "image/svg+xml; charset=utf-8";
    return kHtml;
}

HttpReply HtmlPage(int status, const QString& html)
{
    HttpReply r;
    r.status = status;
    r.contentType = kHtml;
    r.body = html.toUtf8();
    return r;
}

} // namespace

// The defaults take the released checksum table, report ready at once and read the real clocks.
WebServer::WebServer(TIpHandling* addresses, std::unique_ptr<IHttpServer> http)
    : addresses_(addresses), http_(std::move(http)), makeTable_([] { return TMD5Check::Released(); }),
      ready_([] { return true; }), now_([] { return NowLocal(); }),
      steadyNow_([] { return std::chrono::steady_clock::now(); })
{
}

// Stopping here joins the cleaner thread before the members it uses are destroyed.
WebServer::~WebServer()
{
    StopWebServer();
}

// The start-failed text with the port, followed by a reason for a busy port, a privileged port
// (with the lowest unprivileged port) or an address failure; other results give the text alone.
QString WebServer::FailureText(int port, const HttpStart& start)
{
    const QString lowest = QString::number(HttpServer::UnprivilegedPortStart());
    QString reason;
    switch (start.result) {
    case HttpStartResult::PortInUse:
        reason = FormatText(GetTextById(kTextPortInUse), {QString::number(port)});
        break;
    case HttpStartResult::NoPermission:
        reason = FormatText(GetTextById(kTextPortPrivileged), {QString::number(port), lowest}) + QStringLiteral("\r\n")
            + FormatText(GetTextById(kTextPortCapability), {lowest});
        break;
    case HttpStartResult::Failed:
        reason = FormatText(GetTextById(kTextAddressFailed),
            {start.address, QString::fromLocal8Bit(std::strerror(start.systemError))});
        break;
    default:
        break;
    }
    const QString text = FormatText(GetTextById(kTextStartFailed), {QString::number(port)});
    return reason.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + reason;
}

bool WebServer::IsUsablePassword(const QString& password)
{
    // Length in QString units.
    return password.size() >= kMinPasswordLength;
}

// Checks in a fixed order (file exists, password given, password long enough, file loads), and the
// first failure returns with its problem set. A loaded certificate is usable even when out of
// date; the date then kept lets TlsNotice name it.
WebTlsCheck WebServer::CheckTls(const QString& certFile, const std::optional<QString>& password)
{
    WebTlsCheck c;
    if (!QFileInfo(certFile).isFile()) {
        c.problem = WebTlsCheck::Problem::Certificate;
        c.check = CertificateFile::Check::NotReadable;
        return c;
    }
    if (!password) {
        c.problem = WebTlsCheck::Problem::KeyringSilent;
        return c;
    }
    if (!IsUsablePassword(*password)) {
        c.problem = WebTlsCheck::Problem::ShortPassword;
        return c;
    }
    const std::unique_ptr<CertificateFile::Contents> contents
        = CertificateFile::Load(certFile, *password, &c.check, &c.keySize);
    if (!contents) {
        c.problem = WebTlsCheck::Problem::Certificate;
        return c;
    }
    c.validity = contents->ValidityAt(QDateTime::currentDateTimeUtc());
    if (c.validity == CertificateFile::Validity::Expired)
        c.validityDate = contents->notAfter;
    else if (c.validity == CertificateFile::Validity::NotYetValid)
        c.validityDate = contents->notBefore;
    return c;
}

QString WebServer::TlsNotice(const WebTlsCheck& check, const QString& certFile, int httpPort)
{
    const QString file = QDir::toNativeSeparators(certFile);
    // A usable certificate gives a warning only when it is expired or not yet valid, otherwise an
    // empty text, which the note lambda in StartWebServer drops.
    if (check.usable()) {
        const QString date = DateTimeText(ToTDateTime(check.validityDate.toLocalTime()));
        if (check.validity == CertificateFile::Validity::Expired)
            return FormatText(GetTextById(kTextCertExpired), {file, date});
        if (check.validity == CertificateFile::Validity::NotYetValid)
            return FormatText(GetTextById(kTextCertNotYetValid), {file, date});
        return {};
    }
    QString reason;
    switch (check.problem) {
    case WebTlsCheck::Problem::KeyringSilent:
        reason = GetTextById(kTextKeyringSilent);
        break;
    case WebTlsCheck::Problem::ShortPassword:
        reason = FormatText(GetTextById(kTextShortPassword), {QString::number(kMinPasswordLength)});
        break;
    default: {
        int id = kTextCertRefused;
        switch (check.check) {
        case CertificateFile::Check::NotReadable: id = kTextCertNotReadable; break;
        case CertificateFile::Check::NotPkcs12: id = kTextCertNotPkcs12; break;
        case CertificateFile::Check::WrongPassword: id = kTextCertWrongPassword; break;
        case CertificateFile::Check::NoPrivateKey: id = kTextCertNoKey; break;
        case CertificateFile::Check::NoCertificate: id = kTextCertNoCertificate; break;
        case CertificateFile::Check::KeyMismatch: id = kTextCertKeyMismatch; break;
        case CertificateFile::Check::KeyTooSmall: id = kTextCertKeyTooSmall; break;
        case CertificateFile::Check::Opened: id = kTextCertRefused; break;
        }
        // Each certificate text gets the file name, the key's bits and the bits needed, whichever
        // of them it uses.
        reason = FormatText(GetTextById(id),
            {file, QString::number(check.keySize.bits), QString::number(check.keySize.needed)});
        break;
    }
    }
    // The reason is followed by the notice that plain HTTP on httpPort is used instead.
    return FormatText(GetTextById(kTextTlsNotStarted), {reason}) + QStringLiteral("\r\n\r\n")
        + FormatText(GetTextById(kTextTlsFallback), {QString::number(httpPort)});
}

// A text shows only if the previous start did not show it. StartWebServer then sets told_ to this
// start's texts, so a repeated start with the same problem stays quiet.
void WebServer::Tell(QSet<QString>& now, int headerId, const QString& text)
{
    now.insert(text);
    if (!told_.contains(text) && notice_)
        notice_(headerId, text);
}

QStringList WebServer::SelectedBindings() const
{
    QStringList bindings;
    // Only addresses whose state is set; without an address list the result is empty, and
    // StartWebServer then starts nothing.
    if (addresses_)
        for (int i = 0; i < addresses_->GetNumIps(); ++i)
            if (addresses_->GetIpState(i))
                bindings << addresses_->GetIp(i);
    return bindings;
}

// The certificate and password go in as SHA-256 digests, so a changed file or password under the
// same path counts as a different run. An unreadable file leaves its digest empty.
WebServer::StartedWith WebServer::Wanted(const QStringList& bindings, const WebServerSettings& settings) const
{
    StartedWith w;
    w.bindings = bindings;
    w.documents = documents_;
    w.doSSL = settings.doSSL;
    w.ipPort = settings.ipPort;
    w.sslPort = settings.sslPort;
    if (settings.doSSL) {
        w.certFile = settings.certFile;
        QFile file(settings.certFile);
        if (file.open(QIODevice::ReadOnly))
            w.certDigest = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        if (settings.certPassword)
            w.passwordDigest = QCryptographicHash::hash(settings.certPassword->toUtf8(), QCryptographicHash::Sha256);
    }
    return w;
}

void WebServer::StartWebServer(const WebServerSettings& settings)
{
    const QStringList bindings = SelectedBindings();
    StartedWith wanted = Wanted(bindings, settings);
    // The settings applied again (a measurement's start, a regulation chosen)
    // leave a server that runs as asked alone: its browsers keep their sessions
    // and their places.
    if (http_->IsActive() && started_ == wanted)
        return;
    // A running server that differs from the request is stopped even when no address is selected
    // any more.
    StopWebServer();
    if (bindings.isEmpty())
        return;

    // What there is to say is said after the start, so that no notice, however it
    // is shown, holds the server.
    std::vector<std::pair<int, QString>> notices;
    // Notices are collected here and shown only once the start has finished.
    const auto note = [&notices](int headerId, const QString& text) {
        if (!text.isEmpty())
            notices.emplace_back(headerId, text);
    };
    WebTlsCheck check;
    bool tls = settings.doSSL;
    if (tls) {
        check = CheckTls(settings.certFile, settings.certPassword);
        tls = check.usable();
        note(kTextWarning, TlsNotice(check, settings.certFile, settings.ipPort));
    }

    auto run = std::make_shared<Run>();
    run->documents = documents_;
    // Made before the listeners open, so no request ever finds it missing; a
    // request that does (none can) gets the checksum page.
    run->table = makeTable_();

    HttpStart started;
    int port = 0;
    // At most two passes: the second comes only after the TLS layer refused the certificate, and
    // with tls false it then ends after the plain start.
    for (;;) {
        run->tls = tls;
        // run_ is set before each Start, so the handler sees the Run with this pass's TLS flag.
        run_ = run;
        port = tls ? settings.sslPort : settings.ipPort;
        std::optional<HttpTls> tlsSetup;
        if (tls)
            tlsSetup = HttpTls {settings.certFile, settings.certPassword.value_or(QString())};
        started = http_->Start(bindings, port, tlsSetup, [this](const HttpRequest& request) { return Handle(request); });
        if (started.result != HttpStartResult::Certificate || !tls)
            break;
        // The check passed but the TLS layer refused the file: plain HTTP, as for
        // any other certificate that cannot be used.
        check.problem = WebTlsCheck::Problem::Certificate;
        check.check = started.certificate;
        check.keySize = started.keySize;
        note(kTextWarning, TlsNotice(check, settings.certFile, settings.ipPort));
        tls = false;
    }
    if (started.result != HttpStartResult::Started) {
        // Without a Run, Handle answers every request with 503.
        run_.reset();
        note(kTextStartFailedHeader, FailureText(port, started));
    } else {
        tls_ = tls;
        port_ = started.port;
        // A free port asked for is the one taken from now on: the same settings
        // with that port are the same run.
        int& asked = tls ? wanted.sslPort : wanted.ipPort;
        if (asked == 0)
            asked = started.port;
        started_ = std::move(wanted);
        {
            std::lock_guard<std::mutex> lock(cleanerLock_);
            // StopWebServer left the flag set; it is cleared under the lock before the new thread
            // reads it.
            cleanerStop_ = false;
        }
        cleaner_ = std::thread([this] { CleanLoop(); });
    }
    QSet<QString> now;
    for (const auto& [headerId, text] : notices) {
        notes_ << text;
        Tell(now, headerId, text);
    }
    // Only this start's texts count as told, so a problem that went away and comes back is shown
    // again.
    told_ = now;
}

void WebServer::StopWebServer()
{
    if (http_->IsActive())
        http_->Stop();
    StopCleaner();
    EndSessions(true);
    run_.reset();
    started_.reset();
    tls_ = false;
    port_ = 0;
    notes_.clear();
}

void WebServer::StopCleaner()
{
    {
        std::lock_guard<std::mutex> lock(cleanerLock_);
        // The flag is set under the lock, so the wait predicate in CleanLoop cannot miss it;
        // notify_all wakes a wait early. Calling this with no thread started is harmless, because
        // joinable() is false.
        cleanerStop_ = true;
    }
    cleanerWake_.notify_all();
    if (cleaner_.joinable())
        cleaner_.join();
}

void WebServer::CleanLoop()
{
    std::unique_lock<std::mutex> lock(cleanerLock_);
    while (!cleanerStop_) {
        cleanerWake_.wait_for(lock, std::chrono::milliseconds(kCleanIntervalMs), [this] { return cleanerStop_; });
        if (cleanerStop_)
            break;
        // The lock is released during the pass, so StopCleaner can set the flag without waiting
        // for EndSessions.
        lock.unlock();
        EndSessions(false);
        lock.lock();
    }
}

// Runs after each admitted request through the scope guard in Handle. It lowers the in-flight
// count and restarts the idle time from the end of the reply.
void WebServer::Answered(const QString& id)
{
    const auto now = steadyNow_();
    std::lock_guard<std::mutex> lock(sessionLock_);
    const auto it = known_.find(id);
    if (it == known_.end())
        return; // ended with the server's stop
    if (it->second.answering > 0)
        --it->second.answering;
    it->second.lastSeen = now;
}

void WebServer::EndSessions(bool all)
{
    using std::chrono::milliseconds;
    const auto now = steadyNow_();
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(sessionLock_);
        for (auto it = known_.begin(); it != known_.end();) {
            const Known& k = it->second;
            // Lifetimes by kind: a refusal, an admitted browser that asked again after its first
            // request (followed), and one that asked only once.
            const milliseconds life(
                !k.listed ? kRefusedLifeMs : k.followed ? kSessionTimeoutMs : kPageAloneLifeMs);
            // An admitted browser whose next request the server has not yet read
            // is still there, however long the server takes to come to it.
            if (!all && (k.answering > 0 || now - k.lastSeen <= life || (k.listed && http_->Awaits(k.address)))) {
                ++it;
                continue;
            }
            if (k.listed) {
                // The search runs from the end and removes the first match it finds.
                for (qsizetype i = sessions_.size() - 1; i >= 0; --i) {
                    if (sessions_[i].sessionID == it->first) {
                        sessions_.removeAt(i);
                        changed = true;
                        break;
                    }
                }
            } else if (!all) {
                ForgetRefusal(it->first);
            }
            it = known_.erase(it);
        }
        if (all)
            refused_.clear();
        else
            KeepPlaces(QString(), now); // a place that came free is kept from now on
    }
    // Posted after sessionLock_ is released.
    if (changed)
        Post(MainCmd::UpdateServerLines, 1);
}

void WebServer::Post(int code, qint64 arg) const
{
    if (post_)
        post_(code, arg);
}

QList<TWebSession> WebServer::Sessions() const
{
    std::lock_guard<std::mutex> lock(sessionLock_);
    return sessions_;
}

int WebServer::KnownSessions() const
{
    std::lock_guard<std::mutex> lock(sessionLock_);
    return int(known_.size());
}

// Counts the admitted sessions of one address; callers hold sessionLock_.
qsizetype WebServer::AdmittedAt(const QString& address) const
{
    qsizetype n = 0;
    for (const TWebSession& s : sessions_)
        if (s.ipAddress == address)
            ++n;
    return n;
}

// Walks refused_ oldest first. A refusal holds a place when it came back, was seen within
// kRefusedLifeMs, its machine has room and free places remain; otherwise its keptSince is cleared.
// Example: one free place, refusals A then B, both back: A holds it and B does not. If A does not
// ask within kKeptPlaceMs, a later pass drops A and B holds the place.
WebServer::Kept WebServer::KeepPlaces(const QString& asking, std::chrono::steady_clock::time_point now)
{
    using std::chrono::milliseconds;
    Kept kept;
    const qsizetype free = kMaxSessions - sessions_.size();
    QHash<QString, qsizetype> room; // per machine: the places it could still be given
    QStringList lapsed;
    for (const QString& id : refused_) {
        Known& k = known_.at(id);
        auto left = room.find(k.address);
        if (left == room.end())
            left = room.insert(k.address, kMaxSessionsPerAddress - AdmittedAt(k.address));
        if (!k.cameBack || now - k.lastSeen > milliseconds(kRefusedLifeMs) || *left <= 0 || kept.places >= free) {
            k.keptSince.reset();
            continue;
        }
        if (!k.keptSince)
            k.keptSince = now;
        else if (id != asking && now - *k.keptSince > milliseconds(kKeptPlaceMs)) {
            lapsed << id; // the place goes to the next in line
            continue;
        }
        --*left;
        ++kept.places;
        kept.asking = kept.asking || id == asking;
    }
    // Lapsed refusals are removed after the walk, since erasing during the range-for over refused_
    // would break it.
    for (const QString& id : lapsed) {
        ForgetRefusal(id);
        known_.erase(id);
    }
    return kept;
}

bool WebServer::HasTurn(const QString& id, const QString& address, std::chrono::steady_clock::time_point now)
{
    // The per-address limit applies before any place in line is looked at.
    if (AdmittedAt(address) >= kMaxSessionsPerAddress)
        return false;
    // The places free now are kept for the browsers refused first that still ask
    // and whose machine may take another; a newcomer comes after all of them.
    const Kept kept = KeepPlaces(id, now);
    // A returning refusal gets in only if one of the kept places is its own.
    if (!id.isEmpty())
        return kept.asking;
    // A newcomer needs a place beyond the kept ones: with 2 free and 1 kept, sessions_.size() + 1
    // < kMaxSessions holds and it gets in.
    return sessions_.size() + kept.places < kMaxSessions;
}

void WebServer::ForgetRefusal(const QString& id)
{
    const auto it = std::find(refused_.begin(), refused_.end(), id);
    if (it != refused_.end())
        refused_.erase(it);
}

// Each removal ranks refusals first by how many their machine holds, then by never having come
// back. The strict ">" keeps the earliest of equal rank, so the oldest goes.
void WebServer::BoundRefusals()
{
    while (refused_.size() > std::size_t(kMaxRefusedSessions)) {
        // The machine that holds the most gives one up: a refusal that never asked
        // again before one that did, the oldest first. So a crowd on a few machines
        // cannot push out the browsers that wait on others.
        QHash<QString, int> perAddress;
        for (const QString& id : refused_)
            ++perAddress[known_.at(id).address];
        auto victim = refused_.end();
        std::pair<int, bool> worst {0, false};
        for (auto it = refused_.begin(); it != refused_.end(); ++it) {
            const Known& k = known_.at(*it);
            const std::pair<int, bool> rank {perAddress.value(k.address), !k.cameBack};
            if (victim == refused_.end() || rank > worst) {
                victim = it;
                worst = rank;
            }
        }
        known_.erase(*victim);
        refused_.erase(victim);
    }
}

WebServer::Admission WebServer::Admit(const QByteArray& cookie, bool startPage, const QString& remoteAddr)
{
    const auto now = steadyNow_();
    const TDateTime connected = now_();
    Admission a;
    bool started = false;
    {
        std::lock_guard<std::mutex> lock(sessionLock_);
        // Only a well-formed id is looked up; anything else falls through as no session.
        if (IsSessionId(cookie)) {
            const auto it = known_.find(QString::fromLatin1(cookie));
            if (it != known_.end()) {
                Known& k = it->second;
                a.id = it->first;
                if (k.listed) {
                    k.lastSeen = now;
                    ++k.answering;
                    // Marking the session followed gives it kSessionTimeoutMs instead of
                    // kPageAloneLifeMs.
                    k.followed = true;
                    a.listed = true;
                    return a;
                }
                // A refused browser keeps its place in line by asking for the page
                // again, as its refusal page does, and that request gets in once
                // its turn has come. Nothing else it asks keeps it.
                if (!startPage)
                    return a;
                k.lastSeen = now;
                k.cameBack = true;
                if (!HasTurn(a.id, remoteAddr, now))
                    return a;
                ForgetRefusal(a.id);
                // The entry in known_ itself becomes an admitted record through the reference k.
                k = Known::Admitted(now, remoteAddr);
                sessions_.append(TWebSession {remoteAddr, connected, a.id, a.id, 1});
                a.listed = true;
                started = true;
            }
        }
        // Anything other than the start page needs an admitted session; it gets the refusal page
        // and no cookie, so new sessions begin only with a GET of the start page.
        if (!started && !startPage)
            return a;
    }
    if (!started) {
        // A new session (also for a forged or expired cookie).
        a.id = NewSessionId();
        a.fresh = true;
        std::lock_guard<std::mutex> lock(sessionLock_);
        // HasTurn runs under the lock taken just above, as KeepPlaces and AdmittedAt require.
        a.listed = HasTurn(QString(), remoteAddr, now);
        if (a.listed) {
            known_[a.id] = Known::Admitted(now, remoteAddr);
            sessions_.append(TWebSession {remoteAddr, connected, a.id, a.id, 1});
        } else {
            known_[a.id] = Known::Refused(now, remoteAddr);
            refused_.push_back(a.id);
            // Run after the push, so the new refusal may itself be removed if its machine holds
            // the most.
            BoundRefusals();
        }
    }
    // Posted outside sessionLock_, so the posting callback never runs with the session lists
    // locked.
    if (a.listed)
        Post(MainCmd::UpdateServerLines, 1);
    return a;
}

HttpReply WebServer::Handle(const HttpRequest& request)
{
    HttpReply reply;
    reply.hasBody = false;
    const QByteArray& method = request.method;
    // Any other method gets 405 with Allow, and no session is touched.
    if (method != "GET" && method != "HEAD" && method != "POST") {
        reply.status = 405;
        reply.headers = {{"Allow", "GET, HEAD, POST"}, {"X-Content-Type-Options", "nosniff"}};
        return reply;
    }
    // Set before the listeners open and cleared after they stopped.
    const std::shared_ptr<const Run> run = run_;
    if (!run || !ready_()) {
        // The window is still being made: the browser asks again in a moment.
        reply.status = 503;
        reply.headers = {{"Retry-After", "1"}, {"X-Content-Type-Options", "nosniff"}};
        return reply;
    }
    try {
        std::optional<WebDocument> doc;
        // A POST resolves no file, so it is never the start page and gets through only with an
        // admitted cookie.
        if (method != "POST")
            doc = ResolveWebDocument(run->documents, request.path);
        // Only a GET of the start page may start a session or keep a refusal's place; HEAD may
        // not.
        const bool startPage = method == "GET" && doc && doc->noCache;
        const Admission a = Admit(CookieValue(request.cookie), startPage, request.remoteAddr);
        if (a.listed) {
            // The guard calls Answered even when the handler throws, so the in-flight count always
            // comes back down.
            const auto answered = qScopeGuard([&] { Answered(a.id); });
            if (method == "POST")
                reply = HandleCommand(request);
            else
                reply = ServeWebFile(doc, *run, request);
            reply.headers.emplace_back("Server", GetTextById(kTextProductName).toUtf8());
        } else {
            // A refusal carries the fixed kServerName instead of the looked-up text.
            reply = SendTooManyClients();
            reply.headers.emplace_back("Server", kServerName);
        }
        // A new id is set even on a refusal, so the refused browser comes back with it and keeps
        // its place in line.
        if (a.fresh) {
            QByteArray cookie = QByteArray(kCookieName) + '=' + a.id.toLatin1() + "; Path=/; HttpOnly; SameSite=Strict";
            // The cookie is marked Secure only over TLS.
            if (run->tls)
                cookie += "; Secure";
            reply.headers.emplace_back("Set-Cookie", cookie);
        }
        reply.headers.emplace_back("X-Content-Type-Options", "nosniff");
    } catch (...) {
        // The failed request ends with what its reply held.
        qWarning().noquote() << "web server: a request from" << request.remoteAddr << "failed:" << CurrentExceptionText();
    }
    // After an exception the reply holds whatever was set before it; it starts out without a body.
    return reply;
}

HttpReply WebServer::ServeWebFile(const std::optional<WebDocument>& doc, const Run& run,
    const HttpRequest& request) const
{
    if (!doc)
        return SendNotFound(QString::fromUtf8(request.path));
    QFile file(doc->localPath);
    // A file that cannot be opened gets the same 404 as a missing one.
    if (!file.open(QIODevice::ReadOnly))
        return SendNotFound(QString::fromUtf8(request.path));
    // Read once: the bytes that were checked are the bytes that go out.
    const QByteArray bytes = file.readAll();
    file.close();
    // A missing table or a checksum mismatch gives the 403 checksum page instead of the file.
    if (!run.table || !run.table->CheckMD5(doc->fileName, bytes))
        return SendChecksumError(doc->fileName);

    HttpReply r;
    r.status = 200;
    r.contentType = ContentTypeOf(doc->fileName);
    // The start page is fetched anew each time; every other file may be cached for a year
    // (31536000 s) as unchanging.
    r.headers.emplace_back("Cache-Control", doc->noCache ? QByteArray("no-cache") : QByteArray("public,max-age=31536000,immutable"));
    const WebCompression mode = GetCompressionMode(bytes.size(), QString::fromLatin1(request.acceptEncoding));
    if (mode != WebCompression::None) {
        const QByteArray packed = CompressBytes(bytes, mode);
        // An empty result means compression failed, so the plain bytes go out instead.
        if (!packed.isEmpty()) {
            r.body = packed;
            r.headers.emplace_back("Content-Encoding", ContentEncodingName(mode));
            return r;
        }
    }
    r.body = bytes;
    return r;
}

HttpReply WebServer::HandleCommand(const HttpRequest& request) const
{
    HttpReply r;
    // Without a command callback, a POST gets a reply with no body.
    if (!commands_) {
        r.hasBody = false;
        return r;
    }
    const WebReply w = commands_(QString::fromUtf8(request.path), QString::fromLatin1(request.acceptEncoding));
    r.status = w.status;
    r.hasBody = w.hasBody;
    if (!w.hasBody)
        return r;
    r.contentType = w.contentType;
    r.body = w.body;
    // Cache-Control and Content-Encoding are added only when the command reply sets them.
    if (!w.cacheControl.isEmpty())
        r.headers.emplace_back("Cache-Control", w.cacheControl);
    if (!w.contentEncoding.isEmpty())
        r.headers.emplace_back("Content-Encoding", w.contentEncoding);
    return r;
}

HttpReply WebServer::SendChecksumError(const QString& fileName)
{
    // The file name is HTML-escaped before it goes into the page.
    return HtmlPage(403, QStringLiteral("<h2>Verify the integrity of ") + fileName.toHtmlEscaped()
                             + QStringLiteral(" on this server </h2></br></br>"));
}

HttpReply WebServer::SendNotFound(const QString& requestName)
{
    return HtmlPage(404,
        QStringLiteral("<h2>Could not find ") + requestName.toHtmlEscaped() + QStringLiteral(" on this server</h2>"));
}

// The refresh makes the browser ask again every kRefusalRefreshSeconds. Shown for the start page,
// it asks for the start page again, the one request that keeps a refused browser's place.
HttpReply WebServer::SendTooManyClients()
{
    const QChar q = QLatin1Char('"');
    return HtmlPage(403, QStringLiteral("<!DOCTYPE html><html lang=") + q + QStringLiteral("en") + q
                             + QStringLiteral("><head><meta charset=") + q + QStringLiteral("utf-8") + q
                             // Asks again by itself once a place may be free.
                             + QStringLiteral("><meta http-equiv=") + q + QStringLiteral("refresh") + q
                             + QStringLiteral(" content=") + q + QString::number(kRefusalRefreshSeconds) + q
                             + QStringLiteral("><title>Orbalen webinterface 1.1</title></head><body><div align=") + q
                             + QStringLiteral("center") + q + QStringLiteral(">")
                             + GetTooManyClientsHtml(CurrentLanguage(), kMaxSessions)
                             + QStringLiteral("</align></body></html>"));
}
