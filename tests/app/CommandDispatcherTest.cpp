/*
 * Tests the command dispatcher and the command-event path to the main window. The dispatcher maps
 * integer codes to actions that take a signed 32-bit argument. handle() runs the action for a
 * code, reports any exception to the failure report, calls the after-each hook and skips drawing
 * codes while leaving. The event test routes posted and sent commands through a sink to a
 * recording QObject.
 */
#include "app/hub/CommandDispatcher.h"
#include "foundation/CommandEvent.h"
#include "foundation/MainCommands.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// The expected results tie the names to the codes: StoreValues reaches the action on 47,
// UpdateMaxValuesMemo the one on 11 (so ran holds 7) and ClockTick the one on 14.
TEST(CommandDispatcher, ThrowingActionDoesNotStopTheNextCode)
{
    CommandDispatcher d;
    std::vector<int> ran;
    std::vector<std::pair<int, bool>> failures;
    // The flag is true for the std::runtime_error and false for the thrown int.
    d.setFailureReport([&](int code, const QString&, bool data) { failures.push_back({code, data}); });
    d.on(47, [&](qint32) { throw std::runtime_error("no data object"); });
    d.on(11, [&](qint32 a) { ran.push_back(a); });
    d.on(14, [&](qint32) { throw 5; });
    d.handle(MainCmd::StoreValues, -1);
    d.handle(MainCmd::UpdateMaxValuesMemo, 7);
    d.handle(MainCmd::ClockTick, 0);
    d.handle(999, 0); // unknown: nothing
    EXPECT_EQ(ran, std::vector<int>{7});
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_EQ(failures[0], std::make_pair(47, true));
    EXPECT_EQ(failures[1], std::make_pair(14, false));
}

TEST(CommandDispatcher, LeavingSkipsOnlyTheDrawingCodes)
{
    CommandDispatcher d;
    std::vector<int> ran;
    for (int code : {MainCmd::RedrawGraph, MainCmd::UpdateMaxValuesMemo, MainCmd::RefreshValues,
                     MainCmd::RepaintGraphForCursor, MainCmd::RepaintGraph, MainCmd::EvaluateStatus,
                     MainCmd::StoreValues})
        d.on(code, [&ran, code](qint32) { ran.push_back(code); });
    d.setLeaving(true);
    for (int code : {MainCmd::RedrawGraph, MainCmd::UpdateMaxValuesMemo, MainCmd::RefreshValues,
                     MainCmd::RepaintGraphForCursor, MainCmd::RepaintGraph, MainCmd::EvaluateStatus,
                     MainCmd::StoreValues})
        d.handle(code, 0);
    // Of the seven codes only EvaluateStatus and StoreValues run while leaving; the other five are
    // dropped.
    EXPECT_EQ(ran, (std::vector<int>{MainCmd::EvaluateStatus, MainCmd::StoreValues}));
}

TEST(CommandDispatcher, AfterEachFollowsEveryActionThatRanUntilTheDestruction)
{
    CommandDispatcher d;
    std::vector<std::string> order;
    d.on(11, [&](qint32) { order.push_back("11"); });
    d.on(47, [&](qint32) {
        order.push_back("47");
        throw std::runtime_error("no data object");
    });
    d.on(45, [&](qint32) { order.push_back("45"); });
    d.on(15, [&](qint32) { order.push_back("15"); });
    d.setFailureReport([&](int, const QString&, bool) { order.push_back("failed"); });
    d.setAfterEach([&] { order.push_back("after"); });
    d.handle(MainCmd::UpdateMaxValuesMemo, 0);
    d.handle(MainCmd::StoreValues, 0);
    d.handle(999, 0); // unknown: no action ran
    d.setLeaving(true);
    d.handle(MainCmd::EvaluateStatus, 0);
    d.handle(MainCmd::RefreshValues, 0); // a drawing code, skipped while leaving
    // Each action run before leaving is followed by one "after", with "failed" first for the
    // throwing one. The unknown code adds nothing. The EvaluateStatus action (on 15), run while
    // leaving, gets no "after".
    EXPECT_EQ(order, (std::vector<std::string>{"11", "after", "47", "failed", "after", "15"}));
}

TEST(CommandDispatcher, ArgumentIsSigned32Bit)
{
    CommandDispatcher d;
    qint32 got = 0;
    d.on(47, [&](qint32 a) { got = a; });
    // 0xFFFFFFFF kept to 32 bits is all ones, which read as signed two's complement is -1.
    d.handle(MainCmd::StoreValues, 0xFFFFFFFFll);
    EXPECT_EQ(got, -1);
}

namespace {

// Records the kind, code and argument of each CommandEvent and consumes it; any other event goes
// to QObject's handling.
class Target : public QObject {
public:
    std::vector<std::tuple<int, int, qint64>> got;
    bool event(QEvent* e) override
    {
        if (e->type() == CommandEvent::eventType()) {
            auto* c = static_cast<CommandEvent*>(e);
            got.emplace_back(c->kind(), c->code(), c->arg());
            return true;
        }
        return QObject::event(e);
    }
};

} // namespace

TEST(CommandEvent, PostIsQueuedSendIsImmediateAndReadyGatesCommands)
{
    Target target;
    EventCommandSink sink(&target);
    SetCommandSink(&sink);
    MainWindowReady = false;
    // While the window is not ready, the command is refused and not posted, as the final count of
    // three events shows.
    EXPECT_FALSE(PostMainCommand(MainCmd::EvaluateStatus));
    EXPECT_TRUE(PostMainMessage(kMsgInputStarted, MainCmd::InputStarted, 1)); // posted without the ready test
    MainWindowReady = true;
    EXPECT_TRUE(PostMainCommand(MainCmd::RefreshValues, MainCmd::RefreshFetchArg));
    SendMainCommand(MainCmd::InputMode, 1);
    ASSERT_EQ(target.got.size(), 1u); // only the send so far
    EXPECT_EQ(target.got[0], std::make_tuple(kMsgCommand, MainCmd::InputMode, qint64(1)));
    // Delivers the queued events in the order they were posted.
    QCoreApplication::sendPostedEvents(&target);
    ASSERT_EQ(target.got.size(), 3u);
    EXPECT_EQ(target.got[1], std::make_tuple(kMsgInputStarted, MainCmd::InputStarted, qint64(1)));
    EXPECT_EQ(target.got[2], std::make_tuple(kMsgCommand, MainCmd::RefreshValues, qint64(MainCmd::RefreshFetchArg)));
    // Restores the global flag and sink so that later commands do not reach this target once it is
    // gone.
    MainWindowReady = false;
    SetCommandSink(nullptr);
}
