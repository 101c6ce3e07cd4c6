/*
 * Turns a requested microphone count into a plan. When an already confirmed set-up really changes
 * its count, the plan holds a question, its texts and one step per answer. Otherwise it asks
 * nothing and both answers get the same step. StepFor picks the step from the form's answer.
 */
#include "engine/MicCountChange.h"

#include "foundation/MessagePrompt.h"
#include "foundation/MainCommands.h"

namespace {

constexpr int kTextTwoMicsQuestion = 186;
constexpr int kTextHeader = 187;
constexpr int kTextOneMicQuestion = 188;
constexpr int kTextApply = 939;
constexpr int kTextCancel = 403;
// The command messages that follow a change: the input switches, the level meter
// lays its bars out anew, the readiness is evaluated.

MicCountStep StepTo(bool wasSetUp, bool twoMics, bool currentTwo, MicCountReset reset)
{
    MicCountStep s;
    s.reset = reset;
    // Example: wasSetUp true, twoMics true, currentAssign 3 posts no input command, only the
    // layout and status commands.
    if (!wasSetUp || twoMics != currentTwo) {
        s.inputAssign = twoMics ? 3 : 1;
        s.commands.push_back({MainCmd::InputMode, s.inputAssign});
    }
    s.commands.push_back({MainCmd::LevelMeterLayout, 0});
    s.commands.push_back({MainCmd::EvaluateStatus, 0});
    return s;
}

} // namespace

const MicCountStep& MicCountPlan::StepFor(int answer) const
{
    if (questionId == 0 || answer == kMsgLeft)
        return apply;
    return cancel;
}

MicCountPlan PlanMicChange(bool wasSetUp, bool twoMics, int currentAssign)
{
    const bool currentTwo = currentAssign == 3;
    MicCountPlan p;
    if (wasSetUp && twoMics != currentTwo) {
        p.questionId = twoMics ? kTextTwoMicsQuestion : kTextOneMicQuestion;
        p.headerId = kTextHeader;
        p.applyId = kTextApply;
        p.cancelId = kTextCancel;
        const MicCountReset reset = twoMics ? MicCountReset::Calibration : MicCountReset::Corrections;
        p.apply = StepTo(wasSetUp, twoMics, currentTwo, reset);
        // Cancel keeps the current count, so it switches no input and clears nothing.
        p.cancel = StepTo(wasSetUp, currentTwo, currentTwo, MicCountReset::None);
    } else {
        p.apply = StepTo(wasSetUp, twoMics, currentTwo, MicCountReset::None);
        p.cancel = p.apply;
    }
    return p;
}
