// The real program drives a light node: run by program_light_test.sh inside a
// network namespace whose only link leads to a listening peer in a second one.
// ORBALEN_LIGHT_NODE names the peer's address, ORBALEN_LIGHT_PEER_LOG the file in
// which the peer writes one line per datagram it received (see the probe's
// "listen" mode).

#include "support/PeerLog.h"
#include "support/ProgramHarness.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <iostream>

namespace {

constexpr int kSubNet = 1;
constexpr int kUniverse = 5;
// Channel value of every channel of each scene: normal, warning, over the limit,
// no measurement.
constexpr int kSceneValue[4] = {10, 20, 30, 40};
const char* const kSceneNames[4] = {"DMX Normal", "DMX Warn", "DMX Over", "DMX No Measurement"};

// "DMX <sender> <SubUni> <Net> <ch 1> <ch 2> <ch 512>" of our node with one scene value.
QStringList SceneLine(const QString& sender, int value)
{
    return {QStringLiteral("DMX %1 %2 0 %3 %3 %3").arg(sender).arg(kSubNet * 16 + kUniverse).arg(value)};
}

} // namespace

TEST(ProgramLight, PeerSeesPollsTheIdleSceneAndTheOverLimitScene)
{
    const QString node = qEnvironmentVariable("ORBALEN_LIGHT_NODE");
    const QString ours = qEnvironmentVariable("ORBALEN_LIGHT_OURS");
    ASSERT_FALSE(node.isEmpty()) << "run through program_light_test.sh";

    ProgramHarness p;
    ASSERT_TRUE(p.valid());
    // Far over the limit of the built-in regulation: -3 dB full scale at 120 dB.
    p.setVirtualInput("sine:1000:-3");
    p.prepareMeasurementSettings();
    ASSERT_TRUE(p.plantCalibratedDefaults(120.0));
    IniRegistryStore& s = p.settings();
    s.writeBool("DMX_USE", true);
    s.writeString("DMX_IP", node);
    s.writeInteger("DMX_SUBNODE", kSubNet);
    s.writeInteger("DMX_UNI", kUniverse);
    s.writeInteger("DMX_NODE", 0);
    // No address is chosen for the web server: the light output does not need one.
    s.writeInteger("UseIps", 0);
    for (int i = 0; i < 4; ++i)
        s.writeBinary(kSceneNames[i], QByteArray(512, char(kSceneValue[i])));
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start());

    EXPECT_TRUE(WaitForPeer({QStringLiteral("POLL ") + ours})) << PeerLog().toStdString();
    EXPECT_TRUE(WaitForPeer(SceneLine(ours, kSceneValue[3]))) << PeerLog().toStdString();

    ASSERT_TRUE(p.startByHand()) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(WaitForPeer(SceneLine(ours, kSceneValue[2]))) << PeerLog().toStdString();

    // The end of the program leaves the lights dark: its last packet has every channel 0.
    ASSERT_TRUE(p.terminate());
    EXPECT_TRUE(WaitForPeer(SceneLine(ours, 0), 5000));
    QString last;
    for (const QString& line : PeerLog().split('\n'))
        if (line.startsWith(QStringLiteral("DMX ") + ours + ' '))
            last = line;
    EXPECT_EQ(last, SceneLine(ours, 0).first()) << PeerLog().toStdString();
    if (HasFailure())
        std::cerr << p.log().toStdString() << std::endl;
}
