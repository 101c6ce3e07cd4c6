// The options dialog's light page with a real Art-Net node answering: run by
// options_light_test.sh inside a network namespace whose only link leads to olad in
// a second one. ORBALEN_LIGHT_NODE is olad's address, ORBALEN_LIGHT_PORT_ADDRESS the
// port address of the output port it announces, ORBALEN_LIGHT_PEER_LOG the file in
// which each change of the channel values olad holds there is written as
// "DMX <ch 1> <ch 2> <ch 512>".

#include "app/AppServices.h"
#include "app/settings/OptionsModel.h"
#include "app/display/ui/MainPanels.h"
#include "app/ui/TOBProMaster.h"
#include "app/settings/ui/TobpOptionen.h"
#include "foundation/Labels.h"
#include "foundation/TextTable.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/PaintBox.h"
#include "platform/registry/IniRegistryStore.h"
#include "remote/ArtNetOutput.h"
#include "remote/TDMXData.h"
#include "support/MeasurementSetup.h"
#include "support/ModalDialogActor.h"
#include "support/PeerLog.h"
#include "support/ToneWav.h"
#include "support/ProgramHarness.h"
#include "support/WaitUntil.h"
#include "app/InProcessProgram.h"

#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <numbers>

namespace {

using M = OptionsModel;
using DialogActor = ModalDialogActor<TobpOptionen>;

constexpr int kGuardMs = 60000; // failure guard only: the waits end on their condition
// Channel value of every channel of each scene: normal, warning, over the limit,
// no measurement.
constexpr int kSceneValue[4] = {10, 20, 30, 40};
const char* const kSceneNames[4] = {"DMX Normal", "DMX Warn", "DMX Over", "DMX No Measurement"};

QString Node()
{
    return qEnvironmentVariable("ORBALEN_LIGHT_NODE");
}

int PortAddress()
{
    return qEnvironmentVariableIntValue("ORBALEN_LIGHT_PORT_ADDRESS");
}

QStringList SceneLine(int value)
{
    return {QStringLiteral("DMX %1 %1 %1").arg(value)};
}

void SeedScenes(RegistryStore& s)
{
    for (int i = 0; i < 4; ++i)
        s.writeBinary(QString::fromLatin1(kSceneNames[i]), QByteArray(TDMXData::kChannels, char(kSceneValue[i])));
}

// The port address of the node's output port.
void SeedPortAddress(RegistryStore& s)
{
    s.writeInteger("DMX_NODE", PortAddress() >> 8);
    s.writeInteger("DMX_SUBNODE", (PortAddress() >> 4) & 0xF);
    s.writeInteger("DMX_UNI", PortAddress() & 0xF);
}

// A click on the first row of the mode box: "Use DMX via ArtNet".
void ClickUse(TobpOptionen& d)
{
    uitest::Click(d.light().LightModeBox(), QPoint(20, 5));
}

// The port search shows the node's output port.
bool WaitForNodeInList(TobpOptionen& d)
{
    const QString info = Node() + GetBulletSeparator() + QString::number(PortAddress());
    return WaitUntil([&] {
        return d.light().PortList()->isVisible() && d.light().PortList()->count() >= 1 && d.light().PortList()->itemText(0).contains(info)
            && d.light().CopyButton()->isVisible();
    }, kGuardMs);
}

class OptionsLightInProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Node().isEmpty()) << "run through options_light_test.sh";
        // Only what this test makes olad show counts.
        logFrom = PeerLog().size();
        ASSERT_TRUE(dir.isValid());
        ::setenv("ORBALEN_VIRTUAL_AUDIO", "sine:1000:-40", 1);
        SetCurrentLanguage(kLangEnglish);
    }
    void TearDown() override { ::unsetenv("ORBALEN_VIRTUAL_AUDIO"); }

    bool Start(const std::function<void(IniRegistryStore&)>& seed)
    {
        return program.Start([&](IniRegistryStore& s) {
            WriteMeasurementSettings(s, dir.filePath("protocols"), "sine:1000:-40");
            s.writeInteger("UseIps", 0);
            SeedScenes(s);
            seed(s);
        }, kGuardMs);
    }
    AppServices& services() { return program.window().services(); }
    QString StatusLine() { return program.window().panels().status().Texts()[ArtNetOutput::kStatusSlot]; }
    std::unique_ptr<IniRegistryStore> Stored()
    {
        auto s = std::make_unique<IniRegistryStore>(IniRegistryStore::FilePathForKey("Orbalen2025", program.config()));
        s->load();
        return s;
    }

    qsizetype logFrom = 0;
    QTemporaryDir dir;
    InProcessProgram program {dir.path()};
};

} // namespace

// The page's port search after the output was switched off and on again any number
// of times, with a node answering: each search lists the node, and nothing reads
// the port list of a stopped node.
TEST_F(OptionsLightInProcess, UntickAndTickFiveTimesWithThePageOpenFindsTheNodeEachTime)
{
    ASSERT_TRUE(Start([](IniRegistryStore& s) {
        s.writeBool("DMX_USE", true);
        s.writeString("DMX_IP", Node());
        SeedPortAddress(s);
    }));
    ASSERT_TRUE(services().remote().artNet() && services().remote().artNet()->IsActive());
    int found = 0;
    DialogActor actor([&](TobpOptionen& d) {
        ASSERT_EQ(d.Pages()->currentIndex(), M::PageLight);
        ASSERT_TRUE(WaitForNodeInList(d)) << "opened with the output on";
        for (int round = 0; round < 5; ++round) {
            ClickUse(d);
            EXPECT_FALSE(d.light().PortList()->isVisible());
            ASSERT_TRUE(WaitUntil([&] { return !services().remote().artNet()->IsActive(); }, kGuardMs)) << round;
            ClickUse(d);
            ASSERT_TRUE(WaitForNodeInList(d)) << round;
            ++found;
        }
        uitest::Click(d.OkButton());
    });
    services().programSettings().ShowOptionsDialog(M::PageLight, 0, 0);
    EXPECT_EQ(actor.opened(), 1);
    EXPECT_EQ(found, 5);
    // Closed with the output on: the lights show the idle scene.
    EXPECT_TRUE(WaitForPeer(SceneLine(kSceneValue[3]), kGuardMs, logFrom)) << PeerLog().toStdString();
}

// The usual first set-up: the dialog opens with the output off and the node address
// of a new light store. Switched on, the page finds the node, Copy takes its address,
// the status line follows, and OK stores everything at once.
TEST_F(OptionsLightInProcess, OpenedWithTheOutputOffTheSearchFindsTheNodeAndCopyTakesIt)
{
    ASSERT_TRUE(Start([](IniRegistryStore&) {}));
    ASSERT_FALSE(services().remote().lightStore()->GetUseIt());
    DialogActor actor([&](TobpOptionen& d) {
        EXPECT_FALSE(d.light().PortList()->isVisible());
        ClickUse(d);
        ASSERT_TRUE(WaitForNodeInList(d));
        EXPECT_EQ(StatusLine(), QStringLiteral("ArtNet: ") + QString::fromLatin1(kDefaultArtNetNodeIp));
        uitest::Click(d.light().CopyButton(), QPoint(5, 5));
        EXPECT_EQ(d.light().NodeAddressField()->text(), Node());
        EXPECT_EQ(d.light().NetField()->value(), PortAddress() >> 8);
        EXPECT_EQ(d.light().SubNetField()->value(), (PortAddress() >> 4) & 0xF);
        EXPECT_EQ(d.light().UniverseField()->value(), PortAddress() & 0xF);
        EXPECT_TRUE(WaitUntil([&] { return StatusLine() == QStringLiteral("ArtNet: ") + Node(); }, kGuardMs))
            << StatusLine().toStdString();
        uitest::Click(d.OkButton());
    });
    services().programSettings().ShowOptionsDialog(M::PageLight, 0, 0);
    ASSERT_EQ(actor.opened(), 1);
    const auto stored = Stored();
    EXPECT_EQ(stored->readBool("DMX_USE"), true);
    EXPECT_EQ(stored->readString("DMX_IP"), Node());
    EXPECT_EQ(stored->readInteger("DMX_SUBNODE"), (PortAddress() >> 4) & 0xF);
    EXPECT_EQ(stored->readInteger("DMX_UNI"), PortAddress() & 0xF);
    EXPECT_EQ(stored->readInteger("DMX_SHOW"), 7);
    EXPECT_TRUE(WaitForPeer(SceneLine(kSceneValue[3]), kGuardMs, logFrom)) << PeerLog().toStdString();
}

// The real program: the light output switched on in the dialog, nothing else chosen,
// and OK; then the program is killed. The next start has the set-up, and the lights
// follow the level through the warning and over-limit scenes.
TEST(OptionsLightProgram, OkThenKillNineKeepsTheSetUpAndTheLightsWarn)
{
    ASSERT_FALSE(Node().isEmpty()) << "run through options_light_test.sh";
    const qsizetype logFrom = PeerLog().size();
    ProgramHarness p;
    ASSERT_TRUE(p.valid());
    // Full scale at 120 dB: -20 dBFS is about 97 dB, in the warning band of the
    // built-in regulation (95 to 99 dB); -14 dBFS about 103 dB, over its limits.
    // Any start in the loop sees both: the quiet part is long enough for the level
    // to fall back into the warning band after the loud part.
    const QString wav = QDir(p.home()).filePath("steps.wav");
    ASSERT_TRUE(WriteToneSteps(wav, {{-20.0, 40.0}, {-14.0, 6.0}}));
    p.setVirtualInput("wav:" + wav);
    p.prepareMeasurementSettings();
    ASSERT_TRUE(p.plantCalibratedDefaults(120.0));
    IniRegistryStore& s = p.settings();
    s.writeInteger("UseIps", 0);
    SeedPortAddress(s);
    SeedScenes(s);
    ASSERT_TRUE(p.flushSettings());
    const auto ready = [](const QJsonObject& v) { return v.value("windowShown").toBool() && v.value("dialog").isNull(); };

    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView(ready)) << p.log().toStdString();
    p.send("menu Optionen1");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return v.value("dialog").toObject().value("title").toString() == "Options"; // text 217 in English
    }));
    for (const QString& line : {QStringLiteral("page DMX"), QStringLiteral("click dialog pbDmxMode 20 5"),
             "type edDMXIP " + Node(), QStringLiteral("press Apply")}) {
        p.send(line);
        ASSERT_TRUE(p.waitForLog("test input: " + line)) << p.log().toStdString();
    }
    ASSERT_TRUE(p.waitForView(ready));
    {
        IniRegistryStore stored(p.iniPath());
        stored.load();
        EXPECT_EQ(stored.readBool("DMX_USE"), true);
        EXPECT_EQ(stored.readString("DMX_IP"), Node());
        EXPECT_EQ(stored.readInteger("DMX_SHOW"), 7) << "all three level states, as a new light store has them";
    }
    EXPECT_TRUE(WaitForPeer(SceneLine(kSceneValue[3]), kGuardMs, logFrom)) << PeerLog().toStdString();

    // A crash or power cut: no shutdown pass runs.
    p.process().kill();
    ASSERT_TRUE(p.waitForExit());

    const qsizetype restartFrom = PeerLog().size();
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.startByHand()) << QJsonDocument(p.view()).toJson().toStdString();
    EXPECT_TRUE(WaitForPeer(SceneLine(kSceneValue[1]), 120000, restartFrom)) << PeerLog().toStdString();
    EXPECT_TRUE(WaitForPeer(SceneLine(kSceneValue[2]), 120000, restartFrom)) << PeerLog().toStdString();
    EXPECT_TRUE(p.terminate());
    if (::testing::Test::HasFailure())
        std::cerr << p.log().toStdString() << std::endl;
}
