/*
 * Reads and writes length-prefixed UTF-16LE texts through LeWriter and LeReader or through a
 * QIODevice; the device forms build the same bytes in a buffer or read the count first. Readers
 * cap the accepted byte count and trim control characters from both ends. They skip an over-long
 * text's bytes, so the position stays aligned with later fields.
 */
#include "foundation/StreamString.h"

#include <QIODevice>

namespace {

QByteArray encode(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    LeWriter w(bytes);
    for (QChar c : text)
        w.u16(c.unicode());
    return bytes;
}

QString decode(const QByteArray& bytes)
{
    QString s;
    // An odd byte count drops its last byte: 5 bytes give 2 code units.
    const qsizetype units = bytes.size() / 2;
    s.resize(units);
    LeReader r(bytes);
    for (qsizetype i = 0; i < units; ++i)
        s[i] = QChar(r.u16());
    return s;
}

} // namespace

QString TrimControl(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

qint32 WriteStreamString(LeWriter& out, const QString& text)
{
    const QByteArray bytes = encode(text);
    out.i32(static_cast<qint32>(bytes.size()));
    out.bytes(bytes);
    return 4 + static_cast<qint32>(bytes.size());
}

qint32 WriteStreamString(QIODevice* out, const QString& text)
{
    if (!out)
        return -1;
    QByteArray buf;
    LeWriter w(buf);
    const qint32 n = WriteStreamString(w, text);
    return out->write(buf) == buf.size() ? n : -1;
}

QString ReadStreamString(LeReader& in)
{
    if (in.remaining() <= 0)
        return {};
    const qint32 n = in.i32();
    if (!in.ok())
        return {};
    if (n >= 2 && n <= kStreamStringMaxBytes) {
        // A count running past the end reads only what is left, giving a shortened text.
        const qsizetype take = qMin<qsizetype>(n, in.remaining());
        return TrimControl(decode(in.bytes(take)));
    }
    if (n > kStreamStringMaxBytes && n <= in.remaining())
        in.skip(n);
    return {};
}

bool ReadStreamStringChecked(LeReader& in, QString& out)
{
    if (in.remaining() < 4)
        return false;
    // A copy peeks at the count, so on refusal the caller's position is unchanged.
    LeReader peek = in;
    const qint32 n = peek.i32();
    if (n >= 2 && n > peek.remaining())
        return false;
    out = ReadStreamString(in);
    return in.ok();
}

QString ReadStreamString(QIODevice* in)
{
    if (!in || in->atEnd())
        return {};
    QByteArray head = in->read(4);
    LeReader hr(head);
    const qint32 n = hr.i32();
    if (!hr.ok())
        return {};
    // What is left after the 4 count bytes: the buffered bytes for a sequential device, otherwise
    // size minus position.
    const qint64 left = in->isSequential() ? in->bytesAvailable() : in->size() - in->pos();
    if (n >= 2 && n <= kStreamStringMaxBytes)
        return TrimControl(decode(in->read(qMin<qint64>(n, left))));
    if (n > kStreamStringMaxBytes && n <= left)
        in->skip(n);
    return {};
}
