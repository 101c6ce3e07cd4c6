/*
 * Tests the SNTP client at two levels. The static helpers convert milliseconds to and from 64-bit
 * NTP timestamps and judge a raw reply. reply builds that packet by hand, so evaluateReply gets
 * exact fields without a network. Live queries cover a malformed server string, a loopback socket
 * that never answers, and a local chrony daemon when one can be started; there, a client clock
 * shifted by setClock shows up as offset.
 */
#include "platform/net/SntpClient.h"
#include "support/ChronyServer.h"
#include "support/RootTests.h"
#include "support/WaitUntil.h"

#include <QThread>
#include <QUdpSocket>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// Lays out the 48-byte NTP header: the leap indicator in the top two bits of byte 0, version 4 in
// the next three, the mode in the low three, and the stratum in byte 1. The originate, receive and
// transmit timestamps follow big-endian at offsets 24, 32 and 40.
QByteArray reply(int leap, int mode, int stratum, quint64 originate, quint64 recv, quint64 xmit)
{
    QByteArray b(48, '\0');
    b[0] = static_cast<char>((leap << 6) | (4 << 3) | mode);
    b[1] = static_cast<char>(stratum);
    qToBigEndian(originate, b.data() + 24);
    qToBigEndian(recv, b.data() + 32);
    qToBigEndian(xmit, b.data() + 40);
    return b;
}

} // namespace

TEST(SntpClient, NtpTimestampRoundTrip)
{
    const qint64 ms = 1765600000123;
    EXPECT_EQ(SntpClient::ntpToMs(SntpClient::msToNtp(ms)), ms);
}

// NTP's 32-bit seconds wrap on 2036-02-07 06:28:16 UTC: times on both sides of the
// wrap, and far beyond it (a server answering 2100), read back as what they are.
TEST(SntpClient, TimesOnBothSidesOfTheEraWrap)
{
    const qint64 wrap = 2085978496000; // 2036-02-07 06:28:16 UTC
    for (qint64 ms : {qint64(0), qint64(946684800000), qint64(1797482000250), wrap - 1000, wrap, wrap + 1000,
                      qint64(4102444800000) /* 2100-01-01 */}) {
        SCOPED_TRACE(ms);
        EXPECT_EQ(SntpClient::ntpToMs(SntpClient::msToNtp(ms)), ms);
    }
    // The high 32 bits of a timestamp are whole seconds, so they are zero again exactly at the
    // wrap.
    EXPECT_EQ(SntpClient::msToNtp(wrap) >> 32, 0u) << "the wrap itself is second 0 of the next era";
}

TEST(SntpClient, OffsetFromTheFourTimes)
{
    const qint64 t1 = 1765600000000;
    const quint64 sent = SntpClient::msToNtp(t1);
    // Server 2 s ahead, 40 ms each way, 10 ms in the server.
    const auto r = SntpClient::evaluateReply(reply(0, 4, 2, sent, SntpClient::msToNtp(t1 + 2040),
                                                   SntpClient::msToNtp(t1 + 2050)),
                                             sent, t1, t1 + 90);
    // Traced with t1 = 0: offset = ((t2 - t1) + (t3 - t4)) / 2 = (2040 + (2050 - 90)) / 2 = 2000,
    // and round trip = (t4 - t1) - (t3 - t2) = 90 - 10 = 80.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->offsetMs, 2000);
    EXPECT_EQ(r->roundTripMs, 80);
}

TEST(SntpClient, BadRepliesAreRefused)
{
    const qint64 t1 = 1765600000000;
    const quint64 sent = SntpClient::msToNtp(t1);
    const quint64 t = SntpClient::msToNtp(t1 + 5);
    struct Case {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"client mode", reply(0, 3, 2, sent, t, t)},
        {"broadcast mode", reply(0, 5, 2, sent, t, t)},
        {"unsynchronised leap", reply(3, 4, 2, sent, t, t)},
        {"stratum 0 (kiss of death)", reply(0, 4, 0, sent, t, t)},
        {"stratum 16", reply(0, 4, 16, sent, t, t)},
        {"originate not ours", reply(0, 4, 2, sent + 1, t, t)},
        {"no transmit time", reply(0, 4, 2, sent, t, 0)},
        {"too short", reply(0, 4, 2, sent, t, t).left(47)},
    };
    for (const auto& c : cases) {
        SntpClient::Error e = SntpClient::Error::None;
        // Each case changes one field of an otherwise valid reply; every refusal returns no result
        // and sets the out-parameter to BadReply.
        EXPECT_FALSE(SntpClient::evaluateReply(c.data, sent, t1, t1 + 10, &e)) << c.what;
        EXPECT_EQ(e, SntpClient::Error::BadReply) << c.what;
    }
}

TEST(SntpClient, ServerSettingAndTimeout)
{
    EXPECT_EQ(SntpClient(QString()).lastError(), SntpClient::Error::None);
    // Port 99999 does not fit a 16-bit port, so query fails with BadServer rather than Timeout.
    SntpClient bad(QStringLiteral("127.0.0.1:99999"), 100);
    EXPECT_FALSE(bad.query());
    EXPECT_EQ(bad.lastError(), SntpClient::Error::BadServer);

    // A loopback port that never answers.
    QUdpSocket silent;
    // Port 0 lets the system choose a free port; nothing ever reads or answers, so the 200 limit
    // runs out.
    ASSERT_TRUE(silent.bind(QHostAddress::LocalHost, 0));
    SntpClient quiet(QStringLiteral("127.0.0.1:%1").arg(silent.localPort()), 200);
    EXPECT_FALSE(quiet.query());
    EXPECT_EQ(quiet.lastError(), SntpClient::Error::Timeout);
}

TEST(SntpClient, RealServerOnLoopback)
{
    if (const QString why = ChronyServer::whyUnavailable(); !why.isEmpty())
        SKIP_NEEDS_ROOT() << why.toStdString();
    ChronyServer server;
    ASSERT_TRUE(server.start());
    std::optional<SntpClient::Result> r;
    // The daemon needs a moment before it answers; ask until it does.
    WaitOnThreads([&] {
        SntpClient client(server.server(), 200);
        return bool(r = client.query());
    }, 5000, 100);
    ASSERT_TRUE(r) << "no answer from the local NTP server";
    EXPECT_EQ(r->stratum, 8);
    EXPECT_LT(std::llabs(r->offsetMs), 125); // same machine, same clock
    // A clock that runs 2 s behind the server sees +2000 ms.
    SntpClient behind(server.server(), 1000);
    behind.setClock([] { return QDateTime::currentMSecsSinceEpoch() - 2000; });
    const auto r2 = behind.query();
    ASSERT_TRUE(r2);
    EXPECT_NEAR(r2->offsetMs, 2000, 100);
}
