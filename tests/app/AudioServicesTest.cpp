#include "app/AppServices.h"
#include "engine/AudioServices.h"
#include "app/hub/MainState.h"
#include "engine/SampleRings.h"
#include "foundation/SharedTools.h"
#include "foundation/TextTable.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "support/LanguageGuard.h"
#include "support/QStringPrinter.h"
#include "support/WaitUntil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

struct VirtualAudio {
    VirtualAudio() { ::setenv("ORBALEN_VIRTUAL_AUDIO", "sine:1000:-20", 1); }
    ~VirtualAudio() { ::unsetenv("ORBALEN_VIRTUAL_AUDIO"); }
};

} // namespace

// The main window's audio wiring: the stored device starts through command 8 and
// its samples arrive in the rings; the shutdown step stops it.
TEST(AudioServices, StoredDeviceStartsThroughTheInputModeAndFillsTheRings)
{
    VirtualAudio virt;
    QTemporaryDir dir;
    MainState state;
    MemoryRegistryStore store;
    store.writeBool("SyncWebTime", false); // no time server is asked
    AppServices services(dir.path());
    services.attach(&state, &store);
    services.engineServices().AllocateSampleRings();
    services.engineServices().audioDevice().InitDeviceState();
    services.settings().IOMode = 0;
    services.settings().waveID = 0; // the virtual device is first in the list
    services.programSettings().ReadOptions();
    ASSERT_TRUE(services.engineServices().audioDevice().StoredInputUsable());
    services.settingsSteps().setCurrentInputAssignment(0); // as the first settings pass leaves it

    services.engineServices().audioDevice().SetInputMode(1);
    EXPECT_TRUE(IsInputRunning());
    WaitUntil([&] { return services.engineServices().sampleRings()->WritePosition() >= 48000; }, 10000);
    const qint32 n = services.engineServices().sampleRings()->WritePosition();
    ASSERT_GE(n, 48000) << "no samples from the virtual input";

    // -20 dBFS sine: RMS 0.1 / sqrt(2) relative to full scale 1.0.
    double sum = 0;
    for (qint32 i = n - 48000; i < n; ++i)
        sum += services.engineServices().sampleRings()->ring1()[i] * services.engineServices().sampleRings()->ring1()[i];
    EXPECT_NEAR(20 * std::log10(std::sqrt(sum / 48000)), 20 * std::log10(0.1 / std::sqrt(2.0)), 0.1);

    services.engineServices().audioDevice().StopAudioDevice();
    EXPECT_FALSE(IsInputRunning());
}

// The input a message about a dead input names: the audio system and the device as
// the set-up stores it, also when the device has gone or none was chosen.
TEST(AudioServices, TheStoredInputIsNamedWithItsAudioSystem)
{
    LanguageGuard english(kLangEnglish);
    VirtualAudio virt;
    QTemporaryDir dir;
    MainState state;
    MemoryRegistryStore store;
    store.writeBool("SyncWebTime", false);
    AppServices services(dir.path());
    services.attach(&state, &store);
    services.engineServices().AllocateSampleRings();
    services.engineServices().audioDevice().InitDeviceState();
    struct Case {
        const char* what;
        std::function<void(Settings&)> set;
        QString named;
    };
    const QString none = GetTextById(1671);
    const Case cases[] = {
        {"the virtual input by its label", [](Settings& s) { s.IOMode = 0; s.waveID = 0; s.waveInName = "orbalen-virtual"; },
         "ALSA: Virtual input"},
        {"a device that has gone, by its stored name",
         [](Settings& s) { s.IOMode = 0; s.waveID = 3; s.waveInName = "hw:CARD=Gone,DEV=0"; }, "ALSA: hw:CARD=Gone,DEV=0"},
        {"no ALSA device chosen", [](Settings& s) { s.IOMode = 0; s.waveID = -1; s.waveInName.clear(); }, "ALSA: " + none},
        {"the JACK driver and the channel by number",
         [](Settings& s) { s.IOMode = 1; s.ASIODeviceName = "JACK"; s.ASIOInputID = 0; },
         GetTextById(715) + " JACK" + GetTextById(4) + "1"},
        {"the PulseAudio source", [](Settings& s) { s.IOMode = 2; s.wasIn = "testmic"; }, "PulseAudio: testmic"},
        {"no audio path", [](Settings& s) { s.IOMode = -1; }, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(services.settings());
        services.programSettings().ReadOptions();
        ASSERT_TRUE(services.engineServices().audio());
        EXPECT_EQ(services.engineServices().audio()->StoredInputText(), c.named);
    }
}
