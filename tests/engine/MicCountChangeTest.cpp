/*
 * Checks PlanMicChange, which takes whether microphones were already set up, whether two are
 * chosen and the current input assignment. It returns a plan with an optional question and its
 * text ids, and for apply and cancel a reset kind, a command list and the assignment to store.
 * StepFor picks the apply or cancel step from the button that closed the message.
 */
#include "engine/MicCountChange.h"
#include "foundation/MessagePrompt.h"

#include <gtest/gtest.h>

namespace {

using Cmds = std::vector<MicCountCommand>;
// Commands are code and argument pairs. kLayoutAndStatus is sent when the count stays the same;
// Switch puts a command carrying the new assignment before it.
const Cmds kLayoutAndStatus = {{25, 0}, {15, 0}};
Cmds Switch(int assign)
{
    return {{8, assign}, {25, 0}, {15, 0}};
}

struct Row {
    const char* what;
    bool wasSetUp;
    bool twoMics;
    int current;
    int question;
    MicCountReset applyReset;
    Cmds apply;
    Cmds cancel;
};

} // namespace

TEST(PlanMicChange, QuestionResetsAndCommandsPerCase)
{
    const Row rows[] = {
        {"first run, two chosen", false, true, 1, 0, MicCountReset::None, Switch(3), Switch(3)},
        {"first run, one chosen", false, false, 1, 0, MicCountReset::None, Switch(1), Switch(1)},
        {"start-up with two stored", false, true, 3, 0, MicCountReset::None, Switch(3), Switch(3)},
        {"set up, one kept", true, false, 1, 0, MicCountReset::None, kLayoutAndStatus, kLayoutAndStatus},
        {"set up, two kept", true, true, 3, 0, MicCountReset::None, kLayoutAndStatus, kLayoutAndStatus},
        {"set up, one to two", true, true, 1, 186, MicCountReset::Calibration, Switch(3), kLayoutAndStatus},
        {"set up, two to one", true, false, 3, 188, MicCountReset::Corrections, Switch(1), kLayoutAndStatus},
        // An assignment that is neither counts as one microphone.
        {"set up, stored 2, two chosen", true, true, 2, 186, MicCountReset::Calibration, Switch(3), kLayoutAndStatus},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const MicCountPlan p = PlanMicChange(r.wasSetUp, r.twoMics, r.current);
        EXPECT_EQ(p.questionId, r.question);
        EXPECT_EQ(p.apply.reset, r.applyReset);
        EXPECT_EQ(p.apply.commands, r.apply);
        EXPECT_EQ(p.cancel.reset, MicCountReset::None);
        EXPECT_EQ(p.cancel.commands, r.cancel);
        // The stored assignment must equal the Switch argument when a step switches, and 0
        // otherwise.
        EXPECT_EQ(p.apply.inputAssign, r.apply.size() == 3 ? int(r.apply[0].arg) : 0);
        EXPECT_EQ(p.cancel.inputAssign, r.cancel.size() == 3 ? int(r.cancel[0].arg) : 0);
        // The header and button ids are checked only for rows that ask a question.
        if (r.question != 0) {
            EXPECT_EQ(p.headerId, 187);
            EXPECT_EQ(p.applyId, 939);
            EXPECT_EQ(p.cancelId, 403);
        }
    }
}

TEST(PlanMicChange, OnlyTheLeftButtonApplies)
{
    // Set up with one microphone and two chosen is a change, so the plan asks a question.
    const MicCountPlan p = PlanMicChange(true, true, 1);
    EXPECT_EQ(&p.StepFor(kMsgLeft), &p.apply);
    for (int answer : {kMsgRight, kMsgCentre, kMsgClosed})
        EXPECT_EQ(&p.StepFor(answer), &p.cancel) << answer;
    // Without a question whatever came back changes nothing.
    const MicCountPlan none = PlanMicChange(false, true, 1);
    // With no question, even a closed message maps to apply.
    EXPECT_EQ(&none.StepFor(kMsgClosed), &none.apply);
}
