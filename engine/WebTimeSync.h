#pragma once

#include "platform/net/SntpClient.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

class QEventLoop;

// The network-time option: one synchronisation measures the local clock against
// the time server and stores the difference as the clock correction behind
// NowCorrected. Differences under 125 ms count as none.
class WebTimeSync {
public:
    // One measurement of the offset: an SNTP query by default, a script in tests.
    using Query = std::function<std::optional<SntpClient::Result>(SntpClient::Error* error)>;
    // Told of every applied offset (the calculation thread's copy, the clock thread).
    using OffsetListener = std::function<void(qint32 offsetMs)>;

    // Told on the asking thread when an asynchronous synchronisation has ended:
    // whether an offset was applied, and whether the option stays on.
    using Done = std::function<void(bool applied, bool stillOn)>;

    // How long a start waits at most for a query under way: the query's own time-out
    // (name lookup included) and a margin for its answer to be handed over.
    static constexpr int kSettleGuardMs = 1500;

    explicit WebTimeSync(QString server = QString());
    // Waits for a query that still runs.
    ~WebTimeSync();
    WebTimeSync(const WebTimeSync&) = delete;
    WebTimeSync& operator=(const WebTimeSync&) = delete;

    void setQuery(Query query) { query_ = std::move(query); }
    void setOffsetListener(OffsetListener listener) { listener_ = std::move(listener); }
    void setServer(const QString& server) { server_ = server; }
    QString server() const { return server_; }

    // Runs one synchronisation when syncOn is set. A server setting that cannot
    // be used switches the option off; with the option off the offset becomes 0.
    // No answer, or an answer that fails the checks, leaves the offset as it was.
    // Returns whether a new offset was applied.
    bool start(bool& syncOn);

    // The same without waiting, for the window: the query (name lookup included)
    // runs on a thread of its own and its result is applied on the asking thread,
    // whose event loop must run; done follows. With the option off the offset
    // becomes 0 and done is told at once. A request while a query to the same server
    // runs takes that query's answer: the server is asked once and its answer
    // applied once. A request for another server is made once the running query has
    // ended.
    void startAsync(bool syncOn, Done done);
    bool queryRunning() const { return running_.load(); }

    // Before a measurement takes its start time: waits until the query under way
    // (and one asked for after it) has been answered and applied, or has timed out,
    // at most guardMs. The asking thread's events are handled meanwhile, a person's
    // input excepted, so the window keeps painting. Returns at once when no query
    // runs. False when the wait was cut short from outside (the program ends).
    bool settle(int guardMs = kSettleGuardMs);

    static qint32 effectiveOffset(qint64 offsetMs);

private:
    std::optional<SntpClient::Result> query(const QString& server, SntpClient::Error& error) const;
    void launch(std::vector<Done> dones);
    // Applies one query's outcome; returns whether an offset was applied.
    bool apply(const std::optional<SntpClient::Result>& result, SntpClient::Error error, bool& syncOn);
    void joinWorker();

    QString server_;
    Query query_;
    OffsetListener listener_;
    // Lives on the asking thread: the finished query's result is queued to it.
    QObject context_;
    std::thread worker_;
    std::atomic<bool> running_{false};
    // Asking thread only.
    QString runningServer_;     // the server the running query asks
    std::vector<Done> dones_;   // told when the running query has been applied
    int switchedOff_ = 0;       // counts the switches off: a query begun before one is void
    bool again_ = false;        // another server asked for while a query ran
    std::vector<Done> againDones_;
    QEventLoop* settling_ = nullptr; // the wait of settle(), while it runs
};
