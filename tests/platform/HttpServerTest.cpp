// The HTTP layer on loopback against raw clients from many loopback addresses:
// request deadlines, the pool of connections without a request, the per-address
// cap, header and body caps, pipelining, a Stop that no client can hold, and the
// TLS suites it offers (openssl s_client). Deadlines are shortened where a test
// waits for them; every wait ends on its condition, the times are guards.

#include "platform/net/HttpServer.h"
#include "support/BrowserPolls.h"
#include "support/HeldCrowd.h"
#include "support/LoopbackHttpClient.h"
#include "support/TestCertificates.h"
#include "support/ThreadSignals.h"
#include "support/WaitUntil.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <memory>
#include <pthread.h>
#include <stdexcept>
#include <thread>

#include <sys/socket.h>

namespace {

constexpr int kGuardMs = 20000;

class HttpServerTest : public ::testing::Test {
protected:
    std::unique_ptr<HttpServer> server;
    int port = 0; // a free one at the first start, the same again at the next
    std::atomic<int> handled {0};

    HttpStart Start(const HttpServer::Limits& limits = {}, const std::optional<HttpTls>& tls = std::nullopt,
        const QStringList& addresses = {QStringLiteral("127.0.0.1")})
    {
        server = std::make_unique<HttpServer>(limits);
        const HttpStart started = server->Start(addresses, port, tls, [this](const HttpRequest& r) {
            ++handled;
            HttpReply reply;
            reply.contentType = "text/plain";
            if (r.path == "/throw")
                throw std::runtime_error("handler failed");
            if (r.path == "/big")
                reply.body = QByteArray(8 << 20, 'b');
            else
                reply.body = r.method + ' ' + r.path + (r.body.isEmpty() ? QByteArray() : ' ' + r.body);
            return reply;
        });
        if (started.result == HttpStartResult::Started)
            port = started.port;
        return started;
    }

    std::unique_ptr<LoopbackHttpClient> Client(const QString& source = QStringLiteral("127.0.0.1"))
    {
        auto c = std::make_unique<LoopbackHttpClient>(port, source);
        EXPECT_TRUE(c->Connect()) << source.toStdString();
        return c;
    }

    void ExpectServed(const QString& source = QStringLiteral("127.0.0.1"))
    {
        LoopbackHttpClient c(port, source);
        const auto r = c.Request("GET", "/alive", kGuardMs);
        ASSERT_TRUE(r) << "no answer for " << source.toStdString();
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->body, "GET /alive");
    }
};

TEST_F(HttpServerTest, PipelinedRequestsAreAnsweredInOrder)
{
    ASSERT_EQ(Start().result, HttpStartResult::Started);
    auto c = Client();
    ASSERT_TRUE(c->Send("GET /one HTTP/1.1\r\n\r\nPOST /two HTTP/1.1\r\nContent-Length: 4\r\n\r\nbodyGET /three "
                        "HTTP/1.1\r\n\r\n"));
    for (const char* expected : {"GET /one", "POST /two body", "GET /three"}) {
        const auto r = c->Receive(kGuardMs);
        ASSERT_TRUE(r) << expected;
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(r->body, expected);
        EXPECT_EQ(r->header("Connection"), "keep-alive");
    }
    // One that asks to close is the last: what follows it is not answered, the
    // connection ends after its reply.
    ASSERT_TRUE(c->Send("GET /last HTTP/1.1\r\nConnection: close\r\n\r\nGET /never HTTP/1.1\r\n\r\n"));
    const auto last = c->Receive(kGuardMs);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->body, "GET /last");
    EXPECT_EQ(last->header("Connection"), "close");
    EXPECT_FALSE(c->Receive(2000));
    EXPECT_EQ(handled.load(), 4);
}

TEST_F(HttpServerTest, HeadRepliesCarryTheLengthButNoBody)
{
    ASSERT_EQ(Start().result, HttpStartResult::Started);
    auto c = Client();
    ASSERT_TRUE(c->Send("HEAD /x HTTP/1.1\r\n\r\nGET /y HTTP/1.1\r\nConnection: close\r\n\r\n"));
    const QByteArray all = c->ReadUntilClose(kGuardMs);
    const qsizetype headEnd = all.indexOf("\r\n\r\n");
    ASSERT_GT(headEnd, 0) << all.data();
    EXPECT_TRUE(all.left(headEnd).contains("Content-Length: 7")) << all.data(); // "HEAD /x"
    // The next reply starts right after the head.
    EXPECT_TRUE(all.mid(headEnd + 4).startsWith("HTTP/1.1 200 OK\r\n")) << all.data();
    EXPECT_TRUE(all.endsWith("\r\n\r\nGET /y")) << all.data();
}

TEST_F(HttpServerTest, RefusedRequestsGetTheirStatusAndTheServerGoesOn)
{
    ASSERT_EQ(Start().result, HttpStartResult::Started);
    QByteArray storm = "GET / HTTP/1.1\r\n";
    for (int i = 0; i < 1000; ++i)
        storm += "X-Storm-" + QByteArray::number(i) + ": aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
    struct Case {
        QByteArray text;
        int status;
    };
    const Case cases[] = {
        {storm, 431},
        {"GET /" + QByteArray(20000, 'a') + " HTTP/1.1\r\n\r\n", 431},
        {"POST / HTTP/1.1\r\nContent-Length: " + QByteArray::number(qint64(HttpServer::kPayloadLimit) + 1)
                + "\r\n\r\n" + QByteArray(int(HttpServer::kPayloadLimit) + 1, 'x'),
            413},
        {"POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 501},
        {"NONSENSE\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        auto client = Client();
        client->Send(c.text);
        const auto r = client->Receive(kGuardMs);
        ASSERT_TRUE(r) << c.status;
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(r->header("Connection"), "close");
        EXPECT_TRUE(client->WaitForClose(kGuardMs));
    }
    EXPECT_EQ(handled.load(), 0);
    // A body right at the limit is taken.
    auto c = Client();
    ASSERT_TRUE(c->Send("POST /full HTTP/1.1\r\nContent-Length: " + QByteArray::number(qint64(HttpServer::kPayloadLimit))
        + "\r\n\r\n" + QByteArray(int(HttpServer::kPayloadLimit), 'y')));
    const auto full = c->Receive(kGuardMs);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->status, 200);
    ExpectServed();
}

TEST_F(HttpServerTest, AHandlerThatThrowsGivesAnErrorReply)
{
    ASSERT_EQ(Start().result, HttpStartResult::Started);
    LoopbackHttpClient c(port);
    const auto r = c.Request("GET", "/throw", kGuardMs);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 500);
    ExpectServed();
}

TEST_F(HttpServerTest, AClientThatTricklesIsClosedAtItsDeadlineAndHoldsNoWorker)
{
    HttpServer::Limits limits;
    limits.workers = 1;
    limits.firstRequestMs = 1500;
    limits.requestMs = 1500;
    ASSERT_EQ(Start(limits).result, HttpStartResult::Started);

    std::atomic<bool> stop {false};
    std::atomic<bool> closed {false};
    std::thread trickler([&] {
        LoopbackHttpClient t(port, QStringLiteral("127.0.7.1"));
        if (!t.Connect())
            return;
        const QByteArray text = "GET / HTTP/1.1\r\nX-Slow: " + QByteArray(1000, 'a');
        for (char ch : text) {
            if (stop || !t.Send(QByteArray(1, ch), 1000))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        closed = t.WaitForClose(kGuardMs);
    });
    // Meanwhile the one worker serves others.
    for (int i = 0; i < 5; ++i)
        ExpectServed(QStringLiteral("127.0.7.2"));
    trickler.join();
    stop = true;
    EXPECT_TRUE(closed.load());
    EXPECT_EQ(handled.load(), 5);

    // A kept-alive connection's next request has the same whole-request deadline.
    LoopbackHttpClient c(port, QStringLiteral("127.0.7.3"));
    ASSERT_TRUE(c.Request("GET", "/first", kGuardMs));
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(c.Send("GET /second HTTP/1.1\r\n"));
    bool gone = false;
    while (!gone && t.elapsed() < kGuardMs) {
        c.Send("X", 100);
        gone = c.WaitForClose(100);
    }
    EXPECT_TRUE(gone);
}

TEST_F(HttpServerTest, IdleKeptAliveConnectionsAreClosedAfterTheirTime)
{
    HttpServer::Limits limits;
    limits.idleMs = 300;
    ASSERT_EQ(Start(limits).result, HttpStartResult::Started);
    LoopbackHttpClient c(port);
    const auto r = c.Request("GET", "/", kGuardMs);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->header("Keep-Alive"), "timeout=1");
    EXPECT_TRUE(c.WaitForClose(kGuardMs));
    // An HTTP/1.0 client without keep-alive gets one reply per connection.
    auto old = Client();
    ASSERT_TRUE(old->Send("GET /old HTTP/1.0\r\n\r\n"));
    const auto once = old->Receive(kGuardMs);
    ASSERT_TRUE(once);
    EXPECT_EQ(once->header("Connection"), "close");
    EXPECT_TRUE(old->WaitForClose(kGuardMs));
}

TEST_F(HttpServerTest, StopReturnsAtOnceWhateverTheClientsDo)
{
    HttpServer::Limits limits;
    limits.firstRequestMs = limits.requestMs = limits.idleMs = limits.writeMs = 600000;
    ASSERT_EQ(Start(limits).result, HttpStartResult::Started);

    auto trickling = Client(QStringLiteral("127.0.8.1"));
    ASSERT_TRUE(trickling->Send("GET / HTTP/1.1\r\nX-A: "));
    auto idle = Client(QStringLiteral("127.0.8.2"));
    auto kept = std::make_unique<LoopbackHttpClient>(port, QStringLiteral("127.0.8.3"));
    ASSERT_TRUE(kept->Request("GET", "/", kGuardMs));
    // One that asks for a large reply and never reads it: the reply stalls in the socket.
    auto stalled = Client(QStringLiteral("127.0.8.4"));
    ASSERT_TRUE(stalled->Send("GET /big HTTP/1.1\r\n\r\n"));
    ASSERT_TRUE(WaitUntil([&] { return handled.load() == 2 && server->OpenConnections() == 4; }, kGuardMs))
        << handled.load() << " handled, " << server->OpenConnections() << " open";

    QElapsedTimer t;
    t.start();
    server->Stop();
    const qint64 ms = t.elapsed();
    EXPECT_LT(ms, 2000) << "Stop took " << ms << " ms";
    EXPECT_FALSE(server->IsActive());
    for (LoopbackHttpClient* c : {trickling.get(), idle.get(), kept.get()})
        EXPECT_TRUE(c->WaitForClose(kGuardMs));
    // The port is free again at once.
    ASSERT_EQ(Start().result, HttpStartResult::Started);
    ExpectServed();
}

TEST_F(HttpServerTest, ConnectionsWithoutARequestSitInABoundedPool)
{
    HttpServer::Limits limits;
    limits.maxPending = 4;
    limits.clientTurnMs = 20;
    ASSERT_EQ(Start(limits).result, HttpStartResult::Started);
    std::vector<std::unique_ptr<LoopbackHttpClient>> silent;
    for (int i = 1; i <= 4; ++i)
        silent.push_back(Client(QStringLiteral("127.0.9.%1").arg(i)));
    ASSERT_TRUE(WaitUntil([&] { return server->OpenConnections() == 4; }, kGuardMs)) << server->OpenConnections();
    // A fifth pushes out the one silent longest; a browser's request gets in meanwhile.
    silent.push_back(Client(QStringLiteral("127.0.9.5")));
    EXPECT_TRUE(silent.front()->WaitForClose(kGuardMs));
    ExpectServed(QStringLiteral("127.0.9.100"));
    // A flood of silent connections leaves the pool at its size, and real
    // requests still get through.
    for (int i = 0; i < 200; ++i)
        silent.push_back(Client(QStringLiteral("127.0.10.%1").arg(1 + i % 250)));
    ExpectServed(QStringLiteral("127.0.9.101"));
    EXPECT_LE(server->OpenConnections(), 5);
}

// A script that sends a whole request and shuts its sending side at once (an
// HTTP/1.0 client, printf | nc -N) is answered: with the server free, and while
// it waits for its place beside connections that keep the pool silent.
TEST_F(HttpServerTest, ARequestFollowedByAHalfCloseIsAnswered)
{
    HttpServer::Limits limits;
    limits.maxPending = 2;
    limits.clientTurnMs = 300;
    ASSERT_EQ(Start(limits).result, HttpStartResult::Started);
    for (const bool crowd : {false, true}) {
        SCOPED_TRACE(crowd ? "beside a crowd" : "alone");
        std::vector<std::unique_ptr<LoopbackHttpClient>> silent;
        if (crowd) {
            for (int i = 0; i < 2; ++i)
                silent.push_back(Client(QStringLiteral("127.0.16.%1").arg(1 + i)));
            ASSERT_TRUE(WaitUntil([&] { return server->OpenConnections() == 2; }, kGuardMs));
        }
        for (const QByteArray& request : {QByteArray("GET /old HTTP/1.0\r\n\r\n"),
                 QByteArray("GET /old HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")}) {
            auto script = Client(QStringLiteral("127.0.17.1"));
            ASSERT_TRUE(script->Send(request));
            ASSERT_EQ(::shutdown(script->fd(), SHUT_WR), 0);
            const QByteArray all = script->ReadUntilClose(kGuardMs);
            EXPECT_TRUE(all.startsWith("HTTP/1.1 200 ")) << all.data();
            EXPECT_TRUE(all.endsWith("\r\n\r\nGET /old")) << all.data();
        }
    }
}

TEST_F(HttpServerTest, EachAddressHoldsABoundedNumberOfConnections)
{
    HttpServer::Limits limits;
    limits.maxPerAddress = 3;
    ASSERT_EQ(Start(limits).result, HttpStartResult::Started);
    const QString crowd = QStringLiteral("127.0.11.1");
    std::vector<std::unique_ptr<LoopbackHttpClient>> kept;
    for (int i = 0; i < 3; ++i) {
        kept.push_back(std::make_unique<LoopbackHttpClient>(port, crowd));
        ASSERT_TRUE(kept.back()->Request("GET", "/", kGuardMs));
    }
    // The fourth of that address takes the place of the longest idle one.
    LoopbackHttpClient fourth(port, crowd);
    const auto r = fourth.Request("GET", "/fourth", kGuardMs);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, "GET /fourth");
    EXPECT_TRUE(kept.front()->WaitForClose(kGuardMs));
    // Other addresses are not touched by it.
    auto other = Client(QStringLiteral("127.0.11.2"));
    ExpectServed(QStringLiteral("127.0.11.3"));
    EXPECT_FALSE(other->WaitForClose(300));
}

// Machines that keep their connections by trickling the request after a first
// one fill the table: the newcomers take the places of the crowd's own
// connections, the browsers' kept-alive ones stay, and a new browser gets in.
TEST_F(HttpServerTest, ACrowdTricklingItsNextRequestsLeavesRoomForBrowsers)
{
    HttpServer::Limits limits;
    limits.maxConnections = 48;
    limits.maxPerAddress = 8;
    ASSERT_EQ(Start(limits).result, HttpStartResult::Started);
    TricklingCrowd crowd(port, 8, 8, 21); // 64 wanted, 48 places
    WaitOnThreads([&] { return server->OpenConnections() >= limits.maxConnections; }, kGuardMs, 20);
    ASSERT_EQ(server->OpenConnections(), limits.maxConnections);

    const BrowserPollTally tally = PollLikeBrowsers(port, 10, 5000, 250, 2000, false);
    ASSERT_GT(tally.polls, 100);
    EXPECT_GE(tally.inTime * 100, tally.polls * 95) << tally.inTime << " of " << tally.polls;
    ExpectServed(QStringLiteral("127.0.22.1"));
    EXPECT_GT(crowd.made(), limits.maxConnections) << "the crowd's connections never gave way";
    EXPECT_LE(server->OpenConnections(), limits.maxConnections);
}

TEST_F(HttpServerTest, TheListenBacklogHoldsAtLeast128)
{
    ASSERT_EQ(Start().result, HttpStartResult::Started);
    QProcess ss;
    ss.start("ss", {"-ltnH", QStringLiteral("sport = :%1").arg(port)});
    ASSERT_TRUE(ss.waitForFinished(kGuardMs));
    const QList<QByteArray> columns = ss.readAllStandardOutput().simplified().split(' ');
    ASSERT_GE(columns.size(), 3) << "ss shows no listener";
    EXPECT_GE(columns[2].toInt(), 128) << columns.join(' ').data(); // Send-Q of a listener: its backlog
}

// Port 0 takes a free port, one for every address, and names it.
TEST_F(HttpServerTest, PortZeroListensOnOneFreePortOnEveryAddress)
{
    const HttpStart s = Start({}, std::nullopt, {QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")});
    ASSERT_EQ(s.result, HttpStartResult::Started);
    EXPECT_GT(s.port, 0);
    ExpectServed();
    QTcpSocket second;
    second.connectToHost(QStringLiteral("127.0.0.2"), quint16(s.port));
    ASSERT_TRUE(second.waitForConnected(kGuardMs)) << second.errorString().toStdString();
    second.write("GET /second HTTP/1.0\r\n\r\n");
    QByteArray reply;
    EXPECT_TRUE(WaitUntil([&] {
        second.waitForReadyRead(50);
        reply += second.readAll();
        return reply.endsWith("GET /second");
    }, kGuardMs)) << reply.data();
    // The port stays taken while the server runs.
    QTcpServer other;
    EXPECT_FALSE(other.listen(QHostAddress(QStringLiteral("127.0.0.2")), quint16(s.port)));
}

TEST_F(HttpServerTest, APortInUseOrAnUnknownAddressIsNamed)
{
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    port = occupant.serverPort();
    HttpStart s = Start();
    EXPECT_EQ(s.result, HttpStartResult::PortInUse);
    EXPECT_EQ(s.address, "127.0.0.1");
    EXPECT_FALSE(server->IsActive());
    server = std::make_unique<HttpServer>();
    s = server->Start({QStringLiteral("192.0.2.77")}, 0, std::nullopt, [](const HttpRequest&) { return HttpReply {}; });
    EXPECT_EQ(s.result, HttpStartResult::Failed);
    EXPECT_EQ(s.address, "192.0.2.77");
    EXPECT_EQ(s.systemError, EADDRNOTAVAIL);
}

// ---- TLS -----------------------------------------------------------------------------

class HttpServerTlsTest : public HttpServerTest {
protected:
    QTemporaryDir dir;

    std::optional<HttpTls> Certificate(const TestCertificate& spec = {})
    {
        const QString pfx = dir.filePath("server.pfx");
        EXPECT_TRUE(WriteTestPkcs12(pfx, "secret-1", spec));
        return HttpTls {pfx, "secret-1"};
    }

    // Whether a handshake with these client settings ends in an answered request.
    bool Served(const QStringList& options)
    {
        return OpenSslClientExchange(port, options, "GET /tls HTTP/1.0\r\n\r\n").contains("GET /tls");
    }
};

TEST_F(HttpServerTlsTest, Tls12OffersOnlyEphemeralKeyExchangeWithAeadCiphers)
{
    ASSERT_EQ(Start({}, Certificate()).result, HttpStartResult::Started);
    // The client's own floor is lowered, so only the server can refuse.
    struct Case {
        const char* cipher;
        bool served;
    };
    const Case tls12[] = {
        {"ECDHE-RSA-AES128-GCM-SHA256", true},
        {"ECDHE-RSA-AES256-GCM-SHA384", true},
        {"ECDHE-RSA-CHACHA20-POLY1305", true},
        {"AES128-GCM-SHA256", false},    // RSA key exchange: no forward secrecy
        {"AES256-SHA", false},           // RSA key exchange, CBC with SHA-1
        {"ECDHE-RSA-AES128-SHA", false}, // CBC with SHA-1
        {"ECDHE-RSA-AES256-SHA384", false},
        {"DHE-RSA-AES128-GCM-SHA256", false},
    };
    for (const Case& c : tls12)
        EXPECT_EQ(Served({"-tls1_2", "-cipher", QString::fromLatin1(c.cipher) + "@SECLEVEL=0"}), c.served) << c.cipher;
    EXPECT_TRUE(Served({"-tls1_3"}));
    EXPECT_FALSE(Served({"-tls1_1", "-cipher", "DEFAULT@SECLEVEL=0"}));
    EXPECT_FALSE(Served({"-tls1", "-cipher", "DEFAULT@SECLEVEL=0"}));
}

TEST_F(HttpServerTlsTest, ASilentOrSlowHandshakeIsClosedAtTheFirstRequestDeadline)
{
    HttpServer::Limits limits;
    limits.firstRequestMs = 800;
    limits.workers = 1;
    ASSERT_EQ(Start(limits, Certificate({.rsa = false})).result, HttpStartResult::Started);
    auto silent = Client(QStringLiteral("127.0.12.1"));
    auto hello = Client(QStringLiteral("127.0.12.2"));
    ASSERT_TRUE(hello->Send(QByteArray("\x16\x03\x01\x00", 4))); // the start of a hello, never finished
    EXPECT_TRUE(silent->WaitForClose(kGuardMs));
    EXPECT_TRUE(hello->WaitForClose(kGuardMs));
    EXPECT_TRUE(Served({}));
}

// Clients that reset their connections at every point of a TLS exchange, while
// this process keeps SIGPIPE at its default disposition (which ends it): a write
// into a connection the peer reset may only fail.
TEST_F(HttpServerTlsTest, ClientsThatResetTlsConnectionsCannotEndTheProgram)
{
    // Qt ignores the signal in a process once it started a program (the openssl
    // client of other tests): here it is back at its default while the clients run.
    struct sigaction dflt {};
    struct sigaction before {};
    dflt.sa_handler = SIG_DFL;
    ASSERT_EQ(::sigaction(SIGPIPE, &dflt, &before), 0);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    ASSERT_EQ(::pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr), 0); // the server's threads start from here
    HttpServer::Limits limits;
    limits.workers = 2;
    const bool started = Start(limits, Certificate({.rsa = false})).result == HttpStartResult::Started;
    if (started)
        ResetTlsConnections(port, 4, 25, "/big");
    const bool stayedDefault = !SignalIgnored(0, SIGPIPE);
    const ThreadSignalMasks io = SignalMasksOf(0, "web-io", SIGPIPE);
    const ThreadSignalMasks workers = SignalMasksOf(0, "web-worker", SIGPIPE);
    ::sigaction(SIGPIPE, &before, nullptr);
    ASSERT_TRUE(started);
    EXPECT_TRUE(stayedDefault);
    // Still here, and still serving.
    EXPECT_TRUE(Served({}));
    EXPECT_EQ(io.threads, 1);
    EXPECT_EQ(workers.threads, 2);
    EXPECT_TRUE(io.allBlocking && workers.allBlocking) << "a network thread can receive SIGPIPE";
}

// Handshakes as fast as eight clients can make them, and browsers polling meanwhile
// over kept-alive TLS connections: their polls are still answered.
TEST_F(HttpServerTlsTest, HandshakeFloodsLeaveThePollsAnswered)
{
    ASSERT_EQ(Start({}, Certificate()).result, HttpStartResult::Started);
    using Transport = LoopbackHttpClient::Transport;
    ConnectionFlood flood(port, 8, Transport::Tls);
    const BrowserPollTally tally = PollLikeBrowsers(port, 4, 5000, 250, 5000, false, Transport::Tls);
    EXPECT_GT(flood.made(), 8);
    ASSERT_GT(tally.polls, 20);
    EXPECT_GE(tally.inTime * 100, tally.polls * 95) << tally.inTime << " of " << tally.polls;
}

// Clients that send a hello and wait, from forty machines, keep the pool of
// connections without a request full; a browser opens six connections at once from
// its one machine and gets a request answered on every one, round after round: the
// pool makes room where clients keep silent, not at the machine holding the most.
TEST_F(HttpServerTlsTest, ABrowsersParallelConnectionsGetThroughAPoolFullOfWaitingHellos)
{
    // A turn shorter than the program's, so the crowd comes twice over soon; a
    // client slowed by the checkers of the sanitizer tree on a busy machine still
    // answers each step of its handshake well within it.
    HttpServer::Limits limits;
    limits.maxPending = 16;
    limits.clientTurnMs = 1000;
    ASSERT_EQ(Start(limits, Certificate({.rsa = false})).result, HttpStartResult::Started);
    HelloFlood waiting(port, 40, 2, HelloFlood::Mode::Wait, 64);
    WaitOnThreads([&] { return waiting.sent() >= 2 * 80; }, kGuardMs, 20);
    ASSERT_GE(waiting.sent(), 2 * 80);
    for (int round = 0; round < 3; ++round) {
        std::atomic<int> answered {0};
        std::vector<std::thread> connections;
        for (int i = 0; i < 6; ++i)
            connections.emplace_back([&] {
                LoopbackHttpClient c(port, QStringLiteral("127.0.65.1"), LoopbackHttpClient::Transport::Tls);
                const auto r = c.Request("GET", "/file", kGuardMs);
                if (r && r->status == 200)
                    ++answered;
            });
        for (std::thread& c : connections)
            c.join();
        EXPECT_EQ(answered.load(), 6) << "round " << round;
    }
    EXPECT_LE(server->OpenConnections(), limits.maxPending + 6);
}

// Crowds that hold hundreds of connections, silent or each a hello that waits,
// while the pool takes a newcomer only eight times a second: every one of a
// browser's six connections from a machine of its own is answered, long before
// the crowd's connections that came before it would all have had their turn, and
// the newcomers that wait stay within their room. Silent crowds come from 10 and
// 200 machines; a crowd of hellos from 10, once each of its machines has had a
// place (the first round of a crowd of machines all new to the server is theirs).
TEST_F(HttpServerTlsTest, ABrowserGetsInBesideACrowdHoldingHundredsOfConnections)
{
    HttpServer::Limits limits;
    limits.maxPending = 8;
    limits.clientTurnMs = 1000; // the crowd's 400 would wait 50 s in line
    limits.maxWaiting = 1024;
    ASSERT_EQ(Start(limits, Certificate({.rsa = false})).result, HttpStartResult::Started);
    RaiseDescriptorLimit();
    constexpr int kCrowd = 400;
    struct Crowd {
        int addresses;
        HeldCrowd::Mode mode;
    };
    int net = 160;
    for (const Crowd c : {Crowd {10, HeldCrowd::Mode::Silent}, Crowd {200, HeldCrowd::Mode::Silent},
             Crowd {10, HeldCrowd::Mode::Hello}}) {
        const bool hellos = c.mode == HeldCrowd::Mode::Hello;
        SCOPED_TRACE(testing::Message() << c.addresses << " machines, " << (hellos ? "hellos" : "silent"));
        HeldCrowd crowd(port, c.addresses, kCrowd, c.mode, net++);
        WaitOnThreads([&] {
            return crowd.held() == kCrowd && server->WaitingConnections() >= kCrowd / 2
                && (!hellos || crowd.closed() >= c.addresses);
        }, kGuardMs, 20);
        ASSERT_EQ(crowd.held(), kCrowd) << crowd.trouble().toStdString();
        std::atomic<int> answered {0};
        std::vector<std::thread> connections;
        for (int i = 0; i < 6; ++i)
            connections.emplace_back([&] {
                LoopbackHttpClient b(port, QStringLiteral("127.0.66.%1").arg(net), LoopbackHttpClient::Transport::Tls);
                const auto r = b.Request("GET", "/file", kGuardMs);
                if (r && r->status == 200)
                    ++answered;
            });
        for (std::thread& b : connections)
            b.join();
        EXPECT_EQ(answered.load(), 6);
        EXPECT_LE(server->WaitingConnections(), limits.maxWaiting);
        EXPECT_LE(server->OpenConnections(), limits.maxPending + 6);
    }
}

// A browser given http:// for the HTTPS port learns where to go; what is neither
// TLS nor HTTP is closed without a word, and TLS goes on.
TEST_F(HttpServerTlsTest, PlainHttpOnTheTlsPortIsToldWhereToGo)
{
    ASSERT_EQ(Start({}, Certificate({.rsa = false})).result, HttpStartResult::Started);
    for (const QByteArray method : {"GET", "POST", "HEAD"}) {
        auto c = Client(QStringLiteral("127.0.15.1"));
        ASSERT_TRUE(c->Send(method + " / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n"));
        const auto r = c->Receive(kGuardMs);
        ASSERT_TRUE(r) << method.data();
        EXPECT_EQ(r->status, 400);
        EXPECT_EQ(r->header("Content-Type"), "text/plain; charset=utf-8");
        EXPECT_EQ(r->body, QStringLiteral("This port speaks HTTPS only: https://127.0.0.1:%1/\n").arg(port).toLatin1());
        EXPECT_TRUE(c->WaitForClose(kGuardMs));
    }
    auto other = Client(QStringLiteral("127.0.15.2"));
    ASSERT_TRUE(other->Send("\x01\x02 / HTTP/1.1\r\n\r\n"));
    // At most a TLS alert, no HTTP.
    EXPECT_FALSE(other->ReadUntilClose(kGuardMs).contains("HTTP/"));
    EXPECT_FALSE(other->connected());
    EXPECT_EQ(handled.load(), 0);
    EXPECT_TRUE(Served({}));
}

TEST_F(HttpServerTlsTest, AFileThatCannotBeUsedIsACertificateFailure)
{
    const HttpStart s = Start({}, Certificate({.withKey = false}));
    EXPECT_EQ(s.result, HttpStartResult::Certificate);
    EXPECT_EQ(s.certificate, CertificateFile::Check::NoPrivateKey);
    EXPECT_FALSE(server->IsActive());
}

} // namespace

