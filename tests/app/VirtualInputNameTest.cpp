// The virtual input keeps one device name whatever its signal, as a sound card keeps
// its name when the source before it changes: a calibration made while it played one
// level stays valid when the program is started again with another level, and the
// start is offered. Its signal is in the device's details. The program's own window
// in-process; network time off and pointing at loopback.

#include "InProcessProgram.h"

#include "engine/StatusEvaluation.h"
#include "foundation/TextTable.h"
#include "platform/audio/WaveDeviceList.h"
#include "support/MeasurementSetup.h"
#include "support/WaitUntil.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr int kVirtualInputNameGuardMs = 90000; // failure guard only

// The device as the list offers it while the variable holds spec.
WaveDeviceInfo VirtualDevice(const char* spec)
{
    ::setenv("ORBALEN_VIRTUAL_AUDIO", spec, 1);
    const QList<WaveDeviceInfo> list = WaveInDevices();
    return list.isEmpty() ? WaveDeviceInfo{} : list.first();
}

} // namespace

TEST(VirtualInput, OneNameWhateverTheSignalAndTheSignalInTheDetails)
{
    const WaveDeviceInfo loud = VirtualDevice("sine:1000:-20");
    const WaveDeviceInfo quiet = VirtualDevice("sine:1000:-45.5");
    const WaveDeviceInfo pink = VirtualDevice("pink:-30");
    ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
    ASSERT_TRUE(loud.isVirtual && quiet.isVirtual && pink.isVirtual);
    EXPECT_EQ(loud.description, "Virtual input");
    EXPECT_EQ(quiet.description, loud.description);
    EXPECT_EQ(pink.description, loud.description);
    EXPECT_EQ(quiet.details, "sine 1000 Hz, -45.5 dBFS");
    EXPECT_EQ(pink.details, "pink noise, -30 dBFS");
}

TEST(VirtualInput, ACalibrationStaysValidWhenTheLevelChanges)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetCurrentLanguage(kLangEnglish);
    // Calibrated on the virtual input while it played -20 dBFS ...
    const WaveDeviceInfo calibratedOn = VirtualDevice("sine:1000:-20");
    // ... started again playing -45.5 dBFS.
    ::setenv("ORBALEN_VIRTUAL_AUDIO", "sine:1000:-45.5", 1);
    auto program = std::make_unique<InProcessProgram>(dir.path());
    ASSERT_TRUE(WriteCalibratedDefaults(program->basis()));
    const QString protocols = QDir(dir.path()).filePath("protocols");
    ASSERT_TRUE(program->Start(
        [&](IniRegistryStore& s) {
            WriteMeasurementSettings(s, protocols, QStringLiteral("sine:1000:-20"));
            s.writeString("KalIODev", calibratedOn.description);
        },
        kVirtualInputNameGuardMs));
    AppServices& services = program->services();
    // The input's start is reported to the window, which then names the device.
    ASSERT_TRUE(WaitUntil([&] { return !services.engineServices().audioDevice().AudioStatusSnapshot().deviceName.isEmpty(); }, kVirtualInputNameGuardMs));
    EXPECT_EQ(services.engineServices().audioDevice().AudioStatusSnapshot().deviceName, "Virtual input");
    services.measurementRun().EvaluateStatus();
    EXPECT_EQ(services.measurementRun().status().statusId, 1) << "the calibration must stay valid: "
                                             << services.measurementRun().status().statusHint.toStdString();
    program.reset();
    ::unsetenv("ORBALEN_VIRTUAL_AUDIO");
}
