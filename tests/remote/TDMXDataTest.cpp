/*
 * Checks TDMXData, which holds four 512-channel scenes (modes 16, 17, 18 and 20) and the node
 * settings, and builds a 530-byte ArtDmx packet for a measuring state. GetSendData picks the scene
 * for the state and advances the sequence. In the plain states, scene edits reach the packet on a
 * state change, Reset or header rebuild, while the preview states copy their scene each time.
 * Settings go to backup slots and a registry store, and loaded values are kept to their field
 * widths.
 */
#include "platform/registry/MemoryRegistryStore.h"
#include "remote/ArtNetLayout.h"
#include "remote/TDMXData.h"

#include <gtest/gtest.h>

namespace {

quint8 DMXDataB(const QByteArray& p, int i)
{
    return static_cast<quint8>(p.at(i));
}

QByteArray Filled(char c)
{
    return QByteArray(TDMXData::kChannels, c);
}

// Fills every scene with its own value: normal 1, warning 2, exceeded 3, no measurement 4.
void MarkScenes(TDMXData& d)
{
    // The scene modes are normal 16, warning 17, exceeded 18 and no measurement 20; scene s is
    // filled with s + 1.
    const int modes[] = {16, 17, 18, 20};
    for (int s = 0; s < 4; ++s)
        for (int ch = 0; ch < TDMXData::kChannels; ++ch)
            d.UpdateVal(modes[s], ch, s + 1);
}

} // namespace

TEST(TDMXData, DefaultsAndHeaderBytes)
{
    TDMXData d;
    EXPECT_EQ(d.GetIp(), kDefaultArtNetNodeIp);
    // 7 is all three show flags set: SetDMXShow(true, false, false) gives 1 and (false, true,
    // true) gives 6.
    EXPECT_EQ(d.GetDMXShow(), 7u);
    EXPECT_FALSE(d.GetUseIt());
    EXPECT_EQ(d.GetSubNode(), 0);
    EXPECT_EQ(d.GetNode(), 0);
    EXPECT_EQ(d.GetSubUni(), 0);
    const QByteArray& p = d.Packet();
    ASSERT_EQ(p.size(), 530);
    // The header laid out by hand, independent of the named offsets the writer uses.
    EXPECT_EQ(p.left(18), QByteArray("Art-Net\0", 8) + QByteArray::fromHex("0050000e01000000" "0200"));
    EXPECT_EQ(p.mid(ArtDmxField::kData), QByteArray(512, '\0'));
    for (int m : {0, 1, 2, 4, 16, 17, 18, 20})
        EXPECT_EQ(d.GetData(m), Filled('\0'));
}

TEST(TDMXData, SubUniAndNetInTheHeader)
{
    TDMXData d;
    d.SetSubNode(3);
    d.SetUniverse(4);
    d.SetNode(0x85); // only the low 7 bits are kept
    const QByteArray p = d.GetSendData(4);
    // SubUni = sub-net 3 * 16 + universe 4 = 52. The net 0x85 keeps its low 7 bits, giving 5.
    EXPECT_EQ(DMXDataB(p, ArtDmxField::kSubUni), 52);
    EXPECT_EQ(DMXDataB(p, ArtDmxField::kNet), 5);
    EXPECT_EQ(d.GetNode(), 5);
}

TEST(TDMXData, SequenceStartsAtTwoAndSkipsZero)
{
    TDMXData d;
    // The constructor's sequence 1 is advanced before each send. After 255 comes 1, because 0 is
    // skipped.
    EXPECT_EQ(DMXDataB(d.GetSendData(4), ArtDmxField::kSequence), 2);
    int last = 2;
    for (int i = 0; i < 600; ++i) {
        const int seq = DMXDataB(d.GetSendData(4), ArtDmxField::kSequence);
        EXPECT_NE(seq, 0);
        EXPECT_EQ(seq, last == 255 ? 1 : last + 1);
        last = seq;
    }
}

TEST(TDMXData, EachStateSendsItsScene)
{
    TDMXData d;
    MarkScenes(d);
    struct Case {
        int state;
        char value;
    };
    // States 0, 1, 2 and 4 send the normal, warning, exceeded and no-measurement scenes; 3 and -1
    // send zeros. The final {4, 4} after -1 shows the scene coming back.
    const Case cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 4}, {16, 1}, {17, 2}, {18, 3}, {20, 4}, {-1, 0}, {4, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        EXPECT_EQ(d.GetSendData(c.state).mid(ArtDmxField::kData), Filled(c.value));
    }
}

TEST(TDMXData, SceneChangeReachesTheLightsOnStateChangeOrReset)
{
    TDMXData d;
    MarkScenes(d);
    EXPECT_EQ(DMXDataB(d.GetSendData(4), ArtDmxField::kData), 4);
    d.UpdateVal(20, 0, 99);
    // With the state unchanged, the packet keeps its channels, so the 99 is not sent yet.
    EXPECT_EQ(DMXDataB(d.GetSendData(4), ArtDmxField::kData), 4); // same state: the last packet's channels
    d.Reset();
    // Reset makes the next send copy the scene again.
    EXPECT_EQ(DMXDataB(d.GetSendData(4), ArtDmxField::kData), 99);
    // A preview state copies its scene into every packet.
    EXPECT_EQ(DMXDataB(d.GetSendData(20), ArtDmxField::kData), 99);
    d.UpdateVal(20, 0, 100);
    EXPECT_EQ(DMXDataB(d.GetSendData(20), ArtDmxField::kData), 100);
}

// A new port address while the state stays (the node address copied in the options
// dialog while the idle scene shows) must not leave the lights dark.
TEST(TDMXData, HeaderRebuildSendsTheSceneAgainAtTheNewAddress)
{
    TDMXData d;
    MarkScenes(d);
    EXPECT_EQ(DMXDataB(d.GetSendData(4), ArtDmxField::kData), 4);
    d.SetUniverse(2);
    const QByteArray p = d.GetSendData(4);
    EXPECT_EQ(DMXDataB(p, ArtDmxField::kData), 4);
    // The universe moves into SubUni at byte 14. The rebuilt header restarts the sequence at byte
    // 12, so the first send shows 2.
    EXPECT_EQ(DMXDataB(p, 14), 2);
    EXPECT_EQ(DMXDataB(p, 12), 2); // rebuilt: the sequence begins anew
    d.RestoreBackUp(2);
    EXPECT_EQ(DMXDataB(d.GetSendData(4), ArtDmxField::kData), 4);
    EXPECT_EQ(DMXDataB(d.GetSendData(1), ArtDmxField::kData), 2);
}

TEST(TDMXData, UpdateValTouchesOneSceneOnly)
{
    TDMXData d;
    // 0x1FF keeps its low 8 bits, 0xFF. State 2 reads the same mode-18 scene.
    d.UpdateVal(18, 7, 0x1FF); // low 8 bits
    EXPECT_EQ(DMXDataB(d.GetData(18), 7), 0xFF);
    EXPECT_EQ(d.GetData(17), Filled('\0'));
    EXPECT_EQ(DMXDataB(d.GetData(2), 7), 0xFF);
    // Ignored: channels outside 0..511, modes other than 16, 17, 18, 20 (by their low 6 bits).
    d.UpdateVal(16, 512, 5);
    d.UpdateVal(16, -1, 5);
    d.UpdateVal(19, 0, 5);
    d.UpdateVal(0, 0, 5);
    for (int m : {16, 17, 20})
        EXPECT_EQ(d.GetData(m), Filled('\0'));
    // 80 = 64 + 16, so it is taken as mode 16.
    d.UpdateVal(64 + 16, 3, 9); // 80: its low 6 bits are 16
    EXPECT_EQ(DMXDataB(d.GetData(16), 3), 9);
}

TEST(TDMXData, BackupSlotsHoldCopies)
{
    TDMXData d;
    d.UpdateVal(17, 10, 50);
    d.SetIp("10.1.1.1");
    d.SetSubNode(2);
    d.SetNode(9);
    d.SetUniverse(3);
    d.SetDMXShow(true, false, false);
    d.SetUseIt(true);
    d.BackItUp(0);
    d.BackItUp(1);
    d.UpdateVal(17, 10, 60);
    d.SetIp("10.2.2.2");
    d.SetSubNode(5);
    d.SetNode(1);
    d.SetUniverse(1);
    d.SetDMXShow(false, true, true);
    d.SetUseIt(false);
    // Only slots 0 and 1 are used here; 3 and -1 are ignored.
    d.BackItUp(1 + 2); // 3: ignored
    d.BackItUp(-1);
    d.RestoreBackUp(1);
    EXPECT_EQ(DMXDataB(d.GetData(17), 10), 50);
    EXPECT_EQ(d.GetIp(), "10.1.1.1");
    EXPECT_EQ(d.GetSubNode(), 2);
    EXPECT_EQ(d.GetNode(), 9);
    EXPECT_EQ(d.GetSubUni(), 3);
    // The restore brings back every setting and rebuilds the header: SubUni = 2 * 16 + 3 = 35.
    EXPECT_EQ(d.GetDMXShow(), 1u);
    EXPECT_TRUE(d.GetUseIt());
    EXPECT_EQ(DMXDataB(d.Packet(), 14), 2 * 16 + 3);
    // Slot 0 is untouched by slot 1's use.
    d.UpdateVal(17, 10, 70);
    d.RestoreBackUp(0);
    EXPECT_EQ(DMXDataB(d.GetData(17), 10), 50);
    d.UpdateVal(17, 10, 80);
    // The invalid slots change nothing, so the 80 stays.
    d.RestoreBackUp(3);
    d.RestoreBackUp(-1);
    EXPECT_EQ(DMXDataB(d.GetData(17), 10), 80);
}

TEST(TDMXData, RegistryRoundTrip)
{
    TDMXData d;
    MarkScenes(d);
    d.UpdateVal(16, 511, 200);
    d.SetIp("10.9.8.7");
    d.SetSubNode(7);
    d.SetNode(100);
    d.SetUniverse(11);
    d.SetDMXShow(false, true, true);
    d.SetUseIt(true);
    MemoryRegistryStore reg;
    d.SaveToReg(&reg);
    // The store holds four scenes and six settings.
    EXPECT_EQ(reg.valueNames().size(), 10);
    EXPECT_EQ(reg.valueType("DMX Normal"), RegistryStore::Type::Binary);
    EXPECT_EQ(reg.readBinary("dmx no measurement")->size(), 512);
    EXPECT_EQ(reg.readInteger("DMX_SUBNODE"), 7);
    EXPECT_EQ(reg.readString("DMX_IP"), "10.9.8.7");
    EXPECT_EQ(reg.readInteger("DMX_SHOW"), 6);
    EXPECT_EQ(reg.readInteger("DMX_UNI"), 11);
    EXPECT_EQ(reg.readInteger("DMX_NODE"), 100);
    EXPECT_EQ(reg.readInteger("DMX_USE"), 1);

    TDMXData e;
    e.LoadFromReg(&reg);
    for (int m : {16, 17, 18, 20})
        EXPECT_EQ(e.GetData(m), d.GetData(m));
    EXPECT_EQ(DMXDataB(e.GetData(16), 511), 200);
    EXPECT_EQ(e.GetIp(), "10.9.8.7");
    EXPECT_EQ(e.GetSubNode(), 7);
    EXPECT_EQ(e.GetNode(), 100);
    EXPECT_EQ(e.GetSubUni(), 11);
    EXPECT_EQ(e.GetDMXShow(), 6u);
    EXPECT_TRUE(e.GetUseIt());
    // SubUni = 7 * 16 + 11 = 187, and the net is 100.
    EXPECT_EQ(DMXDataB(e.Packet(), ArtDmxField::kSubUni), 7 * 16 + 11);
    EXPECT_EQ(DMXDataB(e.Packet(), ArtDmxField::kNet), 100);
}

TEST(TDMXData, MissingValuesKeepDefaultsAndNothingHappensWithoutKey)
{
    TDMXData d;
    d.UpdateVal(16, 0, 5);
    MemoryRegistryStore empty;
    // Loading from an empty store keeps the current scene and the defaults. A null store is
    // ignored by both load and save.
    d.LoadFromReg(&empty);
    EXPECT_EQ(DMXDataB(d.GetData(16), 0), 5);
    EXPECT_EQ(d.GetIp(), kDefaultArtNetNodeIp);
    EXPECT_EQ(d.GetDMXShow(), 7u);
    EXPECT_FALSE(d.GetUseIt());
    d.LoadFromReg(nullptr);
    d.SaveToReg(nullptr);
    EXPECT_EQ(DMXDataB(d.GetData(16), 0), 5);
}

// Sub-net and universe out of range are held at the nearest end (a mask would
// turn 0x13 into 3, a lamp group the user never chose); the net keeps its 7 bits.
TEST(TDMXData, StoredFieldsAreKeptToTheirWidth)
{
    MemoryRegistryStore reg;
    // 0x13 and 0x2A are held at 15, and 0x1FF is masked to 0x7F.
    reg.writeInteger("DMX_SUBNODE", 0x13);
    reg.writeInteger("DMX_UNI", 0x2A);
    reg.writeInteger("DMX_NODE", 0x1FF);
    // A scene of the wrong length is ignored and leaves zeros.
    reg.writeBinary("DMX Warn", QByteArray(511, '\x07')); // not a scene
    reg.writeBinary("DMX Over", QByteArray(513, '\x07'));
    reg.writeString("DMX_USE", "1"); // wrong type: absent
    TDMXData d;
    d.LoadFromReg(&reg);
    EXPECT_EQ(d.GetSubNode(), 15);
    EXPECT_EQ(d.GetSubUni(), 15);
    EXPECT_EQ(d.GetNode(), 0x7F);
    // 15 * 16 + 15 = 0xFF.
    EXPECT_EQ(DMXDataB(d.Packet(), 14), 0xFF);
    EXPECT_EQ(d.GetData(17), Filled('\0'));
    EXPECT_EQ(d.GetData(18), Filled('\0'));
    // A value of the wrong type counts as absent, so the flag stays false.
    EXPECT_FALSE(d.GetUseIt());
}
