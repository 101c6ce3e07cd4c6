#pragma once

#include "foundation/DateTime.h"

// What the calibration's files can really hold. Entries that fail these checks are
// damaged data (an all-zero or random file reads as entries of 1899), not records.

// A time stamp from 1 January 1980 (before any of the program's files) up to the end
// of the year 9999.
bool IsPlausibleStoredTime(TDateTime t);
