// The real program's web server against crowds of machines on the venue network
// that hold thousands of connections, with Chromium as the browser (Playwright
// scripts of tests/web): the program runs with its own home, measures from its
// virtual input and listens on 127.0.0.1 only; the crowds come from many loopback
// addresses, Chromium from 127.0.0.1 with its parallel connections.

#include "remote/WebServer.h"
#include "support/BrowserPolls.h"
#include "support/BrowserScript.h"
#include "support/HeldCrowd.h"
#include "support/LoopbackHttpClient.h"
#include "support/LoopbackWebServer.h"
#include "support/ProgramTest.h"
#include "support/ReservedPort.h"
#include "support/TreePaths.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kCrowdGuardMs = 240000; // failure guard only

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

    // Chromium loads the page beside each crowd of the table in turn: 4,000
    // connections held at once from 10, 100 and 200 machines, each connection made
    // again as soon as the server closes it. A crowd has come once it holds every
    // connection and each of its machines has had a place in the server's pool.
    void LoadBesideCrowds(HeldCrowd::Mode mode)
    {
        constexpr int kHeld = 4000;
        const int table[] = {10, 100, 200};
        std::unique_ptr<HeldCrowd> crowd;
        std::size_t next = 0;
        RunScript(QStringLiteral("crowd"), [&](const QString& step) -> QString {
            if (step != QLatin1String("next-crowd"))
                return QStringLiteral("fail: unknown step");
            if (crowd)
                std::cout << crowd->made() << " connections made, " << crowd->closed() << " of them closed by the server"
                          << std::endl;
            crowd.reset();
            if (next == std::size(table))
                return QStringLiteral("done");
            const int addresses = table[next];
            crowd = std::make_unique<HeldCrowd>(port, addresses, kHeld, mode, 100 + int(next));
            ++next;
            if (!WaitUntil([&] { return crowd->held() == kHeld && crowd->closed() >= addresses; }, kCrowdGuardMs, 50))
                return QStringLiteral("fail: the crowd holds %1 connections (%2)")
                    .arg(crowd->held())
                    .arg(crowd->trouble());
            return QStringLiteral("%1 connections from %2 machines").arg(kHeld).arg(addresses);
        });
        EXPECT_EQ(next, std::size(table)) << "the script did not meet every crowd";
        EXPECT_TRUE(p.terminate(kCrowdGuardMs));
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
