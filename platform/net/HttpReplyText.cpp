/*
 * Builds raw HTTP/1.1 reply bytes: Serialize writes the status line, the reply's own headers,
 * Content-Type, Content-Length, the Connection headers and Date, then the body unless the request
 * was HEAD. Refusal and TlsRequired build small plain-text replies through Serialize, both with
 * Connection: close.
 */
#include "platform/net/HttpReplyText.h"

#include <cstdio>
#include <ctime>

namespace HttpReplyText {

namespace {

// The date in the fixed English form HTTP asks for, whatever the program's locale.
QByteArray DateHeader()
{
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct",
        "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&now, &tm);
    char text[40];
    // The modulo keeps both name lookups inside their tables; the fixed form is 29 characters,
    // within the 40-byte buffer.
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[tm.tm_wday % 7], tm.tm_mday,
        months[tm.tm_mon % 12], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return QByteArray(text);
}

bool Clean(const QByteArray& text)
{
    // A name or value holding CR or LF could end its header line early and start another, so any
    // such header is left out whole.
    return !text.contains('\r') && !text.contains('\n');
}

} // namespace

const char* Reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    // Any other code gets a generic phrase by class: below 400 "OK", else "Error".
    default: return status < 400 ? "OK" : "Error";
    }
}

QByteArray Serialize(const HttpReply& reply, bool keepAlive, bool headRequest, int keepAliveSeconds)
{
    // A status outside 100 to 999 is sent as 500, so the status line always carries three digits.
    const int status = reply.status >= 100 && reply.status <= 999 ? reply.status : 500;
    const QByteArray& body = reply.hasBody ? reply.body : QByteArray();
    QByteArray out;
    out.reserve(256 + (headRequest ? 0 : body.size()));
    out += "HTTP/1.1 " + QByteArray::number(status) + ' ' + Reason(status) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        if (!name.isEmpty() && Clean(name) && Clean(value))
            out += name + ": " + value + "\r\n";
    if (!reply.contentType.isEmpty() && Clean(reply.contentType))
        out += "Content-Type: " + reply.contentType + "\r\n";
    // Content-Length is the body's size even for HEAD, where the body itself is left off; a reply
    // with hasBody false gives 0.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (keepAlive)
        out += "Connection: keep-alive\r\nKeep-Alive: timeout=" + QByteArray::number(keepAliveSeconds) + "\r\n";
    else
        out += "Connection: close\r\n";
    out += "Date: " + DateHeader() + "\r\n\r\n";
    if (!headRequest)
        out += body;
    return out;
}

QByteArray TlsRequired(const QByteArray& httpsUrl)
{
    HttpReply r;
    r.status = 400;
    r.contentType = "text/plain; charset=utf-8";
    r.body = "This port speaks HTTPS only: " + httpsUrl + '\n';
    // With keepAlive false the reply says Connection: close, so the keep-alive seconds argument
    // plays no part here.
    return Serialize(r, false, false, 0);
}

QByteArray Refusal(int status)
{
    HttpReply r;
    r.status = status;
    r.contentType = "text/plain; charset=utf-8";
    r.body = QByteArray::number(status) + ' ' + Reason(status) + '\n';
    return Serialize(r, false, false, 0);
}

} // namespace HttpReplyText
