/*
 * Tests for a settings store that keeps registry-style values in a text file, one file per key,
 * with the key as a bracketed header and one quoted name per line. Each test makes a store on a
 * file path and writes typed values, which stay in memory until flush() or the destructor saves
 * them. A second store on the same path then load()s the file and checks what survived. Other
 * tests cover names flushed at once, damaged or unreadable files moved aside, import of an older
 * key, the config folder, and saves that fail on a full disk.
 */
#include "platform/registry/IniRegistryStore.h"
#include "support/RootTests.h"
#include "support/SmallDisk.h"
#include "support/UnprivilegedRun.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets a fresh temporary directory, and path() puts the file in a subfolder that does
// not exist yet, so the first save has to create it.
class IniRegistryStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("Vard Soft/Orbalen2025.ini")); }
};

TEST_F(IniRegistryStoreTest, EveryTypeSurvivesTheFileWithItsType)
{
    // Quotes, a backslash, newline, carriage return, tab, non-ASCII letters, a trailing space, a
    // lone surrogate and a control character each need escaping to round-trip.
    QString awkward = QStringLiteral("a \"quoted\" C:\\path\nline2\r\ttab \u00e4\u20ac ");
    awkward += QChar(0xd83d); // a lone surrogate
    awkward += QChar(0x01);
    awkward += QString::fromUtf8("\xF0\x9F\x8E\xB5"); // a proper pair
    // 512 bytes of i*7 cut to a char, so the values wrap past 255 and include zero bytes.
    QByteArray block(512, '\0');
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(i * 7);
    {
        IniRegistryStore store(path());
        // Nothing exists yet in the fresh directory, so load() reports Missing rather than
        // Damaged.
        EXPECT_EQ(store.load(), IniRegistryStore::LoadStatus::Missing);
        store.writeInteger(QStringLiteral("Negative"), -123456789);
        // The most negative 32-bit value, which checks that the sign bit survives the dword form.
        store.writeInteger(QStringLiteral("Big"), qint32(0x80000000));
        store.writeBool(QStringLiteral("Flag"), true);
        store.writeString(QStringLiteral("Text"), awkward);
        // A null string must read back as an empty text value, not as a missing one.
        store.writeString(QStringLiteral("Empty"), QString());
        store.writeFloat(QStringLiteral("RLZ"), 0.25);
        store.writeBinary(QStringLiteral("DMX Normal"), block);
        store.writeBinary(QStringLiteral("NoBytes"), QByteArray());
        // A name holding '=' and quotes must be escaped so that the line still splits at the right
        // '='.
        store.writeString(QStringLiteral("name with = and \"quote\""), QStringLiteral("x"));
        ASSERT_TRUE(store.flush()) << store.lastError().toStdString();
    }
    // The writing store is gone by now, so its destructor has also run before this second store
    // reads the file.
    IniRegistryStore back(path());
    ASSERT_EQ(back.load(), IniRegistryStore::LoadStatus::Loaded) << back.lastError().toStdString();
    // Reads use differently cased names, so lookups ignore case.
    EXPECT_EQ(back.readInteger(QStringLiteral("negative")), -123456789);
    EXPECT_EQ(back.readInteger(QStringLiteral("BIG")), qint32(0x80000000));
    EXPECT_EQ(back.readBool(QStringLiteral("flag")), true);
    EXPECT_EQ(back.readString(QStringLiteral("text")), awkward);
    EXPECT_EQ(back.readString(QStringLiteral("Empty")), QString());
    EXPECT_EQ(back.readFloat(QStringLiteral("rlz")), 0.25);
    EXPECT_EQ(back.readBinary(QStringLiteral("dmx normal")), block);
    EXPECT_EQ(back.valueType(QStringLiteral("NoBytes")), RegistryStore::Type::Binary);
    EXPECT_EQ(back.readString(QStringLiteral("name with = and \"quote\"")), QStringLiteral("x"));
    // Types are kept: a DWORD is no text, a text is no DWORD.
    EXPECT_FALSE(back.readString(QStringLiteral("Negative")).has_value());
    EXPECT_FALSE(back.readInteger(QStringLiteral("Text")).has_value());
    // Exactly the nine names written, none lost and none doubled.
    EXPECT_EQ(back.valueNames().size(), 9);
    // Owner only.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    // Only the owner may read and write the file, so the permission bits are 0600.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(IniRegistryStoreTest, FileNamesTheKeyAndIsPlainText)
{
    IniRegistryStore store(path());
    store.writeInteger(QStringLiteral("Oben"), 30);
    store.writeFloat(QStringLiteral("RLZ"), 1.0);
    store.writeString(QStringLiteral("Dateiname"), QStringLiteral("x"));
    ASSERT_TRUE(store.flush());
    const QByteArray text = ReadFileBytes(path());
    EXPECT_TRUE(text.contains("[HKEY_CURRENT_USER\\Software\\Vard Soft\\Orbalen2025]\n"));
    // A dword is eight lowercase hex digits: 30 is 0x1e, giving 0000001e.
    EXPECT_TRUE(text.contains("\"Oben\"=dword:0000001e\n"));
    // A float is stored as the eight bytes of the double, lowest byte first, so 1.0 ends in f0,3f.
    EXPECT_TRUE(text.contains("\"RLZ\"=hex:00,00,00,00,00,00,f0,3f\n"));
    EXPECT_TRUE(text.contains("\"Dateiname\"=\"x\"\n"));
}

TEST_F(IniRegistryStoreTest, WritesWaitForFlushButCrashMarkersGoToDiskAtOnce)
{
    IniRegistryStore store(path());
    // The program's crash markers, as the hub names them to the store it takes.
    store.setFlushAtOnce({"IamRunning", "IOStart", "Laeuft", "Start", "Messung"});
    store.load();
    store.writeInteger(QStringLiteral("Oben"), 5);
    // The ordinary write alone has created no file yet.
    EXPECT_FALSE(QFileInfo::exists(path()));
    EXPECT_TRUE(store.hasUnsavedChanges());

    // The cased variants show that markers match without regard to case. Each marker save writes
    // the whole store, so the pending "Oben" is saved too and no unsaved change is left.
    for (const char* marker : {"IamRunning", "IOStart", "laeuft", "Start", "MESSUNG"}) {
        SCOPED_TRACE(marker);
        const QString name = QString::fromLatin1(marker);
        if (name == QLatin1String("Start"))
            store.writeFloat(name, 46000.5);
        else
            store.writeInteger(name, 1);
        EXPECT_FALSE(store.hasUnsavedChanges());
        // A separate store reading the file proves the value really reached the disk.
        IniRegistryStore other(path());
        ASSERT_EQ(other.load(), IniRegistryStore::LoadStatus::Loaded);
        EXPECT_TRUE(other.valueExists(name));
    }
    // A name not in the list waits again.
    store.writeInteger(QStringLiteral("Mitte"), 7);
    EXPECT_TRUE(store.hasUnsavedChanges());
}

TEST_F(IniRegistryStoreTest, DestructorSavesWhatIsLeft)
{
    {
        IniRegistryStore store(path());
        // No flush here, so only the destructor can have saved this value.
        store.writeInteger(QStringLiteral("Mitte"), 3);
    }
    IniRegistryStore back(path());
    ASSERT_EQ(back.load(), IniRegistryStore::LoadStatus::Loaded);
    EXPECT_EQ(back.readInteger(QStringLiteral("Mitte")), 3);
}

TEST_F(IniRegistryStoreTest, DeletedValueStaysDeleted)
{
    IniRegistryStore store(path());
    store.writeInteger(QStringLiteral("WaveID"), 2);
    ASSERT_TRUE(store.flush());
    // Deleting ignores case and returns true only if the value existed, so the second call is
    // false.
    EXPECT_TRUE(store.deleteValue(QStringLiteral("waveid")));
    EXPECT_FALSE(store.deleteValue(QStringLiteral("waveid")));
    ASSERT_TRUE(store.flush());
    IniRegistryStore back(path());
    back.load();
    EXPECT_FALSE(back.valueExists(QStringLiteral("WaveID")));
}

TEST_F(IniRegistryStoreTest, HandEditedFileWithCommentsBlanksAndCrLfReads)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // A byte-order mark, ';' and '#' comments, blank lines, CRLF endings, indentation, trailing
    // spaces after a value and two names that differ only in case all have to be accepted.
    WriteFileOrFail(path(),
        "\xEF\xBB\xBF; edited by hand\r\n\r\n[HKEY_CURRENT_USER\\Software\\Vard Soft\\Orbalen2025]\r\n"
        "# comment\r\n  \"LEQP\"=dword:FF\r\n\"leqp\"=dword:80\r\n\"Verzeichnis\"=\"/home/u\"  \r\n");
    IniRegistryStore store(path());
    ASSERT_EQ(store.load(), IniRegistryStore::LoadStatus::Loaded) << store.lastError().toStdString();
    EXPECT_EQ(store.readInteger(QStringLiteral("LeqP")), 0x80); // the later line wins
    EXPECT_EQ(store.readString(QStringLiteral("verzeichnis")), QStringLiteral("/home/u"));
}

struct DamagedCase {
    const char* what;
    QByteArray text;
};

TEST_F(IniRegistryStoreTest, DamagedFileIsKeptAsBadAndStoreStartsEmpty)
{
    const QByteArray header = "[HKEY_CURRENT_USER\\Software\\Vard Soft\\Orbalen2025]\n";
    // Even an empty file, blank lines alone, or a header with no value count as damaged, not only
    // malformed lines.
    const DamagedCase cases[] = {
        {"garbage", header + "this is no value\n"},
        {"value before header", "\"Oben\"=dword:1\n" + header},
        {"second header", header + "[Other]\n"},
        {"unterminated text", header + "\"Dateiname\"=\"abc\n"},
        {"text with trailing junk", header + "\"Dateiname\"=\"abc\" x\n"},
        {"unknown escape", header + "\"Dateiname\"=\"a\\qb\"\n"},
        {"dword too long", header + "\"Oben\"=dword:123456789\n"},
        {"dword not hex", header + "\"Oben\"=dword:12g4\n"},
        {"odd byte", header + "\"RLZ\"=hex:00,0\n"},
        {"unknown type", header + "\"Oben\"=qword:1\n"},
        {"empty name", header + "\"\"=dword:1\n"},
        {"not utf-8", header + "\"Dateiname\"=\"\xff\xfe\"\n"},
        {"truncated binary", QByteArray("\x00\x01\x02\x03", 4)},
        {"empty", QByteArray()},
        {"blank lines only", "\n \r\n\t\n"},
        {"header only", header},
        {"comment and header only", "; Orbalen settings.\n" + header + "\n"},
    };
    QDir().mkpath(QFileInfo(path()).absolutePath());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case left a good file here after its flush, so remove it before writing the
        // next damaged text.
        QFile::remove(path());
        WriteFileOrFail(path(), c.text);
        IniRegistryStore store(path());
        EXPECT_EQ(store.load(), IniRegistryStore::LoadStatus::Damaged);
        EXPECT_TRUE(store.valueNames().isEmpty());
        EXPECT_FALSE(store.lastError().isEmpty());
        // The damaged file is moved away from the path, not left there to be overwritten.
        EXPECT_FALSE(QFileInfo::exists(path()));
        EXPECT_TRUE(store.keptFilePath().endsWith(".bad")) << store.keptFilePath().toStdString();
        EXPECT_TRUE(store.lastError().contains(store.keptFilePath()));
        EXPECT_EQ(ReadFileBytes(store.keptFilePath()), c.text);
        // The program goes on with its defaults and saves a new, good file.
        store.writeInteger(QStringLiteral("Oben"), 2);
        ASSERT_TRUE(store.flush());
        IniRegistryStore back(path());
        EXPECT_EQ(back.load(), IniRegistryStore::LoadStatus::Loaded);
        EXPECT_EQ(ReadFileBytes(store.keptFilePath()), c.text);
    }
}

TEST_F(IniRegistryStoreTest, SomethingThatIsNoFileIsUnreadableAndMovedAside)
{
    // A directory takes the file's place, so the path exists but cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(path()));
    IniRegistryStore store(path());
    EXPECT_EQ(store.load(), IniRegistryStore::LoadStatus::Unreadable);
    EXPECT_TRUE(QFileInfo(store.keptFilePath()).isDir());
    store.writeInteger(QStringLiteral("Oben"), 2);
    EXPECT_TRUE(store.flush()) << store.lastError().toStdString();
}

// Root reads any file, so the unreadable case runs in a child of this binary as
// the unprivileged user "nobody".
TEST(IniRegistryStorePermissions, CheckedAsAnUnprivilegedUser)
{
    RunAsUnprivilegedUser("IniRegistryStoreAsUser.*", 1);
}

UNPRIVILEGED_TEST(IniRegistryStoreAsUser, UnreadableFileIsMovedAsideAndANewOneWritten)
{
    const QString folder = UnprivilegedDir();
    // Root ignores the 0000 mode set below, so the test must not run as root.
    ASSERT_NE(::geteuid(), 0u);
    const QString file = folder + QStringLiteral("/Orbalen2025.ini");
    WriteFileOrFail(file, "[HKEY_CURRENT_USER\\Software\\Vard Soft\\Orbalen2025]\n\"Oben\"=dword:1\n");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0000), 0);

    IniRegistryStore store(file);
    ASSERT_EQ(store.load(), IniRegistryStore::LoadStatus::Unreadable);
    EXPECT_TRUE(store.valueNames().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(store.keptFilePath()));
    store.writeInteger(QStringLiteral("Oben"), 2);
    EXPECT_TRUE(store.flush()) << store.lastError().toStdString();
    // Writing the new file leaves the moved-aside copy in place.
    EXPECT_TRUE(QFileInfo::exists(store.keptFilePath()));
}

// A second damaged file is kept beside the first, which stays as it was: what may
// still be recovered by hand is never deleted.
TEST_F(IniRegistryStoreTest, ASecondDamagedFileNeverReplacesTheFirst)
{
    QDir().mkpath(QFileInfo(path()).absolutePath());
    QStringList kept;
    // Each load moves the damaged file aside, so the path is free for the next write.
    for (const QByteArray& text : {QByteArray("first damage\n"), QByteArray("second damage\n"), QByteArray("third\n")}) {
        WriteFileOrFail(path(), text);
        IniRegistryStore store(path());
        ASSERT_EQ(store.load(), IniRegistryStore::LoadStatus::Damaged);
        kept << store.keptFilePath();
    }
    ASSERT_EQ(kept.size(), 3);
    // Three different kept names, so no copy overwrote an earlier one.
    EXPECT_EQ(QSet<QString>(kept.begin(), kept.end()).size(), 3);
    EXPECT_EQ(ReadFileBytes(kept[0]), "first damage\n");
    EXPECT_EQ(ReadFileBytes(kept[1]), "second damage\n");
    EXPECT_EQ(ReadFileBytes(kept[2]), "third\n");
}

TEST_F(IniRegistryStoreTest, FailedSaveReportsAndKeepsTheChanges)
{
    // The folder's place is taken by a file, so nothing can be saved there.
    WriteFileOrFail(dir.filePath(QStringLiteral("blocked")), "x");
    // The parent of this path is a regular file, so neither the folder nor the file can be
    // created.
    IniRegistryStore store(dir.filePath(QStringLiteral("blocked/Orbalen2025.ini")));
    store.writeInteger(QStringLiteral("Oben"), 2);
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.lastError().isEmpty());
    // A failed save keeps the changes pending, so a later flush can try again.
    EXPECT_TRUE(store.hasUnsavedChanges());
}

TEST_F(IniRegistryStoreTest, FolderFollowsXdgConfigHome)
{
    // The old value is put back before any check, so a failing check cannot leave the variable
    // changed for later tests.
    const QByteArray old = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
    const QString folder = IniRegistryStore::ConfigFolder();
    const QString file = IniRegistryStore::FilePathForKey(QString::fromLatin1(IniRegistryStore::kKeyName));
    if (old.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", old);
    // The folder is the named subfolder under XDG_CONFIG_HOME, and the file is the key name plus
    // ".ini".
    EXPECT_EQ(folder, dir.filePath(QStringLiteral("Vard Soft")));
    EXPECT_EQ(file, dir.filePath(QStringLiteral("Vard Soft/Orbalen2025.ini")));
}

TEST_F(IniRegistryStoreTest, OlderKeyIsCopiedOnceWhenOnlyItExists)
{
    const QString folder = dir.filePath(QStringLiteral("Vard Soft"));
    // Given a folder, FilePathForKey builds the path without reading the environment.
    const QString older = IniRegistryStore::FilePathForKey(QStringLiteral("Orbalen2023"), folder);
    const QString newer = IniRegistryStore::FilePathForKey(QStringLiteral("Orbalen2025"), folder);
    EXPECT_FALSE(IniRegistryStore::OnlyOlderKeyExists(folder));
    {
        IniRegistryStore old(older, QStringLiteral("Orbalen2023"));
        old.writeInteger(QStringLiteral("Oben"), 9);
        old.writeFloat(QStringLiteral("RLZ"), 2.0);
        ASSERT_TRUE(old.flush());
    }
    const QByteArray olderBytes = ReadFileBytes(older);
    EXPECT_TRUE(olderBytes.contains("Orbalen2023]"));
    ASSERT_TRUE(IniRegistryStore::OnlyOlderKeyExists(folder));

    IniRegistryStore store(newer);
    EXPECT_EQ(store.load(), IniRegistryStore::LoadStatus::Missing);
    ASSERT_TRUE(store.importFrom(older));
    EXPECT_EQ(store.readInteger(QStringLiteral("Oben")), 9);
    EXPECT_FALSE(IniRegistryStore::OnlyOlderKeyExists(folder));
    EXPECT_EQ(ReadFileBytes(older), olderBytes); // the old key stays
    const QByteArray copied = ReadFileBytes(newer);
    EXPECT_TRUE(copied.contains("Orbalen2025]"));
    // 2.0 as a double, lowest byte first.
    EXPECT_TRUE(copied.contains("\"RLZ\"=hex:00,00,00,00,00,00,00,40"));
}

TEST_F(IniRegistryStoreTest, DamagedOlderKeyIsNotImported)
{
    const QString folder = dir.filePath(QStringLiteral("Vard Soft"));
    QDir().mkpath(folder);
    const QString older = IniRegistryStore::FilePathForKey(QStringLiteral("Orbalen2023"), folder);
    WriteFileOrFail(older, "nonsense\n");
    IniRegistryStore store(IniRegistryStore::FilePathForKey(QStringLiteral("Orbalen2025"), folder));
    store.writeInteger(QStringLiteral("Oben"), 4);
    // A damaged source is refused and the values already in memory stay, here Oben = 4.
    EXPECT_FALSE(store.importFrom(older));
    EXPECT_FALSE(store.lastError().isEmpty());
    EXPECT_EQ(store.readInteger(QStringLiteral("Oben")), 4);
    // A file that does not exist cannot be imported either.
    EXPECT_FALSE(store.importFrom(dir.filePath(QStringLiteral("none.ini"))));
}

} // namespace

// The settings on a full disk: the save fails and says why, the file on disk stays
// as it was (cut or empty it would reset every setting at the next start), and the
// listener hears of the failure and of the next save that works.
TEST(IniRegistryStoreFullDisk, AFailedSaveKeepsTheFileAndIsHeard)
{
    QTemporaryDir dir;
    SmallDisk disk;
    // Mounts a 256 KiB disk. An empty reason means it is mounted, and any other reason skips the
    // test, since mounting needs root.
    const QString why = disk.mount(dir.filePath(QStringLiteral("config")), 256 * 1024);
    if (!why.isEmpty())
        SKIP_NEEDS_ROOT() << SmallDiskSkip(why).toStdString();
    const QString file = QDir(disk.folder()).filePath(QStringLiteral("Orbalen2025.ini"));
    IniRegistryStore store(file);
    // More than a page of settings, as a real settings file has.
    for (int i = 0; i < 150; ++i)
        store.writeString(QStringLiteral("Value%1").arg(i), QStringLiteral("some setting text %1").arg(i));
    ASSERT_TRUE(store.flush());
    const QByteArray before = ReadFileBytes(file);
    ASSERT_GT(before.size(), 4096);

    QList<std::pair<bool, QString>> heard;
    // The listener is set after the first save, so it hears only the two saves below.
    store.setFlushListener([&heard](bool ok, const QString& error) { heard.append({ok, error}); });
    ASSERT_TRUE(disk.fill());
    store.writeInteger(QStringLiteral("Oben"), 7);
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_TRUE(store.lastError().startsWith(file)) << store.lastError().toStdString();
    // The failed save leaves the earlier file byte for byte as it was.
    EXPECT_EQ(ReadFileBytes(file), before);
    ASSERT_EQ(heard.size(), 1);
    EXPECT_FALSE(heard[0].first);
    EXPECT_FALSE(heard[0].second.isEmpty());

    disk.release();
    // With space back, the same pending change is saved and the listener hears a success.
    EXPECT_TRUE(store.flush());
    ASSERT_EQ(heard.size(), 2);
    EXPECT_TRUE(heard[1].first);
    IniRegistryStore back(file);
    ASSERT_EQ(back.load(), IniRegistryStore::LoadStatus::Loaded);
    EXPECT_EQ(back.readInteger(QStringLiteral("Oben")), 7);
}
