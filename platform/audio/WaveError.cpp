/*
 * Converts a negative result into the ALSA error text.
 */
#include "platform/audio/WaveError.h"

#include <alsa/asoundlib.h>

#include <cstring>

bool WaveErrorText(int result, QString* text)
{
    if (result > 0)
        return false;
    const char* s = snd_strerror(result);
    // Codes that ALSA does not know come back as "Unknown error" text, which is rejected.
    if (!s || std::strncmp(s, "Unknown error", 13) == 0)
        return false;
    *text = QString::fromLocal8Bit(s);
    return true;
}
