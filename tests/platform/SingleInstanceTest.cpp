/*
 * Two SingleInstance objects with the same name and directory contend for one lock. While the
 * first holds it, the second fails to acquire and makes the first emit raiseRequested. After the
 * first is destroyed, a new one can acquire the lock.
 */
#include "platform/shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(SingleInstance, SecondStartRaisesTheFirstAndEnds)
{
    QTemporaryDir dir;
    SingleInstance first(QStringLiteral("OrbalenRun"), dir.path());
    ASSERT_TRUE(first.acquire());
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    SingleInstance second(QStringLiteral("OrbalenRun"), dir.path());
    EXPECT_FALSE(second.acquire());
    EXPECT_FALSE(second.isPrimary());
    EXPECT_TRUE(raised.wait(5000));
}

TEST(SingleInstance, TheLockIsFreeAgainAfterTheFirstEnds)
{
    QTemporaryDir dir;
    {
        SingleInstance first(QStringLiteral("OrbalenRun"), dir.path());
        ASSERT_TRUE(first.acquire());
    }
    SingleInstance next(QStringLiteral("OrbalenRun"), dir.path());
    EXPECT_TRUE(next.acquire());
}
