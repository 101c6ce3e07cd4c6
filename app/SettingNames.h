#pragma once

// The setting names live in foundation; this header keeps older includes working.
#include "foundation/SettingNames.h"
