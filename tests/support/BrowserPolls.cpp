/*
 * Drives loopback clients against a web server under test, each client on its own thread with its
 * own 127.0.x.y source address so the server sees separate machines. PollLikeBrowsers and
 * ResetTlsConnections run to completion and join their threads before returning. ConnectionFlood,
 * HelloFlood, PageFlood and TricklingCrowd start their threads in the constructor and report
 * progress through atomic counters. They stop only when their destructor sets stop_ and joins. The
 * remaining functions wait for the page, raise the descriptor limit and run an openssl client.
 */
#include "support/BrowserPolls.h"

#include "support/LoopbackHttpClient.h"
#include "support/WaitUntil.h"

#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <sys/resource.h>

double BrowserPollTally::Percentile(double share) const
{
    // With no answered polls the result is 0 rather than an index into an empty vector.
    if (answerMs.empty())
        return 0;
    std::vector<double> sorted = answerMs;
    std::sort(sorted.begin(), sorted.end());
    // Nearest-rank index: for 20 answers and share 0.95, ceil(19) - 1 = 18, the 19th smallest;
    // share 1 gives 19, the slowest, and min keeps larger shares inside the vector.
    const std::size_t at = std::min(sorted.size() - 1, std::size_t(std::ceil(share * double(sorted.size()))) - 1);
    return sorted[at];
}

BrowserPollTally PollLikeBrowsers(int port, int browsers, int durationMs, int intervalMs, int inTimeMs, bool close,
    LoopbackHttpClient::Transport transport, const QList<QByteArray>& cookies, std::atomic<int>* admitted)
{
    // Guards tally, which every browser thread adds to.
    std::mutex lock;
    BrowserPollTally tally;
    std::vector<std::thread> threads;
    for (int b = 0; b < browsers; ++b) {
        // Captures by reference: tally, lock, cookies and admitted must outlive the threads, which
        // the joins below ensure.
        threads.emplace_back([&, b] {
            LoopbackHttpClient c(port, QStringLiteral("127.0.2.%1").arg(b + 1), transport);
            if (b < cookies.size())
                c.cookie = cookies[b];
            QElapsedTimer run;
            run.start();
            bool counted = false; // among the admitted
            while (run.elapsed() < durationMs) {
                QElapsedTimer one;
                one.start();
                // The timeout is at least a second even when inTimeMs is smaller, so a late answer
                // still counts as answered, just not as in time.
                const auto r = c.Request("POST", "/GETSTATUS", std::max(inTimeMs, 1000),
                    close ? QByteArray("Connection: close\r\n") : QByteArray());
                const double ms = double(one.nsecsElapsed()) / 1e6;
                {
                    std::lock_guard<std::mutex> guard(lock);
                    ++tally.polls;
                    if (r && r->status == 200) {
                        // counted makes admitted count each browser once, at its first answered
                        // poll, not at every poll.
                        if (admitted && !counted)
                            ++*admitted;
                        counted = true;
                        ++tally.answered;
                        tally.answerMs.push_back(ms);
                        if (ms <= inTimeMs)
                            ++tally.inTime;
                    }
                }
                // Sleeps out the rest of the interval measured from the poll's start: with
                // intervalMs 500 and a 120 ms poll it sleeps 380 ms; a poll longer than the
                // interval is followed at once.
                std::this_thread::sleep_for(std::chrono::milliseconds(std::max<qint64>(0, intervalMs - one.elapsed())));
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    return tally;
}

ConnectionFlood::ConnectionFlood(int port, int clients, LoopbackHttpClient::Transport transport, int net)
{
    for (int i = 0; i < clients; ++i)
        threads_.emplace_back([this, port, transport, net, i] {
            LoopbackHttpClient c(port, QStringLiteral("127.0.%1.%2").arg(net).arg(i + 1), transport);
            // stop_ is checked only between attempts, so a thread ends after its current connect
            // returns.
            while (!stop_) {
                // made_ counts only connects that succeeded; after a failed one the loop closes
                // and tries again at once.
                if (c.Connect(2000))
                    ++made_;
                c.Close();
            }
        });
}

HelloFlood::HelloFlood(int port, int addresses, int perAddress, Mode mode, int net)
{
    // A record header announcing a 512-byte hello, and its first few bytes.
    static const QByteArray halfHello = QByteArray("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03", 11)
        + QByteArray(16, '\x5a');
    for (int a = 0; a < addresses; ++a)
        for (int i = 0; i < perAddress; ++i)
            threads_.emplace_back([this, port, net, a, mode] {
                // The half hello goes out as raw bytes on a plain connection.
                LoopbackHttpClient c(port, QStringLiteral("127.0.%1.%2").arg(net).arg(a + 1),
                    mode == Mode::Half ? LoopbackHttpClient::Transport::Plain : LoopbackHttpClient::Transport::Tls);
                while (!stop_) {
                    // Half connects plainly and sends the partial hello itself; Close and Wait
                    // leave the handshake start to ConnectHelloOnly over TLS.
                    const bool sent = mode == Mode::Half ? c.Connect(2000) && c.Send(halfHello, 2000)
                                                         : c.ConnectHelloOnly(2000);
                    if (sent) {
                        ++sent_;
                        // Wait and Half keep the connection until the server closes it, checking
                        // every 200 ms so that stop_ is still noticed.
                        if (mode != Mode::Close)
                            while (!stop_ && !c.WaitForClose(200)) {
                            }
                    }
                    c.Close();
                }
            });
}

// The threads use this object's counters, so they must all be joined before it goes.
HelloFlood::~HelloFlood()
{
    stop_ = true;
    for (std::thread& t : threads_)
        t.join();
}

ConnectionFlood::~ConnectionFlood()
{
    stop_ = true;
    for (std::thread& t : threads_)
        t.join();
}

PageFlood::PageFlood(int port, int addresses, int perSecond, int net, LoopbackHttpClient::Transport transport)
{
    for (int a = 0; a < addresses; ++a)
        threads_.emplace_back([this, port, perSecond, net, a, transport] {
            LoopbackHttpClient c(port, QStringLiteral("127.0.%1.%2").arg(net).arg(a + 1), transport);
            c.joinOnRefusal = false;
            // The gap between requests in microseconds: perSecond 4 gives 250000; zero or negative
            // rates count as 1.
            const auto every = std::chrono::microseconds(1000000 / std::max(1, perSecond));
            auto next = std::chrono::steady_clock::now();
            while (!stop_) {
                // Dropping the cookie before each request makes every one arrive without a
                // session.
                c.cookie.clear();
                // sent_ counts requests that got any answer; admitted_ only those answered with
                // 200.
                if (const auto r = c.Request("GET", "/", 2000)) {
                    ++sent_;
                    if (r->status == 200)
                        ++admitted_;
                }
                // At the rate asked, without making up for a slow answer.
                next = std::max(next + every, std::chrono::steady_clock::now());
                // With a 250 ms gap and an answer taking 400 ms, next becomes now and the next
                // request goes out at once instead of in a catch-up burst.
                std::this_thread::sleep_until(next);
            }
        });
}

PageFlood::~PageFlood()
{
    stop_ = true;
    for (std::thread& t : threads_)
        t.join();
}

// One thread per address holds all perAddress connections of that address.
TricklingCrowd::TricklingCrowd(int port, int addresses, int perAddress, int net, LoopbackHttpClient::Transport transport)
{
    for (int a = 0; a < addresses; ++a)
        threads_.emplace_back([this, port, perAddress, net, a, transport] {
            std::vector<std::unique_ptr<LoopbackHttpClient>> clients;
            // holding[i] says whether client i has its unfinished request open; held_ is the sum
            // over all threads.
            std::vector<bool> holding(std::size_t(perAddress), false);
            for (int i = 0; i < perAddress; ++i)
                clients.push_back(
                    std::make_unique<LoopbackHttpClient>(port, QStringLiteral("127.0.%1.%2").arg(net).arg(a + 1), transport));
            QElapsedTimer sinceByte;
            sinceByte.start();
            while (!stop_) {
                // One byte is due per second for the whole thread, checked on every pass of the 50
                // ms loop.
                const bool byteDue = sinceByte.elapsed() >= 1000;
                if (byteDue)
                    sinceByte.restart();
                for (std::size_t i = 0; i < clients.size() && !stop_; ++i) {
                    LoopbackHttpClient& c = *clients[i];
                    // A held connection is given up when the server has closed it or, on a byte's
                    // turn, the byte cannot be sent; each byte lengthens the X-Slow header value,
                    // which never ends.
                    if (holding[i] && (c.WaitForClose(0) || (byteDue && !c.Send("a", 200)))) {
                        holding[i] = false;
                        --held_;
                    }
                    if (holding[i])
                        continue;
                    // A connection not held is closed and made anew with a complete request before
                    // the slow one starts.
                    c.Close();
                    // A first request as a browser's, then the head of the next one.
                    if (c.Request("GET", "/", 2000) && c.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ", 200)) {
                        holding[i] = true;
                        ++held_;
                        ++made_;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            // On stop, the connections still held are taken off held_, so held_ counts only
            // connections of threads still running.
            for (std::size_t i = 0; i < clients.size(); ++i)
                if (holding[i])
                    --held_;
        });
}

TricklingCrowd::~TricklingCrowd()
{
    stop_ = true;
    for (std::thread& t : threads_)
        t.join();
}

void ResetTlsConnections(int port, int clients, int rounds, const QByteArray& bigPath, int net)
{
    // ask lacks the blank line that ends a request head; each case adds its own ending.
    const QByteArray ask = "GET " + bigPath + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    std::vector<std::thread> threads;
    for (int k = 0; k < clients; ++k) {
        threads.emplace_back([=] {
            for (int round = 0; round < rounds; ++round) {
                // Source addresses cycle through 127.0.<net>.1 to .250: k 2, rounds 100, round 7
                // gives 1 + 207 % 250 = .208.
                LoopbackHttpClient c(port, QStringLiteral("127.0.%1.%2").arg(net).arg(1 + (k * rounds + round) % 250),
                    LoopbackHttpClient::Transport::Tls);
                // Adding k staggers the threads, so in one round different threads cut the
                // exchange at different stages.
                switch ((round + k) % 6) {
                case 0:
                    c.ConnectHelloOnly();
                    break;
                case 1:
                    c.Connect();
                    break;
                case 2:
                    if (c.Connect())
                        c.Send(ask + "\r\n");
                    break;
                case 3:
                    if (c.Connect() && c.Send(ask + "\r\n"))
                        c.WaitForClose(20);
                    break;
                case 4:
                    // Case 4 reads one full reply before sending two pipelined requests.
                    if (c.Connect() && c.Request("GET", bigPath, 5000))
                        c.Send(ask + "\r\n" + ask + "\r\n");
                    break;
                default:
                    if (c.Connect())
                        c.Send(ask + "Connection: close\r\n\r\n");
                    // Gives the server time to start the reply to the closing request before the
                    // reset.
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    break;
                }
                c.Reset();
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
}

bool WaitUntilPageServed(int port, LoopbackHttpClient::Transport transport, const std::function<bool()>& running,
    int guardMs, QByteArray* session)
{
    bool served = false;
    // Each try uses a fresh client, so no connection or cookie carries over between tries.
    WaitUntil([&] {
        LoopbackHttpClient c(port, QStringLiteral("127.0.1.1"), transport);
        const auto r = c.Request("GET", "/", 2000);
        served = r && r->status == 200;
        if (served && session)
            *session = c.cookie;
        // The wait ends on a served page or once running() reports false; the returned value tells
        // the two apart.
        return served || !running();
    }, guardMs, 100);
    return served;
}

void RaiseDescriptorLimit()
{
    rlimit r {};
    // Only the soft limit changes, and only when it is under the hard one; if either call fails
    // the limit stays as it was.
    if (::getrlimit(RLIMIT_NOFILE, &r) == 0 && r.rlim_cur < r.rlim_max) {
        // Soft 1024 with hard 1048576 becomes 65536; with hard 4096 it becomes 4096.
        r.rlim_cur = std::min<rlim_t>(r.rlim_max, 65536);
        ::setrlimit(RLIMIT_NOFILE, &r);
    }
}

QByteArray OpenSslClientExchange(int port, const QStringList& options, const QByteArray& request)
{
    QProcess s;
    // -ign_eof keeps s_client reading from the server after its input ends, so the reply is
    // printed rather than cut off when the write channel closes.
    s.start(QStringLiteral("openssl"),
        QStringList {QStringLiteral("s_client"), QStringLiteral("-ign_eof"), QStringLiteral("-connect"),
            QStringLiteral("127.0.0.1:%1").arg(port)}
            + options);
    s.write(request);
    s.closeWriteChannel();
    // Waits up to a minute; only standard output is returned, not what s_client writes on its
    // error stream.
    s.waitForFinished(60000);
    return s.readAllStandardOutput();
}
