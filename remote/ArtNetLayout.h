#pragma once

// Where the fields of the Art-Net packets this node sends and reads lie: byte
// offsets from the start of the datagram, and the sizes of the text fields.
// Multi-byte fields name their first byte; the byte order is the packet's own
// (see the writer and the reader of each field).

// Every packet: the 8-byte id, the opcode (low byte first) and the protocol version.
namespace ArtHeader {
constexpr int kId = 0;
constexpr int kOpCode = 8;
constexpr int kProtVerHi = 10;
constexpr int kProtVerLo = 11;
constexpr int kSize = 12;
} // namespace ArtHeader

// ArtPoll.
namespace ArtPollField {
constexpr int kFlags = 12;
constexpr int kDiagPriority = 13;
} // namespace ArtPollField

// ArtPollReply: what a node says of itself and of its ports (four ports per reply).
namespace ArtPollReplyField {
constexpr int kIpAddress = 10;   // 4 bytes, first octet first
constexpr int kPort = 14;        // low byte first
constexpr int kVersInfoHi = 16;
constexpr int kVersInfoLo = 17;
constexpr int kNetSwitch = 18;
constexpr int kSubSwitch = 19;
constexpr int kOemHi = 20;
constexpr int kOemLo = 21;
constexpr int kUbeaVersion = 22;
constexpr int kStatus1 = 23;
constexpr int kEstaManLo = 24;
constexpr int kEstaManHi = 25;
constexpr int kShortName = 26;
constexpr int kShortNameSize = 18;
constexpr int kLongName = 44;
constexpr int kLongNameSize = 64;
constexpr int kNodeReport = 108;
constexpr int kNodeReportSize = 64;
constexpr int kNumPortsHi = 172;
constexpr int kNumPortsLo = 173;
constexpr int kPortTypes = 174;  // one byte per port
constexpr int kGoodInput = 178;  // one byte per port
constexpr int kGoodOutput = 182; // one byte per port
constexpr int kSwIn = 186;       // one byte per port
constexpr int kSwOut = 190;      // one byte per port
constexpr int kStyle = 200;
constexpr int kBindIp = 207;     // 4 bytes, first octet first
constexpr int kStatus2 = 212;
constexpr int kGoodOutputB = 213; // one byte per port
constexpr int kUserHi = 224;
constexpr int kUserLo = 225;
constexpr int kRefreshRateHi = 226;
constexpr int kRefreshRateLo = 227;
constexpr int kPorts = 4;
// The last byte a reader needs is SwOut of the fourth port: shorter replies are not read.
constexpr int kReadEnd = kSwOut + kPorts;
// Where the node report's four-digit counter lies ("#xxxx [nnnn] ...").
constexpr int kNodeReportCounter = kNodeReport + 7;
} // namespace ArtPollReplyField

// ArtDmx: one universe of channel values.
namespace ArtDmxField {
constexpr int kSequence = 12;
constexpr int kPhysical = 13;
constexpr int kSubUni = 14;
constexpr int kNet = 15;
constexpr int kLengthHi = 16;
constexpr int kLengthLo = 17;
constexpr int kData = 18;
} // namespace ArtDmxField
