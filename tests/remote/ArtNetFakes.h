/*
 * Test doubles for the Art-Net output. RecordingSocket stores every bind, send and close for tests
 * to inspect, and injects incoming datagrams through the base class's deliver. ManualTimers only
 * records starts and stops until a test calls elapse. NodeReply builds an ArtPollReply as another
 * node would send it. Tests keep raw pointers to the socket and timers after handing ownership to
 * the node under test.
 */
#pragma once

#include "remote/ArtNetLayout.h"
#include "remote/ArtNetSocket.h"
#include "remote/ArtNetTimers.h"
#include "remote/TArtNetControl.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

// Records what the node sends; datagrams are fed in by the test.
class RecordingSocket : public IArtNetSocket {
public:
    struct Sent {
        QByteArray data;
        ArtNetBinding via;
        QHostAddress to;
        quint16 port;
    };
    std::vector<Sent> sent;
    std::vector<quint16> binds;
    bool bound = false;
    // failBind makes bind report failure and leave the socket unbound.
    bool failBind = false;
    // A failing send is still recorded, so tests can count the attempt.
    bool failSend = false;
    int closes = 0;

    bool bind(quint16 port) override
    {
        binds.push_back(port);
        bound = !failBind;
        return bound;
    }
    void close() override
    {
        ++closes;
        bound = false;
    }
    bool isBound() const override { return bound; }
    bool send(const QByteArray& data, const ArtNetBinding& via, const QHostAddress& to, quint16 port) override
    {
        sent.push_back({data, via, to, port});
        return !failSend;
    }
    // Fixed text; the node puts it on the status line after a failed bind ("ArtNet: address in
    // use").
    QString errorString() const override { return QStringLiteral("address in use"); }
    void receive(const QByteArray& data, const QString& from, quint16 port, int interfaceIndex)
    {
        deliver({data, QHostAddress(from), port, interfaceIndex});
    }
};

// Timers that run only when the test says so.
class ManualTimers : public IArtNetTimers {
public:
    // Indexed by IArtNetTimers::Id; starts counts every start, including a restart of a timer that
    // is already running.
    bool active[3] = {false, false, false};
    int interval[3] = {0, 0, 0};
    int starts[3] = {0, 0, 0};

    void start(Id id, int ms) override
    {
        active[id] = true;
        interval[id] = ms;
        ++starts[id];
    }
    void stop(Id id) override { active[id] = false; }
    bool isActive(Id id) const override { return active[id]; }
    // Fires the timer when it runs; returns whether it did.
    bool elapse(Id id)
    {
        if (!active[id])
            return false;
        // The poll-answer timer is one-shot. It is cleared before firing so that a handler that
        // restarts it leaves it running. The other timers stay active, like periodic ones.
        if (id == PollAnswer)
            active[id] = false;
        fire(id);
        return true;
    }
};

// A reply as another node would send it, cut to size bytes.
inline QByteArray NodeReply(const QByteArray& ip4, quint8 net, quint8 sub, const QByteArray& longName,
    std::array<quint8, 4> types, std::array<quint8, 4> swOut, int size = kArtPollReplySize)
{
    namespace R = ArtPollReplyField;
    // Allocated at full reply size even when size is smaller, so every field write stays in
    // bounds; the truncation at the end yields short datagrams.
    QByteArray p(std::max(size, kArtPollReplySize), '\0');
    std::memcpy(p.data() + ArtHeader::kId, "Art-Net\0", 8);
    // Opcode 0x2100, stored low byte first.
    p[ArtHeader::kOpCode] = 0x00;
    p[ArtHeader::kOpCode + 1] = 0x21;
    for (int i = 0; i < 4; ++i)
        p[R::kIpAddress + i] = ip4[i];
    p[R::kNetSwitch] = static_cast<char>(net);
    p[R::kSubSwitch] = static_cast<char>(sub);
    std::memcpy(p.data() + R::kShortName, "short", 5);
    // Copied without a terminator; the zero-filled buffer ends the name, provided the caller keeps
    // it within the field.
    std::memcpy(p.data() + R::kLongName, longName.constData(), static_cast<size_t>(longName.size()));
    for (int i = 0; i < R::kPorts; ++i) {
        p[R::kPortTypes + i] = static_cast<char>(types[i]);
        p[R::kSwOut + i] = static_cast<char>(swOut[i]);
    }
    p.truncate(size);
    return p;
}
