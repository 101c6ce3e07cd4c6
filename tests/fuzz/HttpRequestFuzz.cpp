// Feeds arbitrary bytes to the HTTP request reader the way a connection receives
// them: in pieces cut at chosen points, taking every whole request the input holds
// after each piece, until one is refused. Besides crashes and sanitizer findings it
// checks that the requests and the refusal do not depend on where the bytes were
// cut (the same bytes in one piece give the same), and that the reader decides
// before the server's input (one head and body and the start of the next) fills.
//
// The input: byte 0 chooses the caps (bit 0: small ones, so they are passed often)
// and the largest piece (bits 1-2: 1, 7, 64 or 4096 bytes); byte 1 seeds the piece
// sizes; the rest is what the client sends.

#include "platform/net/HttpReplyText.h"
#include "platform/net/HttpRequestParser.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

using Outcome = HttpRequestParser::Outcome;

// What a connection's reader made of a byte stream: each request's parts, then the
// refusal if one came, then what is left waiting. A maxPiece of 0 feeds it whole.
QByteArray Read(const QByteArray& stream, const HttpRequestParser::Limits& limits, std::size_t maxPiece,
    std::uint32_t seed)
{
    QByteArray log;
    QByteArray input;
    QByteArray body;
    qsizetype fed = 0;
    while (fed < stream.size()) {
        seed = seed * 1103515245u + 12345u;
        const qsizetype piece = maxPiece ? qsizetype(1 + (seed >> 16) % maxPiece) : stream.size();
        input += stream.mid(fed, piece);
        fed += piece;
        for (;;) {
            const HttpRequestParser::Head h = HttpRequestParser::Take(input, limits, body);
            if (h.outcome == Outcome::Incomplete)
                break;
            if (h.outcome == Outcome::Refused) {
                const int s = h.errorStatus;
                if ((s != 400 && s != 413 && s != 431 && s != 501 && s != 505)
                    || HttpReplyText::Refusal(s).isEmpty())
                    std::abort();
                return log + "refused " + QByteArray::number(s);
            }
            if (h.method.isEmpty() || h.path.isEmpty() || std::size_t(body.size()) != h.bodyLength
                || h.bodyLength > limits.bodyBytes)
                std::abort();
            log += h.method + ' ' + h.path.toHex() + ' ' + body.toHex() + ' ' + h.acceptEncoding.toHex() + ' '
                + h.cookie.toHex() + (h.keepAlive ? " keep" : " close") + (h.head ? " head\n" : "\n");
        }
        if (std::size_t(input.size()) >= 2 * limits.headerBytes + limits.bodyBytes)
            std::abort();
    }
    return log + "waiting " + input.toHex();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    HttpRequestParser::Limits limits;
    if (data[0] & 1) {
        limits.headerBytes = 128;
        limits.headerLines = 4;
        limits.bodyBytes = 256;
    }
    static constexpr std::size_t kMaxPiece[] = {1, 7, 64, 4096};
    const std::size_t maxPiece = kMaxPiece[(data[0] >> 1) & 3];
    const QByteArray stream(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    const QByteArray whole = Read(stream, limits, 0, 0);
    if (Read(stream, limits, maxPiece, data[1]) != whole)
        std::abort();
    return 0;
}
