/*
 * Checks that command-line arguments are sorted into a file to open or a preset to load, and that
 * the start-up paths are derived and their folders created under given base folders.
 */
#include "app/AppPaths.h"
#include "app/hub/StartupHelpers.h"

#include <QDir>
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

// The data paths go into a versioned folder under the data base. The previous base path names the
// older version's folder. The preset library lies under the program folder.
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
