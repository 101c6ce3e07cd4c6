#pragma once

#include <QByteArray>

#include <zlib.h>

// A whole compressed stream, gzip or zlib wrapper (detected), inflated; a broken or
// unfinished stream gives "<broken stream>", which no reply under test holds.
inline QByteArray Inflate(const QByteArray& data)
{
    z_stream z {};
    inflateInit2(&z, 47);
    QByteArray out;
    QByteArray buf(64 * 1024, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf.data());
        z.avail_out = uInt(buf.size());
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf.constData(), buf.size() - qsizetype(z.avail_out));
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray("<broken stream>");
}
