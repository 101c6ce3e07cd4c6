#pragma once

#include "platform/shell/PowerStatus.h"

#include <functional>

// The program-wide copy of the system power status behind the battery warning.
// Its system-status field starts at 16 (a value the system never reports):
// not read yet.
using PowerStatusReader = std::function<bool(SystemPowerStatus&)>;

// Replaces the system reader (tests); an empty reader restores the system one.
// Also marks the copy as not read.
void SetPowerStatusReader(PowerStatusReader reader);

void RefreshPowerStatus();
void EnsurePowerStatus(bool force);
// Online and unknown count as mains.
bool IsOnMains(bool force);
bool IsBatteryLow(bool force);
