// The real program's web server against clients on the venue network that try to
// take it from the operator: TLS hellos as fast as the server takes them, clients
// that send a hello and wait, a machine that cycles session cookies. The program
// starts with a desktop's open-file limit where it matters, measures from its
// virtual input, and listens on 127.0.0.1 only; the clients come from many
// loopback addresses.

#include "remote/WebServer.h"
#include "support/BrowserPolls.h"
#include "support/HeldCrowd.h"
#include "support/LoopbackHttpClient.h"
#include "support/LoopbackWebServer.h"
#include "support/ProgramTest.h"
#include "support/ReservedPort.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <memory>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>

namespace {

constexpr int kFloodGuardMs = 90000; // failure guard only
constexpr int kFloodFileLimit = 512; // soft and hard, as a desktop session may give
constexpr int kFloodReserve = 128;   // what the web server leaves to the rest of the program

int OpenDescriptorsOf(qint64 pid)
{
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

class WebFloodProgram : public ProgramTest {
protected:
    ReservedPort httpPort;
    ReservedPort tlsPort;

    // The web server on 127.0.0.1; with tls over HTTPS, with measure a measurement
    // that starts by itself. False when the machine lists no loopback address.
    bool Prepare(bool tls, bool measure)
    {
        if (!LoopbackBit())
            return false;
        if (measure)
            EXPECT_TRUE(p.prepareAutomaticMeasurement());
        else
            EXPECT_TRUE(p.plantCalibratedDefaults());
        const bool written = ServeWebOnLoopback(p, httpPort.number(), tlsPort.number(), tls);
        EXPECT_TRUE(written);
        return written;
    }

    // A browser loads the page as a browser does: the page, then the files it names
    // over six connections at once (the page's own among them, each kept alive)
    // and a status poll, with the session the page gave. cookie: the browser's,
    // kept from one load to the next as a tab that reloads keeps it. True when
    // every one was answered with 200.
    static bool LoadPage(int port, LoopbackHttpClient::Transport transport, const QString& source, QByteArray& cookie,
        QString* why)
    {
        LoopbackHttpClient page(port, source, transport);
        page.cookie = cookie;
        const auto index = page.Request("GET", "/", 20000);
        cookie = page.cookie;
        if (!index || index->status != 200) {
            *why = QStringLiteral("the page: %1").arg(index ? index->status : 0);
            return false;
        }
        page.joinOnRefusal = false;
        QStringList files;
        const QRegularExpression named(QStringLiteral("(?:src|href)=\"([^\"]+)\""));
        for (auto m = named.globalMatch(QString::fromUtf8(index->body)); m.hasNext();)
            files << m.next().captured(1);
        if (files.size() < 10) {
            *why = QStringLiteral("the page names only %1 files").arg(files.size());
            return false;
        }
        constexpr int kConnections = 6;
        std::vector<QString> failed(kConnections);
        std::vector<std::thread> connections;
        for (int k = 0; k < kConnections; ++k)
            connections.emplace_back([&, k] {
                std::unique_ptr<LoopbackHttpClient> own;
                LoopbackHttpClient* c = &page;
                if (k > 0) {
                    own = std::make_unique<LoopbackHttpClient>(port, source, transport);
                    own->cookie = page.cookie;
                    own->joinOnRefusal = false;
                    c = own.get();
                }
                for (qsizetype i = k; i < files.size(); i += kConnections) {
                    const auto r = c->Request("GET", '/' + files[i].toLatin1(), 20000);
                    if (!r || r->status != 200) {
                        failed[size_t(k)] = QStringLiteral("%1: %2").arg(files[i]).arg(r ? r->status : 0);
                        return;
                    }
                }
            });
        for (std::thread& c : connections)
            c.join();
        for (const QString& f : failed)
            if (!f.isEmpty()) {
                *why = f;
                return false;
            }
        const auto status = page.Request("POST", "/GETSTATUS", 20000);
        if (!status || status->status != 200) {
            *why = QStringLiteral("GETSTATUS: %1").arg(status ? status->status : 0);
            return false;
        }
        return true;
    }

    bool WaitUntilServed(int port, LoopbackHttpClient::Transport transport, QByteArray* session = nullptr)
    {
        return WaitUntilPageServed(port, transport, [this] { return p.running(); }, kFloodGuardMs, session);
    }

    // Hellos as fast as the clients can send them, with a desktop's open-file
    // limit: the program's descriptors stay clear of the reserve, the measurement's
    // backups go on being written and a browser's page loads over HTTPS meanwhile.
    void FloodWhileMeasuring(int addresses, int perAddress)
    {
        if (!Prepare(true, true))
            GTEST_SKIP() << "no loopback address in the address list";
        RaiseDescriptorLimit();
        p.setOpenFileLimit(kFloodFileLimit);
        ASSERT_TRUE(p.start());
        const int port = tlsPort.number();
        ASSERT_TRUE(WaitUntilServed(port, LoopbackHttpClient::Transport::Tls)) << p.log().toStdString();
        ASSERT_TRUE(p.waitForBackedUpValues(2, kFloodGuardMs)) << p.log().toStdString();
        const qint64 pid = p.process().processId();
        const int before = OpenDescriptorsOf(pid);
        int most = before;
        int pages = 0;
        QByteArray cookie;
        bool backedUp = false;
        {
            HelloFlood flood(port, addresses, perAddress, HelloFlood::Mode::Close);
            QElapsedTimer t;
            t.start();
            // Until the flood has sent many times what the limit allows, a page
            // loaded three times and the backups grew, all meanwhile.
            while (!(flood.sent() >= 4 * kFloodFileLimit && pages >= 3 && backedUp) && t.elapsed() < kFloodGuardMs
                && p.running()) {
                most = std::max(most, OpenDescriptorsOf(pid));
                QString why;
                if (LoadPage(port, LoopbackHttpClient::Transport::Tls, QStringLiteral("127.0.2.1"), cookie, &why))
                    ++pages;
                else
                    ADD_FAILURE() << "a page load failed: " << why.toStdString();
                backedUp = p.waitForBackedUpValues(6, 0);
            }
            EXPECT_GE(flood.sent(), 4 * kFloodFileLimit);
            std::cout << flood.sent() << " hellos sent, " << pages << " pages loaded, descriptors " << before
                      << " before, at most " << most << " during the flood" << std::endl;
        }
        EXPECT_GE(pages, 3);
        EXPECT_TRUE(backedUp) << "the backups stood still";
        EXPECT_LE(most, kFloodFileLimit - kFloodReserve) << "the flood reached into the reserve";
        ASSERT_TRUE(p.running()) << p.log().toStdString();
        EXPECT_FALSE(p.log().contains(QStringLiteral("Too many open files"))) << p.log().toStdString();
        EXPECT_FALSE(p.log().contains(QStringLiteral("Could not Save"))) << p.log().toStdString();
        EXPECT_TRUE(p.terminate(kFloodGuardMs));
    }
};

TEST_F(WebFloodProgram, AHelloFloodFromOneMachineLeavesTheMeasurementItsFilesAndABrowserItsPage)
{
    FloodWhileMeasuring(1, 16);
}

TEST_F(WebFloodProgram, AHelloFloodFromFortyMachinesLeavesTheMeasurementItsFilesAndABrowserItsPage)
{
    FloodWhileMeasuring(40, 4);
}

// A desktop session's soft limit under a higher hard one: the program takes the
// hard one before it opens anything.
TEST_F(WebFloodProgram, TheProgramTakesItsWholeOpenFileLimit)
{
    rlimit own {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &own), 0);
    const int hard = int(std::min<rlim_t>(own.rlim_max, 4 * kFloodFileLimit));
    if (hard <= kFloodFileLimit)
        GTEST_SKIP() << "the hard open-file limit here is " << own.rlim_max;
    ASSERT_TRUE(p.plantCalibratedDefaults());
    ASSERT_TRUE(p.flushSettings());
    p.setOpenFileLimit(kFloodFileLimit, hard);
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("windowShown").toBool(); }, kFloodGuardMs))
        << p.log().toStdString();
    QFile limits(QStringLiteral("/proc/%1/limits").arg(p.process().processId()));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    QList<QByteArray> fields;
    for (const QByteArray& line : limits.readAll().split('\n'))
        if (line.startsWith("Max open files"))
            fields = line.mid(int(sizeof("Max open files") - 1)).simplified().split(' ');
    ASSERT_GE(fields.size(), 2);
    EXPECT_EQ(fields[0].toInt(), hard) << "soft";
    EXPECT_EQ(fields[1].toInt(), hard) << "hard";
    EXPECT_TRUE(p.terminate(kFloodGuardMs));
}

// Clients that send a hello (or half of one) and then wait hold connections
// without a request from five machines and from forty: a browser's page still
// loads over HTTPS, its files over six connections at once.
TEST_F(WebFloodProgram, ClientsThatSendAHelloAndWaitLeaveABrowserItsPage)
{
    if (!Prepare(true, false))
        GTEST_SKIP() << "no loopback address in the address list";
    RaiseDescriptorLimit();
    ASSERT_TRUE(p.start());
    const int port = tlsPort.number();
    ASSERT_TRUE(WaitUntilServed(port, LoopbackHttpClient::Transport::Tls)) << p.log().toStdString();
    struct Case {
        int addresses;
        HelloFlood::Mode mode;
    };
    int net = 70;
    QByteArray cookies[3];
    for (const Case c : {Case {5, HelloFlood::Mode::Wait}, Case {40, HelloFlood::Mode::Wait},
             Case {40, HelloFlood::Mode::Half}}) {
        SCOPED_TRACE(testing::Message() << c.addresses << " machines, mode " << int(c.mode));
        HelloFlood waiting(port, c.addresses, 16, c.mode, net++);
        // Until the crowd has come twice over.
        EXPECT_TRUE(WaitUntil([&] { return waiting.sent() >= c.addresses * 16 * 2; }, kFloodGuardMs, 50))
            << waiting.sent() << " hellos sent";
        for (int load = 0; load < 3; ++load) {
            QString why;
            EXPECT_TRUE(LoadPage(port, LoopbackHttpClient::Transport::Tls, QStringLiteral("127.0.3.%1").arg(load + 1),
                cookies[load], &why))
                << "load " << load << ": " << why.toStdString();
        }
    }
    EXPECT_TRUE(p.terminate(kFloodGuardMs));
}

// One machine keeps ten session cookies alive, asking with each every 4 s and
// for the page again with each one refused: it holds a few places, and new
// browsers from other machines take the rest.
TEST_F(WebFloodProgram, OneMachineCyclingCookiesCannotKeepNewBrowsersOut)
{
    if (!Prepare(false, false))
        GTEST_SKIP() << "no loopback address in the address list";
    ASSERT_TRUE(p.start());
    const int port = httpPort.number();
    // The probe's session is the first of the new browsers, or it would hold a place.
    QByteArray probe;
    ASSERT_TRUE(WaitUntilServed(port, LoopbackHttpClient::Transport::Plain, &probe)) << p.log().toStdString();
    std::atomic<bool> stop {false};
    std::atomic<int> rounds {0};
    std::atomic<int> held {0};
    std::thread cycler([&] {
        std::vector<std::unique_ptr<LoopbackHttpClient>> tabs;
        for (int i = 0; i < 10; ++i)
            tabs.push_back(std::make_unique<LoopbackHttpClient>(port, QStringLiteral("127.0.60.1")));
        while (!stop) {
            int admitted = 0;
            for (auto& tab : tabs) {
                const auto r = tab->Request("POST", "/GETSTATUS", 5000);
                if (r && r->status == 200)
                    ++admitted;
                else
                    tab->cookie.clear(); // asks for a new one next time
            }
            held = admitted;
            ++rounds;
            for (int i = 0; i < 40 && !stop; ++i)
                QThread::msleep(100); // the machine's 4 s between rounds
        }
    });
    EXPECT_TRUE(WaitUntil([&] { return rounds.load() >= 2; }, kFloodGuardMs));
    EXPECT_LE(held.load(), 3);
    int admitted = 0;
    std::vector<std::unique_ptr<LoopbackHttpClient>> browsers;
    for (int i = 0; i < 7; ++i) {
        browsers.push_back(std::make_unique<LoopbackHttpClient>(port, QStringLiteral("127.0.61.%1").arg(i + 1)));
        if (i == 0)
            browsers.back()->cookie = probe;
        const auto page = browsers.back()->Request("GET", "/", 5000);
        const auto poll = browsers.back()->Request("POST", "/GETSTATUS", 5000);
        if (page && page->status == 200 && poll && poll->status == 200)
            ++admitted;
    }
    stop = true;
    cycler.join();
    EXPECT_EQ(admitted, 7);
    EXPECT_TRUE(p.terminate(kFloodGuardMs));
}

// Ten browsers on other machines hold every place while one machine asks for the
// page ten times, and then keeps those ten refused cookies alive with a status
// poll every 4 s each. Three browsers on further machines ask as the refusal page
// does (the page every 5 s) and are refused while the places are held. Once the
// ten leave, the three get in while the machine goes on: only a request for the
// page keeps a refused browser in line.
TEST_F(WebFloodProgram, RefusedCookiesKeptAliveByPollsLockNoBrowserOut)
{
    if (!Prepare(false, false))
        GTEST_SKIP() << "no loopback address in the address list";
    ASSERT_TRUE(p.start());
    const int port = httpPort.number();
    ASSERT_TRUE(WaitUntilServed(port, LoopbackHttpClient::Transport::Plain)) << p.log().toStdString();
    QElapsedTimer clock;
    clock.start();
    std::atomic<bool> stop {false};
    std::atomic<bool> holdersStop {false};
    std::atomic<int> held {0};
    std::atomic<qint64> lastHold {0};
    std::vector<std::thread> threads;
    for (int i = 0; i < WebServer::kMaxSessions; ++i)
        threads.emplace_back([&, i] {
            LoopbackHttpClient holder(port, QStringLiteral("127.0.73.%1").arg(i + 1));
            bool counted = false;
            while (!holdersStop) {
                const auto r = holder.Request("POST", "/GETSTATUS", 5000);
                if (r && r->status == 200) {
                    lastHold = std::max(lastHold.load(), clock.elapsed());
                    if (!counted)
                        ++held;
                    counted = true;
                }
                for (int slept = 0; slept < 1000 && !holdersStop; slept += 50)
                    QThread::msleep(50);
            }
        });
    ASSERT_TRUE(WaitUntil([&] { return held.load() == WebServer::kMaxSessions; }, kFloodGuardMs));

    std::atomic<int> minted {0};
    std::atomic<int> rounds {0};
    std::atomic<int> cookiesAdmitted {0};
    threads.emplace_back([&] {
        std::vector<std::unique_ptr<LoopbackHttpClient>> tabs;
        for (int i = 0; i < 10; ++i) {
            tabs.push_back(std::make_unique<LoopbackHttpClient>(port, QStringLiteral("127.0.74.1")));
            tabs.back()->joinOnRefusal = false;
            const auto r = tabs.back()->Request("GET", "/", 5000);
            if (r && r->status == 403)
                ++minted;
        }
        while (!stop) {
            for (auto& tab : tabs) {
                const auto r = tab->Request("POST", "/GETSTATUS", 5000);
                if (r && r->status == 200)
                    ++cookiesAdmitted;
            }
            ++rounds;
            for (int slept = 0; slept < 4000 && !stop; slept += 50)
                QThread::msleep(50);
        }
    });
    // The machine's refused cookies are first in line.
    ASSERT_TRUE(WaitUntil([&] { return minted.load() == 10; }, kFloodGuardMs));
    constexpr int kHonest = 3;
    std::atomic<qint64> refusedAt[kHonest];
    std::atomic<qint64> inAt[kHonest];
    for (int b = 0; b < kHonest; ++b) {
        refusedAt[b] = -1;
        inAt[b] = -1;
        threads.emplace_back([&, b] {
            LoopbackHttpClient tab(port, QStringLiteral("127.0.75.%1").arg(b + 1));
            tab.joinOnRefusal = false;
            while (!stop && inAt[b] < 0) {
                const auto page = tab.Request("GET", "/", 5000);
                if (page && page->status == 200)
                    inAt[b] = clock.elapsed();
                else if (page && page->status == 403 && refusedAt[b] < 0)
                    refusedAt[b] = clock.elapsed();
                for (int slept = 0; slept < WebServer::kRefusalRefreshSeconds * 1000 && !stop && inAt[b] < 0;
                     slept += 50)
                    QThread::msleep(50);
            }
            while (!stop) {
                tab.Request("POST", "/GETSTATUS", 5000);
                for (int slept = 0; slept < 500 && !stop; slept += 50)
                    QThread::msleep(50);
            }
        });
    }
    EXPECT_TRUE(WaitUntil([&] {
        return rounds.load() >= 2
            && std::all_of(std::begin(refusedAt), std::end(refusedAt), [](const auto& t) { return t >= 0; });
    }, kFloodGuardMs));
    for (const auto& t : inAt)
        EXPECT_LT(t.load(), 0) << "a browser got in while every place was held";
    holdersStop = true;
    const bool allIn = WaitUntil([&] {
        return std::all_of(std::begin(inAt), std::end(inAt), [](const auto& t) { return t >= 0; });
    }, kFloodGuardMs);
    const int roundsDuring = rounds;
    stop = true;
    for (std::thread& t : threads)
        t.join();
    EXPECT_TRUE(allIn) << "the browsers stayed out";
    EXPECT_GE(roundsDuring, 3) << "the machine kept its cookies alive";
    EXPECT_EQ(cookiesAdmitted.load(), 0) << "a poll of a refused cookie was answered";
    // A place is free one idle life after its holder's last poll.
    const qint64 freeAt = lastHold + WebServer::kSessionTimeoutMs;
    for (int b = 0; b < kHonest; ++b)
        if (inAt[b] >= 0)
            std::cout << "browser " << b + 1 << ": refused at " << refusedAt[b] << " ms, in " << inAt[b] - freeAt
                      << " ms after the places came free" << std::endl;
    EXPECT_TRUE(p.terminate(kFloodGuardMs));
}

// Four machines ask for the page without a cookie forty times a second each, so
// each request would start a session, while three browsers on other machines ask
// as the page does: refused, the refusal page asks again after the idle life; once
// in, the page polls twice a second. Each browser gets in within 30 s of its first
// refusal, and keeps its place while the crowd goes on.
TEST_F(WebFloodProgram, APageFloodFromFourMachinesLetsTheBrowsersThatWaitIn)
{
    if (!Prepare(false, false))
        GTEST_SKIP() << "no loopback address in the address list";
    ASSERT_TRUE(p.start());
    const int port = httpPort.number();
    ASSERT_TRUE(WaitUntilServed(port, LoopbackHttpClient::Transport::Plain)) << p.log().toStdString();
    PageFlood flood(port, 4, 40);
    // The crowd takes every place before the browsers come: a newcomer is refused.
    ASSERT_TRUE(WaitUntil([&] {
        LoopbackHttpClient newcomer(port, QStringLiteral("127.0.62.99"));
        newcomer.joinOnRefusal = false;
        const auto r = newcomer.Request("GET", "/", 5000);
        return r && r->status == 403;
    }, kFloodGuardMs, 50)) << flood.admitted() << " of " << flood.sent() << " requests got the page";

    constexpr int kBrowsers = 3;
    constexpr qint64 kWithinMs = 30000;
    struct Browser {
        std::atomic<qint64> firstRefusedMs {-1};
        std::atomic<qint64> inMs {-1};
        std::atomic<int> polls {0};
        std::atomic<int> lostPolls {0};
    };
    Browser browsers[kBrowsers];
    std::atomic<bool> stop {false};
    QElapsedTimer clock;
    clock.start();
    std::vector<std::thread> threads;
    for (int b = 0; b < kBrowsers; ++b)
        threads.emplace_back([&, b] {
            Browser& me = browsers[b]; // written here only
            LoopbackHttpClient tab(port, QStringLiteral("127.0.62.%1").arg(b + 1));
            tab.joinOnRefusal = false;
            while (!stop && clock.elapsed() < kFloodGuardMs) {
                if (me.inMs < 0) {
                    const auto page = tab.Request("GET", "/", 5000);
                    if (page && page->status == 200)
                        me.inMs = clock.elapsed();
                    else if (page && page->status == 403 && me.firstRefusedMs < 0)
                        me.firstRefusedMs = clock.elapsed();
                }
                if (me.inMs >= 0) {
                    const auto poll = tab.Request("POST", "/GETSTATUS", 5000);
                    ++me.polls;
                    if (!poll || poll->status != 200)
                        ++me.lostPolls;
                }
                const int pauseMs = me.inMs >= 0 ? 500 : WebServer::kRefusalRefreshSeconds * 1000;
                for (int slept = 0; slept < pauseMs && !stop; slept += 50)
                    QThread::msleep(50);
            }
        });
    const auto allIn = [&] {
        return std::all_of(std::begin(browsers), std::end(browsers), [](const Browser& b) { return b.inMs >= 0; });
    };
    // Until every browser is in and has polled for ten seconds since.
    EXPECT_TRUE(WaitUntil([&] { return allIn() && std::all_of(std::begin(browsers), std::end(browsers),
        [](const Browser& b) { return b.polls >= 20; }); }, kFloodGuardMs, 100));
    stop = true;
    for (std::thread& t : threads)
        t.join();
    for (int b = 0; b < kBrowsers; ++b) {
        const qint64 refused = browsers[b].firstRefusedMs;
        const qint64 in = browsers[b].inMs;
        const int lost = browsers[b].lostPolls;
        std::cout << "browser " << b + 1 << ": refused at " << refused << " ms, in at " << in << " ms, " << lost
                  << " of " << browsers[b].polls.load() << " polls refused" << std::endl;
        EXPECT_GE(refused, 0) << "browser " << b + 1 << " found a free place: the crowd held none";
        ASSERT_GE(in, 0) << "browser " << b + 1 << " never got in";
        EXPECT_LE(in - std::max<qint64>(0, refused), kWithinMs) << "browser " << b + 1;
        EXPECT_EQ(lost, 0) << "browser " << b + 1 << " lost its place";
    }
    std::cout << flood.sent() << " requests of the crowd, " << flood.admitted() << " of them got the page"
              << std::endl;
    EXPECT_TRUE(p.terminate(kFloodGuardMs));
}

// Scripts on the venue network that send a whole request and shut their sending
// side at once (HTTP/1.0 clients, printf | nc -N), one after the other beside 4,000
// silent connections held from a hundred machines: each is answered with the page
// (it waits for its place among the crowd's, and its half-close does not count as
// leaving).
TEST_F(WebFloodProgram, ScriptsThatShutTheirSendingSideAreAnsweredBesideACrowd)
{
    if (!Prepare(false, false))
        GTEST_SKIP() << "no loopback address in the address list";
    RaiseDescriptorLimit();
    ASSERT_TRUE(p.start());
    const int port = httpPort.number();
    ASSERT_TRUE(WaitUntilServed(port, LoopbackHttpClient::Transport::Plain)) << p.log().toStdString();
    constexpr int kHeld = 4000;
    HeldCrowd crowd(port, 100, kHeld, HeldCrowd::Mode::Silent, 110);
    ASSERT_TRUE(WaitUntil([&] { return crowd.held() == kHeld && crowd.closed() >= 100; }, kFloodGuardMs, 50))
        << crowd.held() << " held (" << crowd.trouble().toStdString() << ")";
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        LoopbackHttpClient script(port, QStringLiteral("127.0.63.%1").arg(1 + i));
        ASSERT_TRUE(script.Connect());
        ASSERT_TRUE(script.Send(i % 2 ? QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
                                      : QByteArray("GET / HTTP/1.0\r\n\r\n")));
        ASSERT_EQ(::shutdown(script.fd(), SHUT_WR), 0);
        const QByteArray all = script.ReadUntilClose(kFloodGuardMs);
        EXPECT_TRUE(all.startsWith("HTTP/1.1 200 ")) << all.left(200).data();
        EXPECT_TRUE(all.contains("<html")) << all.left(200).data();
    }
    std::cout << crowd.made() << " connections of the crowd, " << crowd.closed() << " of them closed by the server"
              << std::endl;
    EXPECT_TRUE(p.terminate(kFloodGuardMs));
}

} // namespace
