#include "platform/audio/WaveDeviceNames.h"

#include <gtest/gtest.h>

TEST(WaveDeviceNames, LookupRules)
{
    const QList<WaveDeviceInfo> devices = {
        {"hw:0", "Card 0", false, {}}, {"pulse", "PulseAudio", false, {}}, {"Mic", "A", false, {}},
        {"other", "B", false, {}},     {"x", "C", false, {}},              {"MIC", "D", false, {}},
    };
    EXPECT_EQ(GetWaveDeviceName(devices, 1), "pulse");
    EXPECT_EQ(GetWaveDeviceName(devices, -1), "---");
    EXPECT_EQ(GetWaveDeviceName(devices, 6), "---");
    EXPECT_EQ(FindWaveDevice(devices, "mic"), 2); // devices 2 and 5 match: the first wins
    EXPECT_EQ(FindWaveDevice(devices, "none"), 0); // no match answers like device 0
    EXPECT_EQ(FindWaveDevice({}, "mic"), -1);
}
