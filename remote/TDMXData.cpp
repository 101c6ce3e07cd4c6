/*
 * Keeps the light settings in three slots and builds the ArtDmx packet from the current one, slot
 * 2. The address setters, LoadFromReg and RestoreBackUp rebuild the packet header through
 * BuildArtDmxHeader. That rebuild also clears the remembered state, so the next GetSendData copies
 * its scene in again. GetSendData copies scene data only when the state changes or is an editor
 * mode, then advances the sequence byte. UpdateVal edits the current scenes in place, and GetData
 * reads them out.
 */
#include "remote/TDMXData.h"

#include "foundation/SettingNames.h"
#include "platform/registry/RegistryStore.h"
#include "remote/ArtNetLayout.h"
#include "remote/TArtNetControl.h"

#include <QDebug>

#include <algorithm>
#include <cstring>

namespace {

// Index of the current-values slot; slots 0 and 1 are the backups.
constexpr int kCurrent = 2;
namespace N = SettingName;
// Registry names of the four scenes, in the order of Slot::scenes.
const char* const kSceneValues[4] = {N::DmxNormal, N::DmxWarn, N::DmxOver, N::DmxNoMeasurement};
constexpr quint32 kDefaultShow = TDMXData::kShowPeak | TDMXData::kShowLeq | TDMXData::kShowLeqShort;

QString Name(const char* name)
{
    return QString::fromLatin1(name);
}

// A 4-bit field of the port address (sub-net, universe): a wider stored value
// would spill into the neighbouring field, so it is held at the nearest end.
quint8 FourBits(const char* name, qint32 v)
{
    // For example, a stored 20 becomes 15 and -3 becomes 0, each with a warning.
    const qint32 kept = std::clamp(v, 0, 15);
    if (kept != v)
        qWarning().noquote() << "light setting" << name << "=" << v << "is outside 0..15; using" << kept;
    return quint8(kept);
}

} // namespace

// Every slot, the backups too, starts with the default node address.
TDMXData::TDMXData()
{
    for (auto& s : slots_)
        s.ip = QString::fromLatin1(kDefaultArtNetNodeIp);
    BuildArtDmxHeader();
}

// Low bits 3 and anything above 4 have no scene, so state 3 is dark.
int TDMXData::SceneIndex(int lowBits)
{
    switch (lowBits) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    default: return -1;
    }
}

// Only the two backup slots take a copy; any other slot number does nothing.
void TDMXData::BackItUp(int slot)
{
    if (slot == 0 || slot == 1)
        slots_[slot] = slots_[kCurrent];
}

// Restoring slot 2 copies the current values onto themselves. The header is rebuilt for every
// accepted slot, so the packet follows the restored address.
void TDMXData::RestoreBackUp(int slot)
{
    if (slot < 0 || slot > 2)
        return;
    slots_[kCurrent] = slots_[slot];
    BuildArtDmxHeader();
}

void TDMXData::SaveToReg(RegistryStore* key) const
{
    if (!key)
        return;
    const Slot& c = slots_[kCurrent];
    for (int i = 0; i < 4; ++i)
        key->writeBinary(Name(kSceneValues[i]), QByteArray(reinterpret_cast<const char*>(c.scenes[i].data()), kChannels));
    key->writeInteger(Name(N::DmxSubNode), c.subNode);
    key->writeString(Name(N::DmxIp), c.ip);
    key->writeInteger(Name(N::DmxShow), static_cast<qint32>(c.show));
    key->writeInteger(Name(N::DmxUni), c.universe);
    key->writeInteger(Name(N::DmxNode), c.net);
    key->writeBool(Name(N::DmxUse), c.use);
}

void TDMXData::LoadFromReg(const RegistryStore* key)
{
    if (!key)
        return;
    Slot& c = slots_[kCurrent];
    for (int i = 0; i < 4; ++i) {
        // A value of another length is not a scene: shifting or padding channels
        // would light the wrong lamps, so the scene stays as it is.
        const auto b = key->readBinary(Name(kSceneValues[i]));
        if (b && b->size() == kChannels)
            std::memcpy(c.scenes[i].data(), b->constData(), kChannels);
        else if (b)
            qWarning().noquote() << "light scene" << kSceneValues[i] << "holds" << b->size() << "channels, not"
                                 << kChannels << "- the scene is not read";
    }
    // Every other value takes its default when it is absent.
    c.subNode = FourBits(N::DmxSubNode, key->readInteger(Name(N::DmxSubNode)).value_or(0));
    c.ip = key->readString(Name(N::DmxIp)).value_or(QString::fromLatin1(kDefaultArtNetNodeIp));
    // The show mask is taken as stored, without checking its bits.
    c.show = static_cast<quint32>(key->readInteger(Name(N::DmxShow)).value_or(qint32(kDefaultShow)));
    const qint32 net = key->readInteger(Name(N::DmxNode)).value_or(0);
    // Keeps 7 bits: a stored 130 becomes 2.
    c.net = static_cast<quint8>(net & 0x7F);
    if (c.net != net)
        qWarning().noquote() << "light setting" << N::DmxNode << "=" << net << "keeps its low 7 bits:" << c.net;
    c.universe = FourBits(N::DmxUni, key->readInteger(Name(N::DmxUni)).value_or(0));
    c.use = key->readBool(Name(N::DmxUse)).value_or(false);
    // Rebuilt last, so the packet carries the loaded address and the next send copies its scene.
    BuildArtDmxHeader();
}

QString TDMXData::GetIp() const { return slots_[kCurrent].ip; }
void TDMXData::SetIp(const QString& ip) { slots_[kCurrent].ip = ip; }
int TDMXData::GetSubNode() const { return slots_[kCurrent].subNode; }

void TDMXData::SetSubNode(int subNet)
{
    slots_[kCurrent].subNode = static_cast<quint16>(subNet);
    BuildArtDmxHeader();
}

int TDMXData::GetNode() const { return slots_[kCurrent].net; }

void TDMXData::SetNode(int net)
{
    slots_[kCurrent].net = static_cast<quint8>(net & 0x7F);
    BuildArtDmxHeader();
}

int TDMXData::GetSubUni() const { return slots_[kCurrent].universe; }

void TDMXData::SetUniverse(int universe)
{
    slots_[kCurrent].universe = static_cast<quint8>(universe);
    BuildArtDmxHeader();
}

bool TDMXData::GetUseIt() const { return slots_[kCurrent].use; }
void TDMXData::SetUseIt(bool on) { slots_[kCurrent].use = on; }
quint32 TDMXData::GetDMXShow() const { return slots_[kCurrent].show; }

void TDMXData::SetDMXShow(bool peak, bool leq, bool leqShort)
{
    // The three bits are distinct, so the sum equals their OR: peak together with leqShort gives
    // 5.
    slots_[kCurrent].show = (peak ? kShowPeak : 0) + (leq ? kShowLeq : 0) + (leqShort ? kShowLeqShort : 0);
}

QByteArray TDMXData::GetSendData(int state)
{
    // Editor modes (16 and up) copy their scene on every call, so edits show at once. A plain
    // state copies only when it differs from the last one. State -1 has high bits set and low bits
    // 15, so it takes the dark branch each time.
    if ((state & 0xF0) != 0 || state != oldMode_) {
        const int scene = SceneIndex(state & 0x0F);
        char* data = artNetOut_.data() + ArtDmxField::kData;
        if (scene < 0)
            std::memset(data, 0, kChannels);
        else
            std::memcpy(data, slots_[kCurrent].scenes[scene].data(), kChannels);
    }
    const quint8 seq = static_cast<quint8>(artNetOut_[ArtDmxField::kSequence]);
    // The sequence runs 1 to 255 and wraps to 1, never reaching 0.
    artNetOut_[ArtDmxField::kSequence] = static_cast<char>(seq >= 255 ? 1 : seq + 1);
    oldMode_ = state;
    return artNetOut_;
}

void TDMXData::UpdateVal(int mode, int channel, int value)
{
    if (channel < 0 || channel >= kChannels)
        return;
    // Only the low six bits count: modes 20 and 84 both reach scene 3 through SceneIndex(4).
    const int m = mode & 0x3F;
    if (m != 16 && m != 17 && m != 18 && m != 20)
        return;
    slots_[kCurrent].scenes[SceneIndex(m & 0x0F)][channel] = static_cast<quint8>(value & 0xFF);
}

QByteArray TDMXData::GetData(int stateOrMode) const
{
    int scene = -1;
    switch (stateOrMode) {
    case 0: case 16: scene = 0; break;
    case 1: case 17: scene = 1; break;
    case 2: case 18: scene = 2; break;
    case 4: case 20: scene = 3; break;
    default: break;
    }
    if (scene < 0)
        return QByteArray(kChannels, '\0');
    return QByteArray(reinterpret_cast<const char*>(slots_[kCurrent].scenes[scene].data()), kChannels);
}

void TDMXData::Reset()
{
    oldMode_ = -1;
}

void TDMXData::BuildArtDmxHeader()
{
    // The channels start at 0 here; the next packet copies its scene again, or
    // the lights would stay dark for as long as the state does not change.
    oldMode_ = -1;
    artNetOut_ = QByteArray(kArtDmxSize, '\0');
    TArtNetControl::InitHeader(artNetOut_, kOpDmx);
    const Slot& c = slots_[kCurrent];
    artNetOut_[ArtDmxField::kSequence] = 1;
    artNetOut_[ArtDmxField::kPhysical] = 0;
    // Sub-net in the high nibble, universe in the low one: sub-net 2 and universe 3 give 35.
    artNetOut_[ArtDmxField::kSubUni] = static_cast<char>((c.subNode * 16 + c.universe) & 0xFF);
    artNetOut_[ArtDmxField::kNet] = static_cast<char>(c.net);
    // Data length 512, high byte first.
    artNetOut_[ArtDmxField::kLengthHi] = 2;
    artNetOut_[ArtDmxField::kLengthLo] = 0;
}
