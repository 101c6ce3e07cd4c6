/*
 * Picks and applies the compression of web replies. GetCompressionMode chooses a mode from the
 * reply size and the browser's Accept-Encoding, and ContentEncodingName gives the header value for
 * it. CompressStream pumps one device into another through zlib's deflate, and CompressBytes wraps
 * it for bytes in memory with two QBuffers.
 */
#include "remote/WebCompression.h"

#include <QBuffer>
#include <QIODevice>

#include <zlib.h>

namespace {

constexpr qint64 kChunk = 1 << 20;
// The test is "size <= kPlainLimit", so a 200-byte reply goes plain and a 201-byte one may
// compress.
constexpr qint64 kPlainLimit = 200;

// QIODevice::write may take fewer bytes than offered, so this loops until all are written; a
// return of 0 or less counts as failure, so a stalled device cannot loop forever.
bool WriteAll(QIODevice& out, const char* data, qint64 size)
{
    while (size > 0) {
        const qint64 n = out.write(data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

WebCompression GetCompressionMode(qint64 size, const QString& acceptEncoding)
{
    if (size <= kPlainLimit)
        return WebCompression::None;
    // Gzip is tested first, so a header naming both ("gzip, deflate") gets Gzip.
    if (acceptEncoding.contains(QLatin1String("gzip"), Qt::CaseSensitive))
        return WebCompression::Gzip;
    if (acceptEncoding.contains(QLatin1String("deflate"), Qt::CaseSensitive))
        return WebCompression::Deflate;
    return WebCompression::None;
}

QByteArray ContentEncodingName(WebCompression mode)
{
    switch (mode) {
    case WebCompression::Gzip:
        return QByteArrayLiteral("gzip");
    case WebCompression::Deflate:
        return QByteArrayLiteral("deflate");
    case WebCompression::None:
        break;
    }
    return {};
}

bool CompressStream(QIODevice& in, QIODevice& out, WebCompression mode)
{
    QByteArray chunk(kChunk, Qt::Uninitialized);
    // The copy loop ends on a zero-byte read, which is end of input, and fails on a negative one.
    if (mode == WebCompression::None) {
        for (;;) {
            const qint64 n = in.read(chunk.data(), kChunk);
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (!WriteAll(out, chunk.constData(), n))
                return false;
        }
    }

    z_stream z{};
    // zlib reads window bits 15 plus 16 as "gzip wrapper", and plain 15 as "zlib wrapper".
    const int windowBits = mode == WebCompression::Gzip ? 31 : 15;
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    QByteArray buffer(kChunk, Qt::Uninitialized);
    bool ok = true;
    int flush = Z_NO_FLUSH;
    while (ok && flush != Z_FINISH) {
        const qint64 n = in.read(chunk.data(), kChunk);
        if (n < 0) {
            ok = false;
            break;
        }
        // An empty read means the input is done: that pass calls deflate with Z_FINISH, and the
        // outer loop stops after it.
        flush = n == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_in = uInt(n);
        // A full output buffer (avail_out 0) means deflate may hold more output, so it runs again
        // with the same flush value. Each pass writes buffer.size() minus avail_out bytes.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_out = uInt(buffer.size());
            const int rc = deflate(&z, flush);
            if (rc == Z_STREAM_ERROR) {
                ok = false;
                break;
            }
            ok = WriteAll(out, buffer.constData(), buffer.size() - qint64(z.avail_out));
        } while (ok && z.avail_out == 0);
    }
    // Reached on every path after a successful deflateInit2, so zlib's state is always freed.
    deflateEnd(&z);
    return ok;
}

QByteArray CompressBytes(const QByteArray& data, WebCompression mode)
{
    // QBuffer needs a pointer to a modifiable array, so the const input goes through a local.
    QByteArray input = data;
    QBuffer in(&input);
    QByteArray result;
    QBuffer out(&result);
    in.open(QIODevice::ReadOnly);
    out.open(QIODevice::WriteOnly);
    // Partial output is dropped; callers treat the empty array as "could not compress".
    if (!CompressStream(in, out, mode))
        return {};
    return result;
}
