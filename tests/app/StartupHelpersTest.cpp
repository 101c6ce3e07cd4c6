#include "app/AppPaths.h"
#include "app/hub/StartupHelpers.h"
#include "foundation/BackupFiles.h"
#include "platform/registry/MemoryRegistryStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(StartupHelpers, CommandLine)
{
    struct Case {
        QStringList args;
        QString open, preset;
    } cases[] = {
        {{"/x/a.obm"}, "/x/a.obm", ""},
        {{"/x/A.OBM"}, "/x/A.OBM", ""},
        {{"b.Obo"}, "", "b.Obo"},
        {{"c.txt"}, "", ""},
        {{"a.obm", "b.obm"}, "", ""},
        {{}, "", ""},
    };
    for (const auto& c : cases) {
        const auto f = ParseCommandLine(c.args);
        EXPECT_EQ(f.fileToOpen, c.open) << c.args.join(' ').toStdString();
        EXPECT_EQ(f.presetToLoad, c.preset);
    }
}

// A set is a measurement to restore from its header on: a kill before the first
// stored value leaves the header images and the events logged so far.
TEST(StartupHelpers, PendingBackupNeedsAHeaderAndTheMarker)
{
    QTemporaryDir dir;
    auto touch = [&](const char* name) {
        QFile f(QDir(dir.path()).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    MemoryRegistryStore store;
    EXPECT_FALSE(HasPendingBackup(dir.path(), &store));
    touch("werteBackup1.obb");
    touch("SmsBackup1.obb");
    EXPECT_FALSE(HasPendingBackup(dir.path(), &store)); // no header: nothing of a measurement
    touch("DATENBACKUP2.OBB");
    EXPECT_TRUE(HasPendingBackup(dir.path(), &store)); // no marker: still pending
    store.writeInteger("Messung", 0);
    EXPECT_FALSE(HasPendingBackup(dir.path(), &store));
    store.writeInteger("messung", 1);
    EXPECT_TRUE(HasPendingBackup(dir.path(), &store));
    QFile::remove(QDir(dir.path()).filePath("werteBackup1.obb"));
    QFile::remove(QDir(dir.path()).filePath("SmsBackup1.obb"));
    EXPECT_TRUE(HasPendingBackup(dir.path(), &store)); // the header alone: a measurement was started
}

TEST(AppPaths, FoldersAreCreated)
{
    QTemporaryDir dir;
    const AppPaths p = InitPaths(dir.filePath("prog"), dir.filePath("data"), dir.filePath("docs"));
    EXPECT_TRUE(QDir(p.basisPfad).exists());
    EXPECT_TRUE(QDir(p.userPresetDir()).exists());
    EXPECT_EQ(p.defaultDatenDatei, dir.filePath("data/Orbalen_2025/Default.obm"));
    EXPECT_EQ(p.previousBasisPfad, dir.filePath("data/Orbalen_2023"));
    EXPECT_EQ(p.presetLibraryDir(), dir.filePath("prog/Presets"));
}
