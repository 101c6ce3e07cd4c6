// How the HTTP layer shares itself among addresses when clients hold on to it:
// the pool of connections without a request holds a few per address and gives way
// where clients kept it longest, work for
// the workers waits in line and leaves it when its connection closes, and a
// plain request on the TLS port is told where to go whatever its method.

#include "platform/net/HttpServer.h"
#include "support/LoopbackHttpClient.h"
#include "support/TestCertificates.h"
#include "support/WaitUntil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

constexpr int kShareGuardMs = 20000;

class HttpServerShare : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<HttpServer> server;
    int port = 0;
    std::atomic<int> handled {0};

    // "/hold" keeps its worker until release().
    std::mutex holdLock;
    std::condition_variable holdWake;
    bool released = false;
    std::atomic<int> holding {0};

    void TearDown() override
    {
        release();
        server.reset();
    }

    void release()
    {
        {
            std::lock_guard<std::mutex> g(holdLock);
            released = true;
        }
        holdWake.notify_all();
    }

    HttpStart Start(const HttpServer::Limits& limits, bool tls)
    {
        std::optional<HttpTls> setup;
        if (tls) {
            const QString pfx = dir.filePath("server.pfx");
            EXPECT_TRUE(WriteTestPkcs12(pfx, "secret-1", {.rsa = false}));
            setup = HttpTls {pfx, "secret-1"};
        }
        server = std::make_unique<HttpServer>(limits);
        const HttpStart s = server->Start({QStringLiteral("127.0.0.1")}, 0, setup, [this](const HttpRequest& r) {
            ++handled;
            if (r.path == "/hold") {
                ++holding;
                std::unique_lock<std::mutex> g(holdLock);
                holdWake.wait(g, [this] { return released; });
            }
            HttpReply reply;
            reply.contentType = "text/plain";
            reply.body = r.method + ' ' + r.path;
            return reply;
        });
        port = s.port;
        return s;
    }

    // A TLS connection from source, its handshake done: the one that holds the
    // worker with "/hold".
    std::unique_ptr<LoopbackHttpClient> Holder(const QString& source)
    {
        auto c = std::make_unique<LoopbackHttpClient>(port, source, LoopbackHttpClient::Transport::Tls);
        EXPECT_TRUE(c->Connect(kShareGuardMs)) << source.toStdString();
        return c;
    }

    std::unique_ptr<LoopbackHttpClient> Silent(const QString& source)
    {
        auto c = std::make_unique<LoopbackHttpClient>(port, source);
        EXPECT_TRUE(c->Connect()) << source.toStdString();
        return c;
    }

    // A browser's TLS connection from source whose handshake's last flight and
    // first request arrive together while the only worker is held by holder's
    // reply: its next step is the server's, in line for the worker.
    std::unique_ptr<LoopbackHttpClient> AnswerInLine(const QString& source, LoopbackHttpClient& holder)
    {
        auto browser = std::make_unique<LoopbackHttpClient>(port, source, LoopbackHttpClient::Transport::Tls);
        EXPECT_TRUE(browser->ConnectHelloOnly(kShareGuardMs));
        EXPECT_TRUE(browser->CompleteHandshakeHoldingLastFlight(kShareGuardMs));
        EXPECT_TRUE(holder.Send("GET /hold HTTP/1.1\r\nHost: x\r\n\r\n"));
        EXPECT_TRUE(WaitUntil([&] { return holding.load() == 1; }, kShareGuardMs));
        EXPECT_TRUE(browser->Send("GET /page HTTP/1.1\r\nHost: x\r\n\r\n"));
        return browser;
    }

    void ExpectAnswered(LoopbackHttpClient& browser)
    {
        const auto r = browser.Receive(kShareGuardMs);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->body, "GET /page");
    }
};

// One address keeps no more than its share of the pool, its own longest silent
// giving way. Newcomers in a full pool take the places of connections whose
// machines keep places silent, not that of the one silent longest, a browser's
// whose earlier connections each brought their request at once.
TEST_F(HttpServerShare, ThePoolWithoutRequestsGivesWayWhereClientsKeptItLongest)
{
    HttpServer::Limits limits;
    limits.maxPending = 5;
    limits.maxPendingPerAddress = 3;
    limits.clientTurnMs = 200;
    limits.firstRequestMs = 600000;
    ASSERT_EQ(Start(limits, false).result, HttpStartResult::Started);
    const QString browser = QStringLiteral("127.0.41.6");
    for (int i = 0; i < 3; ++i) {
        LoopbackHttpClient c(port, browser);
        ASSERT_TRUE(c.Request("GET", "/file", kShareGuardMs));
    }
    auto first = Silent(browser); // a connection the browser opened ahead, unused yet
    std::vector<std::unique_ptr<LoopbackHttpClient>> crowd;
    for (int i = 0; i < 5; ++i)
        crowd.push_back(Silent(QStringLiteral("127.0.41.1")));
    EXPECT_TRUE(crowd[0]->WaitForClose(kShareGuardMs));
    EXPECT_TRUE(crowd[1]->WaitForClose(kShareGuardMs));
    crowd.erase(crowd.begin(), crowd.begin() + 2);
    crowd.push_back(Silent(QStringLiteral("127.0.41.2")));
    ASSERT_TRUE(WaitUntil([&] { return server->OpenConnections() == 5; }, kShareGuardMs))
        << server->OpenConnections();
    // The pool is full: two newcomers take two of the crowd's places.
    auto newcomer = Silent(QStringLiteral("127.0.41.5"));
    auto second = Silent(QStringLiteral("127.0.41.7"));
    int closed = 0;
    EXPECT_TRUE(WaitUntil([&] {
        for (auto& c : crowd)
            if (c->connected() && c->WaitForClose(0))
                ++closed;
        return closed == 2;
    }, kShareGuardMs)) << closed;
    EXPECT_FALSE(first->WaitForClose(300));
    const auto r = first->Request("GET", "/served", kShareGuardMs);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "GET /served");
}

// A crowd whose connections came at once and filled the pool keeps it against its
// own newcomers for a whole turn, but a browser from elsewhere gets a place after
// the crowd's short one: here the turn is a minute, the guard a third of it.
TEST_F(HttpServerShare, ACrowdThatFilledThePoolAtOnceGivesWayToABrowserLongBeforeItsTurnEnds)
{
    HttpServer::Limits limits;
    limits.maxPending = 16;
    limits.maxPendingPerAddress = 4;
    limits.clientTurnMs = 60000;
    limits.firstRequestMs = 600000;
    ASSERT_EQ(Start(limits, false).result, HttpStartResult::Started);
    std::vector<std::unique_ptr<LoopbackHttpClient>> crowd;
    for (int i = 0; i < 16; ++i)
        crowd.push_back(Silent(QStringLiteral("127.0.43.%1").arg(1 + i / 4)));
    ASSERT_TRUE(WaitUntil([&] { return server->OpenConnections() == 16; }, kShareGuardMs))
        << server->OpenConnections();
    // The crowd's own newcomer waits for a turn to end.
    auto own = Silent(QStringLiteral("127.0.43.5"));
    ASSERT_TRUE(WaitUntil([&] { return server->WaitingConnections() == 1; }, kShareGuardMs));

    LoopbackHttpClient browser(port, QStringLiteral("127.0.44.1"));
    const auto r = browser.Request("GET", "/page", kShareGuardMs);
    ASSERT_TRUE(r) << "the browser waited for the crowd's whole turn";
    EXPECT_EQ(r->body, "GET /page");
    int closed = 0;
    for (auto& c : crowd)
        closed += c->WaitForClose(0) ? 1 : 0;
    EXPECT_EQ(closed, 1) << "one of the crowd's places went to the browser";
    EXPECT_FALSE(own->WaitForClose(0));
}

// With the only worker held by a reply, handshake steps wait in line. The
// connections the pool pushes out meanwhile are closed at once, not when a
// worker would have reached their step, and their steps are never taken.
TEST_F(HttpServerShare, AClosedConnectionLeavesTheLineAndItsSocketClosesAtOnce)
{
    HttpServer::Limits limits;
    limits.workers = 1;
    limits.maxQueued = 1;
    limits.maxPendingPerAddress = 2;
    ASSERT_EQ(Start(limits, true).result, HttpStartResult::Started);
    const auto holder = Holder(QStringLiteral("127.0.42.1"));
    ASSERT_TRUE(holder->Send("GET /hold HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return holding.load() == 1; }, kShareGuardMs));

    std::vector<std::unique_ptr<LoopbackHttpClient>> hellos;
    for (int i = 0; i < 12; ++i) {
        hellos.push_back(std::make_unique<LoopbackHttpClient>(port, QStringLiteral("127.0.42.2"),
            LoopbackHttpClient::Transport::Tls));
        ASSERT_TRUE(hellos.back()->ConnectHelloOnly(kShareGuardMs)) << i;
    }
    // Ten were pushed out while the worker is still held, and their clients see
    // the end.
    ASSERT_TRUE(WaitUntil([&] { return server->OpenConnections() == 3; }, kShareGuardMs))
        << server->OpenConnections();
    int closed = 0;
    EXPECT_TRUE(WaitUntil([&] {
        for (auto& h : hellos)
            if (h->connected() && h->WaitForClose(0))
                ++closed;
        return closed == 10;
    }, kShareGuardMs)) << closed;
    EXPECT_EQ(holding.load(), 1);
    release();
    const auto held = holder->Receive(kShareGuardMs);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->body, "GET /hold");
    // The two left in line get their steps; a new client is served.
    LoopbackHttpClient after(port, QStringLiteral("127.0.42.3"), LoopbackHttpClient::Transport::Tls);
    const auto r = after.Request("GET", "/after", kShareGuardMs);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "GET /after");
    EXPECT_EQ(handled.load(), 2);
}

// A connection whose handshake's last flight and request lie in its socket, its
// step waiting in line for a busy worker, outlives the first-request deadline many
// times over: the deadline counts its client's turns only. It is answered once the
// worker is free.
TEST_F(HttpServerShare, AConnectionWhoseNextStepIsTheServersDoesNotExpire)
{
    HttpServer::Limits limits;
    limits.workers = 1;
    limits.maxQueued = 1;
    limits.firstRequestMs = 300;
    ASSERT_EQ(Start(limits, true).result, HttpStartResult::Started);
    const auto holder = Holder(QStringLiteral("127.0.44.1"));
    const auto browser = AnswerInLine(QStringLiteral("127.0.44.2"), *holder);
    EXPECT_FALSE(browser->WaitForClose(2000)) << "closed unanswered";
    release();
    ExpectAnswered(*browser);
}

// The same connection, in a pool full of connections whose clients keep silent and
// at its address's cap: newcomers from other machines wait for the silent ones'
// places, and one of its own machine is turned away; it is never the one closed.
TEST_F(HttpServerShare, AConnectionWithItsAnswerInItsSocketIsNeverTheOneClosed)
{
    HttpServer::Limits limits;
    limits.workers = 1;
    limits.maxQueued = 1;
    limits.maxPending = 3;
    limits.maxPerAddress = 1;
    limits.clientTurnMs = 50;
    limits.firstRequestMs = 600000;
    ASSERT_EQ(Start(limits, true).result, HttpStartResult::Started);
    const auto holder = Holder(QStringLiteral("127.0.45.1"));
    const auto browser = AnswerInLine(QStringLiteral("127.0.45.2"), *holder);
    std::vector<std::unique_ptr<LoopbackHttpClient>> silent;
    for (int i = 0; i < 2; ++i)
        silent.push_back(Silent(QStringLiteral("127.0.45.%1").arg(10 + i)));
    ASSERT_TRUE(WaitUntil([&] { return server->OpenConnections() == 4; }, kShareGuardMs)) << server->OpenConnections();
    std::vector<std::unique_ptr<LoopbackHttpClient>> newcomers;
    for (int i = 0; i < 4; ++i)
        newcomers.push_back(Silent(QStringLiteral("127.0.45.%1").arg(20 + i)));
    LoopbackHttpClient own(port, QStringLiteral("127.0.45.2"), LoopbackHttpClient::Transport::Tls);
    ASSERT_TRUE(own.ConnectHelloOnly(kShareGuardMs));
    EXPECT_TRUE(own.WaitForClose(kShareGuardMs)) << "its own machine's newcomer was let in";
    EXPECT_TRUE(silent[0]->WaitForClose(kShareGuardMs));
    EXPECT_TRUE(silent[1]->WaitForClose(kShareGuardMs));
    EXPECT_FALSE(browser->WaitForClose(500)) << "closed unanswered";
    release();
    ExpectAnswered(*browser);
}

// Whatever the method, a plain request on the TLS port gets the word on where to
// go; bytes that are neither TLS nor HTTP are closed without one.
TEST_F(HttpServerShare, PlainRequestsOfEveryMethodOnTheTlsPortAreToldWhereToGo)
{
    ASSERT_EQ(Start({}, true).result, HttpStartResult::Started);
    const QByteArray where = QStringLiteral("This port speaks HTTPS only: https://127.0.0.1:%1/\n").arg(port).toLatin1();
    for (const QByteArray method : {"GET", "POST", "HEAD", "PUT", "OPTIONS", "DELETE", "PATCH", "TRACE", "CONNECT"}) {
        LoopbackHttpClient c(port, QStringLiteral("127.0.43.1"));
        ASSERT_TRUE(c.Connect());
        ASSERT_TRUE(c.Send(method + " / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n"));
        const QByteArray all = c.ReadUntilClose(kShareGuardMs);
        EXPECT_TRUE(all.startsWith("HTTP/1.1 400 ")) << method.data() << ": " << all.data();
        EXPECT_TRUE(all.endsWith(where)) << method.data() << ": " << all.data();
    }
    LoopbackHttpClient garbage(port, QStringLiteral("127.0.43.2"));
    ASSERT_TRUE(garbage.Connect());
    ASSERT_TRUE(garbage.Send(QByteArray("\x01\x02\x03\x04\x05 / HTTP/1.1\r\n\r\n", 19)));
    EXPECT_FALSE(garbage.ReadUntilClose(kShareGuardMs).contains("HTTP/"));
    EXPECT_EQ(handled.load(), 0);
    LoopbackHttpClient tls(port, QStringLiteral("127.0.43.3"), LoopbackHttpClient::Transport::Tls);
    const auto r = tls.Request("GET", "/tls", kShareGuardMs);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "GET /tls");
}

} // namespace
