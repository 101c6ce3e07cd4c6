/*
 * Queries a time server, checks the answer and keeps it as the server's time minus the clock since
 * boot, from which read() later derives times. start() queries and applies on the calling thread.
 * startAsync() hands the query to a worker thread through launch(); the result is queued back to
 * context_ and applied there by apply(), the one place where answered_, the offset and last_
 * change. switchedOff_ voids a query begun before a switch off, again_ holds a request for another
 * server until the running query ends, and whenSettled waiters are told once no query is running.
 */
#include "engine/WebTimeSync.h"

#include "foundation/DateTime.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "foundation/Version.h"

#include <QDateTime>
#include <QDebug>

#include <cstdlib>
#include <limits>

WebTimeSync::WebTimeSync(QString server)
    : server_(std::move(server))
    , clocks_([] { return ClockPair{SinceBootMs(), SystemClockMs()}; })
{
}

WebTimeSync::~WebTimeSync()
{
    // A worker thread still running captures this, so it must end before the members it uses go
    // away.
    joinWorker();
}

void WebTimeSync::joinWorker()
{
    if (worker_.joinable())
        worker_.join();
}

std::optional<qint32> WebTimeSync::effectiveOffset(qint64 offsetMs)
{
    // Differences under 125 ms count as none. For example, -124 gives 0, 125 gives 125, and
    // 3,000,000,000 gives nullopt because it does not fit in qint32.
    if (std::llabs(offsetMs) < 125)
        return 0;
    if (offsetMs < std::numeric_limits<qint32>::min() || offsetMs > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(offsetMs);
}

bool WebTimeSync::Believable(qint64 serverMs, qint64 pcMs)
{
    const qint64 built = ProgramBuiltMs();
    // The server's time must not lie before the build, nor more than kFarAheadMs beyond the later
    // of the build and the PC's clock.
    return serverMs >= built && serverMs <= std::max(built, pcMs) + kFarAheadMs;
}

std::optional<SntpClient::Result> WebTimeSync::query(const QString& server, SntpClient::Error& error) const
{
    // A Query set through setQuery replaces the SNTP client entirely and fills error itself.
    if (query_)
        return query_(&error);
    SntpClient client(server);
    // Measured against the clock since boot: a step of the system clock while the
    // answer is awaited does not move it.
    client.setClock([] { return SinceBootMs(); });
    std::optional<SntpClient::Result> result = client.query();
    error = client.lastError();
    return result;
}

ClockReading WebTimeSync::read() const
{
    const ClockPair now = clocks_();
    // With an answer in force, the time comes from the clock since boot, so a step of the PC's
    // clock after the answer changes nothing. Without one, it is the PC's clock plus the current
    // correction.
    const qint64 ms = answered_ ? now.bootMs + serverMinusBootMs_ : now.pcMs + GetTimeOffset();
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
    ClockReading r;
    r.utc = ToTDateTime(utc);
    r.local = ToTDateTime(utc.toLocalTime());
    r.sinceBootMs = now.bootMs;
    return r;
}

namespace {

constexpr int kTextRefused = 1762;
constexpr int kTextPcClockOff = 1763;
constexpr int kTextPcClockNoAnswer = 1764;
constexpr int kTextPcClockRefused = 1765;

QString TimeOfMs(qint64 msSince1970)
{
    return DateTimeText(ToTDateTime(QDateTime::fromMSecsSinceEpoch(msSince1970)));
}

} // namespace

QString WebTimeSync::refusedLine(const Last& last)
{
    return FormatText(GetTextById(kTextRefused), {TimeOfMs(last.serverMs), TimeOfMs(last.pcMs)});
}

QString WebTimeSync::startLine() const
{
    // With an answer in force, only a refused later answer is worth a line; an applied one or no
    // answer leaves the line empty.
    if (answered_)
        return last_.outcome == Outcome::Refused ? refusedLine(last_) : QString();
    switch (last_.outcome) {
    case Outcome::Off:
        return GetTextById(kTextPcClockOff);
    case Outcome::Refused:
        return FormatText(GetTextById(kTextPcClockRefused), {TimeOfMs(last_.serverMs), TimeOfMs(last_.pcMs)});
    // Covers NoAnswer and also None and Applied, so a fresh object without an answer gets the
    // no-answer text.
    default:
        return GetTextById(kTextPcClockNoAnswer);
    }
}

bool WebTimeSync::apply(const std::optional<SntpClient::Result>& result, SntpClient::Error error, bool& syncOn)
{
    bool applied = false;
    // Starts as Outcome::None and is written to last_ on every path, so each call replaces the
    // previous outcome.
    Last last;
    if (syncOn) {
        if (result) {
            // The server's time and the PC's clock at one moment of the clock since boot.
            const ClockPair now = clocks_();
            const qint64 boot = now.bootMs;
            const qint64 pc = now.pcMs;
            // result->offsetMs is relative to the clock since boot, so adding boot gives the
            // server's time in ms since 1970.
            const qint64 server = boot + result->offsetMs;
            const std::optional<qint32> offset = effectiveOffset(server - pc);
            if (!Believable(server, pc) || !offset) {
                qWarning().noquote() << "network time: the time server's answer" << server
                                     << "ms since 1970 is refused against the PC's clock" << pc
                                     << "ms; the clock correction stays" << GetTimeOffset() << "ms";
                last = {Outcome::Refused, server, pc};
            } else {
                qInfo().noquote() << "network time: measured offset" << server - pc << "ms, round trip"
                                  << result->roundTripMs << "ms, applied" << *offset << "ms";
                // The answer in force carries the applied correction on: under 125 ms
                // the PC's clock was taken as right.
                serverMinusBootMs_ = pc + *offset - boot;
                answered_ = true;
                SetTimeOffset(*offset);
                if (listener_)
                    listener_(*offset);
                applied = true;
                last.outcome = Outcome::Applied;
            }
        } else if (error == SntpClient::Error::BadServer) {
            qWarning().noquote() << "network time: the time server setting cannot be used; synchronisation off";
            // Turning syncOn off here lets the block below reset the correction and report Off to
            // the caller.
            syncOn = false;
        } else {
            qWarning().noquote() << "network time: no usable answer; the clock correction stays"
                                 << GetTimeOffset() << "ms";
            last.outcome = Outcome::NoAnswer;
        }
    }
    // Reached both when the option was off on entry and when a bad server setting switched it off
    // just above.
    if (!syncOn) {
        answered_ = false;
        SetTimeOffset(0);
        if (listener_)
            listener_(0);
        last.outcome = Outcome::Off;
    }
    last_ = last;
    if (outcomeListener_)
        outcomeListener_(last_);
    return applied;
}

bool WebTimeSync::start(bool& syncOn)
{
    SntpClient::Error error = SntpClient::Error::None;
    std::optional<SntpClient::Result> result;
    if (syncOn)
        result = query(server_, error);
    return apply(result, error, syncOn);
}

void WebTimeSync::startAsync(bool syncOn, Done done)
{
    if (!syncOn) {
        // A query still running belongs to the option that is now off.
        ++switchedOff_;
        again_ = false;
        againDones_.clear();
        const bool applied = apply(std::nullopt, SntpClient::Error::None, syncOn);
        if (done)
            done(applied, syncOn);
        return;
    }
    if (running_.load()) {
        // The same server, with no switch pending, shares the running query's answer. Otherwise
        // the request waits in againDones_ and runs once the current query ends.
        if (server_ == runningServer_ && !again_) {
            dones_.push_back(std::move(done));
        } else {
            again_ = true;
            againDones_.push_back(std::move(done));
        }
        return;
    }
    std::vector<Done> dones;
    dones.push_back(std::move(done));
    launch(std::move(dones));
}

void WebTimeSync::launch(std::vector<Done> dones)
{
    // Set before joinWorker, so queryRunning() and whenSettled already report a query while the
    // old thread is joined.
    running_.store(true);
    // Assigning to a still-joinable std::thread calls std::terminate, so the finished previous
    // worker is joined first.
    joinWorker();
    runningServer_ = server_;
    dones_ = std::move(dones);
    const int switchedOffBefore = switchedOff_;
    // The server is captured by value, so setServer during the query does not change what is
    // asked.
    worker_ = std::thread([this, server = server_, switchedOffBefore] {
        SntpClient::Error error = SntpClient::Error::None;
        std::optional<SntpClient::Result> result = query(server, error);
        // Runs on the thread that owns context_; the worker returns right after this call.
        QMetaObject::invokeMethod(&context_, [this, result, error, switchedOffBefore] {
            // The worker has posted this and is only finishing, so the join here is short and
            // frees worker_ for a relaunch.
            joinWorker();
            running_.store(false);
            std::vector<Done> dones = std::move(dones_);
            dones_.clear();
            // If a switch off happened meanwhile, the result is not applied and the dones taken
            // from dones_ are not told.
            if (switchedOff_ == switchedOffBefore) {
                bool on = true;
                const bool applied = apply(result, error, on);
                for (const Done& done : dones) {
                    if (done)
                        done(applied, on);
                }
                if (!on) {
                    again_ = false; // the server setting cannot be used
                    againDones_.clear();
                }
            }
            if (again_) {
                again_ = false;
                // The relaunch sets running_ again, so the check below leaves the waiters for that
                // query's end.
                launch(std::move(againDones_));
                againDones_.clear();
            }
            if (!running_.load())
                tellSettled();
        }, Qt::QueuedConnection);
    });
}

bool WebTimeSync::whenSettled(QObject* context, std::function<void()> settled)
{
    if (!running_.load())
        return false;
    qInfo().noquote() << "network time: the start waits for the time server's answer";
    settledWaiters_.push_back({context, std::move(settled)});
    return true;
}

void WebTimeSync::tellSettled()
{
    // Taken out before anyone is told, so a waiter added while these are queued belongs to the
    // next round.
    std::vector<SettledWaiter> waiters = std::move(settledWaiters_);
    settledWaiters_.clear();
    for (SettledWaiter& w : waiters) {
        // QPointer is null once the context object has been destroyed; such a waiter is skipped.
        if (w.context)
            QMetaObject::invokeMethod(w.context, std::move(w.settled), Qt::QueuedConnection);
    }
}
