/*
 * Tests the settings layer by running the same reads, writers and reset that the program runs,
 * against an in-memory store and an INI-file store. ReadLikeStart replays a start: the startup
 * values, then the first pass, the options pass and the window pass. The writers are the audio,
 * options and options-dialog writers and the shutdown save. SettingsTestHost supplies the facts,
 * steps and apply callbacks, and records each callback as a text line in host.calls, and each
 * value of the wrong type in host.typeErrors. That lets the tests check both the resulting
 * Settings record and the order of side effects. The helpers build a record and a light store with
 * values away from their defaults for round trips, and the last test counts the members of
 * Settings at compile time against the field table.
 */
#include "foundation/SettingNames.h"
#include "app/settings/OptionsExchange.h"
#include "app/settings/OptionsModel.h"
#include "app/settings/SettingsApply.h"
#include "app/settings/SettingsFields.h"
#include "app/settings/SettingsReader.h"
#include "app/settings/SettingsStore.h"
#include "app/settings/SettingsWriter.h"
#include "SettingsTestHost.h"
#include "support/LogCapture.h"
#include "support/TreePaths.h"
#include "foundation/TextTable.h"
#include "platform/registry/IniRegistryStore.h"
#include "platform/registry/MemoryRegistryStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <set>
#include <utility>

#include <gtest/gtest.h>

namespace N = SettingName;

namespace {

// Turns a SettingName constant, a Latin-1 C string, into the QString that the store's read and
// write calls take.
QString Q(const char* name) { return QString::fromLatin1(name); }

// Collects what a replayed start yields, so each test can check the startup values, the record,
// the placement and both pass results together.
struct StartResult {
    StartupSettings startup;
    Settings s;
    WindowPlacement placement;
    // The value ReadFirstSettings returns; FirstPassAnswersTheRunningMarker shows that it is true
    // once the running markers are stored.
    bool wasRunning = false;
    // The value LoadSettings returns; it is also true when the running markers are stored.
    bool stillMeasuring = false;
};

// The reading order of a program start: before the window, first pass, second
// pass, third pass.
StartResult ReadLikeStart(const RegistryStore& store, SettingsTestHost& host)
{
    StartResult r;
    r.startup = ReadStartupSettings(store);
    // Layout and language come from the startup read and are copied into the record, so the
    // whole-record comparisons see the values a start would hold.
    r.s.displayLayout = r.startup.displayLayout;
    r.s.language = r.startup.language;
    SetReminderDefaults(r.s);
    // The first pass returns whether the store says the program is running; the options pass and
    // the window pass follow in this order.
    r.wasRunning = ReadFirstSettings(store, r.s, host.facts);
    ReadOptions(store, r.s, host.facts, host.steps, host.apply);
    r.stillMeasuring = LoadSettings(store, r.s, r.placement, host.facts, host.steps);
    return r;
}

// Builds a full universe of TDMXData::kChannels bytes, where byte i is i * seed + seed wrapped to
// a char. With seed 3, for example, the bytes run 3, 6, 9 and so on, so different seeds give
// different scenes.
QByteArray Scene(int seed)
{
    QByteArray b(TDMXData::kChannels, '\0');
    for (int i = 0; i < b.size(); ++i)
        b[i] = char(i * seed + seed);
    return b;
}

// Editor modes of the four scenes: normal, warning, exceeded, no measurement.
constexpr int kSceneModes[4] = {16, 17, 18, 20};

// Writes the scene channel by channel into the given editor mode. The quint8 cast keeps bytes
// above 127 from reaching UpdateVal as negative values.
void SetScene(TDMXData& light, int mode, const QByteArray& scene)
{
    for (int c = 0; c < scene.size(); ++c)
        light.UpdateVal(mode, c, quint8(scene[c]));
}

// Every light value and the address selection away from their defaults.
void SetNonDefaultLightAndAddresses(SettingsTestHost& host)
{
    TDMXData& l = *host.light;
    // Seeds 1, 3, 5 and 7 give each of the four editor modes a scene of its own, so a mix-up
    // between scenes shows in ExpectSameLight.
    for (int i = 0; i < 4; ++i)
        SetScene(l, kSceneModes[i], Scene(2 * i + 1));
    l.SetSubNode(2);
    l.SetIp(QStringLiteral("10.1.2.3"));
    l.SetDMXShow(true, true, false);
    l.SetNode(100);
    l.SetUniverse(9);
    l.SetUseIt(true);
    // The round-trip test reads this use state back as 5, with address 0 selected and address 1
    // not.
    host.ips->SetUseState(5);
}

// Compares two light stores scene by scene and then value by value; the mode streamed with each
// scene check names the scene that differs.
void ExpectSameLight(const TDMXData& a, const TDMXData& b)
{
    for (int mode : kSceneModes)
        EXPECT_EQ(a.GetData(mode), b.GetData(mode)) << mode;
    EXPECT_EQ(a.GetSubNode(), b.GetSubNode());
    EXPECT_EQ(a.GetIp(), b.GetIp());
    EXPECT_EQ(a.GetDMXShow(), b.GetDMXShow());
    EXPECT_EQ(a.GetNode(), b.GetNode());
    EXPECT_EQ(a.GetSubUni(), b.GetSubUni());
    EXPECT_EQ(a.GetUseIt(), b.GetUseIt());
}

// Every stored value away from its default.
Settings NonDefaultSettings()
{
    // Each value differs from a default-constructed Settings, so any field that a writer or reader
    // drops makes the whole-record comparison fail.
    Settings s;
    s.displayLayout = 0;
    s.language = 2;
    s.boldLabel = true;
    s.fieldType = {5, 6, 7, 8};
    s.clockMode = 3;
    s.peakHoldTime = 0.25;
    s.blinkMode = 0x13;
    s.showInfo = false;
    s.showProgress = false;
    s.logoOnStop = true;
    s.usePics = false;
    s.aeMode = 4;
    s.aeLimit = 6;
    s.isMaxi = true;
    s.showMenu = false;
    s.protPos = {10, 11};
    // The negative Y checks that a signed coordinate survives the store.
    s.kalPos = {12, -13};
    s.posEditKorr = {14, 15};
    s.zoomWindowPos = {16, 17};
    s.mobileMode = false;
    s.runMode = 3;
    s.lineWidth = 3;
    s.drawMark = true;
    s.showLeq = false;
    s.showLeqK = false;
    s.showPeak = false;
    s.showLeqP = true;
    s.colorLeq = ColorRef(1, 2, 3);
    s.colorLeqP = ColorRef(4, 5, 6);
    s.colorLabel = ColorRef(7, 8, 9);
    s.colorPeak = ColorRef(10, 11, 12);
    s.colorLeqKurz = ColorRef(13, 14, 15);
    s.printLeq = ColorRef(16, 17, 18);
    s.printLeqK = ColorRef(19, 20, 21);
    s.printPeak = ColorRef(22, 23, 24);
    s.printGrid = ColorRef(25, 26, 27);
    s.precision = 1;
    s.autoStart = true;
    s.makeReadOnly = false;
    s.allowPW = false;
    s.forcePW = true;
    s.pwLength = 8;
    s.autoFileName = false;
    s.useFileName = true;
    // The quotes and the non-ASCII letter make the round trip cover the quoting and encoding of
    // string values.
    s.fileName = QStringLiteral("Konzert \"Süd\"");
    s.protocolFolder = QStringLiteral("/data/Protokolle");
    s.overwritePrompt = false;
    s.lastProt = QStringLiteral("/data/Protokolle/a.obm");
    s.lastPresetId = 17;
    s.checkCal = false;
    s.checkMax = false;
    s.calStop = false;
    s.checkSetup = false;
    s.checkStart = false;
    s.allowKorrCalc = true;
    s.blockWinExit = true;
    s.useMyDocuments = true;
    s.grundEin = true;
    s.clModePre = 2;
    s.clModePost = 1;
    s.clModePreset = 0x1006;
    s.kalErinnern = false;
    s.offErinnern = false;
    s.kalIntervall = 90;
    s.offIntervall = 14;
    s.kalOnStart = false;
    s.offOnStart = false;
    s.IOMode = 2;
    s.waveID = 4; // resolved from the name by the test host
    s.waveInName = QStringLiteral("USB Mic");
    s.waveOutID = 5;
    s.waveOutName = QStringLiteral("USB Out");
    s.highRes = false;
    s.soundExt = false;
    s.inputAssign = 3;
    s.vuAssign = 1;
    s.kanal = true;
    s.wasKanal = true;
    s.ASIODeviceName = QStringLiteral("Card 4x4");
    // Written in upper case; NamesMatchWithoutRegardToLetterCase shows that lower-case GUID text
    // reads back as the same QUuid.
    s.asioGuid = QUuid::fromString(QStringLiteral("{0A1B2C3D-1111-2222-3333-444455556666}"));
    s.ASIOInputID = 2;
    s.ASIOInputIDV = 3;
    s.ASIOOutputID = 4;
    s.asio96 = true;
    s.amb = 256;
    s.arar = true;
    s.cbm1 = true;
    s.wasIn = QStringLiteral("alsa_input.usb-1");
    s.wasOut = QStringLiteral("alsa_output.usb-1");
    s.KalIOMode = 1;
    s.KalIOID = 2;
    s.KalIOIn = 3;
    s.KalIODev = QStringLiteral("Card 4x4");
    s.KalC1 = true;
    s.KalASIOIn = QStringLiteral("In 3");
    s.KalASIOGUID = QUuid::fromString(QStringLiteral("{99999999-1111-2222-3333-444455556666}"));
    s.KalWasIn = QStringLiteral("alsa_input.usb-2");
    // A negative volume checks signed integer storage.
    s.KalWasVol = -35;
    s.KorrWasVol = 120;
    s.recRecordP = true;
    s.recVor = 3;
    s.recNach = 9;
    s.recMax = 120;
    s.ipPort = 8080;
    s.sslPort = 8443;
    s.sntpServer = QStringLiteral("127.0.0.1");
    s.doSSL = true;
    s.theCertFile = QStringLiteral("/etc/cert.pfx");
    s.theKeyName = QStringLiteral("q83JdK1=");
    s.syncWebTime = false;
    s.maxClients = 2;
    return s;
}

// Gives the host a graph, a light store, an address list and two devices in each direction. The
// names then resolve to ids 4 and 5, which matches waveID and waveOutID in NonDefaultSettings.
void KnowTheDevices(SettingsTestHost& host)
{
    host.graph = true;
    host.addAddressesAndLight();
    host.waveIn = {{QStringLiteral("Onboard"), 1}, {QStringLiteral("USB Mic"), 4}};
    host.waveOut = {{QStringLiteral("Onboard"), 1}, {QStringLiteral("USB Out"), 5}};
}

// An empty store, read like a start, has to give the defaults of the record plus the few values
// that the passes themselves supply.
TEST(Settings, EmptyStoreGivesTheDocumentedDefaults)
{
    MemoryRegistryStore store;
    SettingsTestHost host;
    const StartResult r = ReadLikeStart(store, host);

    EXPECT_EQ(r.startup.displayLayout, 1); // dark
    EXPECT_EQ(r.startup.language, -1); // the system language decides
    EXPECT_FALSE(r.wasRunning);
    EXPECT_FALSE(r.stillMeasuring);
    EXPECT_EQ(r.s.fieldType, (std::array<int, 4> {2, 1, 3, 4}));
    EXPECT_EQ(r.s.peakHoldTime, 1.0);
    EXPECT_EQ(r.s.ipPort, 80);
    EXPECT_EQ(r.s.sslPort, 443);
    EXPECT_EQ(r.s.sntpServer, QStringLiteral("pool.ntp.org"));
    EXPECT_EQ(r.s.protocolFolder, host.userFolder);
    // With no stored reference value, ReadRefVal falls back to 94.0.
    EXPECT_EQ(ReadRefVal(store), 94.0);

    // A 990 x 720 window centred in the work area, menu shown, no full screen.
    EXPECT_EQ(r.placement.normal, (WindowRect {465, 160, 465 + 990, 160 + 720}));
    // The expected rectangle leaves equal margins of 465 on the left and right and 160 on the top
    // and bottom of the 990 x 720 window.
    EXPECT_EQ(r.placement.showCmd, 1);
    EXPECT_EQ(r.placement.length, 44);
    // The call lines carry their arguments: 1 for the menu shown and 0 for no full screen.
    EXPECT_TRUE(host.calls.contains(QStringLiteral("applyMenuAndFullScreen 1 0")));
    // Sending the input assignment, here the default 1, is the last thing a start does.
    EXPECT_EQ(host.calls.last(), QStringLiteral("sendInputAssignment 1"));

    // Everything else is the record's default; the option defaults put the user
    // data folder in as protocol folder and the third pass fixes the client count.
    Settings expected;
    expected.protocolFolder = host.userFolder;
    expected.maxClients = 2;
    EXPECT_EQ(r.s, expected);
    // An empty store holds no value of the wrong type, so nothing may be reported.
    EXPECT_TRUE(host.typeErrors.isEmpty());
}

// Only the work area changes between cases, so the centring arithmetic alone decides each expected
// rectangle.
TEST(Settings, WindowWithoutStoredPositionIsCentredRoundingHalfToEven)
{
    struct Case {
        QRect area;
        WindowRect expected;
    };
    // The margins are (width − 990) / 2 and (height − 720) / 2, rounded half to even. In the
    // second-monitor case that gives x = 1920 + 145 = 2065 and y = 30 + 25 = 55. An area smaller
    // than the window gives negative margins, −95 and −60.
    const Case cases[] = {
        {QRect(0, 0, 991, 721), {0, 0, 990, 720}}, // 0.5 rounds to 0
        {QRect(0, 0, 993, 723), {2, 2, 992, 722}}, // 1.5 rounds to 2
        {QRect(1920, 30, 1280, 770), {2065, 55, 3055, 775}}, // second monitor, panel on top
        {QRect(0, 0, 800, 600), {-95, -60, 895, 660}}, // smaller than the window
    };
    for (const Case& c : cases) {
        MemoryRegistryStore store;
        SettingsTestHost host;
        host.area = c.area;
        Settings s;
        WindowPlacement p;
        LoadSettings(store, s, p, host.facts, host.steps);
        // The streamed area identifies the failing case, since the loop runs several cases through
        // one check.
        EXPECT_EQ(p.normal, c.expected) << c.area.x() << "," << c.area.y() << " " << c.area.width();
    }
    // Stored edges win one by one; missing right and bottom follow the stored left and top.
    MemoryRegistryStore store;
    store.writeInteger(Q(N::Left), 100);
    store.writeInteger(Q(N::Top), 50);
    store.writeInteger(Q(N::Bottom), 600);
    SettingsTestHost host;
    Settings s;
    WindowPlacement p;
    LoadSettings(store, s, p, host.facts, host.steps);
    // Right is the stored left plus the window width, 100 + 990 = 1090, while the stored bottom of
    // 600 is taken as it is.
    EXPECT_EQ(p.normal, (WindowRect {100, 50, 1090, 600}));
}

TEST(Settings, ReadingClampsLineWidthNodeAndClientCount)
{
    struct Case {
        const char* name;
        int stored;
        // A pointer to member lets one loop check a different field in each case.
        int Settings::*field;
        int expected;
    };
    // Line width is held to 1 to 4, so 0 and −7 read as 1 and 9 reads as 4. Both client counts, 7
    // and 0, read as 2.
    const Case cases[] = {
        {N::LineWidth, 0, &Settings::lineWidth, 1},
        {N::LineWidth, 9, &Settings::lineWidth, 4},
        {N::LineWidth, -7, &Settings::lineWidth, 1},
        {N::LineWidth, 3, &Settings::lineWidth, 3},
        {N::MaxClients, 7, &Settings::maxClients, 2},
        {N::MaxClients, 0, &Settings::maxClients, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.stored));
        MemoryRegistryStore store;
        store.writeInteger(Q(c.name), c.stored);
        SettingsTestHost host;
        Settings s;
        WindowPlacement p;
        LoadSettings(store, s, p, host.facts, host.steps);
        EXPECT_EQ(s.*c.field, c.expected);
    }
}

TEST(Settings, LightValuesOutOfRangeLoadClampedWithALogLine)
{
    // As a user's damaged or hand-edited settings file would hold them.
    QTemporaryDir dir;
    // FilePathForKey gives the file OpenSettingsStore looks for in this folder, so the
    // hand-written file is the one that gets opened.
    const QString path = IniRegistryStore::FilePathForKey(QString::fromLatin1(IniRegistryStore::kKeyName), dir.path());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray text = "[HKEY_CURRENT_USER\\Software\\Vard Soft\\Orbalen2025]\n"
                          "\"DMX_SUBNODE\"=dword:00000014\n"
                          "\"DMX_UNI\"=dword:ffffffff\n"
                          "\"DMX_NODE\"=dword:000000c8\n"
                          "\"DMX Warn\"=hex:";
        // 600 bytes is more than one universe, while the Normal scene below has exactly the 512
        // bytes that the expected kChannels array holds.
        text += QByteArray(600, '\x7f').toHex(',');
        text += "\n\"DMX Normal\"=hex:" + QByteArray(512, '\x11').toHex(',') + "\n";
        f.write(text);
    }
    OpenedSettingsStore opened = OpenSettingsStore(dir.path());
    ASSERT_EQ(opened.status, IniRegistryStore::LoadStatus::Loaded) << opened.problem.toStdString();
    SettingsTestHost host;
    host.addAddressesAndLight();
    Settings s;
    LogCapture log;
    ReadOptions(*opened.store, s, host.facts, host.steps, host.apply);
    const TDMXData& l = *host.light;
    // The stored subnode of 20 is clamped to 15, as the log line below confirms.
    EXPECT_EQ(l.GetSubNode(), 15);
    // The universe, stored as all bits set (−1), reads as 0.
    EXPECT_EQ(l.GetSubUni(), 0);
    EXPECT_EQ(l.GetNode(), 72); // the net keeps its low 7 bits
    // The expected byte is subnode × 16 + universe: 15 × 16 + 0 = 240.
    EXPECT_EQ(l.Packet()[14], char(15 * 16 + 0));
    EXPECT_EQ(l.GetData(1), QByteArray(TDMXData::kChannels, '\0')); // 600 channels are no scene
    // GetData(0) is the scene stored under DMX Normal, which is taken whole, while GetData(1),
    // stored under DMX Warn, stays empty.
    EXPECT_EQ(l.GetData(0), QByteArray(TDMXData::kChannels, '\x11'));
    // Each log line has to name the value and the stored number; for the subnode it also has to
    // give the clamped 15.
    EXPECT_TRUE(log.contains({QStringLiteral("DMX_SUBNODE"), QStringLiteral("20"), QStringLiteral("15")}));
    EXPECT_TRUE(log.contains({QStringLiteral("DMX_UNI"), QStringLiteral("-1")}));
    EXPECT_TRUE(log.contains({QStringLiteral("DMX_NODE"), QStringLiteral("200")}));
    EXPECT_TRUE(log.contains({QStringLiteral("DMX Warn"), QStringLiteral("600")}));

    // The node keeps its low 7 bits: 200 − 128 = 72, 127 stays 127, 128 becomes 0, and −1, with
    // all bits set, becomes 127.
    for (const auto& [stored, expected] : {std::pair {200, 72}, {127, 127}, {128, 0}, {-1, 127}}) {
        SCOPED_TRACE(stored);
        MemoryRegistryStore store;
        store.writeInteger(Q(N::DmxNode), stored);
        // The same record and host are reused for each stored node, so only DmxNode differs from
        // case to case.
        ReadOptions(store, s, host.facts, host.steps, host.apply);
        EXPECT_EQ(host.light->GetNode(), expected);
    }
}

// A count of 7 read at start comes back as 2, and the shutdown save must store that 2 rather than
// the original 7.
TEST(Settings, MaxClientsIsWrittenBackAsTwo)
{
    MemoryRegistryStore store;
    store.writeInteger(Q(N::MaxClients), 7);
    SettingsTestHost host;
    StartResult r = ReadLikeStart(store, host);
    ASSERT_TRUE(SaveSettings(store, r.s, r.placement, host.facts, host.steps));
    EXPECT_EQ(store.readInteger(Q(N::MaxClients)), 2);
}

TEST(Settings, IoStartLeftTrueStartsOnWaveWithoutInputDevice)
{
    // With IOStart true, the start falls back to mode 0 and no input device (−1). With it false,
    // mode 2 stays and the name "USB Mic" resolves to id 4 in place of the stored 3.
    for (bool ioStart : {true, false}) {
        SCOPED_TRACE(ioStart);
        MemoryRegistryStore store;
        store.writeInteger(Q(N::IOMode), 2);
        store.writeInteger(Q(N::WaveID), 3);
        store.writeString(Q(N::WaveInName), QStringLiteral("USB Mic"));
        store.writeBool(Q(N::IOStart), ioStart);
        SettingsTestHost host;
    KnowTheDevices(host);
        Settings s;
        WindowPlacement p;
        LoadSettings(store, s, p, host.facts, host.steps);
        EXPECT_EQ(s.IOMode, ioStart ? 0 : 2);
        EXPECT_EQ(s.waveID, ioStart ? -1 : 4);
    }
}

// The input name decides over the stored id 3, while the output, which has no name stored, keeps
// its id.
TEST(Settings, DeviceNameWinsOverStoredId)
{
    MemoryRegistryStore store;
    store.writeInteger(Q(N::WaveID), 3);
    store.writeInteger(Q(N::WaveOutID), 2);
    store.writeString(Q(N::WaveInName), QStringLiteral("Gone"));
    SettingsTestHost host;
    KnowTheDevices(host);
    Settings s;
    WindowPlacement p;
    LoadSettings(store, s, p, host.facts, host.steps);
    EXPECT_EQ(s.waveID, 0); // a name that matches no device
    EXPECT_EQ(s.waveOutID, 2); // no name stored: the id stands
}

TEST(Settings, WritersThenReadersGiveBackEveryValue)
{
    QTemporaryDir dir;
    // The file does not exist yet, so load must report Missing before the writers create it.
    const QString path = dir.filePath(QStringLiteral("Orbalen2025.ini"));
    Settings written = NonDefaultSettings();
    WindowPlacement placement;
    placement.showCmd = 3;
    placement.normal = {-20, 30, 1500, 990};
    SettingsTestHost writer;
    KnowTheDevices(writer);
    SetNonDefaultLightAndAddresses(writer);
    {
        IniRegistryStore store(path);
        ASSERT_EQ(store.load(), IniRegistryStore::LoadStatus::Missing);
        // The three writers run in the same order as WriteEveryPass. The inner scope ends this
        // store before a second store reads the same path.
        ASSERT_TRUE(SaveAudioSettings(store, written));
        ASSERT_TRUE(WriteOptionsToRegistry(store, written, writer.facts));
        ASSERT_TRUE(SaveSettings(store, written, placement, writer.facts, writer.steps));
    }
    IniRegistryStore store(path);
    ASSERT_EQ(store.load(), IniRegistryStore::LoadStatus::Loaded) << store.lastError().toStdString();
    SettingsTestHost host;
    KnowTheDevices(host);
    const StartResult r = ReadLikeStart(store, host);
    EXPECT_EQ(r.startup.displayLayout, 0);
    EXPECT_EQ(r.startup.language, 2);
    EXPECT_EQ(r.placement.normal, placement.normal);
    EXPECT_EQ(r.placement.showCmd, 3);
    // Joining the reported names into the message shows which values had the wrong type.
    EXPECT_TRUE(host.typeErrors.isEmpty()) << host.typeErrors.join(QLatin1Char(' ')).toStdString();

    // The light store and the address list are read back from their own values.
    ExpectSameLight(*host.light, *writer.light);
    EXPECT_EQ(host.ips->GetUseState(), 5u);
    // Use state 5 reads back with address 0 selected and address 1 not.
    EXPECT_TRUE(host.ips->GetIpState(0));
    EXPECT_FALSE(host.ips->GetIpState(1));
    // Field by field first, so a failure names the field; then the whole record.
    EXPECT_EQ(r.s.asioGuid, written.asioGuid);
    EXPECT_EQ(r.s.KalASIOGUID, written.KalASIOGUID);
    EXPECT_EQ(r.s.fileName, written.fileName);
    EXPECT_EQ(r.s.colorLeqKurz, written.colorLeqKurz);
    EXPECT_TRUE(r.s == written);

    // Values with no writer are absent; nothing else is there.
    for (const char* absent : {N::WaveID, N::WaveOutID, N::RefVal, N::MeVolIn, N::KeyDataPassPhrase, N::IamRunning})
        EXPECT_FALSE(store.valueExists(Q(absent))) << absent;
    // AEMini is handled by the passes' code and not by the field table, and it reads back false
    // here.
    EXPECT_EQ(store.readBool(Q(N::AEMini)), false);
}

// Options OK writes every option the dialog takes back at once, the light store
// with them: none waits for the shutdown pass, which a crash never reaches.
TEST(Settings, OptionsDialogWriterStoresEverythingTheDialogTakesBack)
{
    MemoryRegistryStore empty;
    SettingsTestHost defaultsHost;
    // The record starts at what a start reads from an empty store. TakeBack then puts in the
    // dialog's values, which Fill loaded from the non-default record.
    Settings chosen = ReadLikeStart(empty, defaultsHost).s;
    OptionsModel model;
    OptionsExchange::Fill(model, NonDefaultSettings(), nullptr, 0);
    OptionsExchange::TakeBack(model, chosen, nullptr);

    SettingsTestHost writer;
    writer.graph = true;
    writer.addAddressesAndLight();
    SetNonDefaultLightAndAddresses(writer);
    MemoryRegistryStore store;
    // Only the dialog writer runs, so whatever the reader finds was stored by it.
    ASSERT_TRUE(WriteOptionsDialogSettings(store, chosen, writer.facts));

    SettingsTestHost reader;
    reader.graph = true;
    reader.addAddressesAndLight();
    const StartResult r = ReadLikeStart(store, reader);
    EXPECT_EQ(r.s.blinkMode, chosen.blinkMode);
    EXPECT_EQ(r.s.printGrid, chosen.printGrid);
    EXPECT_EQ(r.s.clModePreset, chosen.clModePreset);
    // The reread record equals the chosen one, so each value the dialog took back was stored, and
    // the rest read as the same defaults.
    EXPECT_TRUE(r.s == chosen);
    ExpectSameLight(*reader.light, *writer.light);
    EXPECT_EQ(reader.ips->GetUseState(), 5u);
    // The window's own values stay for the shutdown pass.
    for (const char* shutdownOnly : {N::Left, N::DisplayLayout, N::LineWidth, N::Grundeinstellung})
        EXPECT_FALSE(store.valueExists(Q(shutdownOnly))) << shutdownOnly;
}

TEST(Settings, NamesMatchWithoutRegardToLetterCase)
{
    MemoryRegistryStore store;
    // These spellings differ in letter case from the constants the readers use, so each read has
    // to match without regard to case.
    store.writeInteger(QStringLiteral("LEQP"), ColorRef(1, 2, 3));
    store.writeInteger(QStringLiteral("DruckLEQ"), ColorRef(4, 5, 6));
    store.writeInteger(QStringLiteral("PosEditKorrX"), 33);
    store.writeInteger(QStringLiteral("Blinkmode"), 5);
    store.writeBool(QStringLiteral("GrundEinstellung"), true);
    store.writeInteger(QStringLiteral("IoMode"), 1);
    store.writeString(QStringLiteral("ASIOGuid"), QStringLiteral("{0a1b2c3d-1111-2222-3333-444455556666}"));
    store.writeInteger(QStringLiteral("IpPort"), 81);
    store.writeBool(QStringLiteral("UsePics"), false);

    SettingsTestHost host;
    host.graph = true;
    StartResult r = ReadLikeStart(store, host);
    EXPECT_EQ(r.s.colorLeqP, ColorRef(1, 2, 3));
    EXPECT_EQ(r.s.printLeq, ColorRef(4, 5, 6));
    // Only X is stored, so Y reads −1.
    EXPECT_EQ(r.s.posEditKorr, QPoint(33, -1));
    EXPECT_EQ(r.s.blinkMode, 5);
    EXPECT_TRUE(r.s.grundEin);
    EXPECT_EQ(r.s.IOMode, 1);
    // Lower-case GUID text gives the same QUuid as the upper-case form.
    EXPECT_EQ(r.s.asioGuid, QUuid::fromString(QStringLiteral("{0A1B2C3D-1111-2222-3333-444455556666}")));
    EXPECT_EQ(r.s.ipPort, 81);
    EXPECT_FALSE(r.s.usePics);

    // Writing under the constants' spelling replaces those values, adds no second one.
    ASSERT_TRUE(WriteOptionsToRegistry(store, r.s, host.facts));
    ASSERT_TRUE(SaveSettings(store, r.s, r.placement, host.facts, host.steps));
    ASSERT_TRUE(SaveAudioSettings(store, r.s));
    for (const char* name : {"LEQP", "DruckLEQ", "PosEditKorrX", "Blinkmode", "GrundEinstellung", "IoMode",
             "ASIOGuid", "IpPort", "UsePics"})
        EXPECT_TRUE(store.valueNames().contains(Q(name))) << name; // still under the first spelling
    EXPECT_EQ(store.readInteger(QStringLiteral("LEQP")), ColorRef(1, 2, 3));
    QStringList lower;
    for (const QString& n : store.valueNames())
        lower << n.toLower();
    lower.removeDuplicates();
    // When the names are lowered, none collapses into another, so no write added a second entry
    // for the same value.
    EXPECT_EQ(lower.size(), store.valueNames().size());
}

TEST(Settings, ValueOfAnotherTypeKeepsTheDefaultAndIsReported)
{
    MemoryRegistryStore store;
    store.writeInteger(Q(N::RLZ), 2); // a DWORD where 8 bytes belong
    // A string where an integer belongs.
    store.writeString(Q(N::Oben), QStringLiteral("5"));
    store.writeBinary(Q(N::DmxWarn), QByteArray(100, '\1')); // not a whole universe
    store.writeInteger(Q(N::Mitte), 6);
    SettingsTestHost host;
    host.addAddressesAndLight();
    Settings s;
    ReadOptions(store, s, host.facts, host.steps, host.apply);
    // The wrongly typed RLZ leaves peak hold at its default of 1.0, and the string Oben leaves
    // fieldType[0] at 2.
    EXPECT_EQ(s.peakHoldTime, 1.0);
    EXPECT_EQ(s.fieldType[0], 2);
    // The short scene leaves the scene empty rather than half filled.
    EXPECT_EQ(host.light->GetData(1), QByteArray(TDMXData::kChannels, '\0'));
    EXPECT_EQ(s.fieldType[1], 6); // the rest of the pass is still read
    // Only the two wrongly typed values are reported, in the order the pass reads them; the
    // wrong-length scene is not counted as a type error.
    EXPECT_EQ(host.typeErrors, (QStringList {Q(N::Oben), Q(N::RLZ)}));

    // A 4-byte binary reference value is not taken and the default 94.0 stands, while a stored
    // float of 114.0 is taken.
    store.writeBinary(Q(N::RefVal), QByteArray(4, '\0'));
    EXPECT_EQ(ReadRefVal(store, &host.facts), 94.0);
    store.writeFloat(Q(N::RefVal), 114.0);
    EXPECT_EQ(ReadRefVal(store, &host.facts), 114.0);
}

TEST(Settings, FirstPassAnswersTheRunningMarker)
{
    MemoryRegistryStore store;
    SettingsTestHost host;
    Settings s;
    // An empty store gives false, meaning no running program.
    EXPECT_FALSE(ReadFirstSettings(store, s, host.facts));
    store.writeBool(Q(N::IamRunning), true);
    store.writeBool(Q(N::Laeuft), true);
    // With both markers stored, the first pass reports the program as running.
    EXPECT_TRUE(ReadFirstSettings(store, s, host.facts));
    WindowPlacement p;
    // The window pass gives the same answer when the markers are stored.
    EXPECT_TRUE(LoadSettings(store, s, p, host.facts, host.steps));
}

TEST(Settings, SecondPassStartsFromItsDefaultsAndAppliesLast)
{
    MemoryRegistryStore store;
    // Only the address use state is stored, so every other option comes from the pass's defaults.
    store.writeInteger(Q(N::UseIps), 6);
    SettingsTestHost host;
    host.addAddressesAndLight();
    host.ips->SetUseState(1);
    Settings s;
    s.ipPort = 8080; // changed in memory, not stored
    s.protocolFolder = QStringLiteral("/elsewhere");
    SetScene(*host.light, 16, Scene(9)); // a scene without a stored value stays
    host.light->SetUseIt(true); // every other light value takes its default
    host.light->SetSubNode(3);
    ReadOptions(store, s, host.facts, host.steps, host.apply);
    // The port goes back to its default of 80, because nothing was stored for it.
    EXPECT_EQ(s.ipPort, 80);
    EXPECT_EQ(s.protocolFolder, host.userFolder);
    EXPECT_EQ(host.light->GetData(0), Scene(9));
    EXPECT_FALSE(host.light->GetUseIt());
    // The subnode returns to its default of 0, while the scene set above, which has no stored
    // value, is kept.
    EXPECT_EQ(host.light->GetSubNode(), 0);
    EXPECT_EQ(host.ips->GetUseState(), 6u);
    // The pass begins by resetting the option state and applying the current regulation, and it
    // ends with the apply step's repaint.
    ASSERT_GE(host.calls.size(), 2);
    EXPECT_EQ(host.calls.at(0), QStringLiteral("resetOptionState"));
    EXPECT_EQ(host.calls.at(1), QStringLiteral("applyCurrentRegulation"));
    EXPECT_EQ(host.calls.last(), QStringLiteral("repaintAddressBar"));
}

TEST(Settings, ApplySettingsRunsItsStepsInOrder)
{
    SettingsTestHost host;
    host.addAddressesAndLight();
    Settings s;
    s.language = 1;
    // Address 2 selected, together with the light in use, leads to the start calls. Clearing both
    // leads to the stop calls below.
    host.ips->SetIpState(2, true);
    host.light->SetUseIt(true);
    s.showInfo = false;
    s.overwritePrompt = false;
    ApplySettings(s, host.facts, host.apply);
    // The call arguments echo the record: overwrite prompt 0 and language 1.
    const QStringList expected = {
        QStringLiteral("applyCurrentRegulation"),
        QStringLiteral("applyRegulationToDefaultData"),
        QStringLiteral("resetLevelMeterAndDisplayValues"),
        QStringLiteral("buildValueLabels"),
        QStringLiteral("setSaveDialogOverwritePrompt 0"),
        QStringLiteral("startWebServer"),
        QStringLiteral("switchLanguage 1"),
        QStringLiteral("setUpperAreaHints 0"),
        QStringLiteral("resetCalculation"),
        QStringLiteral("layoutValueFields"),
        QStringLiteral("startWebTimeSync"),
        QStringLiteral("startArtNet"),
        QStringLiteral("reopenCalibrationLog"),
        QStringLiteral("repaintAddressBar"),
    };
    EXPECT_EQ(host.calls, expected);

    host.calls.clear();
    host.ips->SetIpState(2, false);
    host.light->SetUseIt(false);
    ApplySettings(s, host.facts, host.apply);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("stopWebServer")));
    EXPECT_TRUE(host.calls.contains(QStringLiteral("stopArtNet")));
    EXPECT_FALSE(host.calls.contains(QStringLiteral("startWebServer")));
    EXPECT_FALSE(host.calls.contains(QStringLiteral("startArtNet")));
}

TEST(Settings, ThirdPassClearsTheLiveAssignmentThenSendsTheStoredOne)
{
    MemoryRegistryStore store;
    // Menu hidden (0) and full screen on (1) come from ShowMenu false and IsMaxi true. The stored
    // assignment of 3 is sent only after the live one is set to 0.
    store.writeInteger(Q(N::InputAssign), 3);
    store.writeBool(Q(N::ShowMenu), false);
    store.writeBool(Q(N::IsMaxi), true);
    SettingsTestHost host;
    Settings s;
    WindowPlacement p;
    LoadSettings(store, s, p, host.facts, host.steps);
    const QStringList expected = {
        QStringLiteral("setCurrentInputAssignment 0"),
        QStringLiteral("applyMenuAndFullScreen 0 1"),
        QStringLiteral("sendInputAssignment 3"),
    };
    EXPECT_EQ(host.calls, expected);
}

TEST(Settings, EmptyAsioClassIdIsTakenFromTheDriverOfThatName)
{
    const QUuid a = QUuid::fromString(QStringLiteral("{11111111-0000-0000-0000-000000000001}"));
    const QUuid b = QUuid::fromString(QStringLiteral("{11111111-0000-0000-0000-000000000002}"));
    const QUuid c = QUuid::fromString(QStringLiteral("{11111111-0000-0000-0000-000000000003}"));
    SettingsTestHost host;
    // Two driver names differ only in letter case, and the three-letter name is too short for the
    // lookup to take.
    host.drivers = {{QStringLiteral("Studio Card"), a}, {QStringLiteral("STUDIO CARD"), b}, {QStringLiteral("Abc"), c}};

    struct Case {
        QString name;
        QString storedGuid;
        QUuid expected;
    };
    const Case cases[] = {
        {QStringLiteral("studio card"), QString(), b}, // case ignored, the last match wins
        {QStringLiteral("studio card"), QStringLiteral("{00000000-0000-0000-0000-000000000000}"), b},
        {QStringLiteral("Abc"), QString(), QUuid()}, // too short a name to trust
        {QStringLiteral("studio card"), a.toString(), a}, // a stored id stands
        {QStringLiteral("Other"), QString(), QUuid()},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name.toStdString() + " " + k.storedGuid.toStdString());
        MemoryRegistryStore store;
        // The same name, and the same id below, go to both the main device and the calibration
        // device, and both have to resolve alike.
        store.writeString(Q(N::AsioDeviceName), k.name);
        store.writeString(Q(N::KalIODev), k.name);
        // A null string means no id is stored at all, which is a different case from storing id
        // text.
        if (!k.storedGuid.isNull()) {
            store.writeString(Q(N::AsioGuid), k.storedGuid);
            store.writeString(Q(N::KalAsioGuid), k.storedGuid);
        }
        Settings s;
        WindowPlacement p;
        LoadSettings(store, s, p, host.facts, host.steps);
        EXPECT_EQ(s.asioGuid, k.expected);
        EXPECT_EQ(s.KalASIOGUID, k.expected);
    }
}

TEST(Settings, ResetAllNeedsTheResetButton)
{
    SetCurrentLanguage(kLangEnglish);
    // Answers 0, 1 and 3 are not the reset button. The record stays as it was, and asking is the
    // only call made.
    for (int answer : {0, 1, 3}) {
        SettingsTestHost host;
        host.answer = answer;
        Settings s = NonDefaultSettings();
        EXPECT_FALSE(ResetAllSettings(s, host.facts, host.steps));
        EXPECT_EQ(s, NonDefaultSettings());
        EXPECT_EQ(host.calls, QStringList {QStringLiteral("askResetAll")});
    }
    SettingsTestHost host;
    host.answer = kResetAllConfirmed;
    Settings s = NonDefaultSettings();
    EXPECT_TRUE(ResetAllSettings(s, host.facts, host.steps));
    // The header, the two-paragraph text and the buttons come from the text table, so the
    // comparison holds in whatever language is set.
    EXPECT_EQ(host.asked.header, GetTextById(852));
    EXPECT_EQ(host.asked.text, GetTextById(853) + QStringLiteral("\n\n") + GetTextById(854));
    EXPECT_EQ(host.asked.leftButton, GetTextById(1122));
    EXPECT_EQ(host.asked.centreButton, GetTextById(403));
    // A confirmed reset clears locations twice and initialises data values once.
    EXPECT_EQ(host.calls.count(QStringLiteral("clearLocations")), 2);
    EXPECT_EQ(host.calls.count(QStringLiteral("initDataValues")), 1);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("setCurrentInputAssignment 0")));
    // Device names show "no audio device" until a device is chosen.
    EXPECT_EQ(s.ASIODeviceName, GetTextById(3));
    EXPECT_EQ(s.waveInName, GetTextById(3));
    // The flag stays set until a later writer handles the audio reset; the normal-exit case below
    // finds it cleared after both writers.
    EXPECT_TRUE(s.audioResetPending);
    // Settings outside the reset stay.
    EXPECT_EQ(s.fieldType, NonDefaultSettings().fieldType);
    EXPECT_EQ(s.ipPort, 8080);
    // Without the graph its colours stay.
    EXPECT_EQ(s.colorLeq, NonDefaultSettings().colorLeq);
}

TEST(Settings, ResetAllThenNormalExitStoresTheDefaultsAndACrashChangesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Orbalen2025.ini"));
    {
        IniRegistryStore store(path);
        Settings written = NonDefaultSettings();
        WindowPlacement p;
        SettingsTestHost host;
    KnowTheDevices(host);
        SetNonDefaultLightAndAddresses(host);
        ASSERT_TRUE(SaveAudioSettings(store, written));
        ASSERT_TRUE(WriteOptionsToRegistry(store, written, host.facts));
        ASSERT_TRUE(SaveSettings(store, written, p, host.facts, host.steps));
        store.writeInteger(Q(N::WaveID), 4); // an id stored by an older release
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file's bytes are kept before any reset, so the crash case can be compared against them
    // byte for byte.
    const QByteArray before = f.readAll();
    f.close();

    SettingsTestHost host;
    KnowTheDevices(host);
    host.answer = kResetAllConfirmed;
    {
        // Reset, then a crash: the store is gone without any writer having run.
        IniRegistryStore store(path);
        ASSERT_EQ(store.load(), IniRegistryStore::LoadStatus::Loaded);
        StartResult r = ReadLikeStart(store, host);
        ASSERT_TRUE(ResetAllSettings(r.s, host.facts, host.steps));
        // A reset leaves nothing unsaved in the store, so ending the store without a writer leaves
        // the file unchanged.
        EXPECT_FALSE(store.hasUnsavedChanges());
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();

    {
        // Reset, then a normal exit: both writers run.
        IniRegistryStore store(path);
        ASSERT_EQ(store.load(), IniRegistryStore::LoadStatus::Loaded);
        StartResult r = ReadLikeStart(store, host);
        ASSERT_TRUE(ResetAllSettings(r.s, host.facts, host.steps));
        // A normal exit runs the shutdown save and then the options writer.
        ASSERT_TRUE(SaveSettings(store, r.s, r.placement, host.facts, host.steps));
        ASSERT_TRUE(WriteOptionsToRegistry(store, r.s, host.facts));
        EXPECT_FALSE(r.s.audioResetPending);
    }
    IniRegistryStore store(path);
    ASSERT_EQ(store.load(), IniRegistryStore::LoadStatus::Loaded);
    SettingsTestHost fresh;
    KnowTheDevices(fresh);
    const StartResult r = ReadLikeStart(store, fresh);
    const Settings d;
    const Settings old = NonDefaultSettings();
    // What the reset covers is back at its default ...
    EXPECT_EQ(r.s.lastProt, d.lastProt);
    EXPECT_EQ(r.s.lineWidth, d.lineWidth);
    // Both ids read as −1, and the old id 4 written above does not come back.
    EXPECT_EQ(r.s.waveID, -1);
    EXPECT_EQ(r.s.waveOutID, -1);
    // The reset device name is not stored at all.
    EXPECT_FALSE(store.valueExists(Q(N::WaveInName)));
    EXPECT_EQ(r.s.highRes, d.highRes);
    EXPECT_EQ(r.s.inputAssign, d.inputAssign);
    EXPECT_EQ(r.s.grundEin, d.grundEin);
    EXPECT_EQ(r.s.vuAssign, d.vuAssign);
    EXPECT_EQ(r.s.autoStart, d.autoStart);
    EXPECT_EQ(r.s.showInfo, d.showInfo);
    EXPECT_EQ(r.s.IOMode, d.IOMode);
    EXPECT_EQ(r.s.asioGuid, QUuid());
    EXPECT_EQ(r.s.ASIODeviceName, d.ASIODeviceName);
    EXPECT_EQ(r.s.ASIOInputID, 0);
    EXPECT_EQ(r.s.ASIOInputIDV, 0);
    EXPECT_EQ(r.s.ASIOOutputID, 0);
    EXPECT_EQ(r.s.kanal, d.kanal);
    EXPECT_EQ(r.s.wasKanal, d.wasKanal);
    // The calibration device values return to −1, and its names and ids to empty.
    EXPECT_EQ(r.s.KalIOMode, -1);
    EXPECT_EQ(r.s.KalIOID, -1);
    EXPECT_EQ(r.s.KalIOIn, -1);
    EXPECT_EQ(r.s.KalIODev, QString());
    EXPECT_EQ(r.s.KalASIOIn, QString());
    EXPECT_EQ(r.s.KalASIOGUID, QUuid());
    EXPECT_EQ(r.s.KalWasIn, QString());
    EXPECT_EQ(r.s.KalC1, false);
    EXPECT_EQ(r.s.KalWasVol, kVolumeNotSet);
    EXPECT_EQ(r.s.KorrWasVol, kVolumeNotSet);
    EXPECT_EQ(r.s.allowKorrCalc, false);
    EXPECT_EQ(r.s.boldLabel, false);
    EXPECT_EQ(r.s.aeLimit, 0);
    EXPECT_EQ(r.s.aeMode, 2);
    EXPECT_EQ(r.s.wasIn, QString());
    EXPECT_EQ(r.s.wasOut, QString());
    EXPECT_EQ(r.s.soundExt, true);
    EXPECT_EQ(r.s.blinkMode, 0);
    EXPECT_EQ(r.s.showProgress, true);
    EXPECT_EQ(r.s.colorLeq, d.colorLeq); // the graph existed
    EXPECT_EQ(r.s.printGrid, d.printGrid);
    EXPECT_EQ(r.s.showLeqP, d.showLeqP);
    EXPECT_EQ(r.s.runMode, 0);
    // ... and what it does not cover is kept.
    EXPECT_EQ(r.s.fieldType, old.fieldType);
    EXPECT_EQ(r.s.ipPort, old.ipPort);
    EXPECT_EQ(r.s.asio96, old.asio96);
    // A second host is filled with the same non-default light and addresses, to show that the
    // light store read after the reset still holds them.
    SettingsTestHost oldLight;
    KnowTheDevices(oldLight);
    SetNonDefaultLightAndAddresses(oldLight);
    ExpectSameLight(*fresh.light, *oldLight.light);
    EXPECT_EQ(fresh.ips->GetUseState(), 5u);
}

TEST(Settings, KeyDataStaysEncryptedTextAndItsPassPhraseIsASetting)
{
    MemoryRegistryStore store;
    SettingsTestHost host;
    Settings s;
    ReadOptions(store, s, host.facts, host.steps, host.apply);
    // With nothing stored, the pass phrase is the built-in default of 22 characters.
    EXPECT_EQ(s.keyDataPassPhrase, QString::fromLatin1(kDefaultKeyDataPassPhrase));
    EXPECT_EQ(s.keyDataPassPhrase.size(), 22);

    store.writeString(Q(N::KeyData), QStringLiteral("c2VjcmV0"));
    store.writeString(Q(N::KeyDataPassPhrase), QStringLiteral("another phrase"));
    ReadOptions(store, s, host.facts, host.steps, host.apply);
    // The stored key text reaches theKeyName unchanged.
    EXPECT_EQ(s.theKeyName, QStringLiteral("c2VjcmV0"));
    EXPECT_EQ(s.keyDataPassPhrase, QStringLiteral("another phrase"));

    MemoryRegistryStore out;
    ASSERT_TRUE(WriteOptionsToRegistry(out, s, host.facts));
    EXPECT_EQ(out.readString(Q(N::KeyData)), QStringLiteral("c2VjcmV0"));
    // The options writer stores the key text back but does not write the pass phrase, although the
    // pass reads it.
    EXPECT_FALSE(out.valueExists(Q(N::KeyDataPassPhrase)));
}

} // namespace

namespace {

TEST(Settings, DamagedSettingsFileIsKeptAsBadAndTheProgramStartsOnDefaults)
{
    QTemporaryDir dir;
    const QString path = IniRegistryStore::FilePathForKey(QString::fromLatin1(IniRegistryStore::kKeyName), dir.path());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file breaks off in the middle of a value, so loading it must fail as damaged.
        f.write("[HKEY_CURRENT_USER\\Software\\Vard Soft\\Orbalen2025]\n\"Oben\"=dword:5\n\"Mitte\"=dwo");
    }
    OpenedSettingsStore opened = OpenSettingsStore(dir.path());
    EXPECT_EQ(opened.status, IniRegistryStore::LoadStatus::Damaged);
    EXPECT_TRUE(opened.problem.contains(QStringLiteral(".bad")));
    // The damaged file is kept beside the original, under the original path with a suffix ending
    // in ".bad", and the problem text names it.
    const QString kept = opened.store->keptFilePath();
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(kept.startsWith(path + QLatin1Char('.')) && kept.endsWith(QStringLiteral(".bad")));
    // The operator is told what was reset and where the file went.
    const int language = CurrentLanguage();
    SetCurrentLanguage(kLangEnglish);
    EXPECT_TRUE(opened.ProblemText().contains(QStringLiteral("All settings were reset to their defaults")));
    EXPECT_TRUE(opened.ProblemText().contains(QDir::toNativeSeparators(kept)));
    SetCurrentLanguage(language);

    SettingsTestHost host;
    // The damaged store reads exactly like an empty one.
    StartResult r = ReadLikeStart(*opened.store, host);
    Settings expected;
    expected.protocolFolder = host.userFolder;
    expected.maxClients = 2;
    EXPECT_EQ(r.s, expected);
    // Saving writes a new file under the original path, so the next opening finds it loaded with
    // no problem text.
    ASSERT_TRUE(SaveSettings(*opened.store, r.s, r.placement, host.facts, host.steps));
    EXPECT_TRUE(QFile::exists(path));

    OpenedSettingsStore again = OpenSettingsStore(dir.path());
    EXPECT_EQ(again.status, IniRegistryStore::LoadStatus::Loaded);
    EXPECT_TRUE(again.problem.isEmpty());
}

TEST(Settings, ValuesWithoutWriterAreStillRead)
{
    MemoryRegistryStore store;
    // None of these has a writer, but each is still read at start; stored ids with no device name
    // stand as they are.
    store.writeInteger(Q(N::MeVolOut), -3);
    store.writeInteger(Q(N::MeVolIn), 4);
    store.writeInteger(Q(N::MeTgVol), 5);
    store.writeBool(Q(N::MeUseTg), true);
    store.writeInteger(Q(N::WaveID), 2);
    store.writeInteger(Q(N::WaveOutID), 1);
    SettingsTestHost host;
    StartResult r = ReadLikeStart(store, host);
    EXPECT_EQ(r.s.meVolOut, -3);
    EXPECT_EQ(r.s.meVolIn, 4);
    EXPECT_EQ(r.s.meTgVol, 5);
    EXPECT_TRUE(r.s.meUseTg);
    EXPECT_EQ(r.s.waveID, 2);
    EXPECT_EQ(r.s.waveOutID, 1);
}

} // namespace

namespace {

// The order a running program writes the whole file in: the audio dialog's OK,
// the options dialog's OK, the shutdown.
void WriteEveryPass(RegistryStore& store, Settings& s, const WindowPlacement& p, SettingsTestHost& host)
{
    ASSERT_TRUE(SaveAudioSettings(store, s));
    ASSERT_TRUE(WriteOptionsDialogSettings(store, s, host.facts));
    ASSERT_TRUE(SaveSettings(store, s, p, host.facts, host.steps));
}

QByteArray SettingsFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files as the program wrote them before its fields were listed in one table: every
// value away from its default (with the light store and the address selection),
// and a first start's defaults. Reading one gives the values it was written from,
// and writing those again gives the file back byte for byte, both into a new file
// and over the file itself, as the next shutdown does.
TEST(Settings, StoredFilesOfTheEarlierWritersReadBackAndRewriteUnchanged)
{
    const Settings everyValue = NonDefaultSettings();
    Settings defaults;
    // The defaults fixture was written with this protocol folder and the client count of 2.
    defaults.protocolFolder = QStringLiteral("/home/user/Orbalen_2025");
    defaults.maxClients = 2;
    defaults.waveID = 0; // an empty device name is stored, and matches no device
    defaults.waveOutID = 0;
    const struct {
        const char* file;
        // A reference to each expected record avoids copying; both records outlive the cases
        // array.
        const Settings& expected;
        WindowRect normal;
        int showCmd;
        quint32 useIps;
    } cases[] = {
        {"every-value.ini", everyValue, {-20, 30, 1500, 990}, 3, 5},
        {"defaults.ini", defaults, {465, 160, 465 + 990, 160 + 720}, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The stored fixtures are read from the test data folder under settings.
        const QString fixture = TestDataDir() + QStringLiteral("/settings/") + QString::fromLatin1(c.file);
        const QByteArray stored = SettingsFileBytes(fixture);
        ASSERT_FALSE(stored.isEmpty()) << fixture.toStdString();
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Orbalen2025.ini"));
        // The test works on a copy, so rewriting it leaves the fixture as it was.
        ASSERT_TRUE(QFile::copy(fixture, path));

        IniRegistryStore store(path);
        ASSERT_EQ(store.load(), IniRegistryStore::LoadStatus::Loaded) << store.lastError().toStdString();
        SettingsTestHost host;
        KnowTheDevices(host);
        StartResult r = ReadLikeStart(store, host);
        EXPECT_TRUE(host.typeErrors.isEmpty()) << host.typeErrors.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.s.fieldType, c.expected.fieldType);
        EXPECT_EQ(r.s.colorLeqKurz, c.expected.colorLeqKurz);
        EXPECT_EQ(r.s.KalASIOGUID, c.expected.KalASIOGUID);
        EXPECT_TRUE(r.s == c.expected);
        EXPECT_EQ(r.placement.normal, c.normal);
        EXPECT_EQ(r.placement.showCmd, c.showCmd);
        EXPECT_EQ(host.ips->GetUseState(), c.useIps);

        const QString fresh = dir.filePath(QStringLiteral("fresh.ini"));
        {
            IniRegistryStore out(fresh);
            ASSERT_EQ(out.load(), IniRegistryStore::LoadStatus::Missing);
            // WriteEveryPass takes the record by non-const reference, so a copy keeps r.s for the
            // rewrite over the original file below.
            Settings s = r.s;
            WriteEveryPass(out, s, r.placement, host);
        }
        // Writing into a new file must give the fixture's bytes exactly.
        EXPECT_EQ(SettingsFileBytes(fresh), stored);

        // Writing over the loaded file, as the next shutdown does, must give the same bytes as
        // well.
        WriteEveryPass(store, r.s, r.placement, host);
        EXPECT_EQ(SettingsFileBytes(path), stored);
    }
}

// Converts to any member's type: counts the members of an aggregate by how many
// of these initialise it.
struct AnyMember {
    // The conversion is declared but has no body; it is used only inside the requires expression,
    // which never evaluates it.
    template <class T>
    operator T() const;
};

// True when T can be brace-initialised from one AnyMember per index. void(I) discards the index,
// so the pack only sets how many AnyMember values are used.
template <class T, std::size_t... I>
constexpr bool InitialisesFrom(std::index_sequence<I...>)
{
    return requires { T {(void(I), AnyMember {})...}; };
}

// Tries N + 1 initialisers and recurses while that compiles. For an aggregate with three members,
// 1, 2 and 3 succeed and 4 fails, so the result is 3.
template <class T, std::size_t N = 0>
constexpr std::size_t MemberCount()
{
    if constexpr (InitialisesFrom<T>(std::make_index_sequence<N + 1> {}))
        return MemberCount<T, N + 1>();
    else
        return N;
}

// A member added to Settings is either a plain field of the table (and so read,
// written and defaulted with it) or named here as what the passes' code handles.
TEST(Settings, EveryMemberIsInTheFieldTableOrHandledByCode)
{
    const Settings s;
    // Maps a table entry to the address of the member it stores. An array item or a point axis
    // maps to the whole array or point, so several entries share one address.
    const auto address = [&s](const SettingMember& m) {
        return std::visit(
            [&s](const auto& member) -> const void* {
                using M = std::decay_t<decltype(member)>;
                if constexpr (std::is_same_v<M, SettingArrayItem>)
                    return &(s.*member.array);
                else if constexpr (std::is_same_v<M, SettingPointAxis>)
                    return &(s.*member.point);
                else
                    return &(s.*member);
            },
            m);
    };
    // The set keeps each address only once, so members stored through several entries count as one
    // member.
    std::set<const void*> members;
    QStringList names;
    for (const SettingField& f : SettingFields()) {
        members.insert(address(f.member));
        // Names are lowered because the store matches them without regard to letter case.
        names << QString::fromLatin1(f.name).toLower();
    }
    // Not stored: a flag for the next shutdown writer.
    members.insert(&s.audioResetPending);
    // Equal sizes mean each Settings member is reached by the table or named above, so a member
    // added without either makes the counts differ.
    EXPECT_EQ(members.size(), MemberCount<Settings>());

    // One field per value name (the store ignores letter case), none of the values
    // the passes' code reads or writes itself.
    const int all = names.size();
    names.removeDuplicates();
    EXPECT_EQ(names.size(), all);
    // These values are read or written by the passes' code, so a table entry for one would store
    // it twice.
    for (const char* byCode : {N::UseIps, N::IOStart, N::ShowCmd, N::Left, N::Top, N::Right, N::Bottom, N::AEMini,
             N::IamRunning, N::Laeuft, N::RefVal})
        EXPECT_FALSE(names.contains(QString::fromLatin1(byCode).toLower())) << byCode;
}

} // namespace
