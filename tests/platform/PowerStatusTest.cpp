/*
 * Tests that the power status is read from a folder laid out like the kernel's power-supply tree,
 * with one subfolder per supply holding one-line files, and that the system inhibitor refuses
 * release without a hold.
 */
#include "platform/shell/PowerStatus.h"
#include "platform/shell/SystemInhibitor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates the supply subfolder and writes each file with its value plus a newline. A failed open
// stops only this helper, not the calling test.
void writeSupply(const QDir& root, const QString& name, const QMap<QString, QString>& files)
{
    root.mkpath(name);
    for (auto it = files.begin(); it != files.end(); ++it) {
        QFile f(root.filePath(name + QLatin1Char('/') + it.key()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(it.value().toLatin1() + "\n");
    }
}

} // namespace

TEST(PowerStatus, KernelFolderCases)
{
    struct Case {
        const char* mainsOnline; // nullptr: no mains adapter
        const char* level;       // nullptr: no battery
        bool ok;
        int ac, flags;
    } cases[] = {
        {"1", "Normal", true, 1, 0},
        {"0", "Low", true, 0, 2},
        {"0", "Critical", true, 0, 4},
        {"1", nullptr, true, 1, 128},
        {nullptr, "Normal", true, 0, 0},
        {nullptr, nullptr, false, 255, 255},
    };
    // The table maps Normal, Low and Critical to flags 0, 2 and 4, a mains adapter with no battery
    // to 128, a battery alone to AC 0, and an empty folder to a false result with 255 in both
    // fields.
    for (const auto& c : cases) {
        QTemporaryDir tmp;
        QDir root(tmp.path());
        if (c.mainsOnline)
            writeSupply(root, "AC", {{"type", "Mains"}, {"online", c.mainsOnline}});
        if (c.level)
            writeSupply(root, "BAT0", {{"type", "Battery"}, {"capacity_level", c.level}, {"capacity", "50"}});
        SystemPowerStatus s;
        EXPECT_EQ(ReadPowerSupplyFolder(tmp.path(), s), c.ok);
        EXPECT_EQ(s.acLineStatus, c.ac);
        EXPECT_EQ(s.batteryFlag, c.flags);
    }
}

TEST(SystemInhibitor, ReleaseWithoutInhibitIsFalse)
{
    SystemInhibitor inhibitor;
    EXPECT_FALSE(inhibitor.release(SystemInhibitor::Shutdown));
    EXPECT_FALSE(inhibitor.isHeld(SystemInhibitor::KeepAwake));
    // Inhibit is checked only where the service is absent, since it must then fail.
    if (!SystemInhibitor::available()) {
        EXPECT_FALSE(inhibitor.inhibit(SystemInhibitor::Shutdown, "test"));
    }
}
