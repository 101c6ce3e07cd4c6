/*
 * Drives ArtNetOutput end to end through the fakes. The fixture builds three interfaces (loopback,
 * eth0, eth1) and points the light output at kNode. It fills the four scenes with distinct values,
 * so the first channel byte of a packet shows which scene was sent. Tests start the node, then
 * fire timers by hand or call OutputTick and feed datagrams through the socket. They check what
 * was sent, the timers, the status line and the device list. Level states, the random poll delay
 * and the status text pass through lambdas the fixture installs.
 */
#include "ArtNetFakes.h"
#include "FakeNetSystem.h"
#include "support/CommandRecorder.h"

#include "remote/ArtNetLayout.h"
#include "remote/ArtNetOutput.h"
#include "remote/TArtNetControl.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"
#include "support/LanguageGuard.h"
#include "foundation/MainCommands.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads a byte as unsigned, since QByteArray::at returns a signed char.
quint8 B(const QByteArray& p, int i)
{
    return static_cast<quint8>(p.at(i));
}

namespace R = ArtPollReplyField;

const char kNode[] = "10.77.0.9"; // target of the light output in these tests

class ArtNetOutputTest : public ::testing::Test {
protected:
    ArtNetOutputTest()
    {
        // The flagged loopback entry is listed first, so tests show that binding skips it in
        // favour of eth0.
        net.add("lo", 1, "127.0.0.1", "unknown", true);
        net.add("eth0", 2, "10.77.0.1");
        net.add("eth1", 3, "10.88.0.1");
        ips = std::make_unique<TIpHandling>(&net);
        ips->SetUseState(0b111);
        dmx.SetIp(kNode);
        dmx.SetUseIt(true);
        const int modes[] = {16, 17, 18, 20};
        for (int s = 0; s < 4; ++s)
            for (int ch = 0; ch < TDMXData::kChannels; ++ch)
                dmx.UpdateVal(modes[s], ch, 10 * (s + 1)); // normal 10, warning 20, exceeded 30, none 40
        auto s = std::make_unique<RecordingSocket>();
        auto t = std::make_unique<ManualTimers>();
        // Raw pointers are taken before the unique_ptrs move into the node, which owns the fakes
        // from then on.
        socket = s.get();
        timers = t.get();
        node = std::make_unique<ArtNetOutput>(&dmx, ips.get(), std::move(s), std::move(t));
        node->setLevelSource([this] { return levels; });
        node->setStatusSink([this](int slot, const QString& text) {
            // The status line always uses slot 2; any other slot fails the test.
            EXPECT_EQ(slot, 2);
            status = text;
        });
        node->setRandom([this](int bound) {
            // The poll-answer delay asks for a random value below 800; tests choose it through
            // nextRandom.
            EXPECT_EQ(bound, 800);
            return nextRandom;
        });
    }

    // The channel value of the last packet sent to the node (0 when all dark).
    int LastSceneValue() const
    {
        // Newest first, so the result reflects the packet most recently sent to kNode; -1 means
        // none went there.
        for (auto it = socket->sent.rbegin(); it != socket->sent.rend(); ++it)
            if (it->to == QHostAddress(kNode))
                return B(it->data, ArtDmxField::kData);
        return -1;
    }
    std::vector<RecordingSocket::Sent> ToNode() const
    {
        std::vector<RecordingSocket::Sent> r;
        for (const auto& s : socket->sent)
            if (s.to == QHostAddress(kNode))
                r.push_back(s);
        return r;
    }

    FakeNetSystem net;
    std::unique_ptr<TIpHandling> ips;
    TDMXData dmx;
    RecordingSocket* socket = nullptr;
    ManualTimers* timers = nullptr;
    std::unique_ptr<ArtNetOutput> node;
    // The level source returns this by value on each call, so tests can change it between ticks.
    ArtNetLevelStates levels;
    QString status;
    int nextRandom = 0;
};

} // namespace

TEST_F(ArtNetOutputTest, StartBindsPollsAndRunsBothTimers)
{
    ASSERT_TRUE(node->StartArtNet());
    EXPECT_TRUE(node->IsActive());
    // Port 6454 is bound exactly once.
    EXPECT_EQ(socket->binds, std::vector<quint16>{6454});
    ASSERT_EQ(socket->sent.size(), 1u);
    const auto& poll = socket->sent[0];
    EXPECT_EQ(poll.data, TArtNetControl::GetPoll());
    EXPECT_EQ(poll.to, QHostAddress(QHostAddress::Broadcast));
    EXPECT_EQ(poll.port, 6454);
    // Through the first address that is not loopback.
    EXPECT_EQ(poll.via.address, QHostAddress("10.77.0.1"));
    EXPECT_EQ(poll.via.interfaceIndex, 2);
    EXPECT_TRUE(timers->active[IArtNetTimers::Output]);
    // Output every 150 ms, poll broadcast every 3000 ms.
    EXPECT_EQ(timers->interval[IArtNetTimers::Output], 150);
    EXPECT_TRUE(timers->active[IArtNetTimers::Poll]);
    EXPECT_EQ(timers->interval[IArtNetTimers::Poll], 3000);
    EXPECT_EQ(status, QStringLiteral("ArtNet: ") + kNode);
    ASSERT_NE(node->Control(), nullptr);
    // The controller exists from start, with an empty device list.
    EXPECT_EQ(node->Control()->GetNumDevices(), 0);

    // A second start while running does nothing.
    EXPECT_FALSE(node->StartArtNet());
    EXPECT_EQ(socket->binds.size(), 1u);
}

// The web server's address selection does not limit the light output.
TEST_F(ArtNetOutputTest, BindingIgnoresTheWebServerSelection)
{
    // A narrower selection, then an empty one, both leave the binding on eth0.
    ips->SetUseState(0b100);
    ASSERT_TRUE(node->StartArtNet());
    EXPECT_EQ(socket->sent[0].via.address, QHostAddress("10.77.0.1"));
    EXPECT_EQ(socket->sent[0].via.interfaceIndex, 2);
    node->StopArtNet();
    ips->SetUseState(0);
    ASSERT_TRUE(node->StartArtNet());
    EXPECT_EQ(socket->sent.back().via.address, QHostAddress("10.77.0.1"));
}

TEST_F(ArtNetOutputTest, NoStartWithoutLightOutputOrAddress)
{
    dmx.SetUseIt(false);
    EXPECT_FALSE(node->StartArtNet());
    EXPECT_TRUE(socket->binds.empty());

    dmx.SetUseIt(true);
    net.addresses.erase(net.addresses.begin() + 1, net.addresses.end()); // loopback only
    // TIpHandling and the node are rebuilt so that they see the reduced address list.
    ips = std::make_unique<TIpHandling>(&net);
    auto fresh = std::make_unique<RecordingSocket>();
    socket = fresh.get();
    node = std::make_unique<ArtNetOutput>(&dmx, ips.get(), std::move(fresh), std::make_unique<ManualTimers>());
    node->setStatusSink([this](int, const QString& text) { status = text; });
    // English text, so that the "cannot start" check matches.
    LanguageGuard english(kLangEnglish);
    EXPECT_FALSE(node->StartArtNet());
    EXPECT_TRUE(socket->binds.empty());
    EXPECT_FALSE(node->IsActive());
    EXPECT_EQ(node->Control(), nullptr);
    EXPECT_TRUE(status.startsWith("ArtNet: ")) << status.toStdString();
    EXPECT_TRUE(status.contains("cannot start"));
    EXPECT_TRUE(socket->sent.empty());
}

TEST_F(ArtNetOutputTest, BindFailureIsReported)
{
    socket->failBind = true;
    EXPECT_FALSE(node->StartArtNet());
    EXPECT_FALSE(node->IsActive());
    EXPECT_EQ(node->Control(), nullptr);
    // The text after the prefix comes from the socket's errorString.
    EXPECT_EQ(status, "ArtNet: address in use");
    EXPECT_FALSE(timers->active[IArtNetTimers::Output]);
}

TEST_F(ArtNetOutputTest, OutputShowsNoMeasurementSceneWhenIdle)
{
    node->StartArtNet();
    ASSERT_TRUE(timers->elapse(IArtNetTimers::Output));
    const auto packets = ToNode();
    ASSERT_EQ(packets.size(), 1u);
    // 530 bytes: 512 channel bytes after an 18-byte header, kData being where the 512 start. 0x28
    // is 40, the none scene, because no measurement runs.
    EXPECT_EQ(packets[0].data.size(), 530);
    EXPECT_EQ(packets[0].port, 6454);
    EXPECT_EQ(packets[0].via.address, QHostAddress("10.77.0.1"));
    EXPECT_EQ(packets[0].data.mid(ArtDmxField::kData), QByteArray(512, '\x28'));
}

TEST_F(ArtNetOutputTest, RunningMeasurementShowsTheWorstChosenState)
{
    // show is a bit mask for SetDMXShow: 1 peak, 2 Leq, 4 short-term Leq, as the case notes read.
    // Levels are -1 (no value yet), 0 normal, 1 warning and 2 exceeded. The worst chosen level
    // picks 10, 20 or 30. The output is dark only when every chosen level lacks a value:
    // {6,-1,1,0} still gives 20.
    struct Case {
        quint32 show;
        int leq, leqShort, peak;
        int value; // channel value of the scene sent
    };
    const Case cases[] = {
        {7, 0, 1, 2, 30},   // exceeded
        {7, 1, 1, 0, 20},   // warning
        {7, 0, 0, 0, 10},   // normal
        {2, -1, 2, 2, 0},   // Leq chosen, no value yet: dark
        {2, 1, 2, 2, 20},   // only Leq counts
        {4, 2, 1, 2, 20},   // short-term Leq alone
        {1, 0, 0, 2, 30},   // peak alone
        {5, 2, 0, 1, 20},   // short-term Leq and peak
        {0, 2, 2, 2, 10},   // nothing chosen: normal scene
        {6, -1, 1, 0, 20},  // no Leq yet, short-term Leq decides
    };
    node->StartArtNet();
    levels.measurementRunning = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "show " << c.show << " " << c.leq << c.leqShort << c.peak);
        dmx.SetDMXShow(c.show & 1, c.show & 2, c.show & 4);
        levels.leq = c.leq;
        levels.leqShort = c.leqShort;
        levels.peak = c.peak;
        // As after a start, Reset makes the next packet carry the whole scene for this case.
        dmx.Reset();
        node->OutputTick();
        EXPECT_EQ(LastSceneValue(), c.value);
    }
}

TEST_F(ArtNetOutputTest, SetupModesWhileIdle)
{
    CommandRecorder recorder;
    // A global flag, set for the mode commands checked below and cleared at the end so later tests
    // start without it.
    MainWindowReady = true;
    node->StartArtNet();
    // A setup mode sends its scene at once, without waiting for a tick; 18 is the exceeded scene,
    // 30.
    node->SetArtNetSetupMode(18);
    EXPECT_EQ(LastSceneValue(), 30);
    // 255 blacks out and holds: later ticks stay dark and the mode stays 255.
    node->SetArtNetSetupMode(255);
    EXPECT_EQ(LastSceneValue(), 0);
    node->OutputTick();
    EXPECT_EQ(LastSceneValue(), 0);
    EXPECT_EQ(node->ArtNetSetupMode(), 255);
    node->SetSetupModeField(-1); // the options dialog closed
    node->OutputTick();
    // Back to normal output while idle, so the none scene, 40.
    EXPECT_EQ(LastSceneValue(), 40);
    // Start-up: one dark packet, then normal operation.
    node->SetArtNetSetupMode(254);
    EXPECT_EQ(LastSceneValue(), 0);
    EXPECT_EQ(node->ArtNetSetupMode(), 0);
    node->OutputTick();
    EXPECT_EQ(LastSceneValue(), 40);
    // Each mode command asks the main window to start Art-Net.
    const auto msgs = recorder.messages();
    ASSERT_EQ(msgs.size(), 3u);
    for (const auto& m : msgs) {
        EXPECT_EQ(m.kind, kMsgCommand);
        EXPECT_EQ(m.code, MainCmd::SwitchArtNet);
        EXPECT_EQ(m.arg, 1);
    }
    // While a measurement runs, the preview mode has no effect.
    node->SetArtNetSetupMode(17);
    // A running measurement with every level exceeded overrides the preview of scene 17.
    levels = {true, 2, 2, 2};
    node->OutputTick();
    EXPECT_EQ(LastSceneValue(), 30);
    MainWindowReady = false;
}

TEST_F(ArtNetOutputTest, SceneEditPreviewReachesTheNextPacket)
{
    CommandRecorder recorder;
    node->StartArtNet();
    node->SetArtNetSetupMode(17);
    // Editing scene 17 while it is previewed shows up in the next tick's packet.
    dmx.UpdateVal(17, 0, 77);
    node->OutputTick();
    EXPECT_EQ(LastSceneValue(), 77);
}

TEST_F(ArtNetOutputTest, StopSendsOneAllZeroFrameAndEndsEverything)
{
    node->StartArtNet();
    node->OutputTick();
    // A poll arms the answer timer, so the timer check below shows that stop clears it too.
    socket->receive(TArtNetControl::GetPoll(), "10.77.0.50", 6454, 2);
    ASSERT_TRUE(timers->active[IArtNetTimers::PollAnswer]);
    const size_t before = socket->sent.size();
    node->StopArtNet();
    // Exactly one extra datagram: a 530-byte frame of zeros to the node.
    ASSERT_EQ(socket->sent.size(), before + 1);
    const auto& last = socket->sent.back();
    EXPECT_EQ(last.to, QHostAddress(kNode));
    EXPECT_EQ(last.data.size(), 530);
    EXPECT_EQ(last.data.mid(ArtDmxField::kData), QByteArray(512, '\0'));
    EXPECT_FALSE(node->IsActive());
    EXPECT_EQ(node->Control(), nullptr);
    for (bool a : timers->active)
        EXPECT_FALSE(a);
    // "---" is the stopped status.
    EXPECT_EQ(status, "---");
    // Stopping again sends nothing.
    node->StopArtNet();
    EXPECT_EQ(socket->sent.size(), before + 1);
}

TEST_F(ArtNetOutputTest, StatusLineFollowsTheNodeAddressInUse)
{
    ASSERT_TRUE(node->StartArtNet());
    EXPECT_EQ(status, QStringLiteral("ArtNet: ") + kNode);
    // Changed while running (the options dialog hands it on at once): the next
    // packet goes there, and the status line names it.
    dmx.SetIp("10.77.0.33");
    // The node address is read again on each tick.
    node->OutputTick();
    EXPECT_EQ(socket->sent.back().to, QHostAddress("10.77.0.33"));
    EXPECT_EQ(status, "ArtNet: 10.77.0.33");
    status.clear();
    node->OutputTick();
    EXPECT_TRUE(status.isEmpty()) << "no new status while the address stays";
    node->StopArtNet();
    EXPECT_EQ(status, "---");
    // A start names the address again, even the same one.
    ASSERT_TRUE(node->StartArtNet());
    EXPECT_EQ(status, "ArtNet: 10.77.0.33");
}

TEST_F(ArtNetOutputTest, HaltEndsPreviewAndSendsDarkFrame)
{
    CommandRecorder recorder;
    node->StartArtNet();
    node->SetArtNetSetupMode(16);
    // Halt blacks out and ends the preview but keeps the socket. IsActive stays true while both
    // periodic timers stop.
    node->HaltArtNetOutput();
    EXPECT_EQ(LastSceneValue(), 0);
    EXPECT_EQ(node->ArtNetSetupMode(), 0);
    EXPECT_FALSE(timers->active[IArtNetTimers::Output]);
    EXPECT_FALSE(timers->active[IArtNetTimers::Poll]);
    EXPECT_TRUE(node->IsActive());
}

TEST_F(ArtNetOutputTest, SendErrorStopsArtNetOnce)
{
    node->StartArtNet();
    socket->failSend = true;
    const size_t before = socket->sent.size();
    // The failed send stops Art-Net. The stop's dark frame also fails but does not trigger a
    // second stop.
    node->OutputTick();
    // The failed packet and the one dark packet of the stop; no loop.
    EXPECT_EQ(socket->sent.size(), before + 2);
    EXPECT_FALSE(node->IsActive());
    EXPECT_EQ(status, "---");
    // Off until started again.
    node->OutputTick();
    EXPECT_EQ(socket->sent.size(), before + 2);
    socket->failSend = false;
    EXPECT_TRUE(node->StartArtNet());
}

TEST_F(ArtNetOutputTest, InvalidNodeAddressStopsArtNet)
{
    // An unparsable address is accepted at start and stops output at the first tick.
    dmx.SetIp("not an address");
    node->StartArtNet();
    node->OutputTick();
    EXPECT_FALSE(node->IsActive());
}

TEST_F(ArtNetOutputTest, SwitchArtNetCommand)
{
    // 0 stops and 1 starts. 2 is tried only while stopped, where it starts, and 3 only while
    // running, where it stops.
    node->SwitchArtNet(2);
    EXPECT_TRUE(node->IsActive());
    node->SwitchArtNet(0);
    EXPECT_FALSE(node->IsActive());
    node->SwitchArtNet(1);
    EXPECT_TRUE(node->IsActive());
    node->SwitchArtNet(3);
    EXPECT_FALSE(node->IsActive());
}

TEST_F(ArtNetOutputTest, PollTimerBroadcastsOnlyWhileLightOutputIsOn)
{
    node->StartArtNet();
    socket->sent.clear();
    timers->elapse(IArtNetTimers::Poll);
    ASSERT_EQ(socket->sent.size(), 1u);
    EXPECT_EQ(socket->sent[0].data, TArtNetControl::GetPoll());
    dmx.SetUseIt(false);
    // The poll timer stays active, but its ticks send nothing while light output is off.
    timers->elapse(IArtNetTimers::Poll);
    EXPECT_EQ(socket->sent.size(), 1u);
}

TEST_F(ArtNetOutputTest, PollIsAnsweredOnceAfterTheRandomDelay)
{
    node->StartArtNet();
    socket->sent.clear();
    // Ten zero bytes are not a poll and arm nothing.
    socket->receive(QByteArray(10, '\0'), "10.77.0.50", 6454, 2);
    EXPECT_FALSE(timers->active[IArtNetTimers::PollAnswer]);

    nextRandom = 799;
    socket->receive(TArtNetControl::GetPoll(), "10.77.0.50", 6454, 2);
    EXPECT_TRUE(timers->active[IArtNetTimers::PollAnswer]);
    // The delay is 50 ms plus the random value: 50 + 799 = 849, the top of the 50..849 range for
    // bound 800.
    EXPECT_EQ(timers->interval[IArtNetTimers::PollAnswer], 849);
    EXPECT_TRUE(socket->sent.empty());
    ASSERT_TRUE(timers->elapse(IArtNetTimers::PollAnswer));
    ASSERT_EQ(socket->sent.size(), 1u);
    const auto& r = socket->sent[0];
    EXPECT_EQ(r.data.size(), 239);
    EXPECT_EQ(TArtNetControl::GetCommand(r.data), 0x2100);
    EXPECT_EQ(r.to, QHostAddress("10.77.0.50"));
    EXPECT_EQ(r.port, 6454);
    EXPECT_EQ(r.via.address, QHostAddress("10.77.0.1"));
    EXPECT_EQ(r.data.mid(R::kIpAddress, 4), QByteArray("\x0a\x4d\x00\x01", 4));
    // The bracketed counter counts replies: 0000 on the first, 0001 on the next.
    EXPECT_EQ(r.data.mid(R::kNodeReport, 12), "#0001 [0000]");
    // One-shot: the timer is inactive after firing, so nothing more is sent.
    EXPECT_FALSE(timers->elapse(IArtNetTimers::PollAnswer));
    EXPECT_EQ(socket->sent.size(), 1u);

    nextRandom = 0;
    socket->receive(TArtNetControl::GetPoll(), "10.77.0.50", 6454, 2);
    // A random value of 0 gives the 50 ms minimum.
    EXPECT_EQ(timers->interval[IArtNetTimers::PollAnswer], 50);
    timers->elapse(IArtNetTimers::PollAnswer);
    EXPECT_EQ(socket->sent.back().data.mid(R::kNodeReport, 12), "#0001 [0001]");
}

TEST_F(ArtNetOutputTest, SecondPollWithinTheDelayTakesOverTheAnswer)
{
    node->StartArtNet();
    socket->sent.clear();
    nextRandom = 100;
    socket->receive(TArtNetControl::GetPoll(), "10.77.0.50", 6454, 2);
    nextRandom = 300;
    socket->receive(TArtNetControl::GetPoll(), "10.88.0.60", 7000, 3);
    // The second poll restarts the timer with its own delay, 50 + 300, and replaces the pending
    // destination.
    EXPECT_EQ(timers->interval[IArtNetTimers::PollAnswer], 350);
    EXPECT_EQ(timers->starts[IArtNetTimers::PollAnswer], 2);
    timers->elapse(IArtNetTimers::PollAnswer);
    ASSERT_EQ(socket->sent.size(), 1u);
    const auto& r = socket->sent[0];
    EXPECT_EQ(r.to, QHostAddress("10.88.0.60"));
    EXPECT_EQ(r.port, 7000);
    // The reply names the address of the interface the poll came in on.
    EXPECT_EQ(r.via.address, QHostAddress("10.88.0.1"));
    EXPECT_EQ(r.via.interfaceIndex, 3);
    EXPECT_EQ(r.data.mid(R::kIpAddress, 4), QByteArray("\x0a\x58\x00\x01", 4));
    EXPECT_EQ(r.data.mid(R::kBindIp, 4), QByteArray("\x0a\x58\x00\x01", 4));
}

TEST_F(ArtNetOutputTest, PollFromAnUnknownInterfaceIsAnsweredWithTheNodeAddress)
{
    node->StartArtNet();
    socket->sent.clear();
    // Interface index 0 matches no interface. The reply goes through the first non-loopback
    // address but keeps index 0.
    socket->receive(TArtNetControl::GetPoll(), "172.16.0.9", 6454, 0);
    timers->elapse(IArtNetTimers::PollAnswer);
    ASSERT_EQ(socket->sent.size(), 1u);
    EXPECT_EQ(socket->sent[0].via.address, QHostAddress("10.77.0.1"));
    EXPECT_EQ(socket->sent[0].via.interfaceIndex, 0);
    EXPECT_EQ(socket->sent[0].to, QHostAddress("172.16.0.9"));
}

TEST_F(ArtNetOutputTest, RepliesFillTheDeviceListUntilStop)
{
    node->StartArtNet();
    // Another node's reply laid out by hand, independent of the named offsets the
    // reader uses: a wrong offset there shows here.
    QByteArray reply(239, '\0');
    std::memcpy(reply.data(), "Art-Net\0\x00\x21", 10);
    reply[10] = 10;
    reply[13] = 5;
    std::memcpy(reply.data() + 44, "Dimmer rack", 11);
    reply[18] = 1;
    reply[19] = 2;
    reply[174] = static_cast<char>(0x80);
    reply[175] = static_cast<char>(0x80);
    reply[190] = 3;
    reply[191] = 4;
    socket->receive(reply, "10.0.0.5", 6454, 2);
    // The two ports typed 0x80 give two devices.
    ASSERT_EQ(node->Control()->GetNumDevices(), 2);
    // 292 = net 1 × 256 + sub 2 × 16 + universe 4, so the device from the second port, id 1, is
    // found.
    EXPECT_EQ(node->Control()->GetIdByAdr(292), 1);
    // Our own reply adds nothing.
    socket->receive(node->Control()->AnswerToPoll("10.77.0.1", 0, 0, 0, 1, "x"), "10.77.0.1", 6454, 2);
    EXPECT_EQ(node->Control()->GetNumDevices(), 2);
    node->StopArtNet();
    socket->receive(reply, "10.0.0.5", 6454, 2); // ignored without a controller
    node->StartArtNet();
    // Stop dropped the list, and the reply received while stopped was not kept.
    EXPECT_EQ(node->Control()->GetNumDevices(), 0);
}

TEST_F(ArtNetOutputTest, StartResetsSoTheFirstPacketCarriesTheWholeScene)
{
    node->StartArtNet();
    node->OutputTick();
    // 40 is the none scene on channel 0.
    EXPECT_EQ(LastSceneValue(), 40);
    node->StopArtNet(); // dark frame, state 3
    // Changed while stopped; the first packet after the restart must still carry it.
    dmx.UpdateVal(20, 0, 41);
    node->StartArtNet();
    node->OutputTick();
    EXPECT_EQ(LastSceneValue(), 41);
}

TEST_F(ArtNetOutputTest, NothingIsSentWhileInactive)
{
    // Before any start, none of these send paths emits a datagram.
    node->SendDMX(false);
    node->SendDMX(true);
    node->SendArtPoll();
    node->HaltArtNetOutput();
    EXPECT_TRUE(socket->sent.empty());
}
