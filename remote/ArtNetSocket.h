#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QString>

#include <functional>

// The local address a datagram leaves through.
struct ArtNetBinding {
    QHostAddress address;
    int interfaceIndex = 0;
};

struct ArtNetDatagram {
    QByteArray data;
    QHostAddress sender;
    quint16 senderPort = 0;
    int interfaceIndex = 0; // the interface it arrived on; 0 when unknown
};

// The node's one UDP endpoint: bound to the Art-Net port on all addresses,
// sending through a chosen local address. Tests put a recording socket in its place.
class IArtNetSocket {
public:
    using Receiver = std::function<void(const ArtNetDatagram&)>;

    virtual ~IArtNetSocket() = default;
    virtual bool bind(quint16 port) = 0;
    virtual void close() = 0;
    virtual bool isBound() const = 0;
    virtual bool send(const QByteArray& data, const ArtNetBinding& via, const QHostAddress& to, quint16 port) = 0;
    virtual QString errorString() const = 0;
    // Datagrams are delivered on the thread that owns the socket.
    void setReceiver(Receiver r) { receiver_ = std::move(r); }

protected:
    void deliver(const ArtNetDatagram& d)
    {
        if (receiver_)
            receiver_(d);
    }

private:
    Receiver receiver_;
};
