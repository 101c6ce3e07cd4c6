/*
 * Decides from the audio set-up whether a second input can be measured and which channel holds the
 * reference microphone, and builds a device's channel text.
 */
#include "engine/InputChannels.h"

#include "foundation/TextTable.h"

namespace {
constexpr int kModeWave = 0;
constexpr int kModeAsio = 1;
constexpr int kModeWas = 2;
} // namespace

bool IsSecondInputUsable(const InputChannelSettings& s)
{
    if (s.ioMode == kModeWave || s.ioMode == kModeWas)
        return true;
    if (s.ioMode == kModeAsio)
        return s.asioInput2 >= 0 && s.asioInput2 != s.asioInput1 && !s.asioAt96k;
    return false;
}

bool IsRefRechts(const InputChannelSettings& s)
{
    if (s.inputAssign == 1)
        return true;
    switch (s.vuAssign) {
    case 1:
        return false;
    // With vuAssign 3 the reference side follows the active path's channel choice; on the
    // ASIO-shaped path inputs 0 and 1 give true, inputs 1 and 0 give false.
    case 3:
        if (s.ioMode == kModeAsio)
            return s.asioInput1 < s.asioInput2;
        if (s.ioMode == kModeWas)
            return s.wasChannel;
        if (s.ioMode == kModeWave)
            return s.waveChannel;
        return true;
    default:
        return true;
    }
}

QString DeviceChannelText(const QString& device, bool leftChannel)
{
    return device + QStringLiteral(", ") + GetTextById(leftChannel ? 0 : 1);
}
