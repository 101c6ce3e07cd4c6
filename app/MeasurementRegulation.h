#pragma once

#include "foundation/TOBPreset.h"

class AppServices;

// The regulation a measurement starts with: the current preset, or an empty one
// before the presets are loaded.
TOBPreset CurrentRegulation(const AppServices& s);
