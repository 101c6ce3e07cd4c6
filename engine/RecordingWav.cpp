/*
 * Builds a whole WAV file in memory: header, samples, then a LIST/INFO chunk. Both size fields are
 * written as zero and patched once the length is known. Also clips ring samples to 16 bits and
 * derives recording file names.
 */
#include "engine/RecordingWav.h"

#include "platform/base/LittleEndian.h"

#include <QRandomGenerator>

#include <cmath>

namespace {

constexpr char kArtist[] = "Orbalen2025"; // 11 characters, stored with its zero byte

// A sub-chunk of the INFO list; odd data gets the pad byte that its size leaves out.
void InfoChunk(LeWriter& w, const char* id, const QByteArray& data)
{
    w.bytes(id, 4);
    w.u32(static_cast<quint32>(data.size()));
    w.bytes(data);
    // Example: 5 bytes of data keep size 5 and get a sixth zero byte, so the next chunk starts on
    // an even offset.
    if (data.size() % 2 != 0)
        w.u8(0);
}

} // namespace

qint16 RecordSample(double value)
{
    const double scaled = std::nearbyint(value * 32767.0);
    // NaN fails every comparison and also lands here. Example: 1.5 scales to 49150 and gives
    // 32767.
    if (!(scaled < 32767.0))
        return std::isnan(scaled) ? 0 : 32767;
    if (scaled < -32768.0)
        return -32768;
    return static_cast<qint16>(scaled);
}

QByteArray BuildRecordingWav(const std::vector<qint16>& samples, const QByteArray& eventName, int track)
{
    const quint32 dataBytes = static_cast<quint32>(samples.size() * 2);
    QByteArray out;
    out.reserve(static_cast<qsizetype>(dataBytes) + 128 + eventName.size());
    LeWriter w(out);
    w.bytes("RIFF", 4);
    w.u32(0); // file size - 8, filled in last
    w.bytes("WAVE", 4);
    w.bytes("fmt ", 4);
    w.u32(16);
    w.u16(1);     // PCM
    w.u16(1);     // mono
    w.u32(48000); // samples per second
    w.u32(96000); // bytes per second
    w.u16(2);     // bytes per frame
    w.u16(16);    // bits per sample
    w.bytes("data", 4);
    w.u32(dataBytes);
    for (qint16 s : samples)
        w.u16(static_cast<quint16>(s));

    // The LIST size field sits 4 bytes after the LIST id, which starts at the current end.
    const qsizetype listSizeAt = out.size() + 4;
    w.bytes("LIST", 4);
    w.u32(0); // filled in last
    w.bytes("INFO", 4);
    if (!eventName.isEmpty()) {
        QByteArray name = eventName;
        name.append('\0');
        InfoChunk(w, "INAM", name);
    }
    // Always five bytes: at most five characters, padded with zeros; 42 becomes "42" and three
    // zero bytes.
    QByteArray trackText = QByteArray::number(track).left(5);
    trackText.append(5 - trackText.size(), '\0');
    InfoChunk(w, "ITRK", trackText);
    InfoChunk(w, "IART", QByteArray(kArtist, sizeof kArtist));

    const auto patch = [&out](qsizetype at, quint32 v) {
        const quint32 le = qToLittleEndian(v);
        std::memcpy(out.data() + at, &le, 4);
    };
    // The LIST size counts everything after its own field; the RIFF size counts the file less its
    // first 8 bytes.
    patch(listSizeAt, static_cast<quint32>(out.size() - listSizeAt - 4));
    patch(4, static_cast<quint32>(out.size() - 8));
    return out;
}

QString RecordingFileName(const QString& protocolFile, int recId)
{
    // The last 4 characters are taken as the extension; a name shorter than 4 characters gets the
    // random base.
    const QString base = protocolFile.size() >= 4
        ? protocolFile.left(protocolFile.size() - 4)
        : QStringLiteral("Dummy_Save") + QString::number(QRandomGenerator::global()->bounded(6009));
    return base + QStringLiteral("_REC_") + QString::number(recId) + QStringLiteral(".WAV");
}
