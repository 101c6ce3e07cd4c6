#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

// How a web reply goes on the wire.
enum class WebCompression { None = 0, Gzip = 1, Deflate = 2 };

// Replies of 200 units or less go plain; longer ones gzip when the browser names
// "gzip", else deflate when it names "deflate" (exact letters).
WebCompression GetCompressionMode(qint64 size, const QString& acceptEncoding);

// The Content-Encoding value of a mode; empty for None.
QByteArray ContentEncodingName(WebCompression mode);

// zlib at its default level: Gzip in the gzip wrapper (window bits 31), Deflate in
// the zlib wrapper (window bits 15); None copies. The input is read in chunks of
// 1 MiB. False when zlib or a device fails; out then holds an incomplete stream.
bool CompressStream(QIODevice& in, QIODevice& out, WebCompression mode);
// The same for bytes in memory; an empty array when zlib fails.
QByteArray CompressBytes(const QByteArray& data, WebCompression mode);
