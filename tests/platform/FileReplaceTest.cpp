// The one way whole files are replaced, on a disk of its own that the test fills:
// a failed save keeps the old file byte for byte and says why.

#include "platform/fs/DamagedFile.h"
#include "platform/fs/FileReplace.h"
#include "support/RootTests.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FileReplaceOnSmallDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString why = disk.mount(dir.filePath(QStringLiteral("disk")), 256 * 1024);
        if (!why.isEmpty())
            SKIP_NEEDS_ROOT() << SmallDiskSkip(why).toStdString();
    }
    QString file(const QString& name) const { return QDir(disk.folder()).filePath(name); }

    QTemporaryDir dir;
    SmallDisk disk;
};

QByteArray FilePattern(qsizetype size, char seed)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        b[i] = char(seed + i % 61);
    return b;
}

} // namespace

// Saves of every size over an existing file, the disk full: below the size of the
// save file's buffer (16 KB) the bytes sit in the buffer until the commit, which is
// where a bare save file loses them and still reports success.
TEST_F(FileReplaceOnSmallDisk, AFullDiskKeepsTheOldFileForEverySize)
{
    const QByteArray old = FilePattern(614, 'a');
    for (const qsizetype size : {qsizetype(1), qsizetype(614), qsizetype(4096), qsizetype(16383), qsizetype(16384),
             qsizetype(16385), qsizetype(100000)}) {
        SCOPED_TRACE(size);
        const QString target = file(QStringLiteral("Default.obm"));
        ASSERT_TRUE(WriteFileBytes(target, old));
        ASSERT_TRUE(disk.fill());
        QString why;
        EXPECT_FALSE(ReplaceFile(target, FilePattern(size, 'A'), &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(ReadFileBytes(target), old);
        // Nothing is left behind that would take the space of the next save.
        EXPECT_EQ(QDir(disk.folder()).entryList(QDir::Files | QDir::Hidden).size(), 2);
        disk.release();
    }
}

// The same holds for a new file: it does not appear at all.
TEST_F(FileReplaceOnSmallDisk, ANewFileOnAFullDiskIsNotCreated)
{
    ASSERT_TRUE(disk.fill());
    const QString target = file(QStringLiteral("Notstop0.obm"));
    QString why;
    EXPECT_FALSE(ReplaceFile(target, FilePattern(700, 'n'), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
}

// With room the file is replaced whole, with the permissions asked for.
TEST_F(FileReplaceOnSmallDisk, WithRoomTheFileIsReplacedWithItsPermissions)
{
    const QString target = file(QStringLiteral("Orbalen2025.ini"));
    ASSERT_TRUE(WriteFileBytes(target, "old"));
    const QByteArray data = FilePattern(20000, 's');
    QString why;
    ASSERT_TRUE(ReplaceFile(target, data, &why, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        << why.toStdString();
    EXPECT_EQ(ReadFileBytes(target), data);
    const QFileDevice::Permissions p = QFile::permissions(target);
    EXPECT_TRUE(p.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
}

// A file written in place (a crash-recovery backup) learns that its bytes did not
// reach the disk.
TEST_F(FileReplaceOnSmallDisk, FlushToDiskReportsAFullDisk)
{
    QFile f(file(QStringLiteral("werteBackup1.obb")));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(disk.fill());
    ASSERT_EQ(f.write(FilePattern(440, 'w')), 440); // buffered: nothing known yet
    QString why;
    EXPECT_FALSE(FlushToDisk(f, &why));
    EXPECT_FALSE(why.isEmpty());
    disk.release();
    QFile g(file(QStringLiteral("werteBackup2.obb")));
    ASSERT_TRUE(g.open(QIODevice::ReadWrite));
    ASSERT_EQ(g.write(FilePattern(440, 'w')), 440);
    EXPECT_TRUE(FlushToDisk(g, &why)) << why.toStdString();
}

// A damaged file is kept under a name of its own; earlier ones stay.
TEST(DamagedFile, EveryKeptCopyGetsItsOwnName)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("CalLog.OBL"));
    QStringList kept;
    for (const char* text : {"one", "two", "three"}) {
        ASSERT_TRUE(WriteFileBytes(target, text));
        kept << KeepDamagedFile(target);
        ASSERT_FALSE(kept.last().isEmpty());
        EXPECT_TRUE(kept.last().startsWith(target + QLatin1Char('.')));
        EXPECT_TRUE(kept.last().endsWith(QStringLiteral(".bad")));
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    EXPECT_EQ(ReadFileBytes(kept[0]), "one");
    EXPECT_EQ(ReadFileBytes(kept[1]), "two");
    EXPECT_EQ(ReadFileBytes(kept[2]), "three");
    const QString part = KeepDamagedBytes(target, "part");
    EXPECT_EQ(ReadFileBytes(part), "part");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}
