// The communication and light pages over live address lists, light stores and
// Art-Net port lists (offscreen), the certificate dialog and the scene editor.

#include "app/settings/OptionsExchange.h"
#include "app/settings/OptionsNetPages.h"
#include "app/settings/Settings.h"
#include "app/settings/ui/TobpOptionen.h"
#include "foundation/TextTable.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/TextFit.h"
#include "remote/ArtNetFakes.h"
#include "remote/ArtNetOutput.h"
#include "remote/DMXSceneEditor.h"
#include "remote/FakeNetSystem.h"
#include "remote/TArtNetControl.h"
#include "remote/TDMXData.h"
#include "remote/TIpHandling.h"
#include "remote/ui/TDMXSetup.h"
#include "remote/ui/TSSLManager.h"
#include "support/CommandRecorder.h"
#include "foundation/MainCommands.h"

#include <QComboBox>
#include <QDir>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QSlider>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using OptionsNetPagesM = OptionsModel;

struct OptionsNetPagesEnglishTexts {
    // Constructed as a base before any of the fixture's members, so English is the current
    // language before any member or page is built.
    OptionsNetPagesEnglishTexts() { SetCurrentLanguage(kLangEnglish); }
};

// Each test gets a fresh fixture: a live address list over its own fake network, a light store,
// and an Art-Net node on a second fake network whose socket the test feeds replies through.
class OptionsNetPagesTest : public ::testing::Test, private OptionsNetPagesEnglishTexts {
protected:
    OptionsNetPagesTest()
    {
        // Set for the fixture's whole life and cleared again in the destructor, so no later test
        // sees it set.
        MainWindowReady = true;
        light.SetUseIt(true);
        light.SetIp(QStringLiteral("10.0.0.1"));
        nodeSystem.add("eth0", 2, "10.0.0.2");
        nodeIps = std::make_unique<TIpHandling>(&nodeSystem);
        auto s = std::make_unique<RecordingSocket>();
        // The raw pointer is taken before ownership moves into the node; it stays valid while node
        // lives and lets Announce push replies into the node's socket.
        socket = s.get();
        // The node keeps pointers to light and nodeIps, both declared before node, so node is
        // destroyed before either of them.
        node = std::make_unique<ArtNetOutput>(&light, nodeIps.get(), std::move(s), std::make_unique<ManualTimers>());
    }
    ~OptionsNetPagesTest() override { MainWindowReady = false; }

    // Builds the dialog as the program does: model from settings, then the live net pages, then
    // the dialog. The net pages must exist and be linked into the model before InitLight runs and
    // before the dialog reads the model.
    std::unique_ptr<TobpOptionen> Open(int page)
    {
        // Settings changed before this call (ports, certificate file) reach the page only through
        // this fill.
        OptionsExchange::Fill(model, settings, nullptr, page);
        // The page works on the live address list of system and the running node; its address
        // toggles reach the list only at ApplyIpStates.
        net = std::make_unique<OptionsNetPages>(model, OptionsLive {&ips, node.get()});
        model.communication().net = net.get();
        net->InitLight();
        auto d = std::make_unique<TobpOptionen>(model);
        // Replaces the real certificate dialog: counts the calls, keeps the file it was started
        // with, and returns certAnswer, which is empty (a cancel) unless a test sets it.
        d->certificateDialog = [this](const QString& file, QPoint) -> std::optional<TobpOptionen::Certificate> {
            ++certAsked;
            certStart = file;
            return certAnswer;
        };
        // Forwards to sceneEdit as it is at call time, so a test may swap sceneEdit after Open.
        d->light().sceneEditor = [this](int mode, QPoint) { return sceneEdit(mode); };
        // Shown so that the isVisible checks in the tests follow the page's own show and hide
        // steps.
        d->show();
        return d;
    }

    // Another node on the network answers the polls of the running node with one
    // output port at that port address.
    void Announce(const QString& ip, quint16 adr)
    {
        // A reply only reaches a running node; the first call starts it, later calls reuse it.
        if (!node->IsActive()) {
            ASSERT_TRUE(node->StartArtNet());
        }
        const quint32 a = QHostAddress(ip).toIPv4Address();
        QByteArray ip4;
        for (int shift : {24, 16, 8, 0})
            ip4.append(char(a >> shift));
        // The port address splits into net, sub-net and universe: 0x2A5 gives net 0x2A5 >> 8 = 2,
        // sub-net (0x2A5 >> 4) & 0xF = 10 and universe 0x2A5 & 0xF = 5, the values the copy test
        // expects. Only the first of the four port entries is filled.
        socket->receive(NodeReply(ip4, quint8(adr >> 8), quint8((adr >> 4) & 0xF), ("Node " + ip).toLatin1(),
                            {0x80, 0, 0, 0}, {quint8(adr & 0xF), 0, 0, 0}),
            ip, kArtNetPort, 2);
    }

    // Records the commands posted while the fixture lives; Posted searches it.
    CommandRecorder commands;
    FakeNetSystem system;
    // Built over system, declared just above, so the list holds only addresses a test adds before
    // FillNetList.
    TIpHandling ips {&system};
    TDMXData light;
    // The program's node on a network of its own, sending from one address.
    FakeNetSystem nodeSystem;
    std::unique_ptr<TIpHandling> nodeIps;
    // Not owning; set in the constructor, before ownership moves to node.
    RecordingSocket* socket = nullptr;
    std::unique_ptr<ArtNetOutput> node;
    Settings settings;
    OptionsNetPagesM model;
    // Replaced on each Open; the model's communication part points at it.
    std::unique_ptr<OptionsNetPages> net;
    // certAsked and certStart record the calls of the fake certificate dialog; certAnswer is what
    // it returns.
    int certAsked = 0;
    QString certStart;
    std::optional<TobpOptionen::Certificate> certAnswer;
    // By default the editor answers false, which the page treats as a cancelled edit, as the scene
    // test's first half shows.
    std::function<bool(int)> sceneEdit = [](int) { return false; };
};

// Sends only a key press, straight to w, with no release; sendEvent delivers it before returning.
void SendKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w, &press);
}

// True when any recorded message has this code and argument; unlike the window tests' check, the
// message kind is not compared.
bool Posted(const CommandRecorder& r, int code, qint64 arg)
{
    for (const auto& m : r.messages())
        if (m.code == code && m.arg == arg)
            return true;
    return false;
}

} // namespace

TEST(OptionsNetPages, NodeAddressesAreFourPlainNumbersUpTo255)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"10.0.0.7", true}, {"0.0.0.0", true}, {"255.255.255.255", true}, {"10.0.0", false}, {"10.0.0.256", false},
        {"10.0.0.7.1", false}, {"10. 0.0.7", false}, {"10.0.0.+7", false}, {"10.0.0.-1", false}, {"10.0.0.0007", false},
        {"", false}, {"a.b.c.d", false}, {"10..0.7", false}, {" 10.0.0.7", false}, {"10.0.0.7 ", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OptionsNetPages::IsValidNodeAddress(QString::fromLatin1(c.text)), c.valid) << c.text;
}

TEST(OptionsNetPages, PortOutsideTheBindableRangeIsNotStored)
{
    // 0 and -5 lie below 1 and 70000 above 65535; each must come back inside that range, not as
    // given.
    for (int port : {0, -5, 70000}) {
        OptionsNetPagesM m;
        m.communication().port = port;
        m.communication().sslPort = port;
        Settings s;
        // TakeBack writes the model into s; both the HTTP and the HTTPS port are checked.
        OptionsExchange::TakeBack(m, s, nullptr);
        for (int taken : {s.ipPort, s.sslPort}) {
            EXPECT_GE(taken, 1) << port;
            EXPECT_LE(taken, 65535) << port;
        }
    }
}

TEST_F(OptionsNetPagesTest, WithoutLocalAddressesTheLabelIsHiddenAndOkChangesNothing)
{
    // The fake network has no interfaces, so the list is empty.
    ips.FillNetList();
    ASSERT_EQ(ips.GetNumIps(), 0);
    auto d = Open(OptionsNetPagesM::PageCommunication);
    EXPECT_FALSE(d->AddressLabel()->isVisible());
    // A click where the first row would be finds no row and must toggle nothing.
    uitest::Click(d->AddressList(), QPoint(10, 5));
    EXPECT_EQ(net->IpCount(), 0);
    EXPECT_FALSE(net->IsIpActive(0));
    // ApplyIpStates on an empty page must leave the stored use state as it was.
    const quint32 before = ips.GetUseState();
    net->ApplyIpStates();
    EXPECT_EQ(ips.GetUseState(), before);
}

TEST_F(OptionsNetPagesTest, AddressRowsToggleAndReachTheListOnlyAtOk)
{
    system.add("eth0", 2, "192.168.1.20");
    system.add("eth1", 3, "10.1.1.5");
    ips.FillNetList();
    ASSERT_EQ(ips.GetNumIps(), 2);
    // Both addresses start unused, so the toggle from the click shows up as a change.
    ips.SetIpState(0, false);
    ips.SetIpState(1, false);
    auto d = Open(OptionsNetPagesM::PageCommunication);
    EXPECT_TRUE(d->AddressLabel()->isVisible());
    // The y lies in the lower half, or at 40 on a list taller than 30; which row that hits depends
    // on the row height, so the check below accepts either row.
    const int row = d->AddressList()->height() / 2 + 1;
    uitest::Click(d->AddressList(), QPoint(10, row > 30 ? 40 : row));
    EXPECT_TRUE(net->IsIpActive(1) || net->IsIpActive(0));
    // The click changes only the page's copy; the live list sees it at ApplyIpStates.
    EXPECT_FALSE(ips.GetIpState(0) || ips.GetIpState(1)); // not before OK
    net->ApplyIpStates();
    EXPECT_EQ(ips.GetIpState(0), net->IsIpActive(0));
    EXPECT_EQ(ips.GetIpState(1), net->IsIpActive(1));
}

TEST_F(OptionsNetPagesTest, HttpsBoxSwapsThePortFieldsAndAMissingFileOpensTheCertificateDialog)
{
    // The folder holds one existing certificate file; missing.pfx is never created.
    QTemporaryDir dir;
    const QString pfx = dir.filePath("server.pfx");
    {
        QFile f(pfx);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The stored certificate file does not exist, and the two ports differ so the two fields can
    // be told apart.
    settings.theCertFile = dir.filePath("missing.pfx");
    settings.ipPort = 8080;
    settings.sslPort = 8443;
    auto d = Open(OptionsNetPagesM::PageCommunication);
    // HTTPS is off, so only the HTTP port field shows; both fields hold their value anyway.
    EXPECT_TRUE(d->PortField()->isVisible());
    EXPECT_FALSE(d->SslPortField()->isVisible());
    EXPECT_EQ(d->PortField()->value(), 8080);
    EXPECT_EQ(d->SslPortField()->value(), 8443);
    // The check part, the file missing: the dialog, and the box stays off.
    d->PressSsl(QPoint(2, 5));
    EXPECT_EQ(certAsked, 1);
    // The dialog starts at the stored file even though it is missing.
    EXPECT_EQ(certStart, dir.filePath("missing.pfx"));
    EXPECT_FALSE(model.communication().GetShowSSL());
    // Cancelled: the file stays, no password is taken.
    EXPECT_EQ(model.communication().GetCertFile(), dir.filePath("missing.pfx"));
    // No password taken means TakeBack reports no password at all, not an empty one.
    EXPECT_FALSE(model.communication().SSLPasswordTaken());
    EXPECT_FALSE(OptionsExchange::TakeBack(model, settings, nullptr).sslPassword.has_value());

    // Confirmed with a short password: it is kept whatever its length.
    certAnswer = TobpOptionen::Certificate {pfx, QStringLiteral("ab")};
    // An x beyond SslCheckRight hits the icon part, which opens the dialog even with the file
    // present; x 2 hits the check part.
    d->PressSsl(QPoint(d->SslCheckRight() + 2, 5));
    EXPECT_EQ(certAsked, 2);
    EXPECT_EQ(model.communication().GetCertFile(), pfx);
    EXPECT_FALSE(model.communication().GetShowSSL()); // choosing a certificate does not switch HTTPS on
    // Now the file exists: the check part toggles the box, and the HTTPS port
    // field takes the place of the HTTP one.
    d->PressSsl(QPoint(2, 5));
    // The file exists now, so the check part toggles without asking again; the count stays at 2.
    EXPECT_EQ(certAsked, 2);
    EXPECT_TRUE(model.communication().GetShowSSL());
    EXPECT_FALSE(d->PortField()->isVisible());
    EXPECT_TRUE(d->SslPortField()->isVisible());
    EXPECT_TRUE(d->PortLabel()->isVisible());
    // The HTTPS field takes the exact place of the HTTP one.
    EXPECT_EQ(d->SslPortField()->geometry(), d->PortField()->geometry());
    d->SslPortField()->setValue(9443);
    // Screenshots go to artifacts under the working folder; mkpath does nothing when the folder
    // exists.
    QDir().mkpath("artifacts");
    d->grab().save("artifacts/options_communication_https.png");
    d->PressSsl(QPoint(2, 5));
    EXPECT_TRUE(d->PortField()->isVisible());
    EXPECT_FALSE(d->SslPortField()->isVisible());
    // Taken back after HTTPS was switched off again: the password chosen before is still returned,
    // and each port keeps its own value.
    EXPECT_EQ(OptionsExchange::TakeBack(model, settings, nullptr).sslPassword, std::optional<QString>("ab"));
    EXPECT_EQ(settings.sslPort, 9443);
    EXPECT_EQ(settings.ipPort, 8080);
    d->grab().save("artifacts/options_communication.png");
}

TEST_F(OptionsNetPagesTest, PortFieldsAreLimitedToBindablePorts)
{
    // Both are out of range: 70000 above, 0 below.
    settings.ipPort = 70000;
    settings.sslPort = 0;
    auto d = Open(OptionsNetPagesM::PageCommunication);
    for (QSpinBox* field : {d->PortField(), d->SslPortField()}) {
        EXPECT_EQ(field->minimum(), 1);
        EXPECT_EQ(field->maximum(), 65535);
    }
    // Filling the model clamps them to the field ranges: 70000 to 65535 and 0 to 1.
    EXPECT_EQ(model.communication().port, 65535);
    EXPECT_EQ(model.communication().sslPort, 1);
    // setValue reaches the model at once, without OK.
    d->PortField()->setValue(8080);
    d->SslPortField()->setValue(8443);
    EXPECT_EQ(model.communication().port, 8080);
    EXPECT_EQ(model.communication().sslPort, 8443);
}

TEST_F(OptionsNetPagesTest, NodeAddressFieldRefusesWhatIsNoAddress)
{
    auto d = Open(OptionsNetPagesM::PageLight);
    // Opening the light page posts SwitchArtNet with argument 2.
    EXPECT_TRUE(Posted(commands, MainCmd::SwitchArtNet, 2));
    for (const char* bad : {"10.0.0", "10.0.0.256", "10.0.0.+7", " 10.0.0.7"}) {
        d->light().NodeAddressField()->setText(QString::fromLatin1(bad));
        EXPECT_TRUE(d->light().NodeAddressRefused()) << bad;
        EXPECT_EQ(light.GetIp(), QStringLiteral("10.0.0.1")) << bad;
        EXPECT_EQ(d->light().NodeAddressField()->palette().color(QPalette::Base), QColor(255, 0, 0)) << bad;
    }
    // A valid address goes into the live store as typed, before OK.
    d->light().NodeAddressField()->setText(QStringLiteral("10.0.0.7"));
    EXPECT_FALSE(d->light().NodeAddressRefused());
    EXPECT_EQ(light.GetIp(), QStringLiteral("10.0.0.7"));
}

TEST_F(OptionsNetPagesTest, PortSearchListAndCopy)
{
    // Announced before Open, so the node knows the port when the page starts its search;
    // FinishPortSearch then ends the search without waiting.
    Announce(QStringLiteral("10.0.0.9"), 0x2A5);
    auto d = Open(OptionsNetPagesM::PageLight);
    d->light().FinishPortSearch();
    // One port: the list shows, disabled.
    EXPECT_TRUE(d->light().PortList()->isVisible());
    // A list of one entry has nothing to choose, so it is shown but disabled.
    EXPECT_FALSE(d->light().PortList()->isEnabled());
    EXPECT_TRUE(d->light().CopyButton()->isVisible());
    // The copy takes the announced address and its split port address (net 2, sub-net 10, universe
    // 5) into the fields and into the live store.
    uitest::Click(d->light().CopyButton(), QPoint(5, 5));
    EXPECT_EQ(d->light().NodeAddressField()->text(), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(d->light().NetField()->value(), 2);
    EXPECT_EQ(d->light().SubNetField()->value(), 10);
    EXPECT_EQ(d->light().UniverseField()->value(), 5);
    EXPECT_EQ(light.GetIp(), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(light.GetNode(), 2);
    EXPECT_EQ(light.GetSubNode(), 10);
    EXPECT_EQ(light.GetSubUni(), 5);
    QDir().mkpath("artifacts");
    d->grab().save("artifacts/options_light.png");
}

TEST_F(OptionsNetPagesTest, TwoPortsNoneMatchingSelectsTheFirst)
{
    // 0x101 is net 1, sub-net 0, universe 1; 0x102 is net 1, sub-net 0, universe 2. The fields
    // start at neither.
    Announce(QStringLiteral("10.0.0.9"), 0x101);
    Announce(QStringLiteral("10.0.0.8"), 0x102);
    auto d = Open(OptionsNetPagesM::PageLight);
    d->light().FinishPortSearch();
    EXPECT_TRUE(d->light().PortList()->isEnabled());
    // No port matches the fields, so the first entry is selected.
    EXPECT_EQ(d->light().PortList()->currentIndex(), 0);
    // The node address of the second port selects it.
    d->light().NetField()->setValue(1);
    d->light().SubNetField()->setValue(0);
    d->light().UniverseField()->setValue(2);
    // Once the fields read 1, 0, 2 they equal the second port's address, and the list follows.
    EXPECT_EQ(d->light().PortList()->currentIndex(), 1);
    // The universe is a four-bit part, 0 to 15.
    EXPECT_EQ(d->light().UniverseField()->maximum(), 15);
}

TEST_F(OptionsNetPagesTest, PortSearchAsksTheNodeRunningNow)
{
    // Opened while the node is stopped: nothing to list yet.
    auto d = Open(OptionsNetPagesM::PageLight);
    // The node never ran, so the search finds no port and the list stays hidden.
    d->light().FinishPortSearch();
    EXPECT_FALSE(d->light().PortList()->isVisible());
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const QString ip = QStringLiteral("10.0.0.%1").arg(20 + round);
        // Each round announces another node: round 0 sends 0x10 (net 0, sub-net 1, universe 0)
        // from 10.0.0.20. Announce starts the node again after the stop at the end of the round
        // before.
        Announce(ip, quint16(0x10 + round));
        d->light().FinishPortSearch();
        ASSERT_EQ(d->light().PortList()->count(), 1);
        EXPECT_TRUE(d->light().PortList()->isVisible());
        EXPECT_TRUE(d->light().PortList()->itemText(0).contains(ip));
        // Every stop frees the node's list: the next search finds the list of the
        // node running then, or none.
        node->StopArtNet();
        // After the stop a new search must not show the port found before it.
        d->light().FinishPortSearch();
        EXPECT_FALSE(d->light().PortList()->isVisible());
        EXPECT_FALSE(d->light().CopyButton()->isVisible());
    }
}

TEST_F(OptionsNetPagesTest, SwitchingTheOutputOnWithNoLevelStateChosenChoosesAllThree)
{
    // All three level choices together.
    const quint32 all = TDMXData::kShowPeak | TDMXData::kShowLeq | TDMXData::kShowLeqShort;
    // Each case pairs the stored level choice with the choice expected once the output is switched
    // on: nothing stored gives all three, any other choice stays as it was.
    const struct {
        quint32 stored;
        quint32 afterOn;
    } cases[] = {{0, all}, {TDMXData::kShowLeq, TDMXData::kShowLeq}, {TDMXData::kShowPeak | TDMXData::kShowLeqShort,
        TDMXData::kShowPeak | TDMXData::kShowLeqShort}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Switched off before Open, so the page opens with the output off.
        light.SetUseIt(false);
        light.SetDMXShow(c.stored & TDMXData::kShowPeak, c.stored & TDMXData::kShowLeq,
            c.stored & TDMXData::kShowLeqShort);
        auto d = Open(OptionsNetPagesM::PageLight);
        // With the output off the boxes show the stored choice, disabled.
        EXPECT_EQ(model.box(OptionsNetPagesM::sDmxLeq).GetIsSelected(), bool(c.stored & TDMXData::kShowLeq));
        EXPECT_FALSE(model.box(OptionsNetPagesM::sDmxLeq).GetIsEnabled());
        // The click switches the output on; with nothing chosen, all three boxes get chosen.
        uitest::Click(d->light().LightModeBox(), QPoint(5, 2));
        EXPECT_TRUE(light.GetUseIt());
        EXPECT_EQ(light.GetDMXShow(), c.afterOn);
        EXPECT_EQ(model.box(OptionsNetPagesM::sDmxPeak).GetIsSelected(), bool(c.afterOn & TDMXData::kShowPeak));
        EXPECT_EQ(model.box(OptionsNetPagesM::sDmxLeq).GetIsSelected(), bool(c.afterOn & TDMXData::kShowLeq));
        EXPECT_EQ(model.box(OptionsNetPagesM::sDmxLeqK).GetIsSelected(), bool(c.afterOn & TDMXData::kShowLeqShort));
    }
    // Opened with the output on and nothing chosen, the page shows it as stored.
    light.SetDMXShow(false, false, false);
    // The last case's click left the output on; opened that way with nothing chosen, the page
    // chooses nothing.
    auto d = Open(OptionsNetPagesM::PageLight);
    EXPECT_EQ(light.GetDMXShow(), 0u);
    EXPECT_FALSE(model.box(OptionsNetPagesM::sDmxLeq).GetIsSelected());
}

TEST_F(OptionsNetPagesTest, LightUseBoxStopsTheOutputAndHidesTheFields)
{
    // The fixture leaves the output on, so the fields are shown and the click switches it off.
    auto d = Open(OptionsNetPagesM::PageLight);
    EXPECT_TRUE(d->light().NodeAddressField()->isVisible());
    uitest::Click(d->light().LightModeBox(), QPoint(5, 2));
    EXPECT_FALSE(light.GetUseIt());
    // Switching off posts SwitchArtNet with argument 0 and hides the fields.
    EXPECT_TRUE(Posted(commands, MainCmd::SwitchArtNet, 0));
    EXPECT_FALSE(d->light().NodeAddressField()->isVisible());
}

TEST_F(OptionsNetPagesTest, SceneEditorCancelRestoresTheSceneAndEndsThePreview)
{
    // Channel 3 of scene 17 holds 40 before the edit; channel 4 holds 0.
    light.UpdateVal(17, 3, 40);
    auto d = Open(OptionsNetPagesM::PageLight);
    // Plays the editor's part: checks that scene 17 is edited and that its setup mode was posted
    // first, fills every channel with 200, then cancels.
    sceneEdit = [this](int mode) {
        EXPECT_EQ(mode, 17);
        EXPECT_TRUE(Posted(commands, MainCmd::ArtNetSetupMode, 17));
        for (int ch = 0; ch < 512; ++ch)
            light.UpdateVal(17, ch, 200);
        return false;
    };
    // Cleared so that only commands from this click are searched.
    commands.clear();
    // Scene button 1 edits scene 17.
    uitest::Click(d->light().SceneButton(1), QPoint(5, 5));
    const QByteArray scene = light.GetData(17);
    EXPECT_EQ(static_cast<unsigned char>(scene[3]), 40);
    EXPECT_EQ(static_cast<unsigned char>(scene[4]), 0);
    // Once the editor is closed, setup mode 255 is posted.
    EXPECT_TRUE(Posted(commands, MainCmd::ArtNetSetupMode, 255));

    // Confirmed this time, so the change to channel 4 stays.
    sceneEdit = [this](int) {
        light.UpdateVal(17, 4, 99);
        return true;
    };
    uitest::Click(d->light().SceneButton(1), QPoint(5, 5));
    EXPECT_EQ(static_cast<unsigned char>(light.GetData(17)[4]), 99);
}

// The editor over a plain store, without any window.
TEST(DMXSceneEditor, KeysMoveTheSelectionAndStepTheValue)
{
    TDMXData light;
    DMXSceneEditor e(light);
    // Init edits scene 17 and selects channel 0.
    e.Init(17);
    EXPECT_EQ(e.Selected(), 0);
    using E = DMXSceneEditor;
    // Right moves one channel; the view starts to scroll only when 80 is selected, where its start
    // moves to 10.
    e.Select(78);
    e.Press(E::Right, E::None);
    EXPECT_EQ(e.Selected(), 79);
    EXPECT_EQ(e.StartPos(), 0);
    e.Press(E::Right, E::None);
    EXPECT_EQ(e.Selected(), 80);
    EXPECT_EQ(e.StartPos(), 10); // channels 11..90
    e.Select(25);
    // Shift with Left goes back to the previous multiple of ten: 25 to 20, then 20 to 10.
    e.Press(E::Left, E::Shift);
    EXPECT_EQ(e.Selected(), 20);
    e.Press(E::Left, E::Shift);
    EXPECT_EQ(e.Selected(), 10);
    e.Select(450);
    // Ctrl with Right goes from 450 to 500 and not past 500; the view then starts at 430.
    e.Press(E::Right, E::Ctrl);
    EXPECT_EQ(e.Selected(), 500);
    e.Press(E::Right, E::Ctrl);
    EXPECT_EQ(e.Selected(), 500);
    EXPECT_EQ(e.StartPos(), 430);

    e.Select(7);
    // F writes 255 into the store at once; C writes 0.
    e.Press(E::F, E::None);
    EXPECT_EQ(e.Value(7), 255);
    EXPECT_EQ(static_cast<unsigned char>(light.GetData(17)[7]), 255);
    e.Press(E::C, E::None);
    EXPECT_EQ(e.Value(7), 0);
    // Down at 0 stays at 0.
    e.Press(E::Down, E::None);
    EXPECT_EQ(e.Value(7), 0);
    // Ctrl with Up raises 0 to 100.
    e.Press(E::Up, E::Ctrl);
    EXPECT_EQ(e.Value(7), 100);
    // ClearAll sets all 512 channels of the scene to zero.
    e.ClearAll();
    EXPECT_EQ(light.GetData(17), QByteArray(512, '\0'));
}

TEST(TDMXSetupWindow, CaptionFirstChannelAndSlider)
{
    SetCurrentLanguage(kLangEnglish);
    TDMXData light;
    // Channel 0 of scene 17 holds 30 before the window opens.
    light.UpdateVal(17, 0, 30);
    TDMXSetup d(light);
    d.Init(17);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Configure DMX: Warning"));
    EXPECT_EQ(d.Editor().Selected(), 0);
    // The slider runs upside down: its value is 255 minus the channel's, here 225.
    EXPECT_EQ(d.Slider()->value(), 255 - 30);
    // Moving the slider to 224 writes 31 into the store.
    d.Slider()->setValue(255 - 31);
    EXPECT_EQ(static_cast<unsigned char>(light.GetData(17)[0]), 31);
    // A key sent to the window reaches the editor: F gives 255, so the slider goes to 0.
    SendKey(&d, Qt::Key_F);
    EXPECT_EQ(d.Slider()->value(), 0);
    EXPECT_EQ(static_cast<unsigned char>(light.GetData(17)[0]), 255);
    // Right sent to the slider moves the selection to channel 1.
    SendKey(d.Slider(), Qt::Key_Right);
    EXPECT_EQ(d.Editor().Selected(), 1);
    QDir().mkpath("artifacts");
    d.grab().save("artifacts/scene_editor.png");
}

TEST(TSSLManagerWindow, APathTooLongForTheBoxKeepsItsFileName)
{
    // German texts here, set back to English at the end.
    SetCurrentLanguage(kLangGerman);
    QTemporaryDir dir;
    // A folder name of 120 letters makes the path too long for the file box.
    const QString folder = dir.filePath(QString(120, QLatin1Char('d')));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pfx = folder + QStringLiteral("/server.pfx");
    {
        QFile f(pfx);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    TSSLManager d;
    d.SetCertFileName(pfx);
    QList<PaintedText> painted;
    // Collects each text the box paints while it is grabbed; the sink is removed right after.
    SetPaintedTextSink([&](const PaintedText& t) { painted.append(t); });
    d.FileBox()->grab();
    SetPaintedTextSink({});
    ASSERT_EQ(painted.size(), 1);
    // Shortened in its middle, said to be a box of fixed size; the file's name stays.
    EXPECT_EQ(painted[0].kind, TextFitKind::MayShorten);
    EXPECT_TRUE(painted[0].shown.contains(QStringLiteral("…")));
    EXPECT_TRUE(painted[0].shown.endsWith(QStringLiteral("server.pfx")));
    // The shortened text's ink ends inside the box.
    EXPECT_LE(painted[0].ink.right(), painted[0].box.right());
    SetCurrentLanguage(kLangEnglish);
}

TEST(TSSLManagerWindow, MissingFilePromptsAndThePickedFileIsShown)
{
    SetCurrentLanguage(kLangEnglish);
    QTemporaryDir dir;
    TSSLManager d;
    // This file does not exist.
    d.SetCertFileName(dir.filePath("gone.pfx"));
    // A missing file shows text 1200 in the box instead of its path.
    EXPECT_EQ(d.BoxText(), GetTextById(1200));
    EXPECT_EQ(d.windowTitle(), GetTextById(1197));
    const QString pfx = dir.filePath("server.pfx");
    {
        QFile f(pfx);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString started = QStringLiteral("unset");
    // The picker records where it was started and returns the existing file.
    d.chooseFile = [&](const QString& start) -> std::optional<QString> {
        started = start;
        return pfx;
    };
    d.show();
    uitest::Click(d.FileBox(), QPoint(5, 5));
    // The missing file's folder, where it was chosen before; then the picked file.
    EXPECT_EQ(QDir(started), QDir(dir.path()));
    EXPECT_EQ(d.GetCertFileName(), pfx);
    EXPECT_EQ(d.BoxText(), pfx);
    // Cancelled this time: started at the picked file, which stays chosen.
    d.chooseFile = [&](const QString& start) -> std::optional<QString> {
        started = start;
        return std::nullopt;
    };
    uitest::Click(d.FileBox(), QPoint(5, 5));
    EXPECT_EQ(started, pfx);
    EXPECT_EQ(d.GetCertFileName(), pfx);

    // The password is hidden at first; the show button toggles that, and the text itself is kept.
    EXPECT_EQ(d.PasswordField()->echoMode(), QLineEdit::Password);
    d.PasswordField()->setText(QStringLiteral("geheim"));
    uitest::Click(d.ShowButton(), QPoint(2, 2));
    EXPECT_TRUE(d.PasswordShown());
    uitest::Click(d.ShowButton(), QPoint(2, 2));
    EXPECT_FALSE(d.PasswordShown());
    EXPECT_EQ(d.GetPw(), QStringLiteral("geheim"));
    QDir().mkpath("artifacts");
    d.grab().save("artifacts/certificate_dialog.png");
}

TEST_F(OptionsNetPagesTest, PopupsOfferTheDefaultAndTheValueFromBeforeTheDialog)
{
    // Node 0 and universe 3 are the values from before the dialog.
    light.SetNode(0);
    light.SetUniverse(3);
    auto d = Open(OptionsNetPagesM::PageLight);
    // The node was 0 when the dialog opened: no last-used item.
    EXPECT_FALSE(net->NodePopup(5).lastVisible);
    // The default item reads text 929 followed by ": 0".
    EXPECT_EQ(net->NodePopup(5).defaultText, GetTextById(929) + ": 0");
    // The universe was 3: offered while the field shows another value.
    EXPECT_TRUE(net->UniversePopup(0).lastVisible);
    // Hidden while the field already shows the value from before.
    EXPECT_FALSE(net->UniversePopup(3).lastVisible);
    EXPECT_EQ(net->UniversePopup(0).lastValue, "3");
    // The address from before is offered unless it is the default or the field's text.
    EXPECT_FALSE(net->AddressPopup("10.0.0.1").lastVisible);
    EXPECT_TRUE(net->AddressPopup("10.0.0.9").lastVisible);
    EXPECT_EQ(net->AddressPopup("10.0.0.9").defaultValue, "192.168.1.250");
}
