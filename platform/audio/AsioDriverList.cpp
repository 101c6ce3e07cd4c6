/*
 * Lists and creates the drivers of I/O mode 1. The JACK driver is listed only while its server
 * answers. Test drivers are kept in a process-wide vector guarded by testMutex. Listing and
 * creating both check JACK's class id first, then the registered entries in the order they were
 * registered.
 */
#include "platform/audio/AsioDriverList.h"

#include "platform/audio/JackAsioDriver.h"

#include <mutex>
#include <vector>

namespace {

struct TestDriver {
    AsioDriverEntry entry;
    AsioDriverFactory factory;
};

std::mutex testMutex;
// A function-local static is built on first use, so a test that registers during static set-up
// never finds the vector unbuilt.
std::vector<TestDriver>& testDrivers()
{
    static std::vector<TestDriver> drivers;
    return drivers;
}

} // namespace

QUuid JackAsioClassId()
{
    return QUuid(QStringLiteral("{5d0f3c2e-8a61-4b57-9e3a-1c7f2b6d4e90}"));
}

QList<AsioDriverEntry> ListAsioDrivers()
{
    QList<AsioDriverEntry> list;
    if (JackAsioDriver::ServerRunning())
        list.append({QString::fromLatin1(kJackAsioDriverName), JackAsioClassId()});
    std::lock_guard<std::mutex> lock(testMutex);
    for (const TestDriver& t : testDrivers())
        list.append(t.entry);
    return list;
}

std::unique_ptr<IAsioDriver> CreateAsioDriver(const QUuid& clsid)
{
    if (clsid == JackAsioClassId())
        return std::make_unique<JackAsioDriver>();
    std::lock_guard<std::mutex> lock(testMutex);
    for (const TestDriver& t : testDrivers())
        if (t.entry.clsid == clsid)
            return t.factory();
    return nullptr;
}

void RegisterAsioTestDriver(const AsioDriverEntry& entry, AsioDriverFactory factory)
{
    std::lock_guard<std::mutex> lock(testMutex);
    testDrivers().push_back({entry, std::move(factory)});
}

void ClearAsioTestDrivers()
{
    std::lock_guard<std::mutex> lock(testMutex);
    testDrivers().clear();
}
