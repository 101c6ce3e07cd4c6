// The web server's sessions against browsers from many loopback addresses: only a
// request for the page starts one, one machine holds a few places, a page that
// never asks a command holds its place briefly, refused browsers that keep asking
// for the page get the places that come free in the order they were refused,
// before newcomers, while nothing else they ask keeps them, no machine counts
// ahead with more of them than it could be given and a kept place not taken in
// time goes to the next; what the server remembers of refused browsers is
// bounded. Sessions age on a clock the test moves.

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
    // Browsers in (ten unless told), each on its own machine (net + 1, + 2, ...),
    // whose pages asked a command.
    std::vector<std::unique_ptr<LoopbackHttpClient>> FillPlaces(const QString& net, int count = WebServer::kMaxSessions)
    {
        std::vector<std::unique_ptr<LoopbackHttpClient>> in;
        for (int i = 0; i < count; ++i) {
            in.push_back(Browser(net + QString::number(i + 1)));
            EXPECT_EQ(Status(*in.back(), "GET", "/"), 200) << i;
            EXPECT_EQ(Status(*in.back(), "POST", "/GETSTATUS"), 200) << i;
        }
        return in;
    }
    // Tabs of one machine that ask for the page, each answered with status; those
    // let in ask a command when poll.
    std::vector<std::unique_ptr<LoopbackHttpClient>> Tabs(const QString& machine, int count, int status, bool poll)
    {
        std::vector<std::unique_ptr<LoopbackHttpClient>> tabs;
        for (int i = 0; i < count; ++i) {
            tabs.push_back(Browser(machine));
            EXPECT_EQ(Status(*tabs.back(), "GET", "/"), status) << i;
            if (poll && status == 200)
                EXPECT_EQ(Status(*tabs.back(), "POST", "/GETSTATUS"), 200) << i;
        }
        return tabs;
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
// refused, counting only those that asked for the page again since (a request
// that never comes back holds nothing) and have not fallen silent; a newcomer
// comes after them all.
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
        ASSERT_EQ(Status(*b, "GET", "/"), 403);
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
    // The browser that fell silent loses its turn: the next place goes to the
    // fourth, which keeps asking for the page while the third browser's place is
    // still taken.
    for (qint64 t = WebServer::kSessionTimeoutMs + 2000; t <= 1000 + WebServer::kRefusedLifeMs + 500; t += 500) {
        nowMs = t;
        for (int i = 3; i < 10; ++i)
            ASSERT_EQ(Status(*in[size_t(i)], "POST", "/GETSTATUS"), 200);
        for (LoopbackHttpClient* b : {&first, &second})
            ASSERT_EQ(Status(*b, "POST", "/GETSTATUS"), 200);
        if (t <= WebServer::kSessionTimeoutMs + 1000 + WebServer::kSessionTimeoutMs - 500)
            EXPECT_EQ(Status(fourth, "GET", "/"), 403);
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

// A browser's next request that the server has yet to read (here: its start has
// come on a new connection, the rest is on its way over a slow network) keeps its
// session beyond its life, while a page alone on another machine lapses; the
// request, once whole, finds its session, whose idle life then counts from its
// answer.
TEST_F(WebSessions, ASessionLivesWhileItsBrowsersNextRequestIsOnItsWay)
{
    auto page = Browser(QStringLiteral("127.0.59.1"));
    auto other = Browser(QStringLiteral("127.0.59.2"));
    ASSERT_EQ(Status(*page, "GET", "/"), 200);
    ASSERT_EQ(Status(*other, "GET", "/"), 200);
    LoopbackHttpClient files(port, QStringLiteral("127.0.59.1"));
    files.joinOnRefusal = false;
    files.cookie = page->cookie;
    ASSERT_TRUE(files.Connect());
    ASSERT_TRUE(files.Send("GET /display.js HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    Age(WebServer::kSessionTimeoutMs + 500, 1);
    ASSERT_EQ(web->Sessions().size(), 1);
    EXPECT_EQ(web->Sessions().first().ipAddress, QStringLiteral("127.0.59.1"));
    ASSERT_TRUE(files.Send("Cookie: " + page->cookie + "\r\n\r\n"));
    const auto r = files.Receive(kSessionGuardMs);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, "'use strict';");
    Age(2 * WebServer::kSessionTimeoutMs, 1);
    Age(3 * WebServer::kSessionTimeoutMs + 1000, 0);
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

// One machine takes its few places with requests for the page alone, asks for the
// page with ten more tabs while every place is taken and keeps those refused
// cookies alive with a command every 4 s, as a page polling would. Nothing but a
// request for the page keeps a refused browser in line: once its own sessions
// lapse, a browser on another machine gets in at once, and so does another later.
TEST_F(WebSessions, RefusedCookiesKeptAliveByCommandsHoldNoPlace)
{
    const auto others
        = FillPlaces(QStringLiteral("127.0.63."), WebServer::kMaxSessions - WebServer::kMaxSessionsPerAddress);
    const QString machine = QStringLiteral("127.0.64.1");
    const auto own = Tabs(machine, WebServer::kMaxSessionsPerAddress, 200, false);
    const auto cookies = Tabs(machine, 10, 403, false);
    const auto keepAlive = [&](qint64 t) {
        nowMs = t;
        for (auto& o : others)
            ASSERT_EQ(Status(*o, "POST", "/GETSTATUS"), 200);
        for (auto& c : cookies)
            ASSERT_EQ(Status(*c, "POST", "/GETSTATUS"), 403);
    };
    keepAlive(WebServer::kPageAloneLifeMs);
    Age(WebServer::kPageAloneLifeMs + 500, int(others.size()));
    keepAlive(WebServer::kPageAloneLifeMs + 500);
    auto newcomer = Browser(QStringLiteral("127.0.64.2"));
    EXPECT_EQ(Status(*newcomer, "GET", "/"), 200) << "a free place is kept for the commands' cookies";
    for (qint64 t = 4000; t <= 4 * 4000; t += 4000) {
        keepAlive(t);
        ASSERT_EQ(Status(*newcomer, "POST", "/GETSTATUS"), 200);
    }
    auto later = Browser(QStringLiteral("127.0.64.3"));
    EXPECT_EQ(Status(*later, "GET", "/"), 200);
    EXPECT_EQ(web->Sessions().size(), others.size() + 2);
}

// The same machine's refused tabs ask for the page again, as refusal pages do:
// of them, no more count ahead of a newcomer than the places the machine could
// still be given, so browsers on other machines take the rest.
TEST_F(WebSessions, AMachineCountsAheadWithNoMoreRefusedTabsThanItCouldStillBeGiven)
{
    const auto others
        = FillPlaces(QStringLiteral("127.0.67."), WebServer::kMaxSessions - WebServer::kMaxSessionsPerAddress);
    const QString machine = QStringLiteral("127.0.68.1");
    const auto own = Tabs(machine, WebServer::kMaxSessionsPerAddress, 200, true);
    const auto tabs = Tabs(machine, 10, 403, false);
    // While the machine holds its own places, its tabs count ahead of nobody: a
    // place another machine frees goes to a newcomer. Two of the others stop.
    const std::size_t polling = others.size() - 2;
    for (qint64 t = 1000; t <= WebServer::kSessionTimeoutMs; t += 1000) {
        nowMs = t;
        for (std::size_t i = 0; i < polling; ++i)
            ASSERT_EQ(Status(*others[i], "POST", "/GETSTATUS"), 200);
        for (auto& o : own)
            ASSERT_EQ(Status(*o, "POST", "/GETSTATUS"), 200);
        for (auto& tab : tabs)
            ASSERT_EQ(Status(*tab, "GET", "/"), 403);
    }
    Age(WebServer::kSessionTimeoutMs + 500, WebServer::kMaxSessions - 2);
    auto first = Browser(QStringLiteral("127.0.68.2"));
    EXPECT_EQ(Status(*first, "GET", "/"), 200);
    // The machine's own places lapse: now it could be given three, so three of its
    // tabs count ahead, and of the two newcomers the first gets the place left.
    for (qint64 t = WebServer::kSessionTimeoutMs + 1000; t <= 2 * WebServer::kSessionTimeoutMs + 1000; t += 1000) {
        nowMs = t;
        for (std::size_t i = 0; i < polling; ++i)
            ASSERT_EQ(Status(*others[i], "POST", "/GETSTATUS"), 200);
        ASSERT_EQ(Status(*first, "POST", "/GETSTATUS"), 200);
    }
    Age(2 * WebServer::kSessionTimeoutMs + 1500, int(polling) + 1);
    auto second = Browser(QStringLiteral("127.0.68.3"));
    auto third = Browser(QStringLiteral("127.0.68.4"));
    EXPECT_EQ(Status(*second, "GET", "/"), 200);
    EXPECT_EQ(Status(*third, "GET", "/"), 403) << "the places left are kept for the machine's tabs";
    for (std::size_t i = 0; i < WebServer::kMaxSessionsPerAddress; ++i)
        EXPECT_EQ(Status(*tabs[i], "GET", "/"), 200) << i;
    EXPECT_EQ(Status(*tabs[WebServer::kMaxSessionsPerAddress], "GET", "/"), 403);
    EXPECT_EQ(web->Sessions().size(), WebServer::kMaxSessions);
}

// A place kept for the browser refused first is not kept for ever: when that
// browser does not come for it within one refresh of its refusal page, though it
// asked recently, the place goes to the next in line.
TEST_F(WebSessions, AKeptPlaceNotTakenWithinARefreshGoesToTheNext)
{
    auto in = FillPlaces(QStringLiteral("127.0.65."));
    auto slow = Browser(QStringLiteral("127.0.66.1"));
    auto next = Browser(QStringLiteral("127.0.66.2"));
    ASSERT_EQ(Status(*slow, "GET", "/"), 403);
    ASSERT_EQ(Status(*next, "GET", "/"), 403);
    nowMs = 4000;
    ASSERT_EQ(Status(*slow, "GET", "/"), 403); // its last request
    ASSERT_EQ(Status(*next, "GET", "/"), 403);
    const auto poll = [&](qint64 t) {
        nowMs = t;
        for (int i = 1; i < WebServer::kMaxSessions; ++i)
            ASSERT_EQ(Status(*in[size_t(i)], "POST", "/GETSTATUS"), 200);
    };
    poll(4500);
    poll(WebServer::kSessionTimeoutMs);
    const qint64 freeAt = WebServer::kSessionTimeoutMs + 500;
    poll(freeAt);
    Age(freeAt, WebServer::kMaxSessions - 1);
    for (qint64 t = freeAt + 500; t <= freeAt + WebServer::kKeptPlaceMs; t += 500) {
        poll(t);
        EXPECT_EQ(Status(*next, "GET", "/"), 403) << "the place is kept for the first at " << t;
    }
    poll(freeAt + WebServer::kKeptPlaceMs + 500);
    ASSERT_LE(nowMs - 4000, WebServer::kRefusedLifeMs) << "the first is still in line";
    EXPECT_EQ(Status(*next, "GET", "/"), 200);
    EXPECT_EQ(Status(*slow, "GET", "/"), 403);
}

} // namespace
