/*
 * Checks that NotBuiltYet records each name only once however often it is called, and that
 * NotBuiltYetReached lists the names in the order they were first reached.
 */
#include "foundation/NotBuiltYet.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(NotBuiltYet, EachNameIsReportedOnce)
{
    NotBuiltYet("SomeHookOfATest");
    NotBuiltYet("SomeHookOfATest");
    NotBuiltYet("AnotherHookOfATest");
    // The list is shared by the whole process and may hold names from other tests, so only counts
    // and relative order are checked.
    const QStringList reached = NotBuiltYetReached();
    EXPECT_EQ(reached.count("SomeHookOfATest"), 1);
    EXPECT_EQ(reached.count("AnotherHookOfATest"), 1);
    EXPECT_LT(reached.indexOf("SomeHookOfATest"), reached.indexOf("AnotherHookOfATest"));
}
