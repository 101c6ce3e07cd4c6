// The web server's sessions against browsers from many loopback addresses: only a
// request for the page starts one, one machine holds a few places, a page that
// never asks a command holds its place briefly, refused browsers that keep asking
// get the places that come free in the order they were refused, before newcomers,
// and what the server remembers of refused browsers is bounded. Sessions age on a
// clock the test moves.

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
    // Ten browsers in, each on its own machine (net + 1, + 2, ...), whose pages
    // asked a command.
    std::vector<std::unique_ptr<LoopbackHttpClient>> FillPlaces(const QString& net)
    {
        std::vector<std::unique_ptr<LoopbackHttpClient>> in;
        for (int i = 0; i < WebServer::kMaxSessions; ++i) {
            in.push_back(Browser(net + QString::number(i + 1)));
            EXPECT_EQ(Status(*in.back(), "GET", "/"), 200) << i;
            EXPECT_EQ(Status(*in.back(), "POST", "/GETSTATUS"), 200) << i;
        }
        return in;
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

// The eleventh browser is refused and keeps asking, as the refusal page does, while
// the first falls silent: once that one's place is free it goes to the browser that
// waited, not to a newcomer that asks first.
TEST_F(WebSessions, ARefusedBrowserThatAsksAgainGetsTheNextPlaceBeforeANewcomer)
{
    auto in = FillPlaces(QStringLiteral("127.0.52."));
    auto late = Browser(QStringLiteral("127.0.52.11"));
    EXPECT_EQ(Status(*late, "GET", "/"), 403);
    for (qint64 t = 500; t <= WebServer::kSessionTimeoutMs; t += 500) {
        nowMs = t;
        for (int i = 1; i < 10; ++i)
            ASSERT_EQ(Status(*in[size_t(i)], "POST", "/GETSTATUS"), 200);
        // Refused, whatever it asks, while every place is taken.
        EXPECT_EQ(Status(*late, "POST", "/GETSTATUS"), 403);
        EXPECT_EQ(Status(*late, "GET", "/"), 403);
    }
    Age(WebServer::kSessionTimeoutMs + 500, 9);
    EXPECT_EQ(web->KnownSessions(), 10) << "the waiting browser is remembered";
    auto newcomer = Browser(QStringLiteral("127.0.52.12"));
    EXPECT_EQ(Status(*newcomer, "GET", "/"), 403) << "the free place is the waiting browser's";
    const auto in11 = late->Request("GET", "/", kSessionGuardMs);
    ASSERT_TRUE(in11);
    EXPECT_EQ(in11->status, 200);
    EXPECT_TRUE(in11->header("Set-Cookie").isEmpty()) << "its session goes on under the cookie it had";
    EXPECT_EQ(Status(*late, "POST", "/GETSTATUS"), 200);
    EXPECT_EQ(web->Sessions().size(), 10);
}

// Refused browsers get the places that come free in the order they were first
// refused, counting only those that asked again since (a request that never comes
// back holds nothing) and have not fallen silent; a newcomer comes after them all.
TEST_F(WebSessions, FreedPlacesGoToTheBrowsersRefusedFirstThatStillAsk)
{
    auto in = FillPlaces(QStringLiteral("127.0.56."));
    std::vector<std::unique_ptr<LoopbackHttpClient>> refused;
    for (int i = 0; i < 5; ++i) {
        nowMs = 100 * i;
        refused.push_back(Browser(QStringLiteral("127.0.57.%1").arg(i + 1)));
        ASSERT_EQ(Status(*refused.back(), "GET", "/"), 403) << i;
    }
    auto& first = *refused[0];
    auto& second = *refused[1];
    // The third never asks again.
    auto& fourth = *refused[3];
    auto& goneQuiet = *refused[4]; // asks again once, then falls silent
    nowMs = 1000;
    for (LoopbackHttpClient* b : {&first, &second, &fourth, &goneQuiet})
        ASSERT_EQ(Status(*b, "POST", "/GETSTATUS"), 403);
    // Two places come free; the others poll on.
    for (qint64 t = 1500; t <= WebServer::kSessionTimeoutMs + 1000; t += 500) {
        nowMs = t;
        for (int i = 2; i < 10; ++i)
            ASSERT_EQ(Status(*in[size_t(i)], "POST", "/GETSTATUS"), 200);
    }
    Age(WebServer::kSessionTimeoutMs + 1500, 8);
    EXPECT_EQ(Status(fourth, "GET", "/"), 403) << "two browsers were refused before it";
    EXPECT_EQ(Status(second, "GET", "/"), 200);
    auto newcomer = Browser(QStringLiteral("127.0.57.8"));
    EXPECT_EQ(Status(*newcomer, "GET", "/"), 403) << "the place left is the first's";
    EXPECT_EQ(Status(first, "GET", "/"), 200);
    EXPECT_EQ(web->Sessions().size(), 10);
    // The browser that fell silent loses its turn: the next place goes to the fourth.
    for (qint64 t = WebServer::kSessionTimeoutMs + 2000; t <= 1000 + WebServer::kRefusedLifeMs + 500; t += 500) {
        nowMs = t;
        for (int i = 3; i < 10; ++i)
            ASSERT_EQ(Status(*in[size_t(i)], "POST", "/GETSTATUS"), 200);
        for (LoopbackHttpClient* b : {&first, &second})
            ASSERT_EQ(Status(*b, "POST", "/GETSTATUS"), 200);
        EXPECT_EQ(Status(fourth, "POST", "/GETSTATUS"), 403);
    }
    Age(1000 + WebServer::kRefusedLifeMs + 1000, 9);
    auto another = Browser(QStringLiteral("127.0.57.9"));
    EXPECT_EQ(Status(*another, "GET", "/"), 403);
    EXPECT_EQ(Status(goneQuiet, "GET", "/"), 403) << "forgotten: it starts again at the end";
    EXPECT_EQ(Status(fourth, "GET", "/"), 200);
}

// A request for the page that nothing follows (a crowd asking for it again and
// again) holds its place for a short while only; a browser that goes on to ask for
// the page's files or a command keeps its session for the idle life after its
// last request.
TEST_F(WebSessions, ASessionThatAskedForThePageAloneEndsSoon)
{
    auto pageAlone = Browser(QStringLiteral("127.0.58.1"));
    auto files = Browser(QStringLiteral("127.0.58.2"));
    auto polling = Browser(QStringLiteral("127.0.58.3"));
    ASSERT_EQ(Status(*pageAlone, "GET", "/"), 200);
    ASSERT_EQ(Status(*files, "GET", "/"), 200);
    ASSERT_EQ(Status(*files, "GET", "/display.js"), 200);
    ASSERT_EQ(Status(*polling, "GET", "/"), 200);
    ASSERT_EQ(Status(*polling, "POST", "/GETSTATUS"), 200);
    Age(WebServer::kPageAloneLifeMs + 500, 2);
    for (const TWebSession& s : web->Sessions())
        EXPECT_NE(s.ipAddress, QStringLiteral("127.0.58.1"));
    EXPECT_EQ(Status(*pageAlone, "GET", "/display.js"), 403);
    Age(WebServer::kSessionTimeoutMs + 500, 0);
}

// A machine that asks for the page without a cookie thousands of times while all
// places are taken leaves the server remembering a bounded number of refusals, and
// a browser that waits on another machine keeps its place in line.
TEST_F(WebSessions, RefusalsAreRememberedBoundedly)
{
    auto in = FillPlaces(QStringLiteral("127.0.53."));
    auto waiting = Browser(QStringLiteral("127.0.53.99"));
    ASSERT_EQ(Status(*waiting, "GET", "/"), 403);
    ASSERT_EQ(Status(*waiting, "GET", "/"), 403);
    LoopbackHttpClient flood(port, QStringLiteral("127.0.54.1"));
    flood.joinOnRefusal = false;
    for (int i = 0; i < 300; ++i) {
        flood.cookie.clear();
        ASSERT_EQ(Status(flood, "GET", "/"), 403) << i;
        ASSERT_EQ(Status(flood, "POST", "/GETSTATUS"), 403) << i;
    }
    EXPECT_EQ(web->KnownSessions(), 10 + WebServer::kMaxRefusedSessions);
    EXPECT_EQ(web->Sessions().size(), 10);
    // A place comes free: it is the waiting browser's.
    nowMs = WebServer::kSessionTimeoutMs;
    for (int i = 1; i < 10; ++i)
        ASSERT_EQ(Status(*in[size_t(i)], "POST", "/GETSTATUS"), 200);
    Age(WebServer::kSessionTimeoutMs + 500, 9);
    EXPECT_EQ(Status(*waiting, "GET", "/"), 200);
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
