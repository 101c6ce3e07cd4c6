#pragma once

#include "platform/audio/AsioDriver.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

// The installed drivers of I/O mode 1: the name shown to the user and the class id
// stored in the settings.
struct AsioDriverEntry {
    QString name;
    QUuid clsid;
};

// The class id of the JACK driver (stable: it is stored in the settings).
QUuid JackAsioClassId();
constexpr const char* kJackAsioDriverName = "JACK";

// "JACK" while a JACK server answers, then every registered test driver.
QList<AsioDriverEntry> ListAsioDrivers();
// A new driver object for the class id; nullptr when none is known.
std::unique_ptr<IAsioDriver> CreateAsioDriver(const QUuid& clsid);

// The layer's test mode: an in-process driver listed and created like an installed
// one, for tests that exercise sample types, rates and messages no JACK server has.
using AsioDriverFactory = std::function<std::unique_ptr<IAsioDriver>()>;
void RegisterAsioTestDriver(const AsioDriverEntry& entry, AsioDriverFactory factory);
void ClearAsioTestDrivers();
