#pragma once

#include "app/display/InfoWindowModel.h"
#include "engine/AudioSetupInfo.h"

#include <QString>

// The text of the notice, CR LF between the lines.
QString AudioSetupInfoText(const AudioSetupInfo& info);
// The notice: centred, closing itself after 15 s; while idle it offers the audio
// device dialog (answer 1).
NoticeRequest AudioSetupNotice(const AudioSetupInfo& info);
