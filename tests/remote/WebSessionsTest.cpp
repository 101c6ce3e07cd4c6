// The web server's sessions against browsers from many loopback addresses: only a
// request for the page starts one, one machine holds a few places, a refused
// browser keeps nothing alive and gets in once a place is free, and what the
// server remembers of refused browsers is bounded. Sessions age on a clock the
// test moves.

#include "FakeNetSystem.h"
#include "foundation/TextTable.h"
#include "platform/net/HttpServer.h"
#include "remote/TIpHandling.h"
#include "remote/WebServer.h"
#include "support/LoopbackHttpClient.h"
#include "support/WaitUntil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr int kSessionGuardMs = 20000;

class WebSessions : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeNetSystem net;
    std::unique_ptr<TIpHandling> ips;
    std::unique_ptr<WebServer> web;
    int port = 0;
    std::atomic<qint64> nowMs {0};
    std::mutex holdLock;
    std::condition_variable holdChanged;
    bool holding = true;
    bool held = false;
    const std::chrono::steady_clock::time_point epoch = std::chrono::steady_clock::now();

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetCurrentLanguage(kLangEnglish);
        net.add("lo", 1, "127.0.0.1", "unknown", true);
        ips = std::make_unique<TIpHandling>(&net);
        ips->FillNetList();
        ips->SetIpState(0, true);
        const QString docs = dir.filePath("htmlDocs");
        QDir().mkpath(docs);
        QStringList table;
        for (const auto& [name, bytes] : {std::pair<QString, QByteArray> {"index.html", "<html>display</html>"},
                 {"display.js", "'use strict';"}}) {
            QFile f(QDir(docs).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(bytes);
            table << name << QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
        }
        web = std::make_unique<WebServer>(ips.get(), std::make_unique<HttpServer>());
        web->setDocumentFolder(docs);
        web->setChecksumTable([table] { return TMD5Check(table); });
        web->setSessionClock([this] { return epoch + std::chrono::milliseconds(nowMs.load()); });
        web->setCommandHandler([this](const QString& path, const QString&) {
            if (path.contains(QStringLiteral("HOLD"))) {
                // The program busy elsewhere: the answer waits until the test lets it go.
                std::unique_lock<std::mutex> lock(holdLock);
                held = true;
                holdChanged.notify_all();
                holdChanged.wait(lock, [this] { return !holding; });
            }
            WebReply r;
            r.text = path;
            r.body = path.toUtf8();
            return r;
        });
        WebServerSettings s;
        s.ipPort = 0;
        web->StartWebServer(s);
        ASSERT_TRUE(web->IsActive());
        port = web->Port();
    }
    void TearDown() override
    {
        {
            std::lock_guard<std::mutex> lock(holdLock);
            holding = false;
        }
        holdChanged.notify_all();
        web.reset();
    }

    // A browser on its own machine; it asks exactly what the test says.
    std::unique_ptr<LoopbackHttpClient> Browser(const QString& source)
    {
        auto c = std::make_unique<LoopbackHttpClient>(port, source);
        c->joinOnRefusal = false;
        return c;
    }
    static int Status(LoopbackHttpClient& c, const QByteArray& method, const QByteArray& path)
    {
        const auto r = c.Request(method, path, kSessionGuardMs);
        return r ? r->status : 0;
    }
    // Moves the clock and waits for the cleaner, which looks once a second.
    void Age(qint64 toMs, int expectedSessions)
    {
        nowMs = toMs;
        EXPECT_TRUE(WaitUntil([&] { return web->Sessions().size() == expectedSessions; }, kSessionGuardMs))
            << web->Sessions().size() << " sessions at " << toMs << " ms";
    }
};

TEST_F(WebSessions, OnlyARequestForThePageStartsASession)
{
    struct Case {
        QByteArray method;
        QByteArray path;
        int status;
        bool starts;
    };
    const Case cases[] = {
        {"POST", "/GETSTATUS", 403, false},
        {"POST", "/", 403, false},
        {"GET", "/display.js", 403, false},
        {"HEAD", "/", 403, false},
        {"GET", "/missing.html", 403, false},
        {"GET", "/", 200, true},
        {"GET", "/INDEX.HTML", 200, true},
        {"GET", "/js/../index.html", 200, true},
    };
    int i = 0;
    int sessions = 0;
    for (const Case& c : cases) {
        auto b = Browser(QStringLiteral("127.0.50.%1").arg(++i));
        const auto r = b->Request(c.method, c.path, kSessionGuardMs);
        ASSERT_TRUE(r) << c.method.data() << ' ' << c.path.data();
        EXPECT_EQ(r->status, c.status) << c.method.data() << ' ' << c.path.data();
        EXPECT_EQ(!r->header("Set-Cookie").isEmpty(), c.starts) << c.method.data() << ' ' << c.path.data();
        sessions += c.starts ? 1 : 0;
        EXPECT_EQ(web->Sessions().size(), sessions) << c.method.data() << ' ' << c.path.data();
        if (c.starts) {
            // The session's own requests are served.
            EXPECT_EQ(Status(*b, "POST", "/GETSTATUS"), 200);
            EXPECT_EQ(Status(*b, "GET", "/display.js"), 200);
        }
    }
    EXPECT_EQ(web->KnownSessions(), sessions);
}

TEST_F(WebSessions, OneMachineHoldsAFewPlacesAndOthersStillGetIn)
{
    std::vector<std::unique_ptr<LoopbackHttpClient>> tabs;
    for (int i = 0; i < WebServer::kMaxSessionsPerAddress; ++i) {
        tabs.push_back(Browser(QStringLiteral("127.0.51.1")));
        EXPECT_EQ(Status(*tabs.back(), "GET", "/"), 200) << i;
    }
    auto oneMore = Browser(QStringLiteral("127.0.51.1"));
    EXPECT_EQ(Status(*oneMore, "GET", "/"), 403);
    auto other = Browser(QStringLiteral("127.0.51.2"));
    EXPECT_EQ(Status(*other, "GET", "/"), 200);
    EXPECT_EQ(web->Sessions().size(), WebServer::kMaxSessionsPerAddress + 1);
    // The refused tab stays refused while its refusal lives, whatever it asks.
    EXPECT_EQ(Status(*oneMore, "POST", "/GETSTATUS"), 403);
}

// The eleventh browser is refused and keeps asking every half second while the
// first falls silent: its requests keep nothing alive, so once the first's place
// is free its next request for the page gets in.
TEST_F(WebSessions, ARefusedBrowserKeepsNothingAliveAndGetsInOnceAPlaceIsFree)
{
    std::vector<std::unique_ptr<LoopbackHttpClient>> browsers;
    for (int i = 0; i < 11; ++i)
        browsers.push_back(Browser(QStringLiteral("127.0.52.%1").arg(i + 1)));
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(Status(*browsers[size_t(i)], "GET", "/"), 200) << i;
    auto& late = *browsers[10];
    EXPECT_EQ(Status(late, "GET", "/"), 403);
    for (qint64 t = 500; t <= WebServer::kSessionTimeoutMs; t += 500) {
        nowMs = t;
        for (int i = 1; i < 10; ++i)
            ASSERT_EQ(Status(*browsers[size_t(i)], "POST", "/GETSTATUS"), 200);
        EXPECT_EQ(Status(late, "POST", "/GETSTATUS"), 403);
        EXPECT_EQ(Status(late, "GET", "/"), 403);
    }
    Age(WebServer::kSessionTimeoutMs + 500, 9);
    // The refused session ended with the silent one, though it kept asking.
    EXPECT_EQ(web->KnownSessions(), 9);
    const auto in = late.Request("GET", "/", kSessionGuardMs);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->status, 200);
    EXPECT_FALSE(in->header("Set-Cookie").isEmpty());
    EXPECT_EQ(Status(late, "POST", "/GETSTATUS"), 200);
    EXPECT_EQ(web->Sessions().size(), 10);
}

// A machine that asks for the page without a cookie thousands of times while all
// places are taken leaves the server remembering a bounded number of refusals.
TEST_F(WebSessions, RefusalsAreRememberedBoundedly)
{
    for (int i = 0; i < 10; ++i) {
        auto b = Browser(QStringLiteral("127.0.53.%1").arg(i + 1));
        ASSERT_EQ(Status(*b, "GET", "/"), 200);
    }
    LoopbackHttpClient flood(port, QStringLiteral("127.0.54.1"));
    flood.joinOnRefusal = false;
    for (int i = 0; i < 300; ++i) {
        flood.cookie.clear();
        ASSERT_EQ(Status(flood, "GET", "/"), 403) << i;
        ASSERT_EQ(Status(flood, "POST", "/GETSTATUS"), 403) << i;
    }
    EXPECT_EQ(web->KnownSessions(), 10 + WebServer::kMaxRefusedSessions);
    EXPECT_EQ(web->Sessions().size(), 10);
}

// A program that takes longer than the idle life to answer (its window busy) does
// not end the session of the browser waiting for that answer; the idle life then
// counts from the answer.
TEST_F(WebSessions, ABrowserWaitingForASlowAnswerKeepsItsSession)
{
    auto waiting = Browser(QStringLiteral("127.0.55.1"));
    auto silent = Browser(QStringLiteral("127.0.55.2"));
    ASSERT_EQ(Status(*waiting, "GET", "/"), 200);
    ASSERT_EQ(Status(*silent, "GET", "/"), 200);
    std::optional<HttpWireReply> answer;
    std::thread asking([&] { answer = waiting->Request("POST", "/HOLD", kSessionGuardMs); });
    {
        std::unique_lock<std::mutex> lock(holdLock);
        EXPECT_TRUE(holdChanged.wait_for(lock, std::chrono::milliseconds(kSessionGuardMs), [this] { return held; }));
    }
    // The silent browser's session ends: the cleaner has looked at both.
    Age(WebServer::kSessionTimeoutMs + 500, 1);
    if (web->Sessions().size() == 1)
        EXPECT_EQ(web->Sessions().first().ipAddress, QStringLiteral("127.0.55.1"));
    {
        std::lock_guard<std::mutex> lock(holdLock);
        holding = false;
    }
    holdChanged.notify_all();
    asking.join();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    // Within its idle life after the answer, the session is still there.
    nowMs = WebServer::kSessionTimeoutMs + 500 + WebServer::kSessionTimeoutMs - 500;
    EXPECT_EQ(Status(*waiting, "POST", "/GETSTATUS"), 200);
    Age(3 * WebServer::kSessionTimeoutMs + 1000, 0);
}

} // namespace
