// The web server on loopback with real clients: curl for HTTP and HTTPS, openssl
// s_client for the protocol versions. Files lie in a temporary "htmlDocs" with a
// digest table made by the test.

#include "FakeNetSystem.h"
#include "foundation/TextTable.h"
#include "support/BrowserPolls.h"
#include "support/LoopbackHttpClient.h"
#include "support/ReservedPort.h"
#include "support/TestCertificates.h"
#include "support/UnprivilegedRun.h"
#include "support/WaitUntil.h"
#include "platform/net/HttpServer.h"
#include "remote/TIpHandling.h"
#include "remote/WebServer.h"
#include "foundation/MainCommands.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cstdlib>
#include <vector>

namespace {

// A reply as curl printed it: the status code from the first line, the raw header block, and the
// body bytes, still packed if the server compressed them.
struct Reply {
    int status = 0;
    QByteArray headers;
    QByteArray body;

    // Looks the name up without regard to letter case and returns the first match's value,
    // trimmed. Trimming also drops the carriage return left over from splitting on "\n". An absent
    // header and an empty one both give an empty array.
    QByteArray header(const QByteArray& name) const
    {
        for (const QByteArray& line : headers.split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
};

// One curl run; the reply as sent (no decompression unless asked).
Reply Curl(QStringList args)
{
    QProcess p;
    // --path-as-is stops curl from resolving "../" and dot segments itself, so the traversal paths
    // reach the server as written. -sS hides progress but keeps errors, and -i puts the headers
    // into the output.
    args.prepend(QStringLiteral("--path-as-is"));
    args.prepend(QStringLiteral("-sS"));
    args.prepend(QStringLiteral("-i"));
    // curl gives up after 20 s, inside the 30 s that the process is waited for.
    args << QStringLiteral("--max-time") << QStringLiteral("20");
    p.start(QStringLiteral("curl"), args);
    p.waitForFinished(30000);
    const QByteArray out = p.readAllStandardOutput();
    Reply r;
    // The headers end at the first blank line. Without one, as when curl could not connect, the
    // reply keeps status 0.
    const qsizetype end = out.indexOf("\r\n\r\n");
    if (end < 0)
        return r;
    r.headers = out.left(end);
    r.body = out.mid(end + 4);
    // The status line reads like "HTTP/1.1 200 OK", so the code is the second word.
    const QList<QByteArray> status = r.headers.split(' ');
    if (status.size() > 1)
        r.status = status[1].toInt();
    return r;
}

// Filler content. The sizes 200 and 201 used below sit on either side of the size from which
// replies are compressed.
QByteArray WebServerFilled(int size, char c)
{
    return QByteArray(size, c);
}

// Lower-case hex MD5, as written into the digest table.
QString Md5(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

class WebServerTest : public ::testing::Test {
protected:
    // Holds htmlDocs, the curl cookie jar and the certificate files, all removed together with the
    // fixture.
    QTemporaryDir dir;
    FakeNetSystem net;
    std::unique_ptr<TIpHandling> ips;
    std::unique_ptr<WebServer> web;
    // Names and digests alternate, file names only, so js/drawTools.js is listed as drawTools.js.
    QStringList table;
    QString docs;
    int port = 0; // a free one at the first plain start, the same at the next
    // Counts only UpdateServerLines posts with argument 1, which the session test compares against
    // the number of sessions.
    std::atomic<int> posts{0};
    QString failure;          // the last notice
    QList<int> noticeHeaders; // every notice's header id, in order
    QByteArray indexHtml = "<!DOCTYPE html><html><body>Orbalen remote display</body></html>";
    std::function<void(WebServer&)> beforeStart; // set-up of the server before it starts

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Notice texts are compared in English.
        SetCurrentLanguage(kLangEnglish);
        // One loopback interface, enabled as address 0, for the server to listen on.
        net.add("lo", 1, "127.0.0.1", "unknown", true);
        ips = std::make_unique<TIpHandling>(&net);
        ips->FillNetList();
        ips->SetIpState(0, true);
        docs = dir.filePath("htmlDocs");
        QDir().mkpath(docs + "/js");
        Put("index.html", indexHtml);
        Put("obStyle.css", WebServerFilled(200, 'c'));
        Put("display.js", WebServerFilled(201, 'd'));
        Put("js/drawTools.js", WebServerFilled(300, 't'));
        // The length is given because the icon bytes start with NULs, which would end a plain C
        // string.
        Put("favicon.ico", QByteArray("\0\0\1\0", 4));
    }
    void TearDown() override { web.reset(); }

    // With listed set to false, the file is written but gets no digest, so the server answers it
    // with the checksum page.
    void Put(const QString& relative, const QByteArray& bytes, bool listed = true)
    {
        QFile f(QDir(docs).filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        if (listed)
            table << QFileInfo(relative).fileName() << Md5(bytes);
    }

    void Start(WebServerSettings s = {})
    {
        // Settings that name port 80 run on the fixture's port instead: a free one at the first
        // start, and the same one after that.
        if (s.ipPort == 80)
            s.ipPort = port;
        // A new server each time; the previous one is destroyed when the pointer takes the new
        // one.
        web = std::make_unique<WebServer>(ips.get(), std::make_unique<HttpServer>());
        web->setDocumentFolder(docs);
        // The server gets a copy of the table as it is now, so files listed after Start stay
        // unknown to it.
        const QStringList t = table;
        web->setChecksumTable([t] { return TMD5Check(t); });
        web->setPostSink([this](int code, qint64 arg) {
            if (code == MainCmd::UpdateServerLines && arg == 1)
                ++posts;
        });
        web->setNoticeSink([this](int header, const QString& text) {
            failure = text;
            noticeHeaders << header;
        });
        // Echoes the path, so a test can see which requests reached the command interface.
        web->setCommandHandler([](const QString& path, const QString&) {
            WebReply r;
            r.text = QStringLiteral("command ") + path;
            r.body = r.text.toUtf8();
            return r;
        });
        // Runs after the fixture's sinks are set, so a hook can replace any of them.
        if (beforeStart)
            beforeStart(*web);
        web->StartWebServer(s);
        // Only a plain HTTP port is kept, for url(). A TLS port is read from Port() by the test
        // itself.
        if (web->IsActive() && !web->UsesTls())
            port = web->Port();
    }

    QString url(const QString& path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path); }
    // As one browser: its cookie jar unless the test brings its own cookie. Its
    // session starts, as a browser's does, with the page.
    Reply Get(const QString& path, const QStringList& extra = {})
    {
        // One jar per test directory, shared by every Get in the test.
        const QString jar = dir.filePath("browser.jar");
        QStringList args{url(path)};
        if (!extra.contains("-b")) {
            // The start page may be asked for in any letter case, as the server serves it that
            // way.
            const bool page = path == QLatin1String("/") || path.compare(QLatin1String("/index.html"), Qt::CaseInsensitive) == 0;
            // Any other first request would have no session, so fetching "/" first gives the jar
            // its cookie.
            if (!QFile::exists(jar) && !page)
                Curl({url("/"), "-c", jar});
            // -b sends the jar's cookies, and -c writes back what the server sets.
            args << "-b" << jar << "-c" << jar;
        }
        return Curl(args + extra);
    }
};

TEST_F(WebServerTest, StartPageAndScriptsCarryTheirHeaders)
{
    Start();
    ASSERT_TRUE(web->IsActive());
    // All three share the jar, so the first one gets the cookie. The other spellings arrive with
    // it and must get none.
    for (const QString& path : {QStringLiteral("/"), QStringLiteral("/INDEX.HTML"), QStringLiteral("/index.html")}) {
        const Reply r = Get(path);
        EXPECT_EQ(r.status, 200) << path.toStdString();
        EXPECT_EQ(r.body, indexHtml) << path.toStdString();
        EXPECT_EQ(r.header("Cache-Control"), "no-cache");
        EXPECT_EQ(r.header("Content-Type"), "text/html; charset=utf-8");
        EXPECT_EQ(r.header("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(r.header("Server"), "Orbalen 2025");
        // The session cookie comes with the first reply only.
        if (path == QLatin1String("/")) {
            EXPECT_TRUE(r.header("Set-Cookie").startsWith("ORBALEN="));
            EXPECT_TRUE(r.header("Set-Cookie").endsWith("; HttpOnly; SameSite=Strict")) << r.header("Set-Cookie").data();
        } else {
            EXPECT_TRUE(r.header("Set-Cookie").isEmpty());
        }
    }
    const Reply js = Get("/display.js");
    EXPECT_EQ(js.status, 200);
    // Scripts may be cached for a year, while the pages are revalidated every time.
    EXPECT_EQ(js.header("Cache-Control"), "public,max-age=31536000,immutable");
    EXPECT_EQ(js.header("Content-Type"), "application/javascript; charset=utf-8");
    EXPECT_EQ(Get("/favicon.ico").header("Content-Type"), "image/x-icon");
    EXPECT_EQ(Get("/obStyle.css").header("Content-Type"), "text/css; charset=utf-8");
    // A listed name in a sub-folder, in any letter case.
    EXPECT_EQ(Get("/js/drawTools.js").body, WebServerFilled(300, 't'));
    EXPECT_EQ(Get("/JS/DRAWTOOLS.JS").status, 200);
}

TEST_F(WebServerTest, RepliesOverTwoHundredBytesAreCompressedAsTheBrowserAccepts)
{
    Start();
    struct Case {
        const char* path;
        const char* accept; // nullptr: no header
        QByteArray magic;   // the first bytes on the wire
        QByteArray encoding;
    };
    // obStyle.css has 200 bytes and stays plain whatever is offered. display.js has 201 and is
    // packed as the header allows, or stays plain for br alone or no header. The magic shows what
    // is on the wire: the file's own letters when plain, 1f 8b for gzip, 78 9c for deflate.
    const Case cases[] = {
        {"/obStyle.css", "gzip, deflate, br", "cc", ""},
        {"/display.js", "gzip, deflate, br", "\x1f\x8b", "gzip"},
        {"/display.js", "deflate", "\x78\x9c", "deflate"},
        {"/display.js", "br", "dd", ""},
        {"/display.js", nullptr, "dd", ""},
    };
    for (const Case& c : cases) {
        QStringList extra;
        // Without this option curl sends no Accept-Encoding, which the nullptr case relies on.
        if (c.accept)
            extra << "-H" << QStringLiteral("Accept-Encoding: %1").arg(QString::fromLatin1(c.accept));
        const Reply r = Get(c.path, extra);
        EXPECT_EQ(r.status, 200);
        EXPECT_TRUE(r.body.startsWith(c.magic)) << c.path << " " << (c.accept ? c.accept : "-");
        EXPECT_EQ(r.header("Content-Encoding"), c.encoding) << c.path << " " << (c.accept ? c.accept : "-");
    }
    // What the browser unpacks is the file.
    EXPECT_EQ(Get("/display.js", {"--compressed"}).body, WebServerFilled(201, 'd'));
}

TEST_F(WebServerTest, AChangedOrUnlistedFileGetsTheChecksumPage)
{
    Start();
    // The same size as the listed file with one byte changed, so only the digest can tell them
    // apart.
    QByteArray changed = WebServerFilled(201, 'd');
    changed[100] = 'e';
    // The file is changed after Start, and the test expects the server to notice without a
    // restart.
    Put("display.js", changed, false);
    Put("notes.txt", "not part of the client", false);
    const Reply r = Get("/display.js");
    EXPECT_EQ(r.status, 403);
    // The page names the file without its folder.
    EXPECT_EQ(r.body, "<h2>Verify the integrity of display.js on this server </h2></br></br>");
    EXPECT_EQ(Get("/notes.txt").status, 403);
    // A file that does not exist gets 404 rather than the checksum page.
    EXPECT_EQ(Get("/missing.js").status, 404);
}

TEST_F(WebServerTest, PathsLeavingTheFolderAreRefusedBeforeTheDiskIsTouched)
{
    // A listed file with its right digest just outside the folder: it would pass the
    // check if it were ever opened.
    QFile outside(dir.filePath("display.js"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(WebServerFilled(201, 'd'));
    outside.close();
    Start();
    // Dot segments, encoded dots and slashes, a backslash and an encoded NUL. Each one must end in
    // 404.
    for (const char* path : {"/../display.js", "/%2e%2e/display.js", "/..%2fdisplay.js", "/js/../../display.js",
             "/..\\display.js", "/index.html%00.js", "/../"}) {
        const Reply r = Get(path);
        EXPECT_EQ(r.status, 404) << path;
        EXPECT_FALSE(r.body.contains(dir.path().toUtf8())) << path << " shows a local path";
    }
    // Inside the folder the same steps are fine.
    EXPECT_EQ(Get("/js/../display.js").status, 200);
    // The request name is escaped.
    EXPECT_EQ(Get("/%3Cscript%3E.js").body, "<h2>Could not find /&lt;script&gt;.js on this server</h2>");
    // Over-long names end in a refusal, never in a crash.
    EXPECT_EQ(Get("/" + QString(3000, QLatin1Char('a'))).status, 404);
    EXPECT_EQ(Curl({url("/" + QString(9000, QLatin1Char('a')))}).status, 403); // no session: refused as such
    // Twenty thousand characters are refused with 431 even without a session, so the size is
    // checked before the session.
    EXPECT_EQ(Curl({url("/" + QString(20000, QLatin1Char('a')))}).status, 431);
    // The server still serves after the over-long requests.
    EXPECT_EQ(Get("/").status, 200);
}

TEST_F(WebServerTest, PostsGoToTheCommandInterface)
{
    Start();
    // A POST with an empty body; the fixture's handler echoes the path.
    const Reply r = Get("/GETSTATUS", {"-X", "POST", "-H", "Content-Length: 0"});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "command /GETSTATUS");
    EXPECT_EQ(r.header("Cache-Control"), "no-cache");
    // A body over the limit is refused by the layer; the server goes on.
    QFile big(dir.filePath("big.bin"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // One byte over the limit.
    big.write(WebServerFilled(int(HttpServer::kPayloadLimit) + 1, 'x'));
    big.close();
    // There is no cookie, yet the reply is 413 rather than 403, because the layer refuses the size
    // before the server looks for a session.
    EXPECT_EQ(Curl({url("/GETSTATUS"), "--data-binary", "@" + big.fileName()}).status, 413);
    EXPECT_EQ(Get("/GETSTATUS", {"-X", "POST", "-H", "Content-Length: 0"}).status, 200);
}

TEST_F(WebServerTest, ForgedCookiesStartANewSession)
{
    Start();
    // An empty -b turns on curl's cookie engine with no cookie and no jar, so this request starts
    // a session of its own.
    const Reply first = Get("/", {"-b", ""});
    const QByteArray cookie = first.header("Set-Cookie").split(';').first();
    // The cookie is its name and equals sign, followed by 32 characters.
    ASSERT_EQ(cookie.size(), int(sizeof("ORBALEN=") - 1 + 32));
    // The session's own cookie is accepted silently.
    EXPECT_TRUE(Get("/", {"-b", QString::fromLatin1(cookie)}).header("Set-Cookie").isEmpty());
    int machine = 0; // each on a machine of its own: one machine holds only a few places
    for (const char* forged : {"ORBALEN=zzzz", "ORBALEN=00000000000000000000000000000000", "ORBALEN="}) {
        // --interface sends the request from another loopback address.
        const Reply r = Get("/", {"-b", forged, "--interface", QStringLiteral("127.0.6.%1").arg(++machine)});
        EXPECT_EQ(r.status, 200);
        EXPECT_FALSE(r.header("Set-Cookie").isEmpty()) << forged;
        EXPECT_NE(r.header("Set-Cookie").split(';').first(), cookie);
    }
    // Four sessions: the first one and one for each forged cookie. The genuine cookie added none.
    EXPECT_EQ(web->Sessions().size(), 4);
}

TEST_F(WebServerTest, TheEleventhBrowserWaitsForAFreePlace)
{
    // Sessions age on a clock the test moves, so the test does not depend on how
    // fast this machine answers.
    std::atomic<qint64> nowMs {0};
    const auto epoch = std::chrono::steady_clock::now();
    beforeStart = [&](WebServer& w) {
        // Every session time the server reads comes from nowMs.
        w.setSessionClock([&] { return epoch + std::chrono::milliseconds(nowMs.load()); });
    };
    Start();
    std::vector<std::unique_ptr<LoopbackHttpClient>> browsers;
    for (int i = 0; i < 11; ++i)
        browsers.push_back(std::make_unique<LoopbackHttpClient>(port, QStringLiteral("127.0.5.%1").arg(i + 1)));
    auto ask = [&](int i) {
        const auto r = browsers[size_t(i)]->Request("GET", "/", 20000);
        // A failed request gives an empty reply with status 0.
        return r ? *r : HttpWireReply {};
    };
    // Each page polls once it is in.
    auto poll = [&](int i) {
        const auto r = browsers[size_t(i)]->Request("POST", "/GETSTATUS", 20000);
        return r ? r->status : 0;
    };
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(ask(i).status, 200) << i;
        ASSERT_EQ(poll(i), 200) << i;
    }
    // Ten admitted browsers have led to ten posts with argument 1.
    EXPECT_EQ(posts.load(), 10);
    // The eleventh is refused while ten sessions are alive.
    const HttpWireReply refused = ask(10);
    EXPECT_EQ(refused.status, 403);
    EXPECT_TRUE(refused.body.contains("10 clients")) << refused.body.data();
    EXPECT_EQ(refused.header("Content-Type"), "text/html; charset=utf-8");
    // The refusal page asks again by itself after the idle life.
    EXPECT_TRUE(refused.body.contains(QByteArray("<meta http-equiv=\"refresh\" content=\"")
        + QByteArray::number(WebServer::kSessionTimeoutMs / 1000) + "\">")) << refused.body.data();
    // The refused browser got no session.
    EXPECT_EQ(web->Sessions().size(), 10);

    // Browsers 1 to 9 keep polling; browser 0 and the refused one fall silent.
    for (qint64 t = 500; t <= WebServer::kSessionTimeoutMs; t += 500) {
        nowMs = t;
        for (int i = 1; i < 10; ++i)
            ASSERT_EQ(poll(i), 200);
    }
    EXPECT_EQ(web->Sessions().size(), 10); // 5 s of silence are not yet more than 5 s
    // 500 ms past the idle life, browser 0 is now too old. The others poll once more so they stay
    // alive.
    nowMs = WebServer::kSessionTimeoutMs + 500;
    for (int i = 1; i < 10; ++i)
        ASSERT_EQ(poll(i), 200);
    // The cleaner looks once a second.
    EXPECT_TRUE(WaitUntil([&] { return web->Sessions().size() == 9; }, 20000)) << web->Sessions().size();
    // The cleaner tells the window once it has let go of the sessions.
    EXPECT_TRUE(WaitUntil([&] { return posts.load() == 11; }, 20000)) << posts.load();
    // The place that browser 0 held goes to the eleventh.
    const HttpWireReply admitted = ask(10);
    EXPECT_EQ(admitted.status, 200);
    EXPECT_EQ(web->Sessions().size(), 10);
}

TEST_F(WebServerTest, BeforeTheWindowIsReadyBrowsersAreAskedToComeAgain)
{
    std::atomic<bool> ready{false};
    // The server takes its readiness from this flag.
    beforeStart = [&](WebServer& w) { w.setReadySource([&] { return ready.load(); }); };
    Start();
    for (const QStringList& request : {QStringList{url("/")}, QStringList{url("/GETSTATUS"), "-X", "POST"}}) {
        const Reply r = Curl(request);
        // The page and the command alike get 503 with Retry-After 1, no body and no cookie.
        EXPECT_EQ(r.status, 503) << request.join(' ').toStdString();
        EXPECT_EQ(r.header("Retry-After"), "1");
        EXPECT_TRUE(r.body.isEmpty());
        EXPECT_TRUE(r.header("Set-Cookie").isEmpty());
    }
    // No session is made while the window is not ready.
    EXPECT_TRUE(web->Sessions().isEmpty());
    ready = true;
    // Once ready, the same request is served.
    EXPECT_EQ(Get("/").body, indexHtml);
}

// Only what the browser client uses is served; HEAD costs nothing more than GET.
TEST_F(WebServerTest, OtherMethodsAreNotAllowed)
{
    Start();
    // Method names are case-sensitive, so "get" is refused like any unknown method.
    for (const char* method : {"PUT", "DELETE", "OPTIONS", "TRACE", "PATCH", "CONNECT", "PROPFIND", "get"}) {
        LoopbackHttpClient c(port);
        const auto r = c.Request(method, "/index.html", 20000);
        ASSERT_TRUE(r) << method;
        EXPECT_EQ(r->status, 405) << method;
        EXPECT_EQ(r->header("Allow"), "GET, HEAD, POST") << method;
        EXPECT_TRUE(r->body.isEmpty()) << method;
        EXPECT_TRUE(r->header("Set-Cookie").isEmpty()) << method;
    }
    // Refused methods open no session.
    EXPECT_TRUE(web->Sessions().isEmpty());
    LoopbackHttpClient c(port);
    const auto head = c.Request("HEAD", "/index.html", 20000);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    // HEAD answers with the length that the page's GET body has.
    EXPECT_EQ(head->header("Content-Length"), QByteArray::number(indexHtml.size()));
}

TEST_F(WebServerTest, APortInUseIsNamedWithItsReasonAndTheAddressesStay)
{
    QTcpServer occupant;
    // Port 0 takes a free port, which the occupant then holds.
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    port = occupant.serverPort();
    Start();
    EXPECT_FALSE(web->IsActive());
    // The failure leaves address 0 enabled.
    EXPECT_TRUE(ips->GetIpState(0));
    EXPECT_EQ(failure, QStringLiteral("Failed to start the web-server on port %1\r\nPlease change the port setting."
                                      "\r\n\r\nPort %1 is already in use by another program.").arg(port));
    // One notice, with header id 839.
    EXPECT_EQ(noticeHeaders, QList<int>{839});
    // Notes keeps the notice for the address line.
    EXPECT_EQ(web->Notes(), QStringList{failure});
    // Told once while the cause lasts: tries again (each measurement start) say nothing more.
    WebServerSettings s;
    s.ipPort = port;
    web->StartWebServer(s);
    web->StartWebServer(s);
    EXPECT_EQ(noticeHeaders.size(), 1);
    // Confirmed options tell it again.
    web->ForgetNotices();
    web->StartWebServer(s);
    EXPECT_EQ(noticeHeaders.size(), 2);
    // Once the port is free the server starts on the same selection.
    occupant.close();
    web->StartWebServer(s);
    EXPECT_TRUE(web->IsActive());
    // Notes is empty once the cause is gone.
    EXPECT_TRUE(web->Notes().isEmpty());
    EXPECT_EQ(Get("/").status, 200);
    // A cause that comes back after it went away is told again.
    web->StopWebServer();
    // Binding the same port again brings the cause back.
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, quint16(port)));
    web->StartWebServer(s);
    EXPECT_EQ(noticeHeaders.size(), 3);
}

TEST_F(WebServerTest, StopEndsSessionsAndARestartServesAgain)
{
    Start();
    ASSERT_EQ(Get("/").status, 200);
    ASSERT_EQ(web->Sessions().size(), 1);
    web->StopWebServer();
    EXPECT_FALSE(web->IsActive());
    // Stopping ends every session.
    EXPECT_TRUE(web->Sessions().isEmpty());
    // Nothing should be listening now, so the request cannot get 200.
    EXPECT_NE(Get("/").status, 200);
    WebServerSettings s;
    s.ipPort = port;
    // The restart reuses the port kept from the first start.
    web->StartWebServer(s);
    EXPECT_TRUE(web->IsActive());
    EXPECT_EQ(Get("/").status, 200);
}

// ---- HTTPS -------------------------------------------------------------------------

class WebServerTlsTest : public WebServerTest {
protected:
    QString MakePfx(const QString& name, const QString& password, bool legacy)
    {
        const QString key = dir.filePath(name + ".key");
        const QString crt = dir.filePath(name + ".crt");
        const QString pfx = dir.filePath(name + ".pfx");
        QProcess req;
        req.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", crt, "-days",
                                 "2", "-subj", "/CN=127.0.0.1"});
        req.waitForFinished(60000);
        // Packs the key and certificate into a password-protected PKCS#12 file.
        QStringList args{"pkcs12", "-export", "-inkey", key, "-in", crt, "-out", pfx, "-passout", "pass:" + password};
        // -legacy uses openssl's older container encryption, so both kinds of file get tried.
        if (legacy)
            args << "-legacy";
        QProcess exp;
        exp.start("openssl", args);
        exp.waitForFinished(60000);
        // Prints openssl's error output if the export fails.
        EXPECT_EQ(exp.exitCode(), 0) << exp.readAllStandardError().data();
        return pfx;
    }
    // Whether a handshake with only that protocol version succeeds.
    bool Handshake(int tlsPort, const QString& version)
    {
        // The client's own floor is lowered, so only the server can refuse.
        return OpenSslClientExchange(tlsPort, {"-cipher", "DEFAULT@SECLEVEL=0", version}, "GET / HTTP/1.0\r\n\r\n")
            .contains("HTTP/1.1 200");
    }
};

TEST_F(WebServerTlsTest, CurrentAndLegacyCertificatesServeTls12AndNewerOnly)
{
    // Each kind of file gets its own server, and web.reset() ends one before the next.
    for (const bool legacy : {false, true}) {
        WebServerSettings s;
        s.certFile = MakePfx(legacy ? "legacy" : "current", "secret-1", legacy);
        s.certPassword = "secret-1";
        s.doSSL = true;
        // Port 0: the TLS port is a free one, read back from Port().
        s.sslPort = 0;
        Start(s);
        ASSERT_TRUE(web->IsActive()) << (legacy ? "legacy" : "current") << " " << failure.toStdString();
        EXPECT_TRUE(web->UsesTls());
        const int tlsPort = web->Port();
        ASSERT_GT(tlsPort, 0);
        // TLS 1.2 is accepted and 1.1 is refused.
        EXPECT_TRUE(Handshake(tlsPort, "-tls1_2"));
        EXPECT_FALSE(Handshake(tlsPort, "-tls1_1"));
        // -k accepts the self-signed certificate.
        const Reply r = Curl({QStringLiteral("https://127.0.0.1:%1/").arg(tlsPort), "-k"});
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, indexHtml);
        // Over HTTPS the cookie also carries Secure.
        EXPECT_TRUE(r.header("Set-Cookie").endsWith("; Secure")) << r.header("Set-Cookie").data();
        web.reset();
    }
}

// The settings applied again (each measurement start does) leave a server that
// runs with them alone: a browser's session goes on, over the connection it has.
// A new certificate file or password, another port or another folder restarts it.
TEST_F(WebServerTlsTest, TheSameSettingsAgainLeaveTheServerAndItsSessions)
{
    const QString pfx = dir.filePath("server.pfx");
    // A key of a kind other than RSA.
    ASSERT_TRUE(WriteTestPkcs12(pfx, "secret-1", {.rsa = false}));
    // Two fixed ports, so that another port can be chosen later.
    const ReservedPort first;
    const ReservedPort second;
    WebServerSettings s;
    s.certFile = pfx;
    s.certPassword = "secret-1";
    s.doSSL = true;
    s.ipPort = 0;
    s.sslPort = first.number();
    Start(s);
    ASSERT_TRUE(web->IsActive()) << failure.toStdString();
    ASSERT_TRUE(web->UsesTls());
    // A browser that reaches the server over TLS at the given port.
    const auto browserAt = [](int tlsPort) {
        auto b = std::make_unique<LoopbackHttpClient>(tlsPort, QStringLiteral("127.0.0.1"),
            LoopbackHttpClient::Transport::Tls);
        b->joinOnRefusal = false;
        return b;
    };
    const auto status = [](LoopbackHttpClient& b, const QByteArray& method, const QByteArray& path) {
        const auto r = b.Request(method, path, 20000);
        return r ? r->status : 0;
    };
    std::unique_ptr<LoopbackHttpClient> browser = browserAt(s.sslPort);
    ASSERT_EQ(status(*browser, "GET", "/"), 200);
    ASSERT_EQ(status(*browser, "POST", "/GETSTATUS"), 200);
    // The same settings three times: the session stays, its connection stays open, and it keeps
    // polling.
    for (int again = 0; again < 3; ++again) {
        web->StartWebServer(s);
        ASSERT_EQ(web->Sessions().size(), 1) << again;
        ASSERT_TRUE(browser->connected());
        EXPECT_FALSE(browser->WaitForClose(0)) << "the browser's connection was closed at " << again;
        EXPECT_EQ(status(*browser, "POST", "/GETSTATUS"), 200) << again;
    }

    const QString otherDocs = dir.filePath("otherDocs");
    ASSERT_TRUE(QDir().mkpath(otherDocs));
    ASSERT_TRUE(QFile::copy(QDir(docs).filePath("index.html"), QDir(otherDocs).filePath("index.html")));
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // Each change must restart the server. The session is gone, its old cookie gets 403, and a new
    // visit to the page opens a new session.
    const Change changes[] = {
        {"a new certificate file", [&] { EXPECT_TRUE(WriteTestPkcs12(pfx, "secret-1", {.rsa = false})); }},
        {"a new password", [&] {
             EXPECT_TRUE(WriteTestPkcs12(pfx, "secret-2", {.rsa = false}));
             s.certPassword = "secret-2";
         }},
        {"another port", [&] { s.sslPort = second.number(); }},
        {"another folder", [&] { web->setDocumentFolder(otherDocs); }},
    };
    for (const Change& c : changes) {
        ASSERT_EQ(web->Sessions().size(), 1) << c.what;
        const QByteArray cookie = browser->cookie;
        c.make();
        web->StartWebServer(s);
        ASSERT_TRUE(web->IsActive()) << c.what << ": " << failure.toStdString();
        EXPECT_TRUE(web->Sessions().isEmpty()) << c.what << " left the server running";
        // A new connection, to the new port when the port changed.
        browser = browserAt(s.sslPort);
        browser->cookie = cookie;
        EXPECT_EQ(status(*browser, "POST", "/GETSTATUS"), 403) << c.what;
        // Without the old cookie, the page starts a fresh session.
        browser->cookie.clear();
        ASSERT_EQ(status(*browser, "GET", "/"), 200) << c.what;
        ASSERT_EQ(status(*browser, "POST", "/GETSTATUS"), 200) << c.what;
    }
}

TEST_F(WebServerTlsTest, HttpsThatCannotStartSaysWhyRunsPlainHttpAndKeepsTheChoice)
{
    const QString good = dir.filePath("good.pfx");
    const QString keyOnly = dir.filePath("key-only.pfx");
    const QString short3 = dir.filePath("short.pfx");
    ASSERT_TRUE(WriteTestPkcs12(good, "secret-1", {.rsa = false}));
    ASSERT_TRUE(WriteTestPkcs12(keyOnly, "secret-1", {.withCertificate = false, .rsa = false}));
    ASSERT_TRUE(WriteTestPkcs12(short3, "abc", {.rsa = false}));
    QFile noise(dir.filePath("noise.pfx"));
    ASSERT_TRUE(noise.open(QIODevice::WriteOnly));
    noise.write(QByteArray(2000, 'n'));
    noise.close();
    // A nullopt password means the keyring gave none, and an empty string means none was entered.
    struct Case {
        QString file;
        std::optional<QString> password;
        QString reason;
    };
    // Each case makes HTTPS fail in a different way. "abc" has 3 characters, one short of the 4
    // needed.
    std::vector<Case> cases = {
        {dir.filePath("missing.pfx"), QStringLiteral("secret-1"),
            "the certificate file " + dir.filePath("missing.pfx") + " does not exist or cannot be read."},
        {short3, QStringLiteral("abc"), "the certificate password is missing or shorter than 4 characters."},
        {good, QString(), "the certificate password is missing or shorter than 4 characters."},
        {good, std::nullopt, "the keyring of this session did not give the certificate password"},
        {good, QStringLiteral("secret-2"), "the password does not open " + good + "."},
        {keyOnly, QStringLiteral("secret-1"), keyOnly + " holds no certificate."},
        {noise.fileName(), QStringLiteral("secret-1"), noise.fileName() + " is not a PKCS#12 certificate file"},
    };
    // A 1024-bit key is tried only where the TLS layer wants more bits than that.
    if (const int least = LeastRsaBitsOfTls(); least > 1024) {
        const QString weak = dir.filePath("weak.pfx");
        ASSERT_TRUE(WriteTestPkcs12(weak, "secret-1", {.rsaBits = 1024}));
        cases.push_back({weak, QStringLiteral("secret-1"),
            QStringLiteral("the key in %1 has 1024 bits; the TLS layer takes a key of this kind only from %2 bits on.")
                .arg(weak)
                .arg(least)});
    }
    // The notice names the plain port, so it is known before the start.
    const ReservedPort plain;
    ASSERT_GT(plain.number(), 0);
    // Start leaves any port other than 80 as given, so the plain server lands on the reserved one.
    port = plain.number();
    for (const Case& c : cases) {
        WebServerSettings s;
        s.certFile = c.file;
        s.certPassword = c.password;
        s.doSSL = true;
        s.ipPort = port;
        s.sslPort = 0;
        // Cleared for each case, as the fixture keeps it across starts.
        noticeHeaders.clear();
        Start(s);
        EXPECT_TRUE(web->IsActive()) << c.reason.toStdString();
        EXPECT_FALSE(web->UsesTls());
        EXPECT_EQ(web->Port(), port);
        EXPECT_TRUE(s.doSSL);
        EXPECT_EQ(Get("/").status, 200);
        // Exactly one notice, with header id 900.
        EXPECT_EQ(noticeHeaders, QList<int>{900}) << c.reason.toStdString();
        EXPECT_TRUE(failure.startsWith("HTTPS could not be started: " + c.reason)) << failure.toStdString();
        EXPECT_TRUE(failure.contains(QStringLiteral("plain HTTP on port %1").arg(port))) << failure.toStdString();
        EXPECT_TRUE(failure.contains("\"Use SSL\" stays on")) << failure.toStdString();
        // What runs is told with why, for the address line.
        EXPECT_EQ(web->Notes(), QStringList{failure});
        // Not again at the next restart.
        web->StartWebServer(s);
        EXPECT_EQ(noticeHeaders.size(), 1);
        web.reset();
    }
}

TEST_F(WebServerTlsTest, AnExpiredCertificateIsServedAndReported)
{
    WebServerSettings s;
    s.certFile = dir.filePath("old.pfx");
    // Valid from 30 days ago until yesterday.
    ASSERT_TRUE(WriteTestPkcs12(s.certFile, "secret-1", {.rsa = false, .validFromDays = -30, .validToDays = -1}));
    s.certPassword = QStringLiteral("secret-1");
    s.doSSL = true;
    s.sslPort = 0;
    Start(s);
    ASSERT_TRUE(web->IsActive());
    EXPECT_TRUE(web->UsesTls());
    // The server starts anyway, and the notice names the file and when it expired.
    EXPECT_TRUE(failure.startsWith("The certificate in\r\n" + s.certFile + "\r\nexpired on ")) << failure.toStdString();
    EXPECT_EQ(Curl({QStringLiteral("https://127.0.0.1:%1/").arg(web->Port()), "-k"}).status, 200);
    // The same text as the options' check gives, so one of them is enough.
    EXPECT_EQ(failure, WebServer::TlsNotice(WebServer::CheckTls(s.certFile, s.certPassword), s.certFile, port));
}

// However the notice is shown, even in a window that waits for an answer, the
// server runs already.
TEST_F(WebServerTlsTest, NoticesComeWhenTheServerRunsAlready)
{
    WebServerSettings s;
    s.certFile = dir.filePath("none.pfx");
    s.certPassword = QStringLiteral("secret-1");
    s.doSSL = true;
    int status = 0;
    // beforeStart runs after Start has set its sink, so this one replaces it and the fixture's
    // failure stays empty.
    beforeStart = [&](WebServer& w) {
        // The server took a free port: the notice comes before Start() reads it back.
        w.setNoticeSink([&](int, const QString&) {
            port = w.Port();
            // A request made from inside the notice must already be answered.
            status = Get("/").status;
        });
    };
    Start(s);
    EXPECT_EQ(status, 200);
}

TEST_F(WebServerTlsTest, ANoticeShownElsewhereIsNotRepeatedByTheStart)
{
    WebServerSettings s;
    s.certFile = dir.filePath("none.pfx");
    s.certPassword = QStringLiteral("secret-1");
    s.doSSL = true;
    // The notice that the start would give, worked out beforehand.
    const QString notice = WebServer::TlsNotice(WebServer::CheckTls(s.certFile, s.certPassword), s.certFile, port);
    ASSERT_FALSE(notice.isEmpty());
    // Marked as told before the start, so the start stays silent.
    beforeStart = [&](WebServer& w) { w.NoteTold(notice); };
    Start(s);
    EXPECT_TRUE(web->IsActive());
    EXPECT_TRUE(noticeHeaders.isEmpty());
}

// ---- A privileged port as an ordinary user ------------------------------------------

UNPRIVILEGED_TEST(WebServerUnprivileged, ChildPort80)
{
    SetCurrentLanguage(kLangEnglish);
    FakeNetSystem net;
    net.add("lo", 1, "127.0.0.1", "unknown", true);
    TIpHandling ips(&net);
    ips.FillNetList();
    ips.SetIpState(0, true);
    QString failure;
    WebServer web(&ips, std::make_unique<HttpServer>());
    web.setNoticeSink([&](int, const QString& text) { failure = text; });
    WebServerSettings s;
    // Port 80 itself, with no fixture here to swap it.
    s.ipPort = 80;
    web.StartWebServer(s);
    EXPECT_FALSE(web.IsActive());
    // The address stays enabled after the failure.
    EXPECT_TRUE(ips.GetIpState(0));
    EXPECT_TRUE(failure.startsWith("Failed to start the web-server on port 80\r\n")) << failure.toStdString();
    // The notice names the first port that an ordinary user may bind.
    EXPECT_TRUE(failure.contains(QStringLiteral("Port 80 cannot be opened by a normal user: only ports from %1 upwards")
                                     .arg(HttpServer::UnprivilegedPortStart())))
        << failure.toStdString();
    // It also names the capability that lets a program bind below that port.
    EXPECT_TRUE(failure.contains("CAP_NET_BIND_SERVICE")) << failure.toStdString();
}

// The start as an ordinary user, in a child of this binary.
TEST(WebServerUnprivileged, Port80)
{
    // Skipped where the system lets every user bind port 80, since the start would then succeed.
    if (HttpServer::UnprivilegedPortStart() <= 80)
        GTEST_SKIP() << "net.ipv4.ip_unprivileged_port_start lets everybody bind port 80 here";
    // Runs ChildPort80 in a child of this binary under an ordinary user.
    RunAsUnprivilegedUser("WebServerUnprivileged.ChildPort80", 1);
}

} // namespace
