#pragma once

#include <QString>
#include <QtGlobal>

// The system power status in the shape the program reads it: the AC line status
// (0 offline, 1 online, 255 unknown) and the battery flags (2 low, 4 critical,
// 128 no battery, 255 unknown).
struct SystemPowerStatus {
    quint8 acLineStatus = 255;
    quint8 batteryFlag = 255;
    quint8 systemStatusFlag = 0;
};

// Reads the power status from UPower on the system bus, or from the kernel's power
// supply folder when UPower does not answer. Returns false when neither tells.
bool ReadSystemPowerStatus(SystemPowerStatus& status);

// The kernel fallback alone, from a power-supply folder (tests give their own).
bool ReadPowerSupplyFolder(const QString& folder, SystemPowerStatus& status);
