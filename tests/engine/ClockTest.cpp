#include "engine/EngineTime.h"
#include "engine/TUpdateTime.h"
#include "engine/WebTimeSync.h"
#include "foundation/SharedTools.h"
#include "support/CommandRecorder.h"
#include "support/IdleLoop.h"
#include "support/WaitUntil.h"
#include "foundation/MainCommands.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

TDateTime at(int h, int m, int s, int ms)
{
    return EncodeDateTime(2026, 12, 13, h, m, s, ms);
}

// The clock since boot and the PC's clock as the synchronisations of these tests read
// them: held at one moment, so that no millisecond passes between a query and its use.
const WebTimeSync::ClockPair kNow{SinceBootMs(), SystemClockMs()};

WebTimeSync::Clocks Held() { return [] { return kNow; }; }

// A time server's answer ms ahead of the PC's clock, as a query gives it: against the
// clock since boot.
std::optional<SntpClient::Result> offsetOf(qint64 ms)
{
    SntpClient::Result r;
    r.offsetMs = kNow.pcMs + ms - kNow.bootMs;
    return r;
}

} // namespace

TEST(TUpdateTime, TicksOnWholeSecondsAndRealigns)
{
    CommandRecorder rec;
    MainWindowReady = true;
    TUpdateTime clock;
    clock.SyncNew(at(12, 0, 0, 300));
    EXPECT_EQ(clock.dueMs(), TDateTimeToMs(at(12, 0, 1, 0)));
    clock.turn(true, at(12, 0, 1, 2));
    EXPECT_EQ(clock.dueMs(), TDateTimeToMs(at(12, 0, 2, 0)));
    // Clock set forward: each firing advances by one second until the due time is ahead.
    clock.turn(true, at(12, 0, 9, 0));
    EXPECT_EQ(clock.dueMs(), TDateTimeToMs(at(12, 0, 3, 0)));
    // Clock set back: the wait times out and re-aligns to the next whole second.
    clock.turn(false, at(11, 59, 0, 700));
    EXPECT_EQ(clock.dueMs(), TDateTimeToMs(at(11, 59, 1, 0)));
    const auto msgs = rec.messages();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0], (CommandRecorder::Message{kMsgCommand, MainCmd::ClockTick, 1, false}));
    MainWindowReady = false;
}

TEST(WebTimeSync, OffsetRules)
{
    struct Case {
        qint64 measured;
        qint32 applied;
    } cases[] = {{80, 0}, {-124, 0}, {2000, 2000}, {-300, -300}, {125, 125}};
    for (const auto& c : cases) {
        WebTimeSync sync;
        sync.setClocks(Held());
        qint32 told = 12345;
        sync.setQuery([&](SntpClient::Error*) { return offsetOf(c.measured); });
        sync.setOffsetListener([&](qint32 o) { told = o; });
        bool on = true;
        EXPECT_TRUE(sync.start(on));
        EXPECT_TRUE(on);
        EXPECT_EQ(GetTimeOffset(), c.applied);
        EXPECT_EQ(told, c.applied);
    }
    const TDateTime local = at(12, 0, 0, 0);
    SetTimeOffset(2000);
    EXPECT_EQ(TDateTimeToMs(CorrectedTime(local)) - TDateTimeToMs(local), 2000);
    SetTimeOffset(0);
}

TEST(WebTimeSync, FailuresKeepOrSwitchOff)
{
    WebTimeSync sync;
    sync.setClocks(Held());
    SetTimeOffset(700);
    bool on = true;
    sync.setQuery([](SntpClient::Error* e) {
        *e = SntpClient::Error::Timeout;
        return std::optional<SntpClient::Result>();
    });
    EXPECT_FALSE(sync.start(on));
    EXPECT_TRUE(on);
    EXPECT_EQ(GetTimeOffset(), 700); // no answer: the offset stays

    sync.setQuery([](SntpClient::Error* e) {
        *e = SntpClient::Error::BadServer;
        return std::optional<SntpClient::Result>();
    });
    EXPECT_FALSE(sync.start(on));
    EXPECT_FALSE(on);
    EXPECT_EQ(GetTimeOffset(), 0);

    SetTimeOffset(900);
    bool off = false;
    sync.start(off);
    EXPECT_EQ(GetTimeOffset(), 0); // switching the option off clears the offset at once
}

// The window's synchronisation does not wait for the server: the query runs beside
// the event loop and its result is applied there. Asked again while it runs (the
// settings applied at a measurement's start), the server is asked once and its answer
// applied once; asked for another server, that one is asked after it.
TEST(WebTimeSync, AsynchronousQueryIsAppliedOnTheAskingThreadOnce)
{
    SetTimeOffset(0);
    WebTimeSync sync(QStringLiteral("127.0.0.1:1230"));
    sync.setClocks(Held());
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    const std::thread::id asking = std::this_thread::get_id();
    std::thread::id queriedOn;
    std::atomic<int> queries{0};
    sync.setQuery([&](SntpClient::Error*) {
        queriedOn = std::this_thread::get_id();
        answered.wait();
        return offsetOf(++queries == 1 ? 2000 : 4000);
    });
    std::thread::id appliedOn;
    int applications = 0;
    sync.setOffsetListener([&](qint32) {
        appliedOn = std::this_thread::get_id();
        ++applications;
    });
    int done = 0;
    bool stillOn = false;
    sync.startAsync(true, [&](bool applied, bool on) {
        EXPECT_TRUE(applied);
        stillOn = on;
        ++done;
        EXPECT_EQ(GetTimeOffset(), 2000);
    });
    EXPECT_TRUE(sync.queryRunning());
    EXPECT_EQ(GetTimeOffset(), 0);
    int joined = 0;
    sync.startAsync(true, [&](bool applied, bool) {
        EXPECT_TRUE(applied);
        EXPECT_EQ(GetTimeOffset(), 2000);
        ++joined;
    });
    answer.set_value();
    EXPECT_TRUE(WaitUntil([&] { return joined != 0; }, 10000));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(joined, 1);
    EXPECT_EQ(queries.load(), 1);
    EXPECT_EQ(applications, 1);
    EXPECT_TRUE(stillOn);
    EXPECT_EQ(GetTimeOffset(), 2000);
    EXPECT_NE(queriedOn, asking);
    EXPECT_EQ(appliedOn, asking);
    EXPECT_FALSE(sync.queryRunning());

    // Another server asked for while a query runs: asked once that query has ended.
    std::promise<void> second;
    std::shared_future<void> secondAnswered = second.get_future().share();
    sync.setQuery([&](SntpClient::Error*) {
        secondAnswered.wait();
        return offsetOf(++queries == 2 ? 3000 : 4000);
    });
    sync.startAsync(true, nullptr);
    sync.setServer(QStringLiteral("127.0.0.1:1231"));
    int again = 0;
    sync.startAsync(true, [&](bool applied, bool) {
        EXPECT_TRUE(applied);
        ++again;
    });
    second.set_value();
    EXPECT_TRUE(WaitUntil([&] { return again != 0; }, 10000));
    EXPECT_EQ(queries.load(), 3);
    EXPECT_EQ(GetTimeOffset(), 4000);
    SetTimeOffset(0);
}

// A start that waits for the query under way hears of its end from the event loop,
// once the answer is applied, never inside its own call; the window's events run on
// meanwhile. Without a query nothing waits. A query that fails ends the wait as well,
// and a waiter that is gone by then is told nothing.
TEST(WebTimeSync, ASettledQueryIsToldFromTheEventLoop)
{
    SetTimeOffset(0);
    WebTimeSync sync;
    sync.setClocks(Held());
    QObject start;
    int settled = 0;
    EXPECT_FALSE(sync.whenSettled(&start, [&] { ++settled; })) << "no query: nothing to wait for";

    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    sync.setQuery([&](SntpClient::Error*) {
        answered.wait();
        return offsetOf(-30000);
    });
    sync.startAsync(true, nullptr);
    ASSERT_TRUE(sync.whenSettled(&start, [&] {
        ++settled;
        EXPECT_FALSE(sync.queryRunning());
        EXPECT_EQ(GetTimeOffset(), -30000) << "applied before the waiter hears of it";
    }));
    int painted = 0;
    QTimer paint;
    QObject::connect(&paint, &QTimer::timeout, [&] {
        // The window paints on while the start waits; then the server answers.
        if (++painted == 3)
            answer.set_value();
    });
    paint.start(20);
    EXPECT_TRUE(WaitUntil([&] { return settled > 0; }, 10000));
    paint.stop();
    EXPECT_EQ(settled, 1);
    EXPECT_GE(painted, 3);

    // A server that does not answer: its failure ends the wait; a waiter gone by then
    // hears nothing, the one still there once.
    std::promise<void> late;
    std::shared_future<void> lateAnswered = late.get_future().share();
    sync.setQuery([&](SntpClient::Error* e) {
        lateAnswered.wait();
        *e = SntpClient::Error::Timeout;
        return std::optional<SntpClient::Result>();
    });
    sync.startAsync(true, nullptr);
    int goneHeard = 0;
    {
        QObject gone;
        ASSERT_TRUE(sync.whenSettled(&gone, [&] { ++goneHeard; }));
    }
    ASSERT_TRUE(sync.whenSettled(&start, [&] { ++settled; }));
    late.set_value();
    EXPECT_TRUE(WaitUntil([&] { return settled == 2; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(goneHeard, 0);
    EXPECT_EQ(settled, 2);
    EXPECT_EQ(GetTimeOffset(), -30000) << "no answer: the correction stays";
    SetTimeOffset(0);
}

// Switched off while a query runs: its late answer changes nothing.
TEST(WebTimeSync, AnswerAfterTheOptionWentOffIsIgnored)
{
    SetTimeOffset(0);
    WebTimeSync sync;
    sync.setClocks(Held());
    std::promise<void> answer;
    std::shared_future<void> answered = answer.get_future().share();
    sync.setQuery([&](SntpClient::Error*) {
        answered.wait();
        return offsetOf(3000);
    });
    int calls = 0;
    sync.startAsync(true, [&](bool, bool) { ++calls; });
    bool offTold = true;
    sync.startAsync(false, [&](bool, bool on) { offTold = on; });
    EXPECT_FALSE(offTold);
    answer.set_value();
    EXPECT_TRUE(WaitUntil([&] { return !sync.queryRunning(); }, 10000));
    // What the finished query posted has been handled.
    RunIdleLoop();
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(GetTimeOffset(), 0);
}
