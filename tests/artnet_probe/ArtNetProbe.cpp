// Runs the program's Art-Net node on a real UDP socket for a given time, for the
// interoperability test that starts it inside its own network namespace.
//
// orbalen_artnet_probe NODE_IP SUBNET UNIVERSE SECONDS
//   Light output to NODE_IP on that sub-net and universe, every address of the
//   namespace selected; the no-measurement scene holds channel i = (i * 7 + 3) mod 256.
//   Prints one "DEVICE <info>" line per discovered output port, then stops Art-Net
//   (which sends the final all-zero frame) and exits.
//
// orbalen_artnet_probe listen
//   A light node that only listens on port 6454 until it is ended: one line per
//   datagram, "POLL <sender>" for an ArtPoll and "DMX <sender> <SubUni> <Net>
//   <channel 1> <channel 2> <channel 512>" for an ArtDmx, flushed at once.

#include "remote/ArtNetLayout.h"
#include "remote/ArtNetOutput.h"
#include "remote/TArtNetControl.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"
#include "remote/UdpArtNetSocket.h"

#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <cstdio>

namespace {

int Listen(QCoreApplication& app)
{
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::AnyIPv4, 6454)) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(socket.errorString()));
        return 1;
    }
    QObject::connect(&socket, &QUdpSocket::readyRead, [&socket] {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram d = socket.receiveDatagram();
            const QByteArray p = d.data();
            if (p.size() < 10 || !p.startsWith(QByteArray("Art-Net", 8)))
                continue;
            const int op = TArtNetControl::GetCommand(p);
            const QString from = d.senderAddress().toString();
            if (op == kOpPoll)
                std::printf("POLL %s\n", qPrintable(from));
            else if (op == kOpDmx && p.size() >= ArtDmxField::kData + TDMXData::kChannels)
                std::printf("DMX %s %d %d %d %d %d\n", qPrintable(from), quint8(p[ArtDmxField::kSubUni]),
                    quint8(p[ArtDmxField::kNet]), quint8(p[ArtDmxField::kData]), quint8(p[ArtDmxField::kData + 1]),
                    quint8(p[ArtDmxField::kData + TDMXData::kChannels - 1]));
            std::fflush(stdout);
        }
    });
    std::printf("LISTENING\n");
    std::fflush(stdout);
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && QByteArray(argv[1]) == "listen")
        return Listen(app);
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s NODE_IP SUBNET UNIVERSE SECONDS\n", argv[0]);
        return 2;
    }
    const QString nodeIp = QString::fromLocal8Bit(argv[1]);
    const int subNet = QString::fromLocal8Bit(argv[2]).toInt();
    const int universe = QString::fromLocal8Bit(argv[3]).toInt();
    const int seconds = QString::fromLocal8Bit(argv[4]).toInt();

    TDMXData dmx;
    dmx.SetIp(nodeIp);
    dmx.SetSubNode(subNet);
    dmx.SetUniverse(universe);
    dmx.SetUseIt(true);
    for (int ch = 0; ch < TDMXData::kChannels; ++ch)
        dmx.UpdateVal(20, ch, (ch * 7 + 3) % 256);

    TIpHandling addresses;
    addresses.SetUseState(0xFFFFFFFFu);
    for (int i = 0; i < addresses.GetNumIps(); ++i)
        std::printf("ADDRESS %s\n", qPrintable(addresses.GetIp(i) + QStringLiteral(" ") + addresses.GetInfo(i)));

    ArtNetOutput node(&dmx, &addresses, std::make_unique<UdpArtNetSocket>(), std::make_unique<QtArtNetTimers>());
    node.setStatusSink([](int, const QString& text) { std::printf("STATUS %s\n", qPrintable(text)); });
    if (!node.StartArtNet())
        return 1;
    std::fflush(stdout);

    QTimer::singleShot(seconds * 1000, &app, [&] {
        TArtNetControl* c = node.Control();
        for (int i = 0; c && i < c->GetNumDevices(); ++i)
            std::printf("DEVICE %s\n", qPrintable(c->GetInfoById(i)));
        node.StopArtNet();
        app.quit();
    });
    const int rc = app.exec();
    std::fflush(stdout);
    return rc;
}
