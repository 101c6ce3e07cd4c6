/*
 * Runs the Art-Net endpoint on one QUdpSocket. bind opens it on all IPv4 interfaces, and send
 * writes single datagrams with an optional source address and interface. readPending hands every
 * received datagram to deliver. The text of the last failure stays in error_ until a later bind
 * succeeds.
 */
#include "remote/UdpArtNetSocket.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

UdpArtNetSocket::UdpArtNetSocket() = default;

UdpArtNetSocket::~UdpArtNetSocket()
{
    close();
}

bool UdpArtNetSocket::bind(quint16 port)
{
    // A second bind first drops the socket it had.
    close();
    socket_ = std::make_unique<QUdpSocket>();
    // Exclusive: a port held by another program is reported, not shared.
    if (!socket_->bind(QHostAddress::AnyIPv4, port, QAbstractSocket::DontShareAddress)) {
        error_ = socket_->errorString();
        // After a failed bind the object is unbound, with the reason kept in error_.
        socket_.reset();
        return false;
    }
    QObject::connect(socket_.get(), &QUdpSocket::readyRead, this, &UdpArtNetSocket::readPending);
    error_.clear();
    return true;
}

void UdpArtNetSocket::close()
{
    if (socket_) {
        // Signals are cut before the socket goes, so no readyRead reaches this object afterwards.
        socket_->disconnect(this);
        socket_->close();
        socket_.reset();
    }
}

bool UdpArtNetSocket::isBound() const
{
    return socket_ && socket_->state() == QAbstractSocket::BoundState;
}

bool UdpArtNetSocket::send(const QByteArray& data, const ArtNetBinding& via, const QHostAddress& to, quint16 port)
{
    if (!isBound()) {
        error_ = QStringLiteral("not bound");
        return false;
    }
    if (to.isNull() || to.protocol() != QAbstractSocket::IPv4Protocol) {
        error_ = QStringLiteral("invalid target address");
        return false;
    }
    QNetworkDatagram d(data, to, port);
    // Source address and interface go with the datagram (IP_PKTINFO), so a
    // broadcast leaves through the chosen interface although the socket listens on all.
    if (!via.address.isNull())
        d.setSender(via.address);
    if (via.interfaceIndex > 0)
        d.setInterfaceIndex(static_cast<uint>(via.interfaceIndex));
    const qint64 n = socket_->writeDatagram(d);
    // A short write and a failed one (-1) both count as failure.
    if (n != data.size()) {
        error_ = socket_->errorString();
        return false;
    }
    return true;
}

QString UdpArtNetSocket::errorString() const
{
    return error_;
}

void UdpArtNetSocket::readPending()
{
    // socket_ is tested on each turn, so the loop stops once the socket is gone.
    while (socket_ && socket_->hasPendingDatagrams()) {
        const QNetworkDatagram d = socket_->receiveDatagram();
        if (!d.isValid())
            continue;
        ArtNetDatagram a;
        a.data = d.data();
        a.sender = d.senderAddress();
        a.senderPort = static_cast<quint16>(d.senderPort());
        a.interfaceIndex = static_cast<int>(d.interfaceIndex());
        deliver(a);
    }
}
