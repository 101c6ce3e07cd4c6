// What goes wrong reaches the operator of the real program: a backup folder that
// cannot be written, an audio device that is gone, a time server that never answers.

#include "platform/net/SntpClient.h"
#include "support/ProgramTest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUdpSocket>
#include <QtEndian>

#include <cstring>

#include <unistd.h>

namespace {

class ProgramFailures : public ProgramTest {};

} // namespace

// The crash-recovery backup cannot be written (the program runs as a user who may
// read its data folder but not write to it): the measurement starts and the operator
// is told that a crash would lose it.
TEST_F(ProgramFailures, BackupFolderThatCannotBeWrittenIsToldAtTheStart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run the program as an unprivileged user";
    p.prepareMeasurementSettings();
    p.settings().writeBool("offErinnern", false); // no verification reminder to answer first
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults(120.0));
    p.environment().insert("ORBALEN_TEST_DIALOGS", "1");
    ASSERT_TRUE(p.runAsUnprivilegedUser());
    // The data folder stays root's: readable, not writable for the program.
    const QByteArray data = QFile::encodeName(p.dataFolder());
    ASSERT_EQ(::chown(data.constData(), 0, 0), 0);
    ASSERT_EQ(::chmod(data.constData(), 0755), 0);
    ASSERT_TRUE(p.start());

    ASSERT_TRUE(p.startByHand()) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("text").toString().contains("backup");
    })) << QJsonDocument(p.view()).toJson().toStdString();
    const QJsonObject dialog = p.view().value("dialog").toObject();
    EXPECT_TRUE(dialog.value("text").toString().contains(p.dataFolder())) << dialog.value("text").toString().toStdString();
    EXPECT_EQ(dialog.value("title").toString(), "Could not Save!");
    EXPECT_TRUE(p.view().value("measuring").toBool());
    ASSERT_TRUE(p.answerDialog("Got It"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").isNull(); }));
    EXPECT_TRUE(p.view().value("measuring").toBool());
    EXPECT_FALSE(QFile::exists(QDir(p.dataFolder()).filePath("DatenBackup1.obb")));
    EXPECT_TRUE(p.terminate());
}

// The time server is asked while the window goes on: the test's server answers a
// request only once the window has written its view again after the request came.
// A window that waited for the answer could not do that within the query's time-out,
// and no offset would be applied.
TEST_F(ProgramFailures, TheWindowGoesOnWhileTheTimeServerIsAsked)
{
    QUdpSocket server;
    ASSERT_TRUE(server.bind(QHostAddress::LocalHost, 0));
    p.settings().writeString("SntpServer", QStringLiteral("127.0.0.1:%1").arg(server.localPort()));
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("windowShown").toBool(); }));

    // The clock's menu (a click on the clock at the right of the address bar), its
    // network-time entry switched on: one query.
    const QJsonArray bar = p.view().value("boxes").toObject().value("IpInfo").toArray();
    ASSERT_EQ(bar.size(), 4);
    p.send(QStringLiteral("click IpInfo %1 %2").arg(bar[2].toInt() * 85 / 100).arg(bar[3].toInt() / 2));
    p.send("menu pmTimeWeb");
    ASSERT_TRUE(server.waitForReadyRead(10000)) << "no request reached the time server";
    QByteArray request(48, '\0');
    QHostAddress from;
    quint16 fromPort = 0;
    ASSERT_EQ(server.readDatagram(request.data(), request.size(), &from, &fromPort), 48);
    const qint64 asked = p.readView().value_or(QJsonObject()).value("seq").toInteger();
    ASSERT_TRUE(p.waitForView([&](const QJsonObject& v) { return v.value("seq").toInteger() > asked; }, 900))
        << "the window wrote no view while the time server was asked";

    // The answer: the server's clock is 5 s ahead of this machine's.
    const qint64 sentMs = SntpClient::ntpToMs(qFromBigEndian<quint64>(request.constData() + 40));
    QByteArray answer(48, '\0');
    answer[0] = static_cast<char>((4 << 3) | 4); // version 4, server
    answer[1] = 2;                               // stratum
    std::memcpy(answer.data() + 24, request.constData() + 40, 8); // the request's transmit time
    qToBigEndian(SntpClient::msToNtp(sentMs + 5000), answer.data() + 32);
    qToBigEndian(SntpClient::msToNtp(QDateTime::currentMSecsSinceEpoch() + 5000), answer.data() + 40);
    ASSERT_EQ(server.writeDatagram(answer, from, fromPort), 48);
    EXPECT_TRUE(p.waitForLog("network time: measured offset", 10000));
    EXPECT_TRUE(p.log().contains(QRegularExpression("applied (49[5-9]\\d|50[0-4]\\d) ms"))) << p.log().toStdString();
    EXPECT_TRUE(p.terminate());
}
