#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

// One main for every test binary. Every binary gets a QApplication on the offscreen
// platform, so widget tests and core tests that need an event loop share one set-up.
int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // A shard of many cases passes as a whole; one that skipped some of them says so
    // with the code CTest takes for a skip (ORBALEN_SKIP_CODE, set on the shards), so a
    // skip is seen in the summary instead of hiding in a pass. A failure stays a failure.
    const char* skipCode = std::getenv("ORBALEN_SKIP_CODE");
    if (result == 0 && skipCode && ::testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return std::atoi(skipCode);
    return result;
}
