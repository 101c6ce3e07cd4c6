#pragma once

#include <QByteArray>

#include <cstddef>

// Reads one request head (request line and header lines) from the start of what a
// connection received so far, within fixed caps. Nothing is copied until the head
// is complete; a head that passes a cap is refused however it goes on.
class HttpRequestParser {
public:
    struct Limits {
        std::size_t headerBytes = 16 * 1024; // request line and header lines
        int headerLines = 100;               // header lines, the request line not counted
        std::size_t bodyBytes = 64 * 1024;
    };

    enum class Outcome {
        Incomplete, // more bytes needed, none of the caps passed yet
        Complete,   // head complete and acceptable: the body follows (bodyLength bytes)
        Refused,    // answer errorStatus and close
    };

    struct Head {
        Outcome outcome = Outcome::Incomplete;
        int errorStatus = 0;          // 400, 413, 431, 501 or 505 when refused
        std::size_t headLength = 0;   // bytes of the head, final empty line included
        std::size_t bodyLength = 0;
        QByteArray method;
        QByteArray path;              // percent-decoded, query left off
        QByteArray acceptEncoding;
        QByteArray cookie;            // several Cookie lines joined with "; "
        bool keepAlive = false;
        bool head = false;            // a HEAD request: the reply goes without its body
    };

    static Head Parse(const char* data, std::size_t size, const Limits& limits);

    // The next whole request off the front of what a connection received. On
    // Complete its head and body bytes leave the input and the body is in body;
    // Incomplete (head or body not all there yet) and Refused leave the input as
    // it is. Requests sent back to back come out one call after the other.
    static Head Take(QByteArray& input, const Limits& limits, QByteArray& body);

    // %XX sequences decoded; anything else, '+' included, kept as it is.
    static QByteArray DecodePath(const QByteArray& raw);
};
