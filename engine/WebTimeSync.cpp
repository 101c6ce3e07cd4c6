#include "engine/WebTimeSync.h"

#include "foundation/DateTime.h"
#include "foundation/SharedTools.h"

#include <QDebug>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>
#include <limits>

WebTimeSync::WebTimeSync(QString server)
    : server_(std::move(server))
{
}

WebTimeSync::~WebTimeSync()
{
    joinWorker();
}

void WebTimeSync::joinWorker()
{
    if (worker_.joinable())
        worker_.join();
}

qint32 WebTimeSync::effectiveOffset(qint64 offsetMs)
{
    if (std::llabs(offsetMs) < 125)
        return 0;
    constexpr qint64 lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
    return static_cast<qint32>(qBound(lo, offsetMs, hi));
}

std::optional<SntpClient::Result> WebTimeSync::query(const QString& server, SntpClient::Error& error) const
{
    if (query_)
        return query_(&error);
    SntpClient client(server);
    // Measured against the clock every time stamp is read from.
    client.setClock([] { return SystemClockMs(); });
    std::optional<SntpClient::Result> result = client.query();
    error = client.lastError();
    return result;
}

bool WebTimeSync::apply(const std::optional<SntpClient::Result>& result, SntpClient::Error error, bool& syncOn)
{
    bool applied = false;
    if (syncOn) {
        if (result) {
            const qint32 offset = effectiveOffset(result->offsetMs);
            qInfo().noquote() << "network time: measured offset" << result->offsetMs << "ms, round trip"
                              << result->roundTripMs << "ms, applied" << offset << "ms";
            SetTimeOffset(offset);
            if (listener_)
                listener_(offset);
            applied = true;
        } else if (error == SntpClient::Error::BadServer) {
            qWarning().noquote() << "network time: the time server setting cannot be used; synchronisation off";
            syncOn = false;
        } else {
            qWarning().noquote() << "network time: no usable answer; the clock correction stays"
                                 << GetTimeOffset() << "ms";
        }
    }
    if (!syncOn) {
        SetTimeOffset(0);
        if (listener_)
            listener_(0);
    }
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

namespace {
// How a settle's wait ended: the query was applied, or its guard ran out.
constexpr int kSettled = 1;
constexpr int kSettleGuardEnded = 2;
} // namespace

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
    running_.store(true);
    joinWorker();
    runningServer_ = server_;
    dones_ = std::move(dones);
    const int switchedOffBefore = switchedOff_;
    worker_ = std::thread([this, server = server_, switchedOffBefore] {
        SntpClient::Error error = SntpClient::Error::None;
        std::optional<SntpClient::Result> result = query(server, error);
        QMetaObject::invokeMethod(&context_, [this, result, error, switchedOffBefore] {
            joinWorker();
            running_.store(false);
            std::vector<Done> dones = std::move(dones_);
            dones_.clear();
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
                launch(std::move(againDones_));
                againDones_.clear();
            }
            if (settling_ && !running_.load())
                settling_->exit(kSettled);
        }, Qt::QueuedConnection);
    });
}

bool WebTimeSync::settle(int guardMs)
{
    if (!running_.load() || settling_)
        return true;
    qInfo().noquote() << "network time: the start waits for the time server's answer";
    QEventLoop wait;
    settling_ = &wait;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &wait, [&wait] { wait.exit(kSettleGuardEnded); });
    guard.start(guardMs);
    const int how = wait.exec(QEventLoop::ExcludeUserInputEvents);
    settling_ = nullptr;
    if (how == kSettleGuardEnded)
        qWarning().noquote() << "network time: no answer within" << guardMs << "ms; the clock correction stays"
                             << GetTimeOffset() << "ms";
    return how == kSettled || how == kSettleGuardEnded;
}
