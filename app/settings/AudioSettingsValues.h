#pragma once

#include "engine/AudioSetupModel.h"

class AudioServices;
struct Settings;

// The stored audio set-up as the device dialog starts from it, and back.
AudioSetupValues AudioSetupValuesOf(const Settings& s);
void TakeAudioSetupValues(const AudioSetupValues& v, Settings& s);
// The audio device takes the stored set-up (after every settings pass and the audio dialog).
void ApplyAudioSettings(AudioServices& audio, const Settings& s);
