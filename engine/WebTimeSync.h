#pragma once

#include "engine/EngineTime.h"
#include "platform/net/SntpClient.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

// The network-time option: one synchronisation asks the time server and keeps its
// answer as the server's time at a moment of the clock since boot, which no setting
// of the system clock moves: a step of the clock while the answer is awaited, or
// after it, changes nothing of it. The difference to the PC's clock then is the
// clock correction behind NowCorrected (differences under 125 ms count as none), and
// read() carries the answer on for a measurement's start. An answer is applied whole
// or not at all: one no true time can give (before the program was built, decades
// ahead) or that the correction cannot hold is refused, and what was in force stays.
class WebTimeSync {
public:
    // One query: an SNTP query by default, a script in tests. Its offset is the
    // server's time minus the clock since boot (SinceBootMs).
    using Query = std::function<std::optional<SntpClient::Result>(SntpClient::Error* error)>;
    // Told of every applied offset (the calculation thread's copy, the clock thread).
    using OffsetListener = std::function<void(qint32 offsetMs)>;

    // What the last synchronisation came to.
    enum class Outcome { None, Applied, NoAnswer, Refused, Off };
    struct Last {
        Outcome outcome = Outcome::None;
        // Refused: the time the server gave and the PC's clock then (UTC, ms since 1970).
        qint64 serverMs = 0;
        qint64 pcMs = 0;
    };
    // Told on the asking thread whenever a synchronisation has ended.
    using OutcomeListener = std::function<void(const Last& last)>;
    // The clock since boot and the PC's clock (UTC, ms since 1970), read together;
    // tests give their own.
    struct ClockPair {
        qint64 bootMs = 0;
        qint64 pcMs = 0;
    };
    using Clocks = std::function<ClockPair()>;

    // An answer farther ahead than this of both the build and the PC's clock is none
    // a true clock gives (a server whose GPS week or NTP era wrapped gives such).
    static constexpr qint64 kFarAheadMs = 20LL * 365 * 86400000;
    // Whether a server's time can be true, seen from the PC's clock then.
    static bool Believable(qint64 serverMs, qint64 pcMs);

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
    void setOutcomeListener(OutcomeListener listener) { outcomeListener_ = std::move(listener); }
    void setClocks(Clocks clocks) { clocks_ = std::move(clocks); }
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

    // Before a measurement takes its start time: whether a query is under way whose
    // answer the start waits for. When one is, settled runs from context's event
    // loop once that query (and one asked for after it) has been applied or has
    // failed, never inside this call and not at all when context is gone by then;
    // the caller bounds the wait (kSettleGuardMs). False at once when none runs.
    bool whenSettled(QObject* context, std::function<void()> settled);

    // The correction of a difference (0 under 125 ms); none that the correction
    // cannot hold.
    static std::optional<qint32> effectiveOffset(qint64 offsetMs);

    // Asking thread. The last synchronisation's outcome, and whether a time server's
    // answer is in force (the option on, and one answer applied since it was).
    const Last& last() const { return last_; }
    bool answered() const { return answered_; }
    // The clock a measurement starts from: the time server's time as its answer in
    // force carries it on with the clock since boot, or the PC's own clock when none
    // is (the offset is then 0). Local time by the zone's rules.
    ClockReading read() const;
    // The event line of a measurement's start when its times are not a time server's
    // (the PC's own clock, and why) or an answer was refused; empty otherwise.
    QString startLine() const;
    // The event line of an answer refused while a measurement runs.
    static QString refusedLine(const Last& last);
    // The last synchronisation failed (no usable answer, or one refused).
    bool failed() const { return last_.outcome == Outcome::NoAnswer || last_.outcome == Outcome::Refused; }

private:
    std::optional<SntpClient::Result> query(const QString& server, SntpClient::Error& error) const;
    void launch(std::vector<Done> dones);
    // Applies one query's outcome; returns whether an offset was applied.
    bool apply(const std::optional<SntpClient::Result>& result, SntpClient::Error error, bool& syncOn);
    void joinWorker();
    // The waiters of whenSettled, told from their event loops.
    void tellSettled();

    QString server_;
    Query query_;
    OffsetListener listener_;
    OutcomeListener outcomeListener_;
    Clocks clocks_;
    // The answer in force: the server's time minus the clock since boot, as applied.
    bool answered_ = false;
    qint64 serverMinusBootMs_ = 0;
    Last last_;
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
    // Told once the running query and one asked for after it have ended.
    struct SettledWaiter {
        QPointer<QObject> context;
        std::function<void()> settled;
    };
    std::vector<SettledWaiter> settledWaiters_;
};
