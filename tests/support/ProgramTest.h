#pragma once

#include "support/ProgramHarness.h"

#include <gtest/gtest.h>

#include <iostream>

// A test of the whole program: a fresh harness for every test, and the program's
// output on the test's error stream when the test failed.
class ProgramTest : public ::testing::Test {
protected:
    ProgramHarness p;

    void SetUp() override { ASSERT_TRUE(p.valid()); }
    void TearDown() override
    {
        if (HasFailure())
            std::cerr << p.log().toStdString() << std::endl;
    }
};
