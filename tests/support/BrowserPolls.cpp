#include "support/BrowserPolls.h"

#include "support/LoopbackHttpClient.h"

#include <QElapsedTimer>
#include <QProcess>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

BrowserPollTally PollLikeBrowsers(int port, int browsers, int durationMs, int intervalMs, int inTimeMs, bool close,
    const QList<QByteArray>& cookies)
{
    std::atomic<int> polls {0};
    std::atomic<int> answered {0};
    std::atomic<int> inTime {0};
    std::vector<std::thread> threads;
    for (int b = 0; b < browsers; ++b) {
        threads.emplace_back([&, b] {
            LoopbackHttpClient c(port, QStringLiteral("127.0.2.%1").arg(b + 1));
            if (b < cookies.size())
                c.cookie = cookies[b];
            QElapsedTimer run;
            run.start();
            while (run.elapsed() < durationMs) {
                QElapsedTimer one;
                one.start();
                const auto r = c.Request("POST", "/GETSTATUS", std::max(inTimeMs, 1000),
                    close ? QByteArray("Connection: close\r\n") : QByteArray());
                ++polls;
                if (r && r->status == 200) {
                    ++answered;
                    if (one.elapsed() <= inTimeMs)
                        ++inTime;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(std::max<qint64>(0, intervalMs - one.elapsed())));
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    return BrowserPollTally {polls.load(), answered.load(), inTime.load()};
}

QByteArray OpenSslClientExchange(int port, const QStringList& options, const QByteArray& request)
{
    QProcess s;
    s.start(QStringLiteral("openssl"),
        QStringList {QStringLiteral("s_client"), QStringLiteral("-ign_eof"), QStringLiteral("-connect"),
            QStringLiteral("127.0.0.1:%1").arg(port)}
            + options);
    s.write(request);
    s.closeWriteChannel();
    s.waitForFinished(60000);
    return s.readAllStandardOutput();
}
