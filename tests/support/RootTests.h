#pragma once

#include <QByteArray>
#include <gtest/gtest.h>

// Tests that need root (small mounted disks, the program run as an unprivileged user,
// a time server that only root may start) skip elsewhere and say why. A run that must
// check everything (CI, as root: ORBALEN_REQUIRE_ROOT_TESTS=1) fails there instead,
// so a run that checked less than the last one is not green.
inline bool RootTestsRequired()
{
    return qgetenv("ORBALEN_REQUIRE_ROOT_TESTS") == "1";
}

// In place of GTEST_SKIP() in such a test: `SKIP_NEEDS_ROOT() << why;` skips, or fails
// when the run requires these tests.
#define SKIP_NEEDS_ROOT()                                                                                           \
    return GTEST_MESSAGE_AT_(__FILE__, __LINE__,                                                                   \
        RootTestsRequired() ? "this run requires the tests that need root (ORBALEN_REQUIRE_ROOT_TESTS=1): " : "", \
        RootTestsRequired() ? ::testing::TestPartResult::kFatalFailure : ::testing::TestPartResult::kSkip)
