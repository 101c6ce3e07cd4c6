/*
 * Tests for the audio driver layer. One test points the JACK client at a server that does not
 * exist, then checks that the JACK driver is not listed and that each driver call reports not
 * present. Another registers a test driver, then checks it is listed, created by class id and gone
 * after clearing. The last one checks how an event lets waiters through.
 */
#include "platform/audio/AsioDriverList.h"
#include "platform/audio/AsioTestDriver.h"
#include "platform/audio/JackAsioDriver.h"
#include "platform/audio/RtEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

namespace {

// Points libjack at a server name nobody runs, for the life of the test.
struct NoJackServer {
    // Holds the previous value so the destructor can restore it or unset it.
    QByteArray old = qgetenv("JACK_DEFAULT_SERVER");
    NoJackServer() { qputenv("JACK_DEFAULT_SERVER", "orbalen-no-such-server"); }
    ~NoJackServer()
    {
        if (old.isEmpty())
            qunsetenv("JACK_DEFAULT_SERVER");
        else
            qputenv("JACK_DEFAULT_SERVER", old);
    }
};

} // namespace

TEST(JackAsioDriver, WithoutAServerNothingIsListedAndEveryCallSaysNotPresent)
{
    NoJackServer none;
    EXPECT_FALSE(JackAsioDriver::ServerRunning());
    for (const AsioDriverEntry& e : ListAsioDrivers())
        EXPECT_NE(e.clsid, JackAsioClassId());
    // Even with no server, creating by class id still returns a driver object; only its calls
    // fail.
    auto driver = CreateAsioDriver(JackAsioClassId());
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->driverName(), "JACK");
    EXPECT_FALSE(driver->init());
    std::int32_t a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(driver->getChannels(&a, &b), kAseNotPresent);
    EXPECT_EQ(driver->getBufferSize(&a, &b, &c, &d), kAseNotPresent);
    double rate = 0;
    EXPECT_EQ(driver->getSampleRate(&rate), kAseNotPresent);
    EXPECT_EQ(driver->canSampleRate(48000), kAseNotPresent);
    EXPECT_EQ(driver->start(), kAseNotPresent);
    EXPECT_EQ(driver->controlPanel(), kAseNotPresent);
}

TEST(AsioDriverList, TestDriversAreListedAndCreatedByClassId)
{
    const QUuid id(QStringLiteral("{6c3e8f10-1d2b-4a7e-9b55-0f1e2d3c4b5a}"));
    // The factory builds a new test driver for each CreateAsioDriver call.
    RegisterAsioTestDriver({QStringLiteral("Bench"), id}, [] {
        AsioTestDriver::Config c;
        c.name = QStringLiteral("Bench");
        return std::make_unique<AsioTestDriver>(c);
    });
    bool listed = false;
    for (const AsioDriverEntry& e : ListAsioDrivers())
        listed |= e.clsid == id && e.name == "Bench";
    EXPECT_TRUE(listed);
    auto d = CreateAsioDriver(id);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->driverName(), "Bench");
    // A random id matches no registered driver.
    EXPECT_EQ(CreateAsioDriver(QUuid::createUuid()), nullptr);
    ClearAsioTestDrivers();
    EXPECT_EQ(CreateAsioDriver(id), nullptr);
}

TEST(RtEvent, LetsOneWaiterThroughPerSetAndCoalesces)
{
    using namespace std::chrono_literals;
    RtEvent e;
    // A zero timeout only polls, so an unset event returns false at once.
    EXPECT_FALSE(e.Wait(0ms));
    e.Set();
    e.Set();
    EXPECT_TRUE(e.Wait(0ms));
    EXPECT_FALSE(e.Wait(0ms)); // two Sets before a Wait count once
    e.Set();
    e.Reset();
    EXPECT_FALSE(e.Wait(0ms));
    e.Set();
    // The event is already set, so the wait returns true at once instead of using the full second.
    EXPECT_TRUE(e.Wait(1000ms));
}
