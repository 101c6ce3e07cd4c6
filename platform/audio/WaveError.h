#pragma once

#include <QString>

// Results of the wave functions: 0 success, otherwise a negative errno or ALSA code.

// The system's text for a result; false (text untouched) when the code is not one
// the system knows, so the caller can describe the raw code itself.
bool WaveErrorText(int result, QString* text);
