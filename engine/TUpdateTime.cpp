#include "engine/TUpdateTime.h"

#include "foundation/CommandSink.h"

#include <QDateTime>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

TUpdateTime::~TUpdateTime()
{
    stop();
}

void TUpdateTime::SyncNew(TDateTime nowLocal)
{
    const qint64 now = TDateTimeToMs(nowLocal);
    const qint64 msl = ((now % 1000) + 1000) % 1000;
    dueMs_.store(now + (1000 - msl));
}

void TUpdateTime::SyncNew()
{
    SyncNew(NowLocal());
}

void TUpdateTime::turn(bool fired, TDateTime nowLocal)
{
    if (fired) {
        if (!terminated_.load())
            PostMainCommand(kCodeClockTick, 1);
        dueMs_.fetch_add(1000);
    } else {
        SyncNew(nowLocal);
    }
}

void TUpdateTime::start()
{
    if (thread_.joinable())
        return;
    terminated_ = false;
    wake_.open();
    SyncNew();
    thread_ = std::thread([this] { run(); });
}

void TUpdateTime::stop()
{
    if (!thread_.joinable())
        return;
    terminated_ = true;
    wake_.wake(); // without it the thread still ends within one wait
    thread_.join();
    wake_.close();
}

void TUpdateTime::run()
{
    const int tfd = ::timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC);
    while (!terminated_.load()) {
        // The due time is local wall time; the real-time clock counts UTC.
        const QDateTime due = FromTDateTime(MsToTDateTime(dueMs_.load()));
        const qint64 utcMs = due.toMSecsSinceEpoch();
        itimerspec spec{};
        spec.it_value.tv_sec = utcMs / 1000;
        spec.it_value.tv_nsec = (utcMs % 1000) * 1000000;
        ::timerfd_settime(tfd, TFD_TIMER_ABSTIME, &spec, nullptr);
        pollfd fds[2] = {{tfd, POLLIN, 0}, {wake_.fd(), POLLIN, 0}};
        const int n = ::poll(fds, 2, kWaitLimitMs);
        if (terminated_.load())
            break;
        bool fired = false;
        if (n > 0 && (fds[0].revents & POLLIN)) {
            quint64 expirations = 0;
            fired = ::read(tfd, &expirations, sizeof expirations) == sizeof expirations;
        }
        turn(fired, NowLocal());
    }
    ::close(tfd);
}
