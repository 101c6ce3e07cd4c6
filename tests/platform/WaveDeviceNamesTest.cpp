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
    EXPECT_EQ(FindWaveDevice(devices, "none"), -1);
    EXPECT_EQ(FindWaveDevice({}, "mic"), -1);
}

// What a stored name resolves to: an input not found takes the first input; an
// output not found (the stored "---" of "no test noise", or a device unplugged since)
// is no output at all, never the first device.
TEST(WaveDeviceNames, StoredNamesNotFound)
{
    const QList<WaveDeviceInfo> devices = {{"hdmi:0", "HDMI", false, {}}, {"null", "Discard all samples", false, {}}};
    struct Case {
        const char* name;
        int input;
        int output;
    };
    const Case cases[] = {
        {"null", 1, 1},
        {"NULL", 1, 1},
        {"---", 0, -1},
        {"", 0, -1},
        {"usb-card-gone", 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindWaveInDevice(devices, c.name), c.input) << c.name;
        EXPECT_EQ(FindWaveOutDevice(devices, c.name), c.output) << c.name;
    }
    EXPECT_EQ(FindWaveInDevice({}, "null"), -1);
    EXPECT_EQ(FindWaveOutDevice({}, "null"), -1);
}
