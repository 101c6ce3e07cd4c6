#pragma once

#include <QtGlobal>

#include <vector>

// What an answer to the microphone question clears before the input switches.
enum class MicCountReset {
    None,
    Calibration, // the calibration and every correction: measured with the other set-up
    Corrections, // the correction factors and their texts
};

// One command message to post to the main window.
struct MicCountCommand {
    int code = 0;
    qint64 arg = 0;
    bool operator==(const MicCountCommand&) const = default;
};

// What follows one answer (or no question): the data to clear, the input
// assignment taken over (0: it stays) and the commands to post in order.
struct MicCountStep {
    MicCountReset reset = MicCountReset::None;
    int inputAssign = 0;
    std::vector<MicCountCommand> commands;
};

// A change of the microphone count. A set-up program asks before it clears data;
// "Apply" (the left button) takes the change, any other answer keeps the count.
struct MicCountPlan {
    int questionId = 0; // 0: nothing is asked, apply holds what happens
    int headerId = 0;
    int applyId = 0;    // left button
    int cancelId = 0;   // right button
    MicCountStep apply;
    MicCountStep cancel;

    // The step for an answer of the message form.
    const MicCountStep& StepFor(int answer) const;
};

// wasSetUp: the basic settings were confirmed before (a first confirmation switches
// the input without asking); twoMics: two microphones wanted; currentAssign: the
// input assignment now (3 two microphones, anything else one). The input is
// switched (command 8) on a first confirmation or a real change; the level-meter
// layout (25) and the status evaluation (15) follow always.
MicCountPlan PlanMicChange(bool wasSetUp, bool twoMics, int currentAssign);
