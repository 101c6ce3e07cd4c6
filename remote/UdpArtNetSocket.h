/*
 * Implements the Art-Net endpoint interface on a UDP socket that it owns. While bound, readPending
 * is connected to readyRead and passes each datagram on.
 */
#pragma once

#include "remote/ArtNetSocket.h"

#include <QObject>

#include <memory>

class QUdpSocket;

// The endpoint on a real UDP socket.
class UdpArtNetSocket : public QObject, public IArtNetSocket {
    Q_OBJECT
public:
    UdpArtNetSocket();
    ~UdpArtNetSocket() override;

    bool bind(quint16 port) override;
    void close() override;
    bool isBound() const override;
    bool send(const QByteArray& data, const ArtNetBinding& via, const QHostAddress& to, quint16 port) override;
    QString errorString() const override;

private:
    void readPending();

    std::unique_ptr<QUdpSocket> socket_;
    QString error_;
};
