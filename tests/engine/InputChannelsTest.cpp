/*
 * Checks two functions of InputChannelSettings against tables: IsSecondInputUsable and
 * IsRefRechts. Each case fills a fresh settings object, calls the function and compares the result
 * with the expected flag. On failure the case's inputs are printed so the failing row can be
 * found.
 */
#include "engine/InputChannels.h"

#include <gtest/gtest.h>

TEST(InputChannels, SecondInputUsable)
{
    struct Case {
        int mode, in1, in2;
        bool at96k, expected;
    };
    // In modes 0 and 2 the second input counts as usable even with asioInput2 at -1. Mode 1 needs
    // a second input that is not negative and differs from the first, and it must not be at 96k.
    // Mode -1 is refused.
    for (const Case c : {Case{0, 0, -1, false, true}, Case{2, 0, -1, true, true}, Case{1, 0, 1, false, true},
                         Case{1, 0, -1, false, false}, Case{1, 2, 2, false, false}, Case{1, 0, 1, true, false},
                         Case{-1, 0, 1, false, false}}) {
        InputChannelSettings s;
        s.ioMode = c.mode;
        s.asioInput1 = c.in1;
        s.asioInput2 = c.in2;
        s.asioAt96k = c.at96k;
        EXPECT_EQ(IsSecondInputUsable(s), c.expected) << c.mode << " " << c.in1 << " " << c.in2 << " " << c.at96k;
    }
}

TEST(InputChannels, ReferenceOnTheRight)
{
    struct Case {
        int assign, vu, mode, in1, in2;
        bool wave, was, expected;
    };
    // With both assignments at 3, each mode gets two rows with opposite flags and opposite
    // answers. In mode 0 the answer matches waveChannel, and in mode 2 it matches wasChannel. The
    // mode 1 pair also swaps the inputs.
    for (const Case c : {Case{1, 1, 0, 0, 1, false, false, true}, // one input: always right
                         Case{3, 1, 0, 0, 1, true, true, false},
                         Case{3, 3, 1, 0, 1, false, false, true}, Case{3, 3, 1, 1, 0, true, true, false},
                         Case{3, 3, 2, 0, 1, false, true, true}, Case{3, 3, 2, 0, 1, true, false, false},
                         Case{3, 3, 0, 0, 1, true, false, true}, Case{3, 3, 0, 0, 1, false, true, false},
                         Case{3, 2, 0, 0, 1, false, false, true}}) {
        InputChannelSettings s;
        s.inputAssign = c.assign;
        s.vuAssign = c.vu;
        s.ioMode = c.mode;
        s.asioInput1 = c.in1;
        s.asioInput2 = c.in2;
        s.waveChannel = c.wave;
        s.wasChannel = c.was;
        EXPECT_EQ(IsRefRechts(s), c.expected) << c.assign << c.vu << c.mode << c.in1 << c.in2 << c.wave << c.was;
    }
}
