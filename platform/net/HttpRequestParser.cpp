/*
 * Parses an HTTP/1.0 or 1.1 request head from a byte buffer and, through Take, cuts one whole
 * request (head plus Content-Length body) off the front of a connection's input. Parse first finds
 * the blank line ending the head while enforcing the byte and line caps, then checks the request
 * line and reads the few headers used. Any violation yields a Head with outcome Refused and the
 * status to answer; a head not yet complete yields a default Head, so the caller reads more.
 */
#include "platform/net/HttpRequestParser.h"

#include <QList>

#include <cstring>

namespace {

using Head = HttpRequestParser::Head;
using Outcome = HttpRequestParser::Outcome;

Head Refuse(int status)
{
    Head h;
    h.outcome = Outcome::Refused;
    h.errorStatus = status;
    return h;
}

bool IsTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // strchr would match the string's terminating NUL, so '\0' is excluded first.
    return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool IsToken(const char* p, std::size_t n)
{
    if (n == 0)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (!IsTokenChar(p[i]))
            return false;
    return true;
}

// name must be given in lower case: only the request's side is folded, so "Content-Length" matches
// "content-length".
bool SameName(const char* p, std::size_t n, const char* name)
{
    const std::size_t len = std::strlen(name);
    if (n != len)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        char a = p[i];
        if (a >= 'A' && a <= 'Z')
            a = char(a - 'A' + 'a');
        if (a != name[i])
            return false;
    }
    return true;
}

QByteArray Trimmed(const char* p, std::size_t n)
{
    while (n > 0 && (*p == ' ' || *p == '\t')) {
        ++p;
        --n;
    }
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\t'))
        --n;
    return QByteArray(p, qsizetype(n));
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The request target as a path: origin form as it is, absolute form without its
// scheme and authority; empty when it is neither.
QByteArray TargetPath(const QByteArray& target)
{
    if (target.startsWith('/'))
        return target;
    if (target == "*")
        return target;
    const qsizetype scheme = target.indexOf("://");
    if (scheme <= 0)
        return {};
    const qsizetype slash = target.indexOf('/', scheme + 3);
    return slash < 0 ? QByteArray("/") : target.mid(slash);
}

// Connection tokens, comma-separated, any letter case.
void ApplyConnection(const QByteArray& value, bool& keepAlive)
{
    // Later tokens override earlier ones: "keep-alive, close" ends with keepAlive false.
    for (const QByteArray& part : value.split(',')) {
        const QByteArray token = part.trimmed().toLower();
        if (token == "close")
            keepAlive = false;
        else if (token == "keep-alive")
            keepAlive = true;
    }
}

} // namespace

QByteArray HttpRequestParser::DecodePath(const QByteArray& raw)
{
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // A % without two hex digits after it is kept as it is: "%4g" stays, while "%41" becomes
        // 'A'.
        if (c == '%' && i + 2 < raw.size()) {
            const int hi = HexValue(raw[i + 1]);
            const int lo = HexValue(raw[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += c;
    }
    return out;
}

HttpRequestParser::Head HttpRequestParser::Parse(const char* data, std::size_t size, const Limits& limits)
{
    // Empty lines before a request are ignored, as a client may send them after a body.
    std::size_t start = 0;
    // At most 8 leading CR or LF bytes are skipped; a ninth is taken as the start of the request
    // line.
    while (start < size && (data[start] == '\r' || data[start] == '\n') && start < 8)
        ++start;

    // Find the head's end line by line, refusing as soon as a cap is passed.
    std::size_t pos = start;
    int lines = -1; // the request line is not a header line
    std::size_t headEnd = 0;
    bool complete = false;
    while (pos < size) {
        const void* nl = std::memchr(data + pos, '\n', size - pos);
        if (!nl)
            break;
        const std::size_t lineEnd = std::size_t(static_cast<const char*>(nl) - data);
        std::size_t contentEnd = lineEnd;
        if (contentEnd > pos && data[contentEnd - 1] == '\r')
            --contentEnd;
        // Counts the head's bytes through this line's newline, so a head exactly headerBytes long
        // still passes.
        if (lineEnd + 1 - start > limits.headerBytes)
            return Refuse(431);
        // An empty line ends the head only after the request line; lines is -1 until then, so an
        // empty first line becomes the request line and is refused with 400 below.
        if (contentEnd == pos && lines >= 0) {
            headEnd = lineEnd + 1;
            complete = true;
            break;
        }
        if (++lines > limits.headerLines)
            return Refuse(431);
        pos = lineEnd + 1;
    }
    if (!complete) {
        // With no blank line yet, a buffer already at the cap can never complete, so it is refused
        // now instead of waiting for more.
        if (size - start >= limits.headerBytes)
            return Refuse(431);
        return Head {};
    }

    Head h;
    h.headLength = headEnd;

    // The request line.
    pos = start;
    const char* lineStart = data + pos;
    const char* nl = static_cast<const char*>(std::memchr(lineStart, '\n', headEnd - pos));
    std::size_t lineLen = std::size_t(nl - lineStart);
    if (lineLen > 0 && lineStart[lineLen - 1] == '\r')
        --lineLen;
    const QByteArray requestLine(lineStart, qsizetype(lineLen));
    const QList<QByteArray> parts = requestLine.split(' ');
    // Exactly three space-separated parts: a doubled space or a space inside the target gives more
    // parts and a 400.
    if (parts.size() != 3 || !IsToken(parts[0].constData(), std::size_t(parts[0].size())) || parts[1].isEmpty())
        return Refuse(400);
    for (char c : parts[1])
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return Refuse(400);
    const QByteArray& version = parts[2];
    // A well-formed HTTP/x.y other than 1.0 or 1.1 gets 505; anything not of that shape gets 400.
    if (!version.startsWith("HTTP/") || version.size() != 8 || version[6] != '.' || version[5] < '0'
        || version[5] > '9' || version[7] < '0' || version[7] > '9')
        return Refuse(400);
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return Refuse(505);
    h.method = parts[0];
    h.head = h.method == "HEAD";
    QByteArray target = TargetPath(parts[1]);
    if (target.isEmpty())
        return Refuse(400);
    // Query and fragment are cut before decoding, so an encoded %3F becomes a literal '?' inside
    // the decoded path.
    const qsizetype query = target.indexOf('?');
    if (query >= 0)
        target.truncate(query);
    const qsizetype fragment = target.indexOf('#');
    if (fragment >= 0)
        target.truncate(fragment);
    h.path = DecodePath(target);
    // HTTP/1.1 keeps the connection by default and 1.0 closes it; the Connection tokens applied
    // after the headers can change either.
    h.keepAlive = version == "HTTP/1.1";

    // The header lines.
    bool haveLength = false;
    QByteArray connection;
    pos = std::size_t(nl - data) + 1;
    while (pos < headEnd) {
        const char* line = data + pos;
        const char* end = static_cast<const char*>(std::memchr(line, '\n', headEnd - pos));
        std::size_t n = std::size_t(end - line);
        pos += n + 1;
        if (n > 0 && line[n - 1] == '\r')
            --n;
        if (n == 0)
            break;
        // Folded lines are obsolete and a smuggling tool.
        if (line[0] == ' ' || line[0] == '\t')
            return Refuse(400);
        const char* colon = static_cast<const char*>(std::memchr(line, ':', n));
        if (!colon)
            return Refuse(400);
        const std::size_t nameLen = std::size_t(colon - line);
        if (!IsToken(line, nameLen))
            return Refuse(400);
        const char* v = colon + 1;
        // The value runs from after the colon to the line's end without its CR; it is trimmed of
        // spaces and tabs at both ends, and tabs inside are allowed.
        const std::size_t vLen = n - nameLen - 1;
        for (std::size_t i = 0; i < vLen; ++i) {
            const unsigned char c = static_cast<unsigned char>(v[i]);
            if ((c < 0x20 && c != '\t') || c == 0x7F)
                return Refuse(400);
        }
        const QByteArray value = Trimmed(v, vLen);
        if (SameName(line, nameLen, "content-length")) {
            // Up to 18 digits always fit in an unsigned 64-bit value; a longer number is refused
            // as too large a body (413), an empty one as malformed (400).
            if (value.isEmpty() || value.size() > 18)
                return Refuse(value.size() > 18 ? 413 : 400);
            for (char c : value)
                if (c < '0' || c > '9')
                    return Refuse(400);
            const std::size_t length = std::size_t(value.toULongLong());
            // Repeated Content-Length headers pass only when each gives the same number.
            if (haveLength && length != h.bodyLength)
                return Refuse(400);
            haveLength = true;
            h.bodyLength = length;
        } else if (SameName(line, nameLen, "transfer-encoding")) {
            // Chunked bodies are not taken: refused before anything of the body is read.
            return Refuse(501);
        } else if (SameName(line, nameLen, "connection")) {
            // Every Connection value is gathered and applied once after the loop, on top of the
            // version's default.
            connection += ',' + value;
        } else if (SameName(line, nameLen, "accept-encoding")) {
            // Repeated headers are joined with the separator their syntax uses: a comma for
            // Accept-Encoding, a semicolon for Cookie.
            h.acceptEncoding += (h.acceptEncoding.isEmpty() ? QByteArray() : QByteArray(", ")) + value;
        } else if (SameName(line, nameLen, "cookie")) {
            h.cookie += (h.cookie.isEmpty() ? QByteArray() : QByteArray("; ")) + value;
        }
    }
    // A declared body larger than bodyBytes is refused from the head alone, before any of it is
    // read.
    if (h.bodyLength > limits.bodyBytes)
        return Refuse(413);
    ApplyConnection(connection, h.keepAlive);
    h.outcome = Outcome::Complete;
    return h;
}

HttpRequestParser::Head HttpRequestParser::Take(QByteArray& input, const Limits& limits, QByteArray& body)
{
    if (input.isEmpty())
        return Head {};
    Head head = Parse(input.constData(), std::size_t(input.size()), limits);
    if (head.outcome != Outcome::Complete)
        return head;
    // A 120-byte head with Content-Length 30 needs 150 bytes; with 140 buffered the outcome
    // becomes Incomplete and input is left untouched.
    const std::size_t total = head.headLength + head.bodyLength;
    if (std::size_t(input.size()) < total) {
        head.outcome = Outcome::Incomplete;
        return head;
    }
    body = input.mid(qsizetype(head.headLength), qsizetype(head.bodyLength));
    // Only this request's bytes are removed; the bytes of a pipelined next request stay at the
    // front of input for the next Take.
    input.remove(0, qsizetype(total));
    input.squeeze();
    return head;
}
