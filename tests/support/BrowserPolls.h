#pragma once

#include "support/LoopbackHttpClient.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

// Browsers of the remote display as the web server meets them: each from its own
// loopback address (127.0.2.1, 127.0.2.2, ...), with its own session, asking for
// the status every intervalMs for durationMs, kept alive or with
// "Connection: close", over plain HTTP or TLS. The first browsers carry on the
// sessions of these cookies ("ORBALEN=..."), as a browser that loaded the page before.
// admitted, when given, counts the browsers that had a poll answered, while
// they poll.
struct BrowserPollTally {
    int polls = 0;
    int answered = 0; // status 200
    int inTime = 0;   // status 200 within the time given
    std::vector<double> answerMs; // how long each answered poll took

    // The time within which that share (0..1) of the answered polls came.
    double Percentile(double share) const;
};

BrowserPollTally PollLikeBrowsers(int port, int browsers, int durationMs, int intervalMs, int inTimeMs, bool close,
    LoopbackHttpClient::Transport transport = LoopbackHttpClient::Transport::Plain,
    const QList<QByteArray>& cookies = {}, std::atomic<int>* admitted = nullptr);
inline BrowserPollTally PollLikeBrowsers(int port, int browsers, int durationMs, int intervalMs, int inTimeMs,
    bool close, const QList<QByteArray>& cookies)
{
    return PollLikeBrowsers(
        port, browsers, durationMs, intervalMs, inTimeMs, close, LoopbackHttpClient::Transport::Plain, cookies);
}

// Clients that open connections as fast as the server takes them, each from its
// own loopback address (127.0.<net>.1 upwards), and close them again at once: over
// TLS each makes a full handshake first, over plain HTTP only the TCP one. Runs
// until it is destroyed.
class ConnectionFlood {
public:
    ConnectionFlood(int port, int clients, LoopbackHttpClient::Transport transport, int net = 30);
    ~ConnectionFlood();
    ConnectionFlood(const ConnectionFlood&) = delete;
    ConnectionFlood& operator=(const ConnectionFlood&) = delete;

    int made() const { return made_.load(); } // connections made (handshakes done)

private:
    std::atomic<bool> stop_ {false};
    std::atomic<int> made_ {0};
    std::vector<std::thread> threads_;
};

// Clients that send TLS client hellos as fast as the server takes them: threads
// from 127.0.<net>.1 upwards, perAddress of them on each address. After its
// hello each closes at once (Close), waits until the server closes (Wait), or
// sends only the start of a hello and waits (Half); then it starts again. Runs
// until it is destroyed.
class HelloFlood {
public:
    enum class Mode { Close, Wait, Half };
    HelloFlood(int port, int addresses, int perAddress, Mode mode, int net = 40);
    ~HelloFlood();
    HelloFlood(const HelloFlood&) = delete;
    HelloFlood& operator=(const HelloFlood&) = delete;

    int sent() const { return sent_.load(); } // hellos (or their starts) sent

private:
    std::atomic<bool> stop_ {false};
    std::atomic<int> sent_ {0};
    std::vector<std::thread> threads_;
};

// Machines that ask for the page without a cookie, perSecond times a second each,
// from 127.0.<net>.1 upwards, over kept-alive connections: each request would start
// a session and never comes back. Runs until it is destroyed.
class PageFlood {
public:
    PageFlood(int port, int addresses, int perSecond, int net = 90,
        LoopbackHttpClient::Transport transport = LoopbackHttpClient::Transport::Plain);
    ~PageFlood();
    PageFlood(const PageFlood&) = delete;
    PageFlood& operator=(const PageFlood&) = delete;

    int sent() const { return sent_.load(); }     // requests answered
    int admitted() const { return admitted_.load(); } // of these, with the page (200)

private:
    std::atomic<bool> stop_ {false};
    std::atomic<int> sent_ {0};
    std::atomic<int> admitted_ {0};
    std::vector<std::thread> threads_;
};

// Machines that each keep perAddress connections, and on each, after one complete
// request, send the next request a byte a second without ever finishing it; a
// connection the server closes is made again at once. From 127.0.<net>.1 upwards.
class TricklingCrowd {
public:
    TricklingCrowd(int port, int addresses, int perAddress, int net = 20,
        LoopbackHttpClient::Transport transport = LoopbackHttpClient::Transport::Plain);
    ~TricklingCrowd();
    TricklingCrowd(const TricklingCrowd&) = delete;
    TricklingCrowd& operator=(const TricklingCrowd&) = delete;

    int made() const { return made_.load(); } // connections that sent their first request
    int held() const { return held_.load(); } // of these, open now with a request under way

private:
    std::atomic<bool> stop_ {false};
    std::atomic<int> made_ {0};
    std::atomic<int> held_ {0};
    std::vector<std::thread> threads_;
};

// Browsers that reset their TLS connections (RST) at every point of an exchange:
// in the handshake, right after it, after asking for a reply (bigPath) without
// reading it or after reading a little, with the next request pipelined, and
// while the reply to a closing request goes out. clients threads of rounds each,
// from 127.0.<net>.x.
void ResetTlsConnections(int port, int clients, int rounds, const QByteArray& bigPath, int net = 14);

// A browser that opens the page from 127.0.1.1, asking until it comes (status
// 200) or running() turns false; session: the cookie of the session it started.
bool WaitUntilPageServed(int port, LoopbackHttpClient::Transport transport, const std::function<bool()>& running,
    int guardMs, QByteArray* session = nullptr);

// Each client holds a few descriptors; hundreds of them need a higher limit than
// some shells give.
void RaiseDescriptorLimit();

// What openssl s_client prints for one request over TLS to 127.0.0.1:port with
// these client options (protocol version, ciphers), the reply included when the
// handshake succeeded.
QByteArray OpenSslClientExchange(int port, const QStringList& options, const QByteArray& request);
