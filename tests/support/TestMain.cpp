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
    return RUN_ALL_TESTS();
}
