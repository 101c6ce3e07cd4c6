#pragma once

#include "platform/net/HttpServer.h"

#include <QByteArray>

// A reply as it goes on the wire: status line, the reply's headers, length,
// connection and date, then the body (left off for HEAD).
namespace HttpReplyText {

QByteArray Serialize(const HttpReply& reply, bool keepAlive, bool headRequest, int keepAliveSeconds);

// The reply the layer itself gives to a request it refuses; the connection closes.
QByteArray Refusal(int status);

// The answer to a plain HTTP request on the HTTPS port: where to go instead.
QByteArray TlsRequired(const QByteArray& httpsUrl);

const char* Reason(int status);

} // namespace HttpReplyText
