// The real program's web server on loopback against clients that are slow, idle,
// oversized or many, and its HTTPS as a normal user: the program starts with its
// own home (network time off), listens on 127.0.0.1 only, and the clients come
// from many loopback source addresses, as machines on a venue network would.

#include "app/settings/Settings.h"
#include "foundation/SharedTools.h"
#include "foundation/TDaten.h"
#include "platform/net/HttpServer.h"
#include "platform/registry/IniRegistryStore.h"
#include "remote/CertPassword.h"
#include "support/BrowserPolls.h"
#include "support/LoopbackAddress.h"
#include "support/LoopbackHttpClient.h"
#include "support/ProgramTest.h"
#include "support/ReservedPort.h"
#include "support/ResidentMemory.h"
#include "support/TestCertificates.h"
#include "support/ThreadSignals.h"
#include "support/WaitUntil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>
#include <atomic>
#include <thread>
#include <vector>

namespace {

constexpr int kWebServerProgramGuardMs = 60000; // failure guard only

class WebServerProgram : public ProgramTest {
protected:
    // The program reads its ports from its settings.
    ReservedPort httpPort;
    ReservedPort tlsPort;
    int port = httpPort.number();
    int sslPort = tlsPort.number();

    // The settings of a web server on 127.0.0.1 only; false when the machine lists
    // no loopback address.
    bool PrepareServer(bool measurement = false)
    {
        const std::optional<quint32> bit = LoopbackBit();
        if (!bit)
            return false;
        EXPECT_GT(port, 0) << "no free port";
        EXPECT_GT(sslPort, 0) << "no free port";
        if (measurement)
            p.prepareMeasurementSettings();
        // A calibrated home, as at a venue: without a calibration the start resets
        // the data values a moment later and applies the settings again.
        EXPECT_TRUE(p.plantCalibratedDefaults());
        p.settings().writeInteger(QStringLiteral("UseIps"), int(*bit));
        p.settings().writeInteger(QStringLiteral("IpPort"), port);
        p.settings().writeInteger(QStringLiteral("SslPort"), sslPort);
        p.settings().writeBool(QStringLiteral("UseSSL"), false);
        return p.flushSettings();
    }

    // Asks for the page until the program answers; session: the cookie of the
    // session the page started.
    bool WaitUntilServed(int onPort, QByteArray* session = nullptr)
    {
        return WaitUntilPageServed(onPort, LoopbackHttpClient::Transport::Plain, [this] { return p.running(); },
            kWebServerProgramGuardMs, session);
    }

    // At least 95 % of more than minimum polls were answered within 2 s.
    static void ExpectPollsInTime(const BrowserPollTally& tally, int minimum)
    {
        std::cout << tally.inTime << " of " << tally.polls << " polls answered within 2 s, the slowest in "
                  << tally.Percentile(1.0) << " ms" << std::endl;
        ASSERT_GT(tally.polls, minimum);
        EXPECT_GE(tally.inTime * 100, tally.polls * 95)
            << tally.inTime << " of " << tally.polls << " polls answered within 2 s";
    }

    std::unique_ptr<IniRegistryStore> SettingsAfterExit()
    {
        auto s = std::make_unique<IniRegistryStore>(p.iniPath());
        s->load();
        return s;
    }
};

// A client that sends a request one byte every 2 s and, when the server closes
// it, starts again: one is connected all the time.
class Trickler {
public:
    Trickler(int port, const QString& source) : thread_([this, port, source] {
        while (!stop_) {
            LoopbackHttpClient c(port, source);
            if (!c.Connect(2000)) {
                Sleep(200);
                continue;
            }
            ++connections_;
            const QByteArray text = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + QByteArray(4000, 'a');
            for (char ch : text) {
                if (stop_ || !c.Send(QByteArray(1, ch), 1000) || c.WaitForClose(0))
                    break;
                ++sent_;
                Sleep(2000);
                if (!c.connected())
                    break;
            }
        }
    }) {}
    ~Trickler()
    {
        stop_ = true;
        thread_.join();
    }
    int connections() const { return connections_; }
    int bytesSent() const { return sent_; }

private:
    void Sleep(int ms)
    {
        for (int i = 0; i < ms / 50 && !stop_; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::atomic<bool> stop_ {false};
    std::atomic<int> connections_ {0};
    std::atomic<int> sent_ {0};
    std::thread thread_;
};

// The longest time in which the view file's sequence number did not move, while
// watched from another thread.
class ViewWatch {
public:
    explicit ViewWatch(ProgramHarness& p) : thread_([this, &p] {
        double lastSeq = -1;
        QElapsedTimer t;
        t.start();
        qint64 lastChange = 0;
        while (!stop_) {
            if (const auto v = p.readView()) {
                const double seq = v->value(QStringLiteral("seq")).toDouble();
                if (seq != lastSeq) {
                    if (lastSeq >= 0)
                        longest_ = std::max<qint64>(longest_, t.elapsed() - lastChange);
                    lastSeq = seq;
                    lastChange = t.elapsed();
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        longest_ = std::max<qint64>(longest_, t.elapsed() - lastChange);
    }) {}
    qint64 Stop()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        return longest_;
    }
    ~ViewWatch() { Stop(); }

private:
    std::atomic<bool> stop_ {false};
    qint64 longest_ = 0;
    std::thread thread_;
};

TEST_F(WebServerProgram, ATricklingClientHoldsNeitherAMeasurementStartNorTheWindow)
{
    if (!PrepareServer(true))
        GTEST_SKIP() << "no loopback address in the address list";
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(WaitUntilServed(port)) << p.log().toStdString();
    Trickler trickler(port, QStringLiteral("127.0.6.1"));
    ASSERT_TRUE(WaitUntil([&] { return trickler.bytesSent() >= 2; }, kWebServerProgramGuardMs)) << "a few bytes of its request are in";
    ViewWatch watch(p);
    // The measurement start applies the settings; the server runs with them
    // already and goes on, and the window goes on after the start.
    ASSERT_TRUE(p.startByHand());
    const double seq = p.readView().value_or(QJsonObject()).value("seq").toDouble();
    EXPECT_TRUE(p.waitForView([&](const QJsonObject& v) { return v.value("seq").toDouble() > seq; }, kWebServerProgramGuardMs));
    const qint64 longestStill = watch.Stop();
    std::cout << "the view stood still at most " << longestStill << " ms" << std::endl;
    EXPECT_LT(longestStill, 2000) << "the window's view stood still for " << longestStill << " ms";
    EXPECT_TRUE(WaitUntilServed(port));
}

TEST_F(WebServerProgram, ATricklingClientDoesNotHoldTheEndOfTheSession)
{
    if (!PrepareServer())
        GTEST_SKIP() << "no loopback address in the address list";
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(WaitUntilServed(port)) << p.log().toStdString();
    Trickler trickler(port, QStringLiteral("127.0.6.2"));
    Trickler other(port, QStringLiteral("127.0.6.3"));
    ASSERT_TRUE(WaitUntil([&] { return trickler.bytesSent() >= 2 && other.bytesSent() >= 2; }, kWebServerProgramGuardMs))
        << "a few bytes of their requests are in";
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(p.terminate(kWebServerProgramGuardMs));
    const qint64 ms = t.elapsed();
    std::cout << "the end of the session took " << ms << " ms" << std::endl;
    EXPECT_LT(ms, 2000) << "the end of the session took " << ms << " ms";
    EXPECT_EQ(p.exitCode(), 0);
}

// Ten browsers poll every 500 ms over kept-alive connections while 30 clients
// trickle their requests and a thousand connections from fifty other machines
// send nothing and reconnect when closed.
TEST_F(WebServerProgram, TenBrowsersAreServedBesideSlowAndIdleConnections)
{
    if (!PrepareServer())
        GTEST_SKIP() << "no loopback address in the address list";
    RaiseDescriptorLimit();
    ASSERT_TRUE(p.start());
    // The probe's session is one of the ten browsers, or it would hold a place.
    QByteArray probe;
    ASSERT_TRUE(WaitUntilServed(port, &probe)) << p.log().toStdString();

    std::atomic<bool> stop {false};
    std::vector<std::unique_ptr<Trickler>> tricklers;
    for (int i = 0; i < 30; ++i)
        tricklers.push_back(std::make_unique<Trickler>(port, QStringLiteral("127.0.3.%1").arg(i + 1)));
    std::atomic<int> idleConnects {0};
    std::thread idle([&] {
        std::vector<std::unique_ptr<LoopbackHttpClient>> clients;
        for (int i = 0; i < 1000; ++i)
            clients.push_back(std::make_unique<LoopbackHttpClient>(port, QStringLiteral("127.0.4.%1").arg(1 + i % 50)));
        while (!stop) {
            for (auto& c : clients) {
                if (stop)
                    break;
                // Reconnect what the server closed, at most once per round.
                if (!c->connected() || c->WaitForClose(0)) {
                    if (c->Connect(1000))
                        ++idleConnects;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });

    const BrowserPollTally tally = PollLikeBrowsers(port, 10, 20000, 500, 2000, false, {probe});
    stop = true;
    idle.join();
    tricklers.clear();

    std::cout << idleConnects.load() << " idle connections made" << std::endl;
    ExpectPollsInTime(tally, 100);
    EXPECT_GE(idleConnects.load(), 1000);
    EXPECT_TRUE(WaitUntilServed(port));
    EXPECT_TRUE(p.terminate(kWebServerProgramGuardMs));
}

// One request of a million header lines (about 113 MB), three at once.
TEST_F(WebServerProgram, HeaderStormsAreRefusedAndTheMemoryStays)
{
    if (!PrepareServer())
        GTEST_SKIP() << "no loopback address in the address list";
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(WaitUntilServed(port)) << p.log().toStdString();
    const qint64 pid = p.process().processId();
    const qint64 before = ResidentKb(pid);
    ASSERT_GT(before, 0);

    std::atomic<qint64> peak {before};
    std::atomic<bool> stop {false};
    std::thread watch([&] {
        while (!stop) {
            peak = std::max<qint64>(peak.load(), ResidentKb(pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    std::vector<int> statuses(3, 0);
    std::vector<qint64> sent(3, 0);
    std::vector<std::thread> storms;
    for (int s = 0; s < 3; ++s) {
        storms.emplace_back([&, s] {
            LoopbackHttpClient c(port, QStringLiteral("127.0.13.%1").arg(s + 1));
            if (!c.Connect())
                return;
            // 1,000,000 lines of 113 bytes, pushed as fast as the server takes them
            // whatever it answers; what it answers is read on the way.
            const QByteArray line = "X-Storm: " + QByteArray(102, 'a') + "\r\n";
            QByteArray block;
            for (int i = 0; i < 9000; ++i)
                block += line;
            QByteArray pending = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n" + block;
            QByteArray answer;
            qint64 lines = 9000;
            qsizetype offset = 0;
            for (;;) {
                pollfd pw {c.fd(), POLLOUT | POLLIN, 0};
                if (::poll(&pw, 1, 10000) != 1)
                    break;
                if (pw.revents & POLLIN) {
                    char buf[4096];
                    const ssize_t n = ::recv(c.fd(), buf, sizeof buf, MSG_DONTWAIT);
                    if (n <= 0)
                        break;
                    answer.append(buf, n);
                }
                if (pw.revents & (POLLERR | POLLHUP))
                    break;
                if (!(pw.revents & POLLOUT))
                    continue;
                const ssize_t n = ::send(c.fd(), pending.constData() + offset, size_t(pending.size() - offset),
                    MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0 && errno != EAGAIN)
                    break;
                if (n > 0) {
                    sent[size_t(s)] += n;
                    offset += n;
                }
                if (offset == pending.size()) {
                    if (lines >= 1000000)
                        break;
                    pending = lines + 9000 >= 1000000 ? block.left(int(1000000 - lines) * line.size()) + "\r\n" : block;
                    lines += 9000;
                    offset = 0;
                }
            }
            const QList<QByteArray> status = answer.split(' ');
            if (answer.startsWith("HTTP/1.1 ") && status.size() > 1)
                statuses[size_t(s)] = status[1].toInt();
        });
    }
    for (std::thread& t : storms)
        t.join();
    stop = true;
    watch.join();

    std::cout << "RSS " << before << " kB before, " << peak.load() << " kB at most; replies " << statuses[0] << " "
              << statuses[1] << " " << statuses[2] << "; sent " << sent[0] << " " << sent[1] << " " << sent[2]
              << std::endl;
    for (int s = 0; s < 3; ++s) {
        EXPECT_NE(statuses[size_t(s)], 200) << s;
        EXPECT_LT(sent[size_t(s)], 100 << 20) << s << ": the server read on";
    }
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 431), 3) << statuses[0] << statuses[1] << statuses[2];
    EXPECT_LT(peak.load() - before, 64 * 1024) << "RSS went from " << before << " kB to " << peak.load() << " kB";
    EXPECT_TRUE(WaitUntilServed(port));
    EXPECT_TRUE(p.terminate(kWebServerProgramGuardMs));
}

// Forty machines keep sixteen connections each (the most one address may hold) by
// trickling the next request after a first one: more than the table holds. The
// browsers that poll meanwhile are answered in time, and a browser that comes new
// gets a place in the full table instead of being reset.
TEST_F(WebServerProgram, FortyMachinesTricklingTheirNextRequestsLockNoBrowserOut)
{
    if (!PrepareServer())
        GTEST_SKIP() << "no loopback address in the address list";
    RaiseDescriptorLimit();
    ASSERT_TRUE(p.start());
    // The probe's session is one of the ten browsers, or it would hold a place.
    QByteArray probe;
    ASSERT_TRUE(WaitUntilServed(port, &probe)) << p.log().toStdString();

    BrowserPollTally tally;
    std::atomic<int> admitted {0};
    std::thread browsers([&] {
        tally = PollLikeBrowsers(port, 10, 25000, 500, 2000, false, LoopbackHttpClient::Transport::Plain, {probe},
            &admitted);
    });
    // The crowd asks for the page too: the browsers hold their places before it comes.
    EXPECT_TRUE(WaitUntil([&] { return admitted.load() == 10; }, kWebServerProgramGuardMs))
        << admitted.load() << " browsers admitted";
    int newcomers = 0;
    {
        TricklingCrowd crowd(port, 40, 16);
        EXPECT_TRUE(WaitUntil([&] { return crowd.held() >= 500; }, kWebServerProgramGuardMs, 50))
            << "the crowd did not fill the table: " << crowd.held();
        for (int i = 0; i < 8; ++i) {
            LoopbackHttpClient fresh(port, QStringLiteral("127.0.5.%1").arg(i + 1));
            if (const auto r = fresh.Request("POST", "/GETSTATUS", 5000); r && (r->status == 200 || r->status == 403))
                ++newcomers;
        }
        browsers.join();
        std::cout << crowd.made() << " trickling connections made, " << crowd.held() << " held at the end" << std::endl;
    }
    ExpectPollsInTime(tally, 300);
    EXPECT_EQ(newcomers, 8);
    EXPECT_TRUE(WaitUntilServed(port));
    EXPECT_TRUE(p.terminate(kWebServerProgramGuardMs));
}

// Only GET, HEAD and POST are served; what else comes is refused with the list.
TEST_F(WebServerProgram, OtherMethodsAreRefusedWithTheAllowedOnes)
{
    if (!PrepareServer())
        GTEST_SKIP() << "no loopback address in the address list";
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(WaitUntilServed(port)) << p.log().toStdString();
    for (const char* method : {"PUT", "DELETE", "OPTIONS", "TRACE", "PATCH"}) {
        LoopbackHttpClient c(port, QStringLiteral("127.0.16.1"));
        const auto r = c.Request(method, "/index.html", 5000);
        ASSERT_TRUE(r) << method;
        EXPECT_EQ(r->status, 405) << method;
        EXPECT_EQ(r->header("Allow"), "GET, HEAD, POST") << method;
    }
    LoopbackHttpClient c(port, QStringLiteral("127.0.16.2"));
    const auto head = c.Request("HEAD", "/index.html", 5000);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_GT(head->header("Content-Length").toInt(), 0);
    EXPECT_TRUE(p.terminate(kWebServerProgramGuardMs));
}

// ---- HTTPS as a normal user ------------------------------------------------------

class WebServerHttpsProgram : public WebServerProgram {
protected:
    QString pfx;
    const QString password = QStringLiteral("Orbalen-Test-1");

    // HTTPS with a certificate in the home, its password kept in "KeyData" (no
    // keyring), unless keyData is false; stored is the password kept there.
    bool PrepareHttps(bool keyData = true, bool measurement = false, const QString& stored = {})
    {
        if (!PrepareServer(measurement))
            return false;
        pfx = p.home() + QStringLiteral("/server.pfx");
        if (!WriteTestPkcs12(pfx, password))
            return false;
        p.settings().writeBool(QStringLiteral("UseSSL"), true);
        p.settings().writeString(QStringLiteral("Certfile"), pfx);
        if (keyData)
            p.settings().writeString(QStringLiteral("KeyData"),
                CertPassword::Encrypt(stored.isEmpty() ? password : stored, QString::fromLatin1(kDefaultKeyDataPassPhrase)));
        return p.flushSettings();
    }

    bool WaitUntilServedOverTls()
    {
        bool served = false;
        WaitUntil([&] {
            served = Served({});
            return served || !p.running();
        }, kWebServerProgramGuardMs, 200);
        return served;
    }

    // Whether a TLS handshake with these client settings ends in the page, as a
    // browser asks for it first (which starts a session from 127.0.0.1: a few
    // fit there at once).
    bool Served(const QStringList& options)
    {
        return OpenSslClientExchange(sslPort, options, "GET / HTTP/1.0\r\n\r\n").contains("HTTP/1.1 200");
    }

    // The text of the web server's notice that begins so, once the window shows it.
    std::optional<QString> Notice(const QString& startsWith)
    {
        if (!p.waitForView([&](const QJsonObject& v) {
                return v.value("notice").toObject().value("text").toString().startsWith(startsWith);
            }, kWebServerProgramGuardMs))
            return std::nullopt;
        return p.view().value("notice").toObject().value("text").toString();
    }
};

TEST_F(WebServerHttpsProgram, HttpsRunsForANormalUserOnAHighPortWithStrongSuitesOnly)
{
    ASSERT_TRUE(PrepareHttps());
    ASSERT_TRUE(p.runAsUnprivilegedUser());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(WaitUntilServedOverTls()) << p.log().toStdString();
    // The client's own floor is lowered, so only the server can refuse.
    EXPECT_TRUE(Served({"-tls1_2", "-cipher", "ECDHE-RSA-AES128-GCM-SHA256@SECLEVEL=0"}));
    EXPECT_FALSE(Served({"-tls1_2", "-cipher", "AES128-GCM-SHA256@SECLEVEL=0"}));    // RSA key exchange
    EXPECT_FALSE(Served({"-tls1_2", "-cipher", "ECDHE-RSA-AES128-SHA@SECLEVEL=0"})); // CBC with SHA-1
    EXPECT_FALSE(Served({"-tls1_2", "-cipher", "AES128-SHA@SECLEVEL=0"}));
    EXPECT_FALSE(Served({"-tls1_1", "-cipher", "DEFAULT@SECLEVEL=0"}));
    EXPECT_TRUE(Served({"-tls1_3"}));
    EXPECT_TRUE(p.terminate(kWebServerProgramGuardMs));
    // Nothing was said about the web server: there was nothing to say.
    EXPECT_FALSE(p.log().contains("HTTPS could not be started")) << p.log().toStdString();
    EXPECT_FALSE(p.log().contains("Failed to start the web-server")) << p.log().toStdString();
}

// The program keeps SIGPIPE at its default disposition, which ends it; browsers
// that reset their TLS connections at every point of an exchange do not.
TEST_F(WebServerHttpsProgram, BrowsersThatResetTheirTlsConnectionsDoNotEndTheProgram)
{
    ASSERT_TRUE(PrepareHttps());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(WaitUntilServedOverTls()) << p.log().toStdString();
    const qint64 pid = p.process().processId();
    ASSERT_FALSE(SignalIgnored(pid, SIGPIPE));
    ResetTlsConnections(sslPort, 4, 30, "/beschriftung.js");
    EXPECT_TRUE(p.running());
    // Served again once the sessions the resetting browsers began have ended.
    EXPECT_TRUE(WaitUntilServedOverTls());
    const ThreadSignalMasks network = SignalMasksOf(pid, "web-", SIGPIPE);
    EXPECT_GE(network.threads, 2);
    EXPECT_TRUE(network.allBlocking) << "a network thread of the program can receive SIGPIPE";
    ASSERT_TRUE(p.terminate(kWebServerProgramGuardMs));
    EXPECT_EQ(p.exitCode(), 0);
}

// A browser given http:// for the HTTPS port learns the address to use instead, and
// the port goes on speaking TLS.
TEST_F(WebServerHttpsProgram, PlainHttpOnTheHttpsPortIsToldTheHttpsAddress)
{
    ASSERT_TRUE(PrepareHttps());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(WaitUntilServedOverTls()) << p.log().toStdString();
    const QByteArray where = QStringLiteral("This port speaks HTTPS only: https://127.0.0.1:%1/\n").arg(sslPort).toLatin1();
    for (const QByteArray method : {"GET", "POST"}) {
        LoopbackHttpClient c(sslPort, QStringLiteral("127.0.17.1"));
        const auto r = c.Request(method, "/index.html", kWebServerProgramGuardMs);
        ASSERT_TRUE(r) << method.data();
        EXPECT_EQ(r->status, 400) << method.data();
        EXPECT_EQ(r->header("Content-Type"), "text/plain; charset=utf-8") << method.data();
        EXPECT_EQ(r->body, where) << method.data();
        EXPECT_TRUE(c.WaitForClose(kWebServerProgramGuardMs)) << method.data();
    }
    EXPECT_TRUE(Served({}));
    EXPECT_TRUE(p.terminate(kWebServerProgramGuardMs));
}

// Eight clients start TLS handshakes as fast as the server takes them while eight
// browsers poll over HTTPS: the browsers are answered in time.
TEST_F(WebServerHttpsProgram, HandshakeFloodsLeaveTheBrowsersServed)
{
    ASSERT_TRUE(PrepareHttps());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(WaitUntilServedOverTls()) << p.log().toStdString();
    BrowserPollTally tally;
    int handshakes = 0;
    {
        ConnectionFlood flood(sslPort, 8, LoopbackHttpClient::Transport::Tls);
        tally = PollLikeBrowsers(sslPort, 8, 15000, 500, 2000, false, LoopbackHttpClient::Transport::Tls);
        handshakes = flood.made();
    }
    std::cout << handshakes << " handshakes of the floods" << std::endl;
    EXPECT_GT(handshakes, 100);
    ExpectPollsInTime(tally, 150);
    EXPECT_TRUE(p.terminate(kWebServerProgramGuardMs));
}

// A wrong certificate password: the server falls back to plain HTTP, and the
// address line shows that address with the reason in its tool tip, while the
// notice waits for nobody.
TEST_F(WebServerHttpsProgram, AfterAWrongCertificatePasswordTheAddressLineShowsWhatRuns)
{
    ASSERT_TRUE(PrepareHttps(true, false, QStringLiteral("Not-The-Password")));
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(WaitUntilServed(port)) << p.log().toStdString();
    const QString address = QStringLiteral("http://127.0.0.1:%1").arg(port);
    const bool shown = p.waitForView([&](const QJsonObject& v) {
        const QJsonObject panels = v.value("panels").toObject();
        return panels.value("address").toString() == address
            && panels.value("addressTip").toString().startsWith("HTTPS could not be started: the password does not open");
    });
    EXPECT_TRUE(shown) << QJsonDocument(p.view().value("panels").toObject()).toJson().toStdString();
    const QJsonObject notice = p.view().value("notice").toObject();
    EXPECT_EQ(notice.value("header").toString(), "Warning");
    EXPECT_TRUE(notice.value("text").toString().startsWith("HTTPS could not be started: the password does not open"));
    EXPECT_TRUE(p.view().value("dialog").toObject().isEmpty()) << "a dialog holds the window";
    EXPECT_TRUE(p.terminate(kWebServerProgramGuardMs));
}

// An automatic start at a venue with nobody at the screen (messages are real
// dialogs nobody answers) and a certificate that cannot be used: the measurement
// and the web server start all the same, and the notice was given once.
TEST_F(WebServerHttpsProgram, AnAutomaticStartWithACertificateFaultWaitsForNobody)
{
    ASSERT_TRUE(PrepareHttps(true, true, QStringLiteral("Not-The-Password")));
    p.settings().writeBool(QStringLiteral("AutoStart"), true);
    ASSERT_TRUE(p.flushSettings());
    p.environment().insert("ORBALEN_TEST_DIALOGS", "1");
    ASSERT_TRUE(p.start());
    EXPECT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }, kWebServerProgramGuardMs))
        << p.log().toStdString();
    EXPECT_TRUE(WaitUntilServed(port)) << p.log().toStdString();
    ASSERT_TRUE(p.terminate(kWebServerProgramGuardMs));
    EXPECT_EQ(p.log().count("web server: HTTPS could not be started: the password does not open"), 1)
        << p.log().toStdString();
}

TEST_F(WebServerHttpsProgram, APrivilegedHttpsPortIsNamedWithItsReasonAndTheChoicesStay)
{
    if (HttpServer::UnprivilegedPortStart() <= 443)
        GTEST_SKIP() << "every user may open port 443 here";
    sslPort = 443;
    ASSERT_TRUE(PrepareHttps());
    ASSERT_TRUE(p.runAsUnprivilegedUser());
    ASSERT_TRUE(p.start());
    const std::optional<QString> text = Notice("Failed to start the web-server on port 443");
    ASSERT_TRUE(text) << p.log().toStdString();
    EXPECT_TRUE(text->contains("Port 443 cannot be opened by a normal user")) << text->toStdString();
    EXPECT_EQ(p.view().value("notice").toObject().value("header").toString(), "Failed to Start Web - Server");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("windowShown").toBool(); }));
    ASSERT_TRUE(p.terminate(kWebServerProgramGuardMs));
    // Said once: the start after the settings were applied again said nothing more.
    EXPECT_EQ(p.log().count("web server: Failed to start the web-server on port 443"), 1) << p.log().toStdString();
    const auto s = SettingsAfterExit();
    EXPECT_EQ(s->readInteger("UseIps").value_or(0), qint32(*LoopbackBit()));
    EXPECT_EQ(s->readBool("UseSSL"), true);
    EXPECT_EQ(s->readInteger("SslPort"), 443);
}

TEST_F(WebServerHttpsProgram, WithTheKeyringSilentTheProgramSaysSoAndUseSslStays)
{
    // The password lives in the keyring (no "KeyData"), and the keyring does not answer.
    ASSERT_TRUE(PrepareHttps(false));
    p.environment().insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + p.home() + "/no-bus");
    ASSERT_TRUE(p.start());
    const std::optional<QString> text
        = Notice("HTTPS could not be started: the keyring of this session did not give the certificate password");
    ASSERT_TRUE(text) << p.log().toStdString();
    EXPECT_TRUE(text->contains(QStringLiteral("plain HTTP on port %1").arg(port))) << text->toStdString();
    EXPECT_TRUE(WaitUntilServed(port));
    ASSERT_TRUE(p.terminate(kWebServerProgramGuardMs));
    EXPECT_EQ(SettingsAfterExit()->readBool("UseSSL"), true);
}

// The rectangle of a view entry ([x, y, width, height]).
QRect WebNoticeRect(const QJsonValue& value)
{
    const QJsonArray a = value.toArray();
    return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
}

// The certificate fault's notice, once the window shows it: in the notice corner,
// clear of the value fields, the peak display and the level meter, closing by itself.
void ExpectWebNoticeLeavesTheValuesInSight(const QJsonObject& view)
{
    const QJsonObject notice = view.value("notice").toObject();
    const QRect at = WebNoticeRect(notice.value("rect"));
    ASSERT_FALSE(at.isEmpty()) << QJsonDocument(view).toJson().toStdString();
    EXPECT_TRUE(notice.value("closesItself").toBool());
    const QJsonObject boxes = view.value("boxes").toObject();
    for (const char* box : {"Top", "Mitte", "PeakDisplay", "VU", "InfoMessung", "IpInfo"}) {
        const QRect area = WebNoticeRect(boxes.value(box));
        ASSERT_FALSE(area.isEmpty()) << box;
        EXPECT_FALSE(at.intersects(area)) << box << "\n" << QJsonDocument(view).toJson().toStdString();
    }
}

// An automatic start with a certificate that cannot be used and nobody at the screen:
// the notice stands in the notice corner, so every value of the measurement stays in
// sight, and it closes by itself.
TEST_F(WebServerHttpsProgram, TheCertificateNoticeAtAnAutomaticStartLeavesTheValuesInSight)
{
    ASSERT_TRUE(PrepareHttps(true, true, QStringLiteral("Not-The-Password")));
    p.settings().writeBool(QStringLiteral("AutoStart"), true);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("measuring").toBool() && v.value("notice").toObject().value("shown").toBool()
            && v.value("windowShown").toBool();
    }, kWebServerProgramGuardMs)) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(p.view().value("notice").toObject().value("text").toString().startsWith(
        "HTTPS could not be started: the password does not open"));
    ExpectWebNoticeLeavesTheValuesInSight(p.view());
    EXPECT_TRUE(p.terminate(kWebServerProgramGuardMs));
}

// The start-up offers the restore of an interrupted measurement while the certificate
// fault is told: the notice waits while the restore dialog and its save dialog are
// open (it would cover their buttons, and its own close could not be clicked), and
// shows in the notice corner once they are closed. Opened again from the menu while
// the notice shows, the restore dialog holds it the same way.
TEST_F(WebServerHttpsProgram, TheCertificateNoticeWaitsWhileTheRestoreDialogsAreOpen)
{
    ASSERT_TRUE(PrepareHttps(true, true, QStringLiteral("Not-The-Password")));
    {
        // The backup set of an interrupted measurement, and its marker.
        TDaten interrupted;
        interrupted.eventTexts().SetVeranstaltung(QStringLiteral("Open air, first night"));
        interrupted.run().SetStartTime(NowCorrected() - 1.0 / 24);
        ASSERT_TRUE(interrupted.backup().StartMessung(p.dataFolder()));
        TSaveIT6 value;
        value.id = 1;
        value.TimeStamp = NowCorrected() - 1.0 / 48;
        value.leq = 94.0;
        interrupted.lists().AddWert(value);
        ASSERT_TRUE(interrupted.backup().SecSave(true));
    }
    p.settings().writeInteger(QStringLiteral("Messung"), 1);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start());

    const auto held = [](const QJsonObject& v) {
        const QJsonObject notice = v.value("notice").toObject();
        return notice.value("text").toString().startsWith("HTTPS could not be started")
            && !notice.value("shown").toBool();
    };
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) {
        return v.value("dialog").toObject().value("buttons").toArray().contains(QJsonValue("Restore Backup"))
            && !v.value("notice").isNull();
    }, kWebServerProgramGuardMs)) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(held(p.view())) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.answerDialog("Restore Backup")) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("title").toString() == "Choose where to save the restored report";
    })) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(held(p.view())) << QJsonDocument(p.view()).toJson().toStdString();
    p.send("type fileNameEdit " + p.protocolsFolder() + "/restored.obm");
    ASSERT_TRUE(p.answerDialog("Save"));

    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").isNull() && v.value("notice").toObject().value("shown").toBool();
    }, kWebServerProgramGuardMs)) << QJsonDocument(p.view()).toJson().toStdString();
    ExpectWebNoticeLeavesTheValuesInSight(p.view());
    EXPECT_TRUE(QFile::exists(p.protocolsFolder() + "/restored.obm"));

    p.send("menu AbgebrocheneMessungwiederherstellen1");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("buttons").toArray().contains(QJsonValue("Cancel Restore"));
    })) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.waitForView(held)) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(p.view().value("notice").toObject().value("closesItself").toBool());
    ASSERT_TRUE(p.answerDialog("Cancel Restore"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").isNull() && v.value("notice").toObject().value("shown").toBool();
    }, kWebServerProgramGuardMs)) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(p.terminate(kWebServerProgramGuardMs));
}

} // namespace
