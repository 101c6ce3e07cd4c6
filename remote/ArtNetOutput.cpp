/*
 * Runs one Art-Net node over an injected socket and timer set. StartArtNet picks a sending
 * address, binds the Art-Net port, sends one poll and starts the output and poll timers;
 * StopArtNet takes all of this down again. Each output tick picks a scene state from the
 * measurement levels or the setup mode and sends TDMXData's packet to the configured address. A
 * failed send stops the node. Incoming polls are answered after a random delay through the address
 * of the interface they arrived on, and poll replies are passed to TArtNetControl. OnDatagram
 * ignores every datagram while control_ is null.
 */
#include "remote/ArtNetOutput.h"

#include "foundation/TextTable.h"
#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"
#include "foundation/Labels.h"
#include "remote/TArtNetControl.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"

#include <QRandomGenerator>

#include <algorithm>

ArtNetOutput::ArtNetOutput(TDMXData* dmx, TIpHandling* addresses, std::unique_ptr<IArtNetSocket> socket,
    std::unique_ptr<IArtNetTimers> timers)
    : dmx_(dmx), addresses_(addresses), socket_(std::move(socket)), timers_(std::move(timers))
{
    // QRandomGenerator::bounded(bound) returns 0..bound-1. Tests can swap this out with setRandom.
    random_ = [](int bound) { return static_cast<int>(QRandomGenerator::global()->bounded(bound)); };
    socket_->setReceiver([this](const ArtNetDatagram& d) { OnDatagram(d); });
    timers_->setHandler([this](IArtNetTimers::Id id) {
        switch (id) {
        case IArtNetTimers::Output: OutputTick(); break;
        case IArtNetTimers::Poll: PollTick(); break;
        case IArtNetTimers::PollAnswer: PollAnswerTick(); break;
        }
    });
}

ArtNetOutput::~ArtNetOutput()
{
    // Both callbacks capture this, so they are cleared before the object goes away.
    socket_->setReceiver({});
    timers_->setHandler({});
}

bool ArtNetOutput::IsActive() const
{
    return socket_->isBound();
}

void ArtNetOutput::Status(const QString& text)
{
    if (statusSink_)
        statusSink_(kStatusSlot, text);
}

void ArtNetOutput::ShowTarget(const QString& ip)
{
    shownTarget_ = ip;
    Status(QStringLiteral("ArtNet: ") + ip);
}

void ArtNetOutput::CreateArtNetControl()
{
    // Resets the setup mode on every start, but keeps a control that already exists.
    setupMode_ = 0;
    if (!control_)
        control_ = std::make_unique<TArtNetControl>();
}

// The node listens on every local IPv4 address, whatever the web server uses; the
// first address of the list is where its own packets leave. Loopback is skipped:
// a poll or a scene sent there reaches no light.
std::optional<ArtNetBinding> ArtNetOutput::ChooseFirstBinding() const
{
    if (!addresses_)
        return std::nullopt;
    // An entry is skipped if it is marked loopback or if its text does not parse as a non-loopback
    // IPv4 address. The first entry left is used.
    for (int i = 0; i < addresses_->GetNumIps(); ++i) {
        const TnetInfo* e = addresses_->Entry(i);
        if (e->loopback)
            continue;
        const QHostAddress a(e->ipV4);
        if (a.protocol() != QAbstractSocket::IPv4Protocol || a.isLoopback())
            continue;
        return ArtNetBinding{a, e->interfaceIndex};
    }
    return std::nullopt;
}

ArtNetBinding ArtNetOutput::ArrivalBinding(int interfaceIndex) const
{
    // An interface index of 0 means unknown and goes straight to the fallback.
    if (addresses_ && interfaceIndex > 0) {
        for (int i = 0; i < addresses_->GetNumIps(); ++i) {
            const TnetInfo* e = addresses_->Entry(i);
            if (e->interfaceIndex == interfaceIndex)
                return ArtNetBinding{QHostAddress(e->ipV4), e->interfaceIndex};
        }
    }
    // An interface the list does not know: answer with the node's own address and
    // leave the way out to the routing table.
    return ArtNetBinding{firstBinding_ ? firstBinding_->address : QHostAddress(), 0};
}

bool ArtNetOutput::StartArtNet()
{
    // Returns false when there is no store, use is switched off, or the node is already bound.
    if (!dmx_ || !dmx_->GetUseIt() || IsActive())
        return false;
    CreateArtNetControl();
    socket_->close();
    firstBinding_ = ChooseFirstBinding();
    // Without an address, control_ is dropped again so that incoming datagrams stay ignored.
    if (!firstBinding_) {
        control_.reset();
        Status(QStringLiteral("ArtNet: ") + GetTextById(1418));
        return false;
    }
    if (!socket_->bind(kArtNetPort)) {
        control_.reset();
        firstBinding_.reset();
        Status(QStringLiteral("ArtNet: ") + socket_->errorString());
        return false;
    }
    // The status line is set first, then one poll goes out at once, and only then do the periodic
    // timers start.
    ShowTarget(dmx_->GetIp());
    SendArtPoll();
    timers_->start(IArtNetTimers::Output, kArtNetOutputIntervalMs);
    timers_->start(IArtNetTimers::Poll, kArtNetPollIntervalMs);
    dmx_->Reset();
    return true;
}

void ArtNetOutput::HaltArtNetOutput()
{
    setupMode_ = 0;
    timers_->stop(IArtNetTimers::Output);
    timers_->stop(IArtNetTimers::Poll);
    // This forced packet can only go out while the socket is still bound, which is why StopArtNet
    // calls this before close().
    SendDMX(true);
}

void ArtNetOutput::StopArtNet()
{
    // Guards against re-entry: a failed send inside HaltArtNetOutput would otherwise call
    // StopArtNet again.
    if (stopping_)
        return;
    stopping_ = true;
    HaltArtNetOutput();
    timers_->stop(IArtNetTimers::PollAnswer);
    socket_->close();
    control_.reset();
    firstBinding_.reset();
    pollSource_.reset();
    shownTarget_.clear();
    Status(GetNoValueText());
    stopping_ = false;
}

void ArtNetOutput::SwitchArtNet(qint64 value)
{
    // Calling StartArtNet on a node that is already running just returns false.
    if (value == 1 || value == 2)
        StartArtNet();
    else
        StopArtNet();
}

void ArtNetOutput::SetArtNetSetupMode(int mode)
{
    // The start is posted as a command, so the SendDMX below has an effect only if the node is
    // already bound.
    PostMainCommand(MainCmd::SwitchArtNet, 1);
    setupMode_ = mode;
    SendDMX(false);
}

int ArtNetOutput::ChooseState(bool force)
{
    if (force)
        return 3;
    // With no level source, the default says no measurement is running.
    const ArtNetLevelStates s = levelSource_ ? levelSource_() : ArtNetLevelStates{};
    if (s.measurementRunning) {
        // The worst of the chosen level states; with none chosen the lights show
        // the normal scene rather than staying dark for the whole measurement.
        const quint32 show = dmx_->GetDMXShow();
        bool any = false;
        int state = 0;
        auto take = [&](quint32 bit, int value) {
            if (!(show & bit))
                return;
            // For example, if Leq and Peak are chosen with leq 1 and peak 2, the state is 2. If
            // the only chosen value is -1, then -1 is returned.
            state = any ? std::max(state, value) : value;
            any = true;
        };
        take(TDMXData::kShowLeq, s.leq);
        take(TDMXData::kShowLeqShort, s.leqShort);
        take(TDMXData::kShowPeak, s.peak);
        return any ? state : 0;
    }
    if (setupMode_ >= 1) {
        // Modes 254 and 255 map to 3; any other positive mode is used as it is. Mode 0 or -1 falls
        // through to 4.
        const int state = (setupMode_ == 254 || setupMode_ == 255) ? 3 : setupMode_;
        if (setupMode_ == 254)
            setupMode_ = 0; // the start-up's one dark packet
        return state;
    }
    return 4;
}

void ArtNetOutput::SendDMX(bool force)
{
    if (!dmx_ || !IsActive())
        return;
    const int state = ChooseState(force);
    const QByteArray packet = dmx_->GetSendData(state);
    const QString ip = dmx_->GetIp();
    const QHostAddress target(ip);
    // A target that does not parse as IPv4 counts as a failed send and stops the node.
    const bool sent = target.protocol() == QAbstractSocket::IPv4Protocol
        && socket_->send(packet, firstBinding_.value_or(ArtNetBinding{}), target, kArtNetPort);
    // A failed send during the stop itself must not start the stop again.
    if (!sent && !stopping_)
        StopArtNet();
    // The address can change while the node runs (the options dialog hands it on
    // at once): the status line names the one the lights are sent to.
    else if (sent && !stopping_ && ip != shownTarget_)
        ShowTarget(ip);
}

void ArtNetOutput::SendArtPoll()
{
    if (!dmx_ || !dmx_->GetUseIt() || !IsActive())
        return;
    socket_->send(TArtNetControl::GetPoll(), firstBinding_.value_or(ArtNetBinding{}),
        QHostAddress(QHostAddress::Broadcast), kArtNetPort);
}

void ArtNetOutput::SchedulePollAnswer(const ArtNetBinding& via, const QHostAddress& sender, quint16 port)
{
    pollSource_ = PollSource{via, sender, port};
    // The delay is 50 + 0..799, so 50..849 ms. A second poll before the timer fires replaces the
    // stored sender.
    timers_->start(IArtNetTimers::PollAnswer, kArtNetPollAnswerMinMs + random_(kArtNetPollAnswerSpreadMs));
}

void ArtNetOutput::OutputTick()
{
    SendDMX(false);
}

void ArtNetOutput::PollTick()
{
    SendArtPoll();
}

void ArtNetOutput::PollAnswerTick()
{
    // The answer timer stops itself, so each scheduled poll gets one reply.
    timers_->stop(IArtNetTimers::PollAnswer);
    if (!IsActive() || !control_ || !pollSource_)
        return;
    // The reply names the address of the interface the poll came in on.
    const QByteArray reply = control_->AnswerToPoll(pollSource_->via.address.toString(), 0, 0, 0,
        kArtNetStatusCode, QString::fromLatin1(kArtNetStatusText));
    socket_->send(reply, pollSource_->via, pollSource_->sender, pollSource_->port);
}

void ArtNetOutput::OnDatagram(const ArtNetDatagram& d)
{
    if (!control_)
        return;
    switch (TArtNetControl::GetCommand(d.data)) {
    case kOpPoll:
        SchedulePollAnswer(ArrivalBinding(d.interfaceIndex), d.sender, d.senderPort);
        break;
    case kOpPollReply:
        control_->CheckOpPollReply(d.data);
        break;
    default:
        break;
    }
}
