#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// Art-Net 4 over UDP: the packets this node sends and reads, and the list of
// output ports other nodes announce.

constexpr quint16 kArtNetPort = 6454;
constexpr quint16 kOpPoll = 0x2000;
constexpr quint16 kOpPollReply = 0x2100;
constexpr quint16 kOpDmx = 0x5000;
constexpr int kArtPollSize = 14;
constexpr int kArtPollReplySize = 239;
constexpr int kArtDmxSize = 530;
// From the ranges kept free for prototypes: this product has no assigned codes.
constexpr quint16 kArtNetOemCode = 0x7FF0;
constexpr quint16 kEstaManufacturerCode = 0x7FF0;
// The status of this program's poll replies.
constexpr int kArtNetStatusCode = 1;
inline const char kArtNetStatusText[] = "Alles klar beim Orbalen";

struct TArtDevice {
    QString Name;      // the node's long name
    QString ShortName;
    QString Ip;        // dotted
    quint16 adr = 0;   // 15-bit port address: net bits 8-14, sub-net bits 4-7, universe bits 0-3
    bool selected = false;
};

class TArtNetControl {
public:
    // Zero-fills the buffer and writes ID, opcode and protocol version; false (buffer
    // unchanged) when it is shorter than 12 bytes.
    static bool InitHeader(QByteArray& packet, quint16 opcode);
    // -1 for fewer than 11 bytes, else the opcode at bytes 8-9.
    static int GetCommand(const QByteArray& packet);
    static QByteArray GetPoll();
    // "<product> <release>", the node's short name; the long name adds five blanks.
    static QString ProductName();

    // The reply for the given local address; advances the node report counter.
    QByteArray AnswerToPoll(const QString& localIp, quint8 universe, quint8 subNet, quint8 net,
        int statusCode, const QString& statusText);
    // Adds the output ports of a received ArtPollReply to the list; false when the
    // datagram is not a complete ArtPollReply.
    bool CheckOpPollReply(const QByteArray& packet);

    int AddDevice(const TArtDevice& device);
    int GetIdByAdr(quint16 adr) const;
    int GetNumDevices() const;
    bool IsValidId(int id) const;
    QString GetInfoById(int id) const;
    QString GetIpById(int id) const;
    quint16 GetAddress(int id) const;
    const TArtDevice* Device(int id) const;

    int NodeReportCounter() const { return ccl_; }

private:
    int ccl_ = 0;
    std::vector<TArtDevice> artDevices_;
};
