/*
 * Builds and reads Art-Net packets as fixed-size byte arrays, and keeps the list of output ports
 * that other nodes announce. AnswerToPoll fills this node's reply and advances the node report
 * counter ccl_, so each reply carries the next number. CheckOpPollReply checks a received reply,
 * turns each DMX output port into a 15-bit port address and passes it to AddDevice, which keeps
 * one entry per address. The lookups take an index into that list and give an empty or zero result
 * for an index outside it.
 */
#include "remote/TArtNetControl.h"

#include "foundation/Labels.h"
#include "remote/ArtNetLayout.h"

#include <QHostAddress>

#include <cstring>

namespace {

constexpr char kId[8] = {'A', 'r', 't', '-', 'N', 'e', 't', '\0'};
constexpr int kProtocolVersion = 14;

namespace R = ArtPollReplyField;

// Copies at most fieldSize - 1 Latin-1 bytes and writes no terminator: the zero after the text is
// the packet's own fill, which the caller makes before writing.
void PutText(QByteArray& p, int offset, int fieldSize, const QString& text)
{
    // Field ends with at least one zero byte.
    const QByteArray b = text.toLatin1().left(fieldSize - 1);
    std::memcpy(p.data() + offset, b.constData(), static_cast<size_t>(b.size()));
}

// Reads up to the first zero inside the field; a field with no zero gives all fieldSize bytes, so
// the read never runs past the field.
QString GetText(const QByteArray& p, int offset, int fieldSize)
{
    const char* start = p.constData() + offset;
    const void* zero = std::memchr(start, 0, static_cast<size_t>(fieldSize));
    const int n = zero ? static_cast<int>(static_cast<const char*>(zero) - start) : fieldSize;
    return QString::fromLatin1(start, n);
}

// Most significant byte first, so 0x01020304 becomes the bytes 1, 2, 3, 4 in dotted order.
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

// Fails before touching the buffer when it is too short; otherwise the whole buffer is zeroed, not
// only the header. The opcode goes low byte first, the protocol version high byte first.
bool TArtNetControl::InitHeader(QByteArray& packet, quint16 opcode)
{
    if (packet.size() < ArtHeader::kSize)
        return false;
    packet.fill('\0');
    std::memcpy(packet.data() + ArtHeader::kId, kId, sizeof kId);
    packet[ArtHeader::kOpCode] = static_cast<char>(opcode & 0xFF);
    packet[ArtHeader::kOpCode + 1] = static_cast<char>(opcode >> 8);
    packet[ArtHeader::kProtVerHi] = 0;
    packet[ArtHeader::kProtVerLo] = static_cast<char>(kProtocolVersion);
    return true;
}

// Low byte first: the bytes 0x00 0x21 give 0x2100, the poll reply.
int TArtNetControl::GetCommand(const QByteArray& packet)
{
    // Read from a datagram that reaches at least into the protocol version.
    if (packet.size() <= ArtHeader::kProtVerHi)
        return -1;
    return At(packet, ArtHeader::kOpCode) | (At(packet, ArtHeader::kOpCode + 1) << 8);
}

QByteArray TArtNetControl::GetPoll()
{
    QByteArray p(kArtPollSize, '\0');
    InitHeader(p, kOpPoll);
    p[ArtPollField::kFlags] = 12;        // diagnostics wanted, unicast
    p[ArtPollField::kDiagPriority] = 64; // low
    return p;
}

QString TArtNetControl::ProductName()
{
    return QStringLiteral("Orbalen ") + QString::number(ORBALEN_VERSION_MAJOR);
}

QByteArray TArtNetControl::AnswerToPoll(const QString& localIp, quint8 universe, quint8 subNet, quint8 net,
    int statusCode, const QString& statusText)
{
    // Every field not written below stays 0; the header is written here without InitHeader, so no
    // protocol version bytes are set.
    QByteArray p(kArtPollReplySize, '\0');
    std::memcpy(p.data() + ArtHeader::kId, kId, sizeof kId);
    p[ArtHeader::kOpCode] = static_cast<char>(kOpPollReply & 0xFF);
    p[ArtHeader::kOpCode + 1] = static_cast<char>(kOpPollReply >> 8);
    // Text that is not an IPv4 address leaves ok false, and the IP and bind IP fields are then
    // both 0.0.0.0.
    bool ok = false;
    const quint32 ip = QHostAddress(localIp).toIPv4Address(&ok);
    PutIp(p, R::kIpAddress, ok ? ip : 0);
    // The port goes low byte first, the OEM code below high byte first, and the ESTA code low byte
    // first again.
    p[R::kPort] = static_cast<char>(kArtNetPort & 0xFF);
    p[R::kPort + 1] = static_cast<char>(kArtNetPort >> 8);
    p[R::kVersInfoHi] = 25;
    p[R::kVersInfoLo] = 80;
    p[R::kNetSwitch] = static_cast<char>(net);
    p[R::kSubSwitch] = static_cast<char>(subNet);
    p[R::kOemHi] = static_cast<char>(kArtNetOemCode >> 8);
    p[R::kOemLo] = static_cast<char>(kArtNetOemCode & 0xFF);
    p[R::kUbeaVersion] = 0;
    p[R::kStatus1] = static_cast<char>(200);
    p[R::kEstaManLo] = static_cast<char>(kEstaManufacturerCode & 0xFF);
    p[R::kEstaManHi] = static_cast<char>(kEstaManufacturerCode >> 8);
    const QString name = ProductName();
    PutText(p, R::kShortName, R::kShortNameSize, name);
    PutText(p, R::kLongName, R::kLongNameSize, name + QStringLiteral("     "));
    // The status code becomes four upper-case hex digits and the counter four decimal digits:
    // statusCode 1, ccl_ 7 and text "ok" give "#0001 [0007] ok". PutText cuts off whatever does
    // not fit the field.
    const QString report = QLatin1Char('#') + QString::number(statusCode & 0xFFFF, 16).rightJustified(4, QLatin1Char('0')).toUpper()
        + QStringLiteral(" [") + QString::number(ccl_).rightJustified(4, QLatin1Char('0')) + QStringLiteral("] ") + statusText;
    PutText(p, R::kNodeReport, R::kNodeReportSize, report);
    p[R::kNumPortsHi] = 0;
    p[R::kNumPortsLo] = 1;
    p[R::kPortTypes] = 0x40;
    p[R::kGoodInput] = static_cast<char>(0x88);
    p[R::kGoodInput + 1] = 0x08;
    p[R::kGoodInput + 2] = 0x08;
    p[R::kGoodInput + 3] = 0x08;
    p[R::kSwIn] = static_cast<char>(universe);
    p[R::kStyle] = 1;
    PutIp(p, R::kBindIp, ok ? ip : 0);
    p[R::kStatus2] = 8;
    p[R::kGoodOutputB] = static_cast<char>(0xC0);
    p[R::kUserHi] = 8;
    p[R::kUserLo] = 21;
    p[R::kRefreshRateHi] = 0;
    p[R::kRefreshRateLo] = 32;
    // Runs 0 to 9999 and then starts again at 0, so it always fits the four digits of the report.
    ccl_ = ccl_ >= 9999 ? 0 : ccl_ + 1;
    return p;
}

bool TArtNetControl::CheckOpPollReply(const QByteArray& packet)
{
    // Only a whole reply is read: a short or foreign datagram must never be read past its end.
    if (packet.size() < R::kReadEnd || std::memcmp(packet.constData() + ArtHeader::kId, kId, sizeof kId) != 0
        || GetCommand(packet) != kOpPollReply)
        return false;
    TArtDevice d;
    d.Name = GetText(packet, R::kLongName, R::kLongNameSize);
    d.ShortName = GetText(packet, R::kShortName, R::kShortNameSize);
    d.Ip = QStringLiteral("%1.%2.%3.%4")
               .arg(At(packet, R::kIpAddress))
               .arg(At(packet, R::kIpAddress + 1))
               .arg(At(packet, R::kIpAddress + 2))
               .arg(At(packet, R::kIpAddress + 3));
    // Net goes into bits 8-14 and sub-net into bits 4-7, and each port's SwOut byte is OR-ed in
    // below. For example, net 1, sub-net 2 and SwOut 3 give 0x123 = 291.
    const quint16 base = static_cast<quint16>((At(packet, R::kNetSwitch) << 8) | (At(packet, R::kSubSwitch) << 4));
    for (int i = 0; i < R::kPorts; ++i) {
        // A DMX512 port that outputs from the network; many nodes announce their
        // ports as input and output at once (0xC0), and those are outputs too.
        const quint8 type = At(packet, R::kPortTypes + i);
        // Bit 7 marks an output and the low six bits give the protocol: 0x80 and 0xC0 pass, 0x40
        // and 0x85 are skipped.
        if (!(type & 0x80) || (type & 0x3F) != 0)
            continue;
        d.adr = base | At(packet, R::kSwOut + i);
        AddDevice(d);
    }
    return true;
}

// An address already listed keeps its IP and selected flag and only takes the new names. A new
// address is appended unselected, and the index is returned either way.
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

// Points into the vector, so it is valid only until AddDevice appends another entry.
const TArtDevice* TArtNetControl::Device(int id) const
{
    return IsValidId(id) ? &artDevices_[id] : nullptr;
}
