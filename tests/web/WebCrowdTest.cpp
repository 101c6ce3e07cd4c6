// The real program's web server against crowds of machines on the venue network
// that hold thousands of connections, with Chromium as the browser (Playwright
// scripts of tests/web): the program runs with its own home, measures from its
// virtual input and listens on 127.0.0.1 only; the crowds come from many loopback
// addresses, Chromium from 127.0.0.1 with its parallel connections, directly or
// through a slow network (tests/support/DelayingProxy).

#include "remote/WebServer.h"
#include "support/BrowserPolls.h"
#include "support/BrowserScript.h"
#include "support/DelayingProxy.h"
#include "support/HeldCrowd.h"
#include "support/LoopbackHttpClient.h"
#include "support/LoopbackWebServer.h"
#include "support/ProgramTest.h"
#include "support/ReservedPort.h"
#include "support/TreePaths.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <atomic>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kCrowdGuardMs = 240000; // failure guard only
// A page over a slow network: its files, its first status and its fields each take
// round trips of their own (about 7 to 10 s at 300 ms without any crowd).
constexpr int kSlowNetworkMs = 15000;

class WebCrowd : public ProgramTest {
protected:
    ReservedPort httpPort;
    ReservedPort tlsPort;
    int port = 0;
    bool tls = true;

    void SetUp() override
    {
        ProgramTest::SetUp();
        if (!BrowserDriverInstalled(TreeSourceDir() + QStringLiteral("/tests/web")))
            GTEST_FAIL() << "tests/web/node_modules is missing: run scripts/setup --tests";
        if (!LoopbackBit())
            GTEST_SKIP() << "no loopback address in the address list";
        RaiseDescriptorLimit();
    }

    // The program measuring, its web server over HTTPS or plain HTTP.
    void StartProgram(bool overTls)
    {
        tls = overTls;
        port = tls ? tlsPort.number() : httpPort.number();
        // For a measurement of another build's binary (beside its Presets/ and htmlDocs/).
        if (const QString other = qEnvironmentVariable("ORBALEN_PROGRAM"); !other.isEmpty())
            p.setProgram(other);
        ASSERT_TRUE(p.prepareAutomaticMeasurement());
        ASSERT_TRUE(ServeWebOnLoopback(p, httpPort.number(), tlsPort.number(), tls));
        ASSERT_TRUE(p.start());
        ASSERT_TRUE(WaitUntilPageServed(port,
            tls ? LoopbackHttpClient::Transport::Tls : LoopbackHttpClient::Transport::Plain,
            [this] { return p.running(); }, kCrowdGuardMs))
            << p.log().toStdString();
    }

    void RunScript(const QString& script, const std::function<QString(const QString&)>& act)
    {
        const QString artifacts = TreeBinaryDir() + QStringLiteral("/artifacts");
        QDir().mkpath(artifacts);
        QProcessEnvironment env;
        env.insert("ORBALEN_URL", QStringLiteral("%1://127.0.0.1:%2/").arg(tls ? "https" : "http").arg(port));
        env.insert("ORBALEN_ARTIFACTS", artifacts);
        const BrowserScriptEnd end
            = RunBrowserScript(TreeSourceDir() + QStringLiteral("/tests/web"), script, env, act, kCrowdGuardMs);
        EXPECT_TRUE(end.ended) << script.toStdString() << " did not end\n" << end.errors.toStdString();
        EXPECT_TRUE(end.passed) << script.toStdString() << " failed:\n" << end.errors.toStdString();
        EXPECT_TRUE(p.running()) << p.log().toStdString();
    }

    // One crowd of a table, and the browser's network: 4,000 connections held at
    // once from that many machines (none: no crowd; kEveryOneNew: each from an
    // address never used before), each made again as soon as the server closes
    // it; the browser on loopback or behind a slow network of that round trip.
    struct Cell {
        QString name;
        int addresses = 0;
        HeldCrowd::Mode mode = HeldCrowd::Mode::Hello;
        int roundTripMs = 0;
        int withinMs = 10000;
    };
    static constexpr int kNoCrowd = -1;

    // Chromium loads the page beside each crowd of the table in turn. A crowd has
    // come once it holds every connection and the server has closed as many of
    // them as it has machines (with every one new, 200): each of its machines has
    // had a place in the server's pool.
    void LoadBeside(const std::vector<Cell>& table)
    {
        constexpr int kHeld = 4000;
        std::unique_ptr<HeldCrowd> crowd;
        std::unique_ptr<DelayingProxy> network;
        std::size_t next = 0;
        int net = 100;
        RunScript(QStringLiteral("crowd"), [&](const QString& step) -> QString {
            if (step != QLatin1String("next-crowd"))
                return QStringLiteral("fail: unknown step");
            if (crowd)
                std::cout << crowd->made() << " connections made, " << crowd->closed() << " of them closed by the server"
                          << std::endl;
            if (network)
                std::cout << network->connections() << " connections of the browser" << std::endl;
            crowd.reset();
            network.reset();
            if (next == table.size())
                return QStringLiteral("done");
            const Cell& cell = table[next++];
            if (cell.addresses != kNoCrowd) {
                crowd = std::make_unique<HeldCrowd>(port, cell.addresses, kHeld, cell.mode, net);
                // Each crowd from machines of its own.
                net += 1 + cell.addresses / (250 * 256);
                const int settled = cell.addresses == HeldCrowd::kEveryOneNew ? 200 : std::min(cell.addresses, 200);
                if (!WaitUntil([&] { return crowd->held() == kHeld && crowd->closed() >= settled; }, kCrowdGuardMs, 50))
                    return QStringLiteral("fail: the crowd holds %1 connections, %2 closed (%3)")
                        .arg(crowd->held())
                        .arg(crowd->closed())
                        .arg(crowd->trouble());
            }
            int browserPort = port;
            if (cell.roundTripMs > 0) {
                network = std::make_unique<DelayingProxy>(port, cell.roundTripMs);
                browserPort = network->port();
                if (!browserPort)
                    return QStringLiteral("fail: the slow network could not listen");
            }
            const QJsonObject answer {{"name", cell.name},
                {"url", QStringLiteral("%1://127.0.0.1:%2/").arg(tls ? "https" : "http").arg(browserPort)},
                {"withinMs", cell.withinMs}};
            return QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact));
        });
        EXPECT_EQ(next, table.size()) << "the script did not meet every crowd";
        EXPECT_TRUE(p.terminate(kCrowdGuardMs));
    }

    // 4,000 connections from 10, 100 and 200 machines, the browser on loopback.
    void LoadBesideCrowds(HeldCrowd::Mode mode)
    {
        std::vector<Cell> table;
        for (const int addresses : {10, 100, 200})
            table.push_back({QStringLiteral("%1 connections from %2 machines").arg(4000).arg(addresses), addresses, mode});
        LoadBeside(table);
    }

    // A browser whose network has the round trips of ORBALEN_ROUND_TRIPS (ms, by
    // commas; 300 unless set), without a crowd and beside 4,000 connections from
    // 100 machines: every load shows the values within 15 s.
    void LoadOverSlowNetworks(HeldCrowd::Mode mode)
    {
        std::vector<Cell> table;
        for (const int roundTrip : RoundTrips(QStringLiteral("ORBALEN_ROUND_TRIPS")))
            for (const int addresses : {kNoCrowd, 100})
                table.push_back({QStringLiteral("%1 ms round trip, %2").arg(roundTrip)
                                     .arg(addresses == kNoCrowd ? QStringLiteral("no crowd")
                                                                : QStringLiteral("4000 connections from 100 machines")),
                    addresses, mode, roundTrip, kSlowNetworkMs});
        LoadBeside(table);
    }

    static std::vector<int> RoundTrips(const QString& variable)
    {
        std::vector<int> trips;
        for (const QString& t : qEnvironmentVariable(qPrintable(variable), QStringLiteral("300")).split(','))
            if (t.trimmed().toInt() >= 0)
                trips.push_back(t.trimmed().toInt());
        return trips;
    }
};

// Machines that each send a TLS hello and wait, until the server closes, and then
// come again; every load shows the values within 10 s.
TEST_F(WebCrowd, ChromiumShowsTheValuesBesideThousandsOfHellosThatWait)
{
    StartProgram(true);
    LoadBesideCrowds(HeldCrowd::Mode::Hello);
}

// Over plain HTTP, machines that connect and never send a byte.
TEST_F(WebCrowd, ChromiumShowsTheValuesBesideThousandsOfSilentConnections)
{
    StartProgram(false);
    LoadBesideCrowds(HeldCrowd::Mode::Silent);
}

// A phone on crowded venue Wi-Fi: its handshake's last flight and each request come
// a round trip after the server's word, while hellos that wait hold thousands of
// connections. Over HTTPS.
TEST_F(WebCrowd, ABrowserOnASlowNetworkShowsTheValuesBesideHellosThatWait)
{
    StartProgram(true);
    LoadOverSlowNetworks(HeldCrowd::Mode::Hello);
}

// The same over plain HTTP, beside connections that never send a byte.
TEST_F(WebCrowd, ABrowserOnASlowNetworkShowsTheValuesBesideSilentConnections)
{
    StartProgram(false);
    LoadOverSlowNetworks(HeldCrowd::Mode::Silent);
}

// Hellos that wait, 4,000 at once, from the machines of one /24 network, of a /22,
// from 4,000 machines, and each from an address never used before (a machine that
// answers for every unused address of a large venue network): a browser behind a
// network of ORBALEN_ADDRESS_ROUND_TRIP ms (300 unless set) shows the values within
// 15 s beside each, however many addresses the crowd comes from.
TEST_F(WebCrowd, ABrowserShowsTheValuesBesideHellosFromEveryKindOfAddress)
{
    StartProgram(true);
    const int roundTrip = RoundTrips(QStringLiteral("ORBALEN_ADDRESS_ROUND_TRIP")).front();
    std::vector<Cell> table;
    for (const auto& [name, addresses] : {std::pair {QStringLiteral("a /24"), 250}, std::pair {QStringLiteral("a /22"), 1000},
             std::pair {QStringLiteral("4000 machines"), 4000},
             std::pair {QStringLiteral("every one new"), int(HeldCrowd::kEveryOneNew)}})
        table.push_back({QStringLiteral("%1 ms round trip, 4000 hellos from %2").arg(roundTrip).arg(name), addresses,
            HeldCrowd::Mode::Hello, roundTrip, kSlowNetworkMs});
    LoadBeside(table);
}

// Ten browsers on other machines hold every place, polling every second, when a tab
// loads the page: it gets the program's refusal, and once one of the ten has gone
// it shows the values within 15 s of that place coming free.
TEST_F(WebCrowd, ATabRefusedAtItsFirstLoadShowsTheValuesSoonAfterAPlaceFrees)
{
    StartProgram(true);
    constexpr int kHolders = WebServer::kMaxSessions;
    std::atomic<bool> stop {false};
    std::atomic<bool> firstStops {false};
    std::atomic<int> held {0};
    std::atomic<qint64> firstLastPollMs {-1};
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> holders;
    RunScript(QStringLiteral("refused"), [&](const QString& step) -> QString {
        if (step == QLatin1String("hold-places")) {
            for (int i = 0; i < kHolders; ++i)
                holders.emplace_back([&, i] {
                    LoopbackHttpClient machine(port,
                        QStringLiteral("127.0.82.%1").arg(1 + i / WebServer::kMaxSessionsPerAddress),
                        LoopbackHttpClient::Transport::Tls);
                    bool counted = false;
                    while (!stop && !(i == 0 && firstStops)) {
                        const auto r = machine.Request("POST", "/GETSTATUS", 5000);
                        if (r && r->status == 200 && !counted) {
                            counted = true;
                            ++held;
                        }
                        if (i == 0)
                            firstLastPollMs = clock.elapsed();
                        for (int slept = 0; slept < 1000 && !stop; slept += 50)
                            QThread::msleep(50);
                    }
                });
            return WaitUntil([&] { return held.load() == kHolders; }, kCrowdGuardMs, 50)
                ? QStringLiteral("ok")
                : QStringLiteral("fail: %1 places held").arg(held.load());
        }
        if (step == QLatin1String("free-place")) {
            // The first machine stops; its place is free at the earliest one idle
            // life after its last poll.
            firstStops = true;
            holders[0].join();
            const qint64 freeAt = firstLastPollMs + WebServer::kSessionTimeoutMs;
            WaitUntil([&] { return clock.elapsed() >= freeAt; }, kCrowdGuardMs, 20);
            return QStringLiteral("ok");
        }
        return QStringLiteral("fail: unknown step");
    });
    stop = true;
    for (std::thread& h : holders)
        if (h.joinable())
            h.join();
    EXPECT_TRUE(p.terminate(kCrowdGuardMs));
}

} // namespace
