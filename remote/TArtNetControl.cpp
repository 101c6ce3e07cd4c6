#include "remote/TArtNetControl.h"

#include "foundation/Labels.h"

#include <QHostAddress>

#include <cstring>

namespace {

constexpr char kId[8] = {'A', 'r', 't', '-', 'N', 'e', 't', '\0'};
constexpr int kProtocolVersion = 14;
// The last byte of a reply this node reads (SwOut of port 4).
constexpr int kPollReplyReadEnd = 194;

void PutText(QByteArray& p, int offset, int fieldSize, const QString& text)
{
    // Field ends with at least one zero byte.
    const QByteArray b = text.toLatin1().left(fieldSize - 1);
    std::memcpy(p.data() + offset, b.constData(), static_cast<size_t>(b.size()));
}

QString GetText(const QByteArray& p, int offset, int fieldSize)
{
    const char* start = p.constData() + offset;
    const void* zero = std::memchr(start, 0, static_cast<size_t>(fieldSize));
    const int n = zero ? static_cast<int>(static_cast<const char*>(zero) - start) : fieldSize;
    return QString::fromLatin1(start, n);
}

void PutIp(QByteArray& p, int offset, quint32 ip)
{
    p[offset] = static_cast<char>(ip >> 24);
    p[offset + 1] = static_cast<char>(ip >> 16);
    p[offset + 2] = static_cast<char>(ip >> 8);
    p[offset + 3] = static_cast<char>(ip);
}

quint8 At(const QByteArray& p, int i)
{
    return static_cast<quint8>(p[i]);
}

} // namespace

bool TArtNetControl::InitHeader(QByteArray& packet, quint16 opcode)
{
    if (packet.size() < 12)
        return false;
    packet.fill('\0');
    std::memcpy(packet.data(), kId, sizeof kId);
    packet[8] = static_cast<char>(opcode & 0xFF);
    packet[9] = static_cast<char>(opcode >> 8);
    packet[10] = 0;
    packet[11] = static_cast<char>(kProtocolVersion);
    return true;
}

int TArtNetControl::GetCommand(const QByteArray& packet)
{
    if (packet.size() < 11)
        return -1;
    return At(packet, 8) | (At(packet, 9) << 8);
}

QByteArray TArtNetControl::GetPoll()
{
    QByteArray p(kArtPollSize, '\0');
    InitHeader(p, kOpPoll);
    p[12] = 12; // Flags: diagnostics wanted, unicast
    p[13] = 64; // DiagPriority: low
    return p;
}

QString TArtNetControl::ProductName()
{
    return QStringLiteral("Orbalen ") + QString::number(ORBALEN_VERSION_MAJOR);
}

QByteArray TArtNetControl::AnswerToPoll(const QString& localIp, quint8 universe, quint8 subNet, quint8 net,
    int statusCode, const QString& statusText)
{
    QByteArray p(kArtPollReplySize, '\0');
    std::memcpy(p.data(), kId, sizeof kId);
    p[8] = static_cast<char>(kOpPollReply & 0xFF);
    p[9] = static_cast<char>(kOpPollReply >> 8);
    bool ok = false;
    const quint32 ip = QHostAddress(localIp).toIPv4Address(&ok);
    PutIp(p, 10, ok ? ip : 0);
    p[14] = static_cast<char>(kArtNetPort & 0xFF);
    p[15] = static_cast<char>(kArtNetPort >> 8);
    p[16] = 25;
    p[17] = 80;
    p[18] = static_cast<char>(net);
    p[19] = static_cast<char>(subNet);
    p[20] = static_cast<char>(kArtNetOemCode >> 8);
    p[21] = static_cast<char>(kArtNetOemCode & 0xFF);
    p[22] = 0;
    p[23] = static_cast<char>(200);
    p[24] = static_cast<char>(kEstaManufacturerCode & 0xFF);
    p[25] = static_cast<char>(kEstaManufacturerCode >> 8);
    const QString name = ProductName();
    PutText(p, 26, 18, name);
    PutText(p, 44, 64, name + QStringLiteral("     "));
    const QString report = QLatin1Char('#') + QString::number(statusCode & 0xFFFF, 16).rightJustified(4, QLatin1Char('0')).toUpper()
        + QStringLiteral(" [") + QString::number(ccl_).rightJustified(4, QLatin1Char('0')) + QStringLiteral("] ") + statusText;
    PutText(p, 108, 64, report);
    p[172] = 0;
    p[173] = 1;
    p[174] = 0x40;
    p[178] = static_cast<char>(0x88);
    p[179] = 0x08;
    p[180] = 0x08;
    p[181] = 0x08;
    p[186] = static_cast<char>(universe);
    p[200] = 1;
    PutIp(p, 207, ok ? ip : 0);
    p[212] = 8;
    p[213] = static_cast<char>(0xC0);
    p[224] = 8;
    p[225] = 21;
    p[226] = 0;
    p[227] = 32;
    ccl_ = ccl_ >= 9999 ? 0 : ccl_ + 1;
    return p;
}

bool TArtNetControl::CheckOpPollReply(const QByteArray& packet)
{
    // Only a whole reply is read: a short or foreign datagram must never be read past its end.
    if (packet.size() < kPollReplyReadEnd || std::memcmp(packet.constData(), kId, sizeof kId) != 0
        || GetCommand(packet) != kOpPollReply)
        return false;
    TArtDevice d;
    d.Name = GetText(packet, 44, 64);
    d.ShortName = GetText(packet, 26, 18);
    d.Ip = QStringLiteral("%1.%2.%3.%4").arg(At(packet, 10)).arg(At(packet, 11)).arg(At(packet, 12)).arg(At(packet, 13));
    const quint16 base = static_cast<quint16>((At(packet, 18) << 8) | (At(packet, 19) << 4));
    for (int i = 0; i < 4; ++i) {
        // A DMX512 port that outputs from the network; many nodes announce their
        // ports as input and output at once (0xC0), and those are outputs too.
        const quint8 type = At(packet, 174 + i);
        if (!(type & 0x80) || (type & 0x3F) != 0)
            continue;
        d.adr = base | At(packet, 190 + i);
        AddDevice(d);
    }
    return true;
}

int TArtNetControl::AddDevice(const TArtDevice& device)
{
    const int id = GetIdByAdr(device.adr);
    if (id >= 0) {
        artDevices_[id].Name = device.Name;
        artDevices_[id].ShortName = device.ShortName;
        return id;
    }
    TArtDevice d = device;
    d.selected = false;
    artDevices_.push_back(d);
    return GetNumDevices() - 1;
}

int TArtNetControl::GetIdByAdr(quint16 adr) const
{
    for (int i = GetNumDevices() - 1; i >= 0; --i)
        if (artDevices_[i].adr == adr)
            return i;
    return -1;
}

int TArtNetControl::GetNumDevices() const
{
    return static_cast<int>(artDevices_.size());
}

bool TArtNetControl::IsValidId(int id) const
{
    return id >= 0 && id < GetNumDevices();
}

QString TArtNetControl::GetInfoById(int id) const
{
    if (!IsValidId(id))
        return QStringLiteral("Invalid ArtnetInfo ID: ") + QString::number(id);
    const TArtDevice& d = artDevices_[id];
    const QString sep = GetBulletSeparator();
    return d.Name + sep + d.Ip + sep + QString::number(d.adr);
}

QString TArtNetControl::GetIpById(int id) const
{
    return IsValidId(id) ? artDevices_[id].Ip : QString();
}

quint16 TArtNetControl::GetAddress(int id) const
{
    return IsValidId(id) ? artDevices_[id].adr : 0;
}

const TArtDevice* TArtNetControl::Device(int id) const
{
    return IsValidId(id) ? &artDevices_[id] : nullptr;
}
