#include "app/AppServices.h"
#include "engine/AudioServices.h"
#include "app/hub/MainState.h"
#include "engine/SampleRings.h"
#include "foundation/SharedTools.h"
#include "platform/registry/MemoryRegistryStore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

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
    QElapsedTimer t;
    t.start();
    while (services.engineServices().sampleRings()->WritePosition() < 48000 && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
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
