/*
 * Keeps one program-wide cached copy of the power status, read on first use or when forced, from
 * the system or from a reader tests inject.
 */
#include "app/hub/PowerHelpers.h"

namespace {

constexpr quint8 kNotRead = 16;

SystemPowerStatus powerCopy = [] {
    SystemPowerStatus s;
    s.systemStatusFlag = kNotRead;
    return s;
}();

PowerStatusReader reader;

} // namespace

void SetPowerStatusReader(PowerStatusReader r)
{
    reader = std::move(r);
    powerCopy = SystemPowerStatus{};
    powerCopy.systemStatusFlag = kNotRead;
}

void RefreshPowerStatus()
{
    SystemPowerStatus s;
    const bool ok = reader ? reader(s) : ReadSystemPowerStatus(s);
    // A failed read sets the line status to 255, whose low bit is set, so IsOnMains counts it as
    // mains.
    if (!ok)
        s.acLineStatus = 255;
    s.systemStatusFlag = 0;
    powerCopy = s;
}

void EnsurePowerStatus(bool force)
{
    if (force || powerCopy.systemStatusFlag == kNotRead)
        RefreshPowerStatus();
}

bool IsOnMains(bool force)
{
    EnsurePowerStatus(force);
    return powerCopy.acLineStatus & 1;
}

bool IsBatteryLow(bool force)
{
    // Low only off mains; 255 also has bits 2 and 4 set, so the last test keeps that flag value
    // from counting as low.
    return !IsOnMains(force) && (powerCopy.batteryFlag & (2 | 4)) && powerCopy.batteryFlag != 255;
}
