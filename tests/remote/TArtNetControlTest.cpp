/*
 * Checks the Art-Net control side: the ArtPoll packet, the header writer, opcode reading, the
 * ArtPollReply this program sends, and the device list built from other nodes' replies. Byte
 * layouts are written out by hand and compared byte by byte, so a wrong named offset in the writer
 * shows up here. Reply parsing is checked for port filtering, repeated port addresses, over-long
 * names, short or foreign packets and bad ids.
 */
#include "ArtNetFakes.h"
#include "foundation/Labels.h"
#include "remote/ArtNetLayout.h"
#include "remote/TArtNetControl.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads the byte as unsigned, so values above 127 compare as 128..255.
quint8 ArtNetControlB(const QByteArray& p, int i)
{
    return static_cast<quint8>(p.at(i));
}

// The eight-byte packet ID; the length argument keeps the terminating NUL.
QByteArray Id()
{
    return QByteArray("Art-Net\0", 8);
}

namespace ArtNetControlR = ArtPollReplyField;

} // namespace

TEST(TArtNetControl, PollIsFourteenBytesAsLaidOut)
{
    const QByteArray p = TArtNetControl::GetPoll();
    ASSERT_EQ(p.size(), 14);
    EXPECT_EQ(p.left(8), Id());
    // The OpCode 0x2000 is written low byte first and the protocol version 14 high byte first,
    // followed by the two flag and priority bytes.
    const quint8 rest[] = {0x00, 0x20, 0, 14, 12, 64};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ArtNetControlB(p, 8 + i), rest[i]) << "byte " << 8 + i;
}

TEST(TArtNetControl, HeaderNeedsTwelveBytes)
{
    QByteArray shortBuf(11, 'x');
    // A buffer too short for the header gives false and is left untouched.
    EXPECT_FALSE(TArtNetControl::InitHeader(shortBuf, kOpDmx));
    EXPECT_EQ(shortBuf, QByteArray(11, 'x'));
    QByteArray buf(20, 'x');
    EXPECT_TRUE(TArtNetControl::InitHeader(buf, 0x5000));
    // The OpCode 0x5000 is written low byte first as 00 50, and the version 14 high byte first.
    // The bytes after the twelve-byte header are zeroed.
    EXPECT_EQ(buf.left(12), Id() + QByteArray::fromHex("0050000e"));
    EXPECT_EQ(buf.mid(12), QByteArray(8, '\0'));
}

TEST(TArtNetControl, CommandIsReadLowByteFirst)
{
    // With fewer than ten bytes there is no opcode, which gives -1.
    EXPECT_EQ(TArtNetControl::GetCommand(QByteArray(10, '\0')), -1);
    EXPECT_EQ(TArtNetControl::GetCommand(TArtNetControl::GetPoll()), 0x2000);
    QByteArray odd(11, '\0');
    odd[8] = 0x34;
    odd[9] = 0x12;
    // Bytes 8 and 9 read as 0x34 + 0x12 * 256 = 0x1234.
    EXPECT_EQ(TArtNetControl::GetCommand(odd), 0x1234);
}

TEST(TArtNetControl, PollReplyIsByteExact)
{
    TArtNetControl c;
    // In the expected layout, the IP shows at bytes 10-13 and again at 207-210. 7 lands at byte
    // 18, 6 at byte 19, 5 at byte 186, and 1 becomes "#0001" in the report.
    const QByteArray p = c.AnswerToPoll("10.20.30.40", 5, 6, 7, 1, kArtNetStatusText);
    ASSERT_EQ(p.size(), 239);
    // The wire layout written out by hand, independent of the named offsets the
    // writer uses: a wrong offset there shows here.

    QByteArray want(239, '\0');
    auto put = [&](int at, std::initializer_list<int> bytes) {
        for (int b : bytes)
            want[at++] = static_cast<char>(b);
    };
    auto text = [&](int at, const QByteArray& t) { std::memcpy(want.data() + at, t.constData(), static_cast<size_t>(t.size())); };
    text(0, Id());
    // The UDP port 0x1936 (6454) is written low byte first at bytes 14-15.
    put(8, {0x00, 0x21, 10, 20, 30, 40, 0x36, 0x19, 25, 80, 7, 6});
    // The OEM code is written high byte first and the ESTA code low byte first.
    put(20, {kArtNetOemCode >> 8, kArtNetOemCode & 0xFF, 0, 200, kEstaManufacturerCode & 0xFF, kEstaManufacturerCode >> 8});
    const QByteArray name = TArtNetControl::ProductName().toLatin1();
    text(26, name);
    // The long name is the short name followed by five spaces, with the rest of its field left
    // zero.
    text(44, name + "     ");
    text(108, "#0001 [0000] Alles klar beim Orbalen");
    put(172, {0, 1, 0x40, 0, 0, 0, 0x88, 8, 8, 8});
    put(186, {5, 0, 0, 0});
    put(200, {1});
    put(207, {10, 20, 30, 40, 0, 8, 0xC0, 0, 0, 0});
    put(224, {8, 21, 0, 32});
    for (int i = 0; i < 239; ++i)
        EXPECT_EQ(ArtNetControlB(p, i), static_cast<quint8>(want[i])) << "byte " << i;
    EXPECT_EQ(name, "Orbalen " + QByteArray::number(ORBALEN_VERSION_MAJOR));
    // The short-name field spans bytes 26-43 (18 bytes), so a name under 18 bytes always leaves a
    // terminating zero.
    EXPECT_LT(name.size(), 18);
}

TEST(TArtNetControl, NodeReportIsCutAndAlwaysEndsWithZero)
{
    TArtNetControl c;
    const QByteArray p = c.AnswerToPoll("1.2.3.4", 0, 0, 0, 0xABC, QString(100, QLatin1Char('x')));
    const QByteArray report = p.mid(ArtNetControlR::kNodeReport, ArtNetControlR::kNodeReportSize);
    // The status number is written as four hex digits after '#', followed by the counter in
    // brackets: 0xABC gives "#0ABC [0000] ".
    EXPECT_EQ(report.left(13), "#0ABC [0000] ");
    // 13 bytes of prefix plus 50 of the 100 x's fill 63 bytes, and the field's last byte is forced
    // to zero.
    EXPECT_EQ(report.left(63), "#0ABC [0000] " + QByteArray(50, 'x'));
    EXPECT_EQ(ArtNetControlB(p, ArtNetControlR::kNodeReport + ArtNetControlR::kNodeReportSize - 1), 0);
}

TEST(TArtNetControl, NodeReportCounterWrapsAfter9999)
{
    TArtNetControl c;
    auto counter = [](const QByteArray& p) { return p.mid(ArtNetControlR::kNodeReportCounter, 4); };
    EXPECT_EQ(counter(c.AnswerToPoll("1.2.3.4", 0, 0, 0, 1, "x")), "0000");
    EXPECT_EQ(counter(c.AnswerToPoll("1.2.3.4", 0, 0, 0, 1, "x")), "0001");
    for (int i = 2; i < 9999; ++i)
        c.AnswerToPoll("1.2.3.4", 0, 0, 0, 1, "x");
    EXPECT_EQ(counter(c.AnswerToPoll("1.2.3.4", 0, 0, 0, 1, "x")), "9999"); // the 10000th
    EXPECT_EQ(counter(c.AnswerToPoll("1.2.3.4", 0, 0, 0, 1, "x")), "0000");
    // After the wrapping reply, the counter holds 1, the value the next reply will carry.
    EXPECT_EQ(c.NodeReportCounter(), 1);
}

TEST(TArtNetControl, ReplyWithTwoOutputPortsAddsTwoEntries)
{
    TArtNetControl c;
    EXPECT_TRUE(c.CheckOpPollReply(NodeReply(QByteArray("\x0a\x00\x00\x07", 4), 1, 2, "Stage node",
        {0x80, 0x80, 0, 0}, {3, 4, 9, 9})));
    ASSERT_EQ(c.GetNumDevices(), 2);
    EXPECT_EQ(c.GetAddress(0), 291);
    EXPECT_EQ(c.GetAddress(1), 292);
    EXPECT_EQ(c.GetIpById(1), "10.0.0.7");
    EXPECT_EQ(c.Device(0)->ShortName, "short");
    EXPECT_FALSE(c.Device(0)->selected);
    // The info text joins the name, the IP and the port address with the bullet separator.
    EXPECT_EQ(c.GetInfoById(0), "Stage node" + GetBulletSeparator() + "10.0.0.7" + GetBulletSeparator() + "291");
    EXPECT_EQ(c.GetIdByAdr(292), 1);
    EXPECT_EQ(c.GetIdByAdr(293), -1);
}

TEST(TArtNetControl, InputOnlyReplyAddsNothing)
{
    TArtNetControl c;
    // This program's own reply: its only port inputs DMX onto the network.
    EXPECT_TRUE(c.CheckOpPollReply(c.AnswerToPoll("10.0.0.1", 0, 0, 0, 1, "x")));
    EXPECT_EQ(c.GetNumDevices(), 0);
}

TEST(TArtNetControl, OnlyDmxOutputPortsAreListed)
{
    struct Case {
        quint8 type;
        bool listed;
    };
    // Bit 7 output from the network, bit 6 input onto it, bits 0-5 the protocol (0 DMX512).
    const Case cases[] = {{0x80, true}, {0xC0, true}, {0x40, false}, {0x00, false}, {0x81, false}, {0xC5, false}};
    for (const auto& c : cases) {
        TArtNetControl n;
        n.CheckOpPollReply(NodeReply(QByteArray("\x0a\x00\x00\x07", 4), 0, 0, "n", {c.type, 0, 0, 0}, {1, 0, 0, 0}));
        EXPECT_EQ(n.GetNumDevices(), c.listed ? 1 : 0) << int(c.type);
    }
}

TEST(TArtNetControl, KnownPortAddressRenamesButKeepsTheFirstIp)
{
    TArtNetControl c;
    c.CheckOpPollReply(NodeReply(QByteArray("\x0a\x00\x00\x07", 4), 0, 0, "First", {0x80, 0, 0, 0}, {5, 0, 0, 0}));
    // The same port address from a second IP leaves one entry: the name is updated, and the IP
    // stays the first one.
    c.CheckOpPollReply(NodeReply(QByteArray("\x0a\x00\x00\x08", 4), 0, 0, "Second", {0x80, 0, 0, 0}, {5, 0, 0, 0}));
    ASSERT_EQ(c.GetNumDevices(), 1);
    EXPECT_EQ(c.Device(0)->Name, "Second");
    EXPECT_EQ(c.GetIpById(0), "10.0.0.7");
}

TEST(TArtNetControl, LongNameWithoutTerminatorStopsAtItsField)
{
    TArtNetControl c;
    QByteArray p = NodeReply(QByteArray("\x01\x02\x03\x04", 4), 0, 0, QByteArray(64, 'L'), {0x80, 0, 0, 0}, {1, 0, 0, 0});
    // Filling the next field with 'R' means a reader that ran past the unterminated name would
    // pick those bytes up.
    std::memset(p.data() + ArtNetControlR::kNodeReport, 'R', ArtNetControlR::kNodeReportSize); // right behind the long name
    c.CheckOpPollReply(p);
    ASSERT_EQ(c.GetNumDevices(), 1);
    EXPECT_EQ(c.Device(0)->Name, QString(64, QLatin1Char('L')));
}

TEST(TArtNetControl, IncompleteOrForeignRepliesAreNotRead)
{
    TArtNetControl c;
    const QByteArray ip("\x01\x02\x03\x04", 4);
    // Too short to hold SwOut of the fourth port.
    EXPECT_FALSE(c.CheckOpPollReply(NodeReply(ip, 0, 0, "n", {0x80, 0, 0, 0}, {1, 0, 0, 0}, ArtNetControlR::kReadEnd - 1)));
    // Ten bytes hold only the ID and the opcode.
    EXPECT_FALSE(c.CheckOpPollReply(QByteArray("Art-Net\0\x00\x21", 10)));
    QByteArray foreign = NodeReply(ip, 0, 0, "n", {0x80, 0, 0, 0}, {1, 0, 0, 0});
    // With the last ID byte changed, the packet is not Art-Net.
    foreign[7] = 'X';
    EXPECT_FALSE(c.CheckOpPollReply(foreign));
    EXPECT_EQ(c.GetNumDevices(), 0);
    // 194 bytes are enough.
    static_assert(ArtNetControlR::kReadEnd == 194);
    // Exactly kReadEnd bytes are accepted, though a full reply is 239.
    EXPECT_TRUE(c.CheckOpPollReply(NodeReply(ip, 0, 0, "n", {0x80, 0, 0, 0}, {1, 0, 0, 0}, ArtNetControlR::kReadEnd)));
    EXPECT_EQ(c.GetNumDevices(), 1);
}

TEST(TArtNetControl, BadIdsGiveTheDocumentedAnswers)
{
    TArtNetControl c;
    EXPECT_EQ(c.GetInfoById(0), "Invalid ArtnetInfo ID: 0");
    EXPECT_EQ(c.GetInfoById(-3), "Invalid ArtnetInfo ID: -3");
    EXPECT_EQ(c.GetIpById(0), "");
    EXPECT_EQ(c.GetAddress(0), 0);
    EXPECT_FALSE(c.IsValidId(0));
}
