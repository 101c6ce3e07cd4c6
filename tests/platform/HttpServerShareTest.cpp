// How the HTTP layer shares itself among addresses when clients hold on to it:
// the pool of connections without a request holds a few per address and gives way
// where clients keep silent longest, work for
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

    std::unique_ptr<LoopbackHttpClient> Silent(const QString& source)
    {
        auto c = std::make_unique<LoopbackHttpClient>(port, source);
        EXPECT_TRUE(c->Connect()) << source.toStdString();
        return c;
    }
};

// One address keeps no more than its share of the pool, its own longest silent
// giving way; a newcomer in a full pool takes the place of the connection silent
// longest, whoever holds it, not of one of the address that holds the most.
TEST_F(HttpServerShare, ThePoolWithoutRequestsGivesWayWhereClientsKeepSilentLongest)
{
    HttpServer::Limits limits;
    limits.maxPending = 7;
    limits.maxPendingPerAddress = 3;
    ASSERT_EQ(Start(limits, false).result, HttpStartResult::Started);
    auto first = Silent(QStringLiteral("127.0.41.6")); // alone on its machine
    std::vector<std::unique_ptr<LoopbackHttpClient>> crowd;
    for (int i = 0; i < 5; ++i)
        crowd.push_back(Silent(QStringLiteral("127.0.41.1")));
    EXPECT_TRUE(crowd[0]->WaitForClose(kShareGuardMs));
    EXPECT_TRUE(crowd[1]->WaitForClose(kShareGuardMs));
    std::vector<std::unique_ptr<LoopbackHttpClient>> others;
    for (const char* source : {"127.0.41.2", "127.0.41.3", "127.0.41.3"})
        others.push_back(Silent(QString::fromLatin1(source)));
    ASSERT_TRUE(WaitUntil([&] { return server->OpenConnections() == 7; }, kShareGuardMs))
        << server->OpenConnections();
    // The pool is full: the newcomer takes the place of the first machine's.
    auto newcomer = Silent(QStringLiteral("127.0.41.5"));
    EXPECT_TRUE(first->WaitForClose(kShareGuardMs));
    for (const auto& o : others)
        EXPECT_FALSE(o->WaitForClose(300));
    for (int i = 2; i < 5; ++i)
        EXPECT_FALSE(crowd[size_t(i)]->WaitForClose(100)) << i;
    EXPECT_FALSE(newcomer->WaitForClose(100));
    const auto r = newcomer->Request("GET", "/served", kShareGuardMs);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "GET /served");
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
    LoopbackHttpClient holder(port, QStringLiteral("127.0.42.1"), LoopbackHttpClient::Transport::Tls);
    ASSERT_TRUE(holder.Connect(kShareGuardMs));
    ASSERT_TRUE(holder.Send("GET /hold HTTP/1.1\r\nHost: x\r\n\r\n"));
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
    const auto held = holder.Receive(kShareGuardMs);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->body, "GET /hold");
    // The two left in line get their steps; a new client is served.
    LoopbackHttpClient after(port, QStringLiteral("127.0.42.3"), LoopbackHttpClient::Transport::Tls);
    const auto r = after.Request("GET", "/after", kShareGuardMs);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "GET /after");
    EXPECT_EQ(handled.load(), 2);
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
