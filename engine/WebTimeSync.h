#pragma once

#include "platform/net/SntpClient.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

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
    // becomes 0 and done is told at once. A request while a query runs is made
    // again once that query has ended (with the server set by then).
    void startAsync(bool syncOn, Done done);
    bool queryRunning() const { return running_.load(); }

    static qint32 effectiveOffset(qint64 offsetMs);

private:
    std::optional<SntpClient::Result> query(const QString& server, SntpClient::Error& error) const;
    void launch(Done done);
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
    int switchedOff_ = 0; // counts the switches off: a query begun before one is void
    bool again_ = false;  // asked for while a query ran
    Done againDone_;
};
