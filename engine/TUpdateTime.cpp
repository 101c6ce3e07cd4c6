/*
 * Posts a clock tick to the main window on each whole local second, from a thread that sleeps on
 * an absolute real-time timer. start aligns dueMs_ and then runs run. Each wait result goes
 * through turn, which either advances dueMs_ or re-aligns it.
 */
#include "engine/TUpdateTime.h"

#include "foundation/CommandSink.h"
#include "foundation/MainCommands.h"

#include <QDateTime>

#include <sys/timerfd.h>
#include <unistd.h>

TUpdateTime::~TUpdateTime()
{
    stop();
}

void TUpdateTime::SyncNew(TDateTime nowLocal)
{
    const qint64 now = TDateTimeToMs(nowLocal);
    // The remainder stays positive also before the epoch: now 12345 gives 345 and a due time of
    // 13000. A time exactly on a second moves on to the next one.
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
        if (!worker_.stopRequested())
            PostMainCommand(MainCmd::ClockTick, 1);
        // Adding exactly 1000 keeps the ticks on whole seconds, with no drift from late wake-ups.
        dueMs_.fetch_add(1000);
    } else {
        SyncNew(nowLocal);
    }
}

void TUpdateTime::start()
{
    if (worker_.running())
        return;
    SyncNew();
    worker_.start([this] { run(); });
}

void TUpdateTime::stop()
{
    worker_.stop(); // without the wake the thread would still end within one wait
}

void TUpdateTime::run()
{
    const int tfd = ::timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC);
    while (!worker_.stopRequested()) {
        // The due time is local wall time of the program's clock; the real-time clock
        // counts the machine's UTC.
        const QDateTime due = FromTDateTime(MsToTDateTime(dueMs_.load()));
        const qint64 utcMs = due.toMSecsSinceEpoch() - SystemClockStepMs();
        itimerspec spec{};
        spec.it_value.tv_sec = utcMs / 1000;
        spec.it_value.tv_nsec = (utcMs % 1000) * 1000000;
        ::timerfd_settime(tfd, TFD_TIMER_ABSTIME, &spec, nullptr);
        // Any result other than Due or Stop, such as running past kWaitLimitMs, re-aligns through
        // turn.
        const WorkerThread::Wait w = worker_.waitForTimer(tfd, kWaitLimitMs);
        if (w == WorkerThread::Wait::Stop)
            break;
        turn(w == WorkerThread::Wait::Due, NowLocal());
    }
    ::close(tfd);
}
