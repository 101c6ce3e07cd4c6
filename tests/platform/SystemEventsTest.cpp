/*
 * Raising SIGTERM in the process must reach sessionEnding, carrying the signal number, once the
 * spy's wait runs the event loop.
 */
#include "platform/shell/SystemEvents.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <csignal>

TEST(SystemEvents, TerminationSignalArrivesOnTheEventLoop)
{
    SystemEvents events;
    ASSERT_TRUE(events.start());
    QSignalSpy spy(&events, &SystemEvents::sessionEnding);
    ::raise(SIGTERM);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.first().first().toInt(), SIGTERM);
}
