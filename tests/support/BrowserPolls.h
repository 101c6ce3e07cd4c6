#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// Browsers of the remote display as the web server meets them: each from its own
// loopback address (127.0.2.1, 127.0.2.2, ...), with its own session, asking for
// the status every intervalMs for durationMs, kept alive or with
// "Connection: close". The first browsers carry on the sessions of these cookies
// ("ORBALEN=..."), as a browser that loaded the page before.
struct BrowserPollTally {
    int polls = 0;
    int answered = 0; // status 200
    int inTime = 0;   // status 200 within the time given
};

BrowserPollTally PollLikeBrowsers(int port, int browsers, int durationMs, int intervalMs, int inTimeMs, bool close,
    const QList<QByteArray>& cookies = {});

// What openssl s_client prints for one request over TLS to 127.0.0.1:port with
// these client options (protocol version, ciphers), the reply included when the
// handshake succeeded.
QByteArray OpenSslClientExchange(int port, const QStringList& options, const QByteArray& request);
