/*
 * Checks how TOBPresetHandler finds, reads, checks, writes and stores measurement regulations.
 * Library regulations are enciphered .obl files in one folder, and user regulations are plain INI
 * .oup files in another. The handler lists library files before user files, and it also holds a
 * built-in default (DinPreset) and current and user copies reached through negative ids. A missing
 * file, a damaged one or one enciphered with another pass phrase yields the default under the
 * file's name, with a reason in GetLoadError or the error output. The tests also cover
 * locale-independent numbers, copies kept in a registry store, and ConformRegulation, which moves
 * out-of-list values to allowed ones and reports each change once through TakeCorrections.
 */
#include "foundation/IniFile.h"
#include "foundation/NumberFormat.h"
#include "foundation/PresetLibrary.h"
#include "foundation/RegulationValues.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "support/LanguageGuard.h"
#include "support/TreePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The pass phrase the library files in these tests are enciphered with; handlers are opened with
// it unless a test checks another.
const QString kPass = DefaultLibraryPassphrase();

// Fails the test if the file cannot be opened. An ASSERT inside a void helper only leaves the
// helper, so the calling test carries on.
void oBPresetHandlerWriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty one read
// the same.
QByteArray oBPresetHandlerReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds a minimal regulation with CRLF line ends, named by its English info text, plus any extra
// sections; toLatin1 keeps one byte per character.
QByteArray regulationText(const QString& infoE, const QString& extra = QString())
{
    return QStringLiteral("[Info]\r\nInfoE=%1\r\nLastModDate=44000\r\n%2").arg(infoE, extra).toLatin1();
}

// Library files are enciphered with EncryptPresetLibrary, by default under kPass.
void writeLibrary(const QString& path, const QByteArray& plain, const QString& passphrase = kPass)
{
    oBPresetHandlerWriteBytes(path, EncryptPresetLibrary(plain, passphrase));
}

// Each test gets a fresh temporary tree with a library folder and a user folder, both removed
// along with the QTemporaryDir.
class PresetFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        lib = tmp.filePath(QStringLiteral("Presets"));
        user = tmp.filePath(QStringLiteral("OB_PRESETS"));
        QDir().mkpath(lib);
        QDir().mkpath(user);
    }
    QString libFile(const QString& n) const { return QDir(lib).filePath(n); }
    QString userFile(const QString& n) const { return QDir(user).filePath(n); }

    QTemporaryDir tmp;
    QString lib, user;
};

// A user regulation with most fields set away from their defaults, including non-ASCII text in
// InfoD and a fractional date, for tests that need a preset plainly different from the built-in
// one.
TOBPreset sampleUserPreset()
{
    TOBPreset p;
    p.messungen[0] = {1, 2, -600, 96.5, 100.25, 2};
    p.messungen[1] = {1, 4, 30, 91.0, 94.0, 0};
    p.messungen[2] = {2, 1, 6000, 120.5, 125.0, 1};
    p.vor = QStringLiteral("Test regulation");
    p.InfoD = QStringLiteral("Prüfvorschrift Ä");
    p.InfoE = QStringLiteral("Test rule");
    p.offCheck = false;
    p.kalAb = false;
    p.naKoS = 2;
    p.checkH = false;
    p.isUser = true;
    p.endDirect = true;
    p.linkLeqK = true;
    p.lastModDate = 45123.375;
    return p;
}

} // namespace

TEST_F(PresetFolders, LibraryFilesComeFirstThenUserFilesEachSortedByName)
{
    // Files are written out of order, with mixed-case names and extensions. The listing must
    // therefore sort a, b, C without regard to case and match extensions without regard to case.
    writeLibrary(libFile(QStringLiteral("b.OBL")), regulationText(QStringLiteral("lib b")));
    writeLibrary(libFile(QStringLiteral("a.obl")), regulationText(QStringLiteral("lib a")));
    oBPresetHandlerWriteBytes(userFile(QStringLiteral("C.oup")), regulationText(QStringLiteral("user C")));
    oBPresetHandlerWriteBytes(userFile(QStringLiteral("b.oup")), regulationText(QStringLiteral("user b")));
    oBPresetHandlerWriteBytes(userFile(QStringLiteral("a.OUP")), regulationText(QStringLiteral("user a")));
    // Not listed: other types, and each type outside its own folder.
    oBPresetHandlerWriteBytes(libFile(QStringLiteral("x.oup")), regulationText(QStringLiteral("wrong folder")));
    writeLibrary(userFile(QStringLiteral("y.obl")), regulationText(QStringLiteral("wrong folder")));
    oBPresetHandlerWriteBytes(userFile(QStringLiteral("notes.txt")), "[Info]\r\n");
    QDir().mkpath(userFile(QStringLiteral("dir.oup")));

    // Only .obl in the library folder and .oup in the user folder count, and a directory named
    // like a regulation is skipped, so 5 of the 9 entries are listed.
    TOBPresetHandler h(lib, user, kPass);
    ASSERT_EQ(h.GetPresetCount(), 5);
    const char* expected[] = {"lib a", "lib b", "user a", "user b", "user C"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(h.GetPresetText(i, kLangEnglish), QString::fromLatin1(expected[i])) << i;
        EXPECT_TRUE(h.GetLoadError(i).isEmpty()) << h.GetLoadError(i).toStdString();
    }
    EXPECT_EQ(h.GetPreset(0).fn, libFile(QStringLiteral("a.obl")));
    EXPECT_EQ(h.GetPreset(4).fn, userFile(QStringLiteral("C.oup")));
    // ScanForData returns true because files were found.
    EXPECT_TRUE(h.ScanForData());
    EXPECT_TRUE(h.IsValidPresetId(4));
    // List ids run from 0 to count - 1, so 5 and -4 are outside.
    EXPECT_FALSE(h.IsValidPresetId(5));
    EXPECT_FALSE(h.IsValidPresetId(-4));
}

TEST_F(PresetFolders, WithoutFilesTheListHoldsTheBuiltInDefault)
{
    // Runs once with empty folders, and once with a folder that does not exist and no user folder.
    // Both give a list holding only the default, and a rescan finds nothing and keeps it.
    for (const auto& [l, u] : {std::pair{lib, user}, std::pair{tmp.filePath(QStringLiteral("nope")), QString()}}) {
        TOBPresetHandler h(l, u, kPass);
        EXPECT_EQ(h.GetPresetCount(), 1);
        EXPECT_EQ(h.GetPreset(0), TOBPresetHandler::DinPreset());
        EXPECT_FALSE(h.ScanForData());
        EXPECT_EQ(h.GetPresetCount(), 1);
    }
}

TEST_F(PresetFolders, BuiltInDefaultIsReadOnlyAndInvalidIdsChangeNothing)
{
    TOBPresetHandler h(lib, user, kPass);
    const TOBPreset din = TOBPresetHandler::DinPreset();
    const TOBPreset other = sampleUserPreset();
    // -3 is the built-in default, the count is one past the list, and -4 is no id; none of these
    // calls changes anything.
    h.SetPreset(-3, other);
    h.SetPreset(h.GetPresetCount(), other);
    h.SetPreset(-4, other);
    // Index 0 is the default because the list holds only it; the current (-1) and user (-2) slots
    // also start as the default.
    EXPECT_EQ(h.GetPreset(-3), din);
    EXPECT_EQ(h.GetPreset(0), din);
    EXPECT_EQ(h.GetPreset(-1), din);
    EXPECT_EQ(h.GetPreset(-2), din);

    h.SetPreset(-2, other);
    EXPECT_EQ(h.GetPreset(-2), other);
    EXPECT_TRUE(h.IsUserPreset(-2));
    EXPECT_FALSE(h.IsUserPreset(-3));
    EXPECT_FALSE(h.IsUserPreset(99));
    // SetCurrent copies the chosen preset into the current slot. An id with nothing behind it,
    // such as 7, leaves the current preset as it was.
    h.SetCurrent(-2);
    EXPECT_EQ(h.GetPreset(-1), other);
    h.SetCurrent(7);
    EXPECT_EQ(h.GetPreset(-1), other);
    // SetDinPreset puts the built-in default back into the given slot.
    h.SetDinPreset(-1);
    EXPECT_EQ(h.GetPreset(-1), din);
    EXPECT_EQ(h.GetVorschrift(-3), QStringLiteral("DIN 15905-5"));
    EXPECT_EQ(din.lastModDate, EncodeDateTime(2022, 7, 1));
}

TEST_F(PresetFolders, ErrorTexts)
{
    oBPresetHandlerWriteBytes(userFile(QStringLiteral("1.oup")), regulationText(QStringLiteral("one")));
    oBPresetHandlerWriteBytes(userFile(QStringLiteral("2.oup")), regulationText(QStringLiteral("two")));
    oBPresetHandlerWriteBytes(userFile(QStringLiteral("3.oup")), regulationText(QStringLiteral("three")));
    TOBPresetHandler h(lib, user, kPass);
    ASSERT_EQ(h.GetPresetCount(), 3);
    // Out-of-range preset ids and language ids come back as message texts rather than empty
    // strings, while language 1 gives the default's German name.
    EXPECT_EQ(h.GetPresetText(7, 2), QStringLiteral("Invalid Preset Id: 7"));
    EXPECT_EQ(h.GetPresetText(-3, 3), QStringLiteral("Invalid Language Id: 3"));
    EXPECT_EQ(h.GetPresetText(-3, 1), QStringLiteral("Deutschland (DIN15905-5)"));
    EXPECT_EQ(h.GetVorschrift(3), QStringLiteral("Invalid Preset Id: 3"));
    // GetInfo takes a measurement entry from 0 to 2 and reports entry 3 as invalid; GetInfoById
    // gives "---" for an id it cannot resolve.
    EXPECT_EQ(TOBPresetHandler::GetInfo(h.GetPreset(-3), 3), QStringLiteral("Invalid Preset: 3"));
    EXPECT_EQ(h.GetInfoById(-5, 0), QStringLiteral("---"));
}

TEST(TOBPresetHandlerInfo, DescribesEachMeasurementDefinition)
{
    LanguageGuard lang(kLangEnglish);
    // Entry 0 is the Leq. A positive Dauer is a fixed time in whole minutes (10 s shows as 0min),
    // zero or negative is moving, and -2 means the whole measurement. Entry 1 shows its Dauer in
    // seconds without the sign, and entry 2 names peak or fast for Dauer 2 and 6000. Filter 1
    // gives A and 2 gives C.
    struct Case {
        int entry, filter, dauer;
        const char* expected;
    } cases[] = {
        {0, 1, 1800, "LAeq30min (Fixed)"},
        {0, 1, 10, "LAeq0min (Fixed)"},
        {0, 2, -600, "LCeq10min (Moving)"},
        {0, 1, 0, "LAeq0min (Moving)"},
        {0, 4, -2, "Leq of the whole measurement"},
        {1, 1, 10, "LAeq10s"},
        {1, 2, -30, "LCeq30s"},
        {1, 1, 1800, "LAeq1800s"},
        {2, 2, 2, "LCpeak"},
        {2, 1, 6000, "LAfast"},
    };
    for (const auto& c : cases) {
        TOBPreset p = TOBPresetHandler::DinPreset();
        p.messungen[c.entry].Filter = c.filter;
        p.messungen[c.entry].Dauer = c.dauer;
        EXPECT_EQ(TOBPresetHandler::GetInfo(p, c.entry), QString::fromLatin1(c.expected)) << c.expected;
    }
}

TEST_F(PresetFolders, EndDirectNeverHoldsTogetherWithCalibrationAfterwards)
{
    struct Case {
        const char* keys;
        bool offCheck, endDirect;
    } cases[] = {
        {"[Kalibrierung]\r\nNach=0\r\n", false, false},                     // no "Ende" section
        {"[Kalibrierung]\r\nNach=1\r\n[Ende]\r\nEndDirect=1\r\n", true, false},
        {"[Kalibrierung]\r\nNach=0\r\n[Ende]\r\nEndDirect=1\r\n", false, true},
        {"[Ende]\r\nEndDirect=1\r\n", true, false},                         // "Nach" defaults to on
        {"[Kalibrierung]\r\nNach=2\r\n[Ende]\r\nEndDirect=5\r\n", true, false},
    };
    // LoadPreset keeps endDirect only when calibration afterwards (Nach) is off. A missing Nach
    // counts as on, as does any non-zero value such as 2, and then EndDirect reads as off whatever
    // it says.
    TOBPresetHandler h(lib, user, kPass);
    int n = 0;
    for (const auto& c : cases) {
        const QString f = userFile(QStringLiteral("case%1.oup").arg(n++));
        oBPresetHandlerWriteBytes(f, QByteArray(c.keys));
        const TOBPreset p = h.LoadPreset(f);
        EXPECT_EQ(p.offCheck, c.offCheck) << c.keys;
        EXPECT_EQ(p.endDirect, c.endDirect) << c.keys;
    }

    // Writing drops an endDirect that a caller set together with offCheck.
    TOBPreset both = sampleUserPreset();
    both.offCheck = true;
    both.endDirect = true;
    h.SetPreset(-2, both);
    const QString out = userFile(QStringLiteral("both.oup"));
    ASSERT_TRUE(h.SavePresetToFile(out, -2));
    IniFile ini;
    ASSERT_TRUE(ini.load(out));
    EXPECT_EQ(ini.readString(QStringLiteral("Ende"), QStringLiteral("EndDirect"), QString()), QStringLiteral("0"));
    MemoryRegistryStore store;
    // The registry copy drops the flag as well. Forcing the stored flag to 1 still reads back as
    // off, because the stored offCheck is on.
    h.SavePresetIntern(store);
    EXPECT_EQ(store.readInteger(QStringLiteral("UserEndDirect")), 0);
    store.writeInteger(QStringLiteral("userenddirect"), 1);
    h.GetPresetIntern(store);
    EXPECT_FALSE(h.GetPreset(-2).endDirect);
}

TEST_F(PresetFolders, MissingKeysTakeDefaultsAndMissingDateTheFileTime)
{
    const QString f = userFile(QStringLiteral("sparse.oup"));
    // A file with a single key written with a decimal comma. Every other field takes its default,
    // and the texts take fixed fallback wordings that differ from the built-in default's own.
    oBPresetHandlerWriteBytes(f, "[Messung 3]\r\nRot=137,5\r\n");
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A fixed modification time, so the date derived from it through ToTDateTime can be compared
    // exactly.
    const QDateTime when(QDate(2021, 3, 4), QTime(5, 6, 7));
    ASSERT_TRUE(file.setFileTime(when, QFileDevice::FileModificationTime));
    file.close();

    TOBPresetHandler h(lib, user, kPass);
    const TOBPreset p = h.LoadPreset(f);
    TOBPreset expected = TOBPresetHandler::DinPreset();
    expected.messungen[2].Rot = 137.5;
    expected.vor = QStringLiteral("DIN15905-5");
    expected.InfoD = QStringLiteral("Deutsche Info");
    expected.InfoE = QStringLiteral("Information in English Language");
    expected.fn = f;
    expected.lastModDate = ToTDateTime(when);
    EXPECT_EQ(p, expected);
}

TEST_F(PresetFolders, MissingFileOrOtherTypeGivesTheDefaultWithAReason)
{
    TOBPresetHandler h(lib, user, kPass);
    const QString other = userFile(QStringLiteral("x.ini"));
    oBPresetHandlerWriteBytes(other, regulationText(QStringLiteral("ini")));
    // A missing .oup file and an existing file with another extension both give the default and a
    // non-empty reason.
    for (const QString& f : {userFile(QStringLiteral("missing.oup")), other}) {
        QString error;
        EXPECT_EQ(h.LoadPreset(f, &error), TOBPresetHandler::DinPreset());
        EXPECT_FALSE(error.isEmpty());
    }
    // LoadUserPreset fails for a missing file and leaves the user slot at the default.
    EXPECT_FALSE(h.LoadUserPreset(userFile(QStringLiteral("missing.oup"))));
    EXPECT_EQ(h.GetPreset(-2), TOBPresetHandler::DinPreset());
}

TEST_F(PresetFolders, DamagedOrForeignLibraryReadsDefaultsAndSaysWhy)
{
    // The good library sets the first measurement's red limit to 101, so it can be told apart from
    // the default.
    const QByteArray good = regulationText(QStringLiteral("good"), QStringLiteral("[Messung 1]\r\nRot=101\r\n"));
    // Seeded generator, so the noise bytes are the same on every run.
    QByteArray noise(700, '\0');
    QRandomGenerator rng(1234);
    for (char& c : noise)
        c = static_cast<char>(rng.bounded(256));
    // Digit prefixes fix the list order. The five damaged files are made with another pass phrase,
    // random bytes, an empty file, 3 bytes, and plain text that was never enciphered.
    writeLibrary(libFile(QStringLiteral("0good.obl")), good);
    writeLibrary(libFile(QStringLiteral("1otherkey.obl")), good, QStringLiteral("Other"));
    oBPresetHandlerWriteBytes(libFile(QStringLiteral("2noise.obl")), noise);
    oBPresetHandlerWriteBytes(libFile(QStringLiteral("3empty.obl")), QByteArray());
    oBPresetHandlerWriteBytes(libFile(QStringLiteral("4tiny.obl")), QByteArray("\x01\x02\x03", 3));
    oBPresetHandlerWriteBytes(libFile(QStringLiteral("5plain.obl")), good); // not enciphered at all

    TOBPresetHandler h(lib, user, kPass);
    ASSERT_EQ(h.GetPresetCount(), 6);
    EXPECT_EQ(h.GetPresetText(0, kLangEnglish), QStringLiteral("good"));
    EXPECT_EQ(h.GetPreset(0).messungen[0].Rot, 101.0);
    EXPECT_TRUE(h.GetLoadError(0).isEmpty());
    // Each damaged file keeps its place in the list and holds the default under its own path, and
    // its reason names the file.
    for (int i = 1; i < 6; ++i) {
        const TOBPreset p = h.GetPreset(i);
        // The built-in default stands in, under the file's name.
        TOBPreset standIn = TOBPresetHandler::DinPreset();
        standIn.fn = p.fn;
        EXPECT_EQ(p, standIn) << i;
        EXPECT_TRUE(p.fn.startsWith(lib)) << i;
        EXPECT_TRUE(h.GetLoadError(i).contains(QFileInfo(p.fn).fileName())) << h.GetLoadError(i).toStdString();
    }
    // A wrong pass phrase is named as such in the reason.
    EXPECT_TRUE(h.GetLoadError(1).contains(QStringLiteral("another key")));

    // The same library opens with the pass phrase it was made with.
    TOBPresetHandler other(lib, user, QStringLiteral("Other"));
    EXPECT_EQ(other.GetPresetText(1, kLangEnglish), QStringLiteral("good"));
}

namespace {

// Text as UTF-16LE bytes, with the byte-order mark when asked.
QByteArray presetUtf16(const char* text, bool mark = false)
{
    // Puts a zero byte after each byte, which gives little-endian UTF-16 for ASCII text only; FF
    // FE is the little-endian byte-order mark.
    QByteArray out = mark ? QByteArray("\xFF\xFE", 2) : QByteArray();
    for (const char* c = text; *c; ++c)
        out += QByteArray(1, *c) + QByteArray(1, '\0');
    return out;
}

} // namespace

// A user regulation that cannot be what a writer made: nothing of it is taken, the
// built-in default stands in under its name, and the reason is given.
TEST_F(PresetFolders, DamagedUserRegulationsAreNamedAndNeverReadAsGood)
{
    // A complete user file; copies cut short from it imitate a file whose writing stopped part
    // way.
    const QByteArray whole = regulationText(QStringLiteral("whole"),
        QStringLiteral("[Messung 1]\r\nART=1\r\nGelb=95\r\nRot=99\r\nStatus=2\r\n[Messung 3]\r\nRot=135\r\n"));
    // Seeded as above for repeatable random bytes.
    QByteArray noise(400, '\0');
    QRandomGenerator rng(99);
    for (char& c : noise)
        c = static_cast<char>(rng.bounded(256));
    // Each case breaks one thing: empty or truncated text, NUL bytes, values that do not parse or
    // lie outside their range, lines in no INI shape, a file with no regulation section, and bytes
    // that are not valid UTF-8 or UTF-16.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"blank lines", "\r\n \r\n"},
        {"cut inside a key", whole.left(whole.indexOf("Gelb") + 3)},
        {"cut inside a section header", whole.left(whole.indexOf("[Messung 3") + 6)},
        {"NUL bytes", QByteArray("[Info]\r\nInfoE=a\0b\r\n", 19)},
        {"random bytes", noise},
        {"garbled limit", "[Messung 1]\r\nRot=9x.5\r\n"},
        {"empty limit", "[Messung 1]\r\nRot=\r\n"},
        {"limit beyond any level", "[Messung 3]\r\nRot=1.25e58\r\n"},
        {"negative warning level", "[Messung 2]\r\nGelb=-3\r\n"},
        {"limit not a number", "[Messung 1]\r\nRot=nan\r\n"},
        {"role out of range", "[Messung 3]\r\nStatus=7\r\n"},
        {"kind out of range", "[Messung 1]\r\nART=0\r\n"},
        {"garbled duration", "[Messung 2]\r\nDauer=30s\r\n"},
        {"garbled switch", "[Kalibrierung]\r\nNach=yes\r\n"},
        {"date beyond the calendar", "[Info]\r\nLastModDate=1.25e58\r\n"},
        {"no regulation section", "[Other]\r\nx=1\r\n"},
        {"line that is no INI line", "[Info]\r\nInfoE=a\r\nnothing here\r\n"},
        {"malformed UTF-8", "\xEF\xBB\xBF[Info]\r\nInfoE=\xC3\x28\r\n"},
        {"UTF-16 with a lone surrogate",
         presetUtf16("[Info]\r\nInfoE=a", true) + QByteArray("\x00\xD8", 2) + presetUtf16("b\r\n")},
        {"UTF-16 with a non-character",
         presetUtf16("[Info]\r\nInfoE=a", true) + QByteArray("\xFF\xFF", 2) + presetUtf16("\r\n")},
    };
    TOBPresetHandler h(lib, user, kPass);
    const TOBPreset userBefore = sampleUserPreset();
    // The user slot is filled first, so each failed LoadUserPreset can be seen to leave it
    // untouched.
    h.SetPreset(TOBPresetHandler::kUserId, userBefore);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two-digit names keep the files in case order when the scan sorts them by name.
        const QString f = userFile(QStringLiteral("case%1.oup").arg(n++, 2, 10, QLatin1Char('0')));
        oBPresetHandlerWriteBytes(f, c.bytes);
        QString error;
        QStringList corrections;
        TOBPreset standIn = TOBPresetHandler::DinPreset();
        standIn.fn = f;
        // A broken file gives exactly the default under its path, no corrections, and a reason
        // naming the file; LoadUserPreset then fails with the same reason.
        EXPECT_EQ(h.LoadPreset(f, &error, &corrections), standIn);
        EXPECT_TRUE(error.contains(QFileInfo(f).fileName())) << error.toStdString();
        EXPECT_TRUE(corrections.isEmpty());
        QString why;
        EXPECT_FALSE(h.LoadUserPreset(f, &why));
        EXPECT_EQ(why, error);
        EXPECT_EQ(h.GetPreset(TOBPresetHandler::kUserId), userBefore);
    }
    // The scan lists each under its place, with its reason.
    ASSERT_TRUE(h.ScanForData());
    ASSERT_EQ(h.GetPresetCount(), int(std::size(cases)));
    for (int i = 0; i < h.GetPresetCount(); ++i)
        EXPECT_FALSE(h.GetLoadError(i).isEmpty()) << i;

    // What a hand or another release may write is no damage: keys missing, comments,
    // limits at the ends of the range, a date not set, a decimal comma.
    for (const QByteArray& fine : {QByteArray("; by hand\r\n[Messung 3]\r\nRot=137,5\r\n"),
                                   QByteArray("[Messung 1]\r\nGelb=0\r\nRot=200\r\n[Info]\r\nLastModDate=-1\r\n"),
                                   QByteArray("[Messung 2]\nStatus=0\nFilter=7\n[Unknown]\nAnything=at all\n"),
                                   presetUtf16("[Info]\r\nInfoE=", true) + QByteArray("\x3D\xD8\x00\xDE", 4)
                                       + presetUtf16("\r\n"),
                                   whole}) {
        // Each fine input is written to the same file and must load with an empty error.
        const QString f = userFile(QStringLiteral("fine.oup"));
        oBPresetHandlerWriteBytes(f, fine);
        QString error;
        h.LoadPreset(f, &error);
        EXPECT_TRUE(error.isEmpty()) << fine.toStdString() << error.toStdString();
    }
}

// With no stored setting the default pass phrase is used, and a value stored under the setting's
// name replaces it.
TEST(PresetLibrary, PassphraseIsASettingWithADefault)
{
    MemoryRegistryStore store;
    EXPECT_EQ(ReadLibraryPassphrase(store), DefaultLibraryPassphrase());
    EXPECT_EQ(DefaultLibraryPassphrase().size(), 5);
    store.writeString(QStringLiteral("presetlibrarypassphrase"), QStringLiteral("abcde"));
    EXPECT_EQ(ReadLibraryPassphrase(store), QStringLiteral("abcde"));
}

TEST_F(PresetFolders, UserFileRoundTripKeepsForeignKeys)
{
    const QString f = userFile(QStringLiteral("mine.oup"));
    // A hand-made file with a comment, a foreign key in [Info] and a foreign section, all of which
    // saving over it must keep.
    oBPresetHandlerWriteBytes(f, "; written by hand\r\n[Info]\r\nComment=keep me\r\n[Extra]\r\nKey=1\r\n");
    TOBPresetHandler h(lib, user, kPass);
    TOBPreset p = sampleUserPreset();
    p.linkLeqK = false;
    p.isUser = false;
    h.SetPreset(-2, p);
    ASSERT_TRUE(h.SavePresetToFile(f, -2));

    IniFile ini;
    ASSERT_TRUE(ini.load(f));
    EXPECT_EQ(ini.readString(QStringLiteral("Info"), QStringLiteral("Comment"), QString()), QStringLiteral("keep me"));
    EXPECT_EQ(ini.readString(QStringLiteral("Extra"), QStringLiteral("Key"), QString()), QStringLiteral("1"));
    // The comment line stays first, so saving updates the existing file rather than replacing it
    // with new content.
    EXPECT_TRUE(oBPresetHandlerReadBytes(f).startsWith("; written by hand\r\n"));
    // Stored as the user's files have always been: 8-bit text.
    EXPECT_TRUE(oBPresetHandlerReadBytes(f).contains("InfoD=Pr\xFC" "fvorschrift \xC4"));

    // The file always claims a linked short Leq and a user regulation.
    TOBPreset expected = p;
    expected.linkLeqK = true;
    expected.isUser = true;
    expected.fn = f;
    // Loading gives back what was saved, apart from those two flags and the file name.
    EXPECT_EQ(h.LoadPreset(f), expected);

    // The saved file also loads into the user slot, and with the library folder empty it is list
    // entry 0 after a rescan.
    EXPECT_TRUE(h.LoadUserPreset(f));
    EXPECT_EQ(h.GetPreset(-2), expected);
    EXPECT_TRUE(h.ScanForData());
    EXPECT_EQ(h.GetPreset(0), expected);

    // Saving from id 5, which has nothing behind it, fails before any file is created.
    EXPECT_FALSE(h.SavePresetToFile(userFile(QStringLiteral("bad.oup")), 5));
    EXPECT_FALSE(QFileInfo::exists(userFile(QStringLiteral("bad.oup"))));
}

TEST_F(PresetFolders, FileWrittenUnderAGermanLocaleReadsBackElsewhere)
{
    // The default locale and the user's decimal separator are set to German, to show that numbers
    // are still written with a point.
    const QLocale savedLocale;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SetUserFormatSettings(FormatSettings{QLatin1Char(',')});
    TOBPresetHandler h(lib, user, kPass);
    h.SetPreset(-2, sampleUserPreset());
    const QString f = userFile(QStringLiteral("de.oup"));
    ASSERT_TRUE(h.SavePresetToFile(f, -2));
    EXPECT_TRUE(oBPresetHandlerReadBytes(f).contains("Gelb=96.5"));
    EXPECT_TRUE(oBPresetHandlerReadBytes(f).contains("LastModDate=45123.375"));

    // The locale is put back and a new handler reads the file, as another machine would.
    QLocale::setDefault(savedLocale);
    SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
    TOBPresetHandler elsewhere(lib, user, kPass);
    TOBPreset expected = sampleUserPreset();
    expected.fn = f;
    EXPECT_EQ(elsewhere.LoadPreset(f), expected);

    // Files from machines that wrote the user's decimal comma read the same.
    oBPresetHandlerWriteBytes(f, "[Messung 1]\r\nGelb=96,5\r\nRot=100,25\r\n[Info]\r\nLastModDate=45123,375\r\n");
    const TOBPreset p = elsewhere.LoadPreset(f);
    EXPECT_EQ(p.messungen[0].Gelb, 96.5);
    EXPECT_EQ(p.messungen[0].Rot, 100.25);
    EXPECT_EQ(p.lastModDate, 45123.375);
}

TEST_F(PresetFolders, RegistryCopiesRoundTrip)
{
    TOBPresetHandler h(lib, user, kPass);
    TOBPreset cur = sampleUserPreset();
    cur.vor = QStringLiteral("Current one");
    TOBPreset usr = sampleUserPreset();
    usr.messungen[0].Dauer = -2;
    usr.endDirect = false;
    usr.offCheck = true;
    usr.kalAb = false;
    h.SetPreset(-1, cur);
    h.SetPreset(-2, usr);
    MemoryRegistryStore store;
    ASSERT_TRUE(h.SavePresetIntern(store));
    // Current1Ge is stored as a binary value and UserKalAb as a DWORD, and the current copy's vor
    // text is found in the store.
    EXPECT_EQ(store.valueType(QStringLiteral("Current1Ge")), RegistryStore::Type::Binary);
    EXPECT_EQ(store.valueType(QStringLiteral("UserKalAb")), RegistryStore::Type::Dword);
    EXPECT_EQ(store.readString(QStringLiteral("currentvor")), QStringLiteral("Current one"));

    // linkLeqK and fn are not stored: they keep what the record held.
    TOBPresetHandler back(lib, user, kPass);
    TOBPreset before = TOBPresetHandler::DinPreset();
    before.linkLeqK = false;
    before.fn = QStringLiteral("/some/file.oup");
    back.SetPreset(-1, before);
    back.SetPreset(-2, before);
    back.GetPresetIntern(store);
    TOBPreset expCur = cur, expUsr = usr;
    for (TOBPreset* e : {&expCur, &expUsr}) {
        e->linkLeqK = false;
        e->fn = before.fn;
        e->isUser = true;
    }
    EXPECT_EQ(back.GetPreset(-1), expCur);
    EXPECT_EQ(back.GetPreset(-2), expUsr);
    // kalAb off must survive the store rather than fall back to its default, which is on.
    EXPECT_FALSE(back.GetPreset(-2).kalAb);
}

TEST_F(PresetFolders, RegistryWithoutCopies)
{
    TOBPresetHandler h(lib, user, kPass);
    h.SetPreset(-1, sampleUserPreset());
    h.SetPreset(-2, sampleUserPreset());

    // No settings at all: both become the built-in default, the user copy marked.
    MemoryRegistryStore empty;
    h.GetPresetIntern(empty);
    EXPECT_EQ(h.GetPreset(-1), TOBPresetHandler::DinPreset());
    TOBPreset usr = TOBPresetHandler::DinPreset();
    // The user copy differs from the default only in its info texts, which come from text 846 in
    // each language.
    usr.InfoD = GetTextByIdLang(846, kLangGerman);
    usr.InfoE = GetTextByIdLang(846, kLangEnglish);
    EXPECT_EQ(h.GetPreset(-2), usr);

    // Settings without copies: every value takes its default.
    LanguageGuard lang(kLangEnglish);
    MemoryRegistryStore other;
    // The store holds a setting but no preset copies. The current slot then gets texts from text
    // 826, all four flags on, endDirect off, no decimals, and the time of reading as its date.
    other.writeInteger(QStringLiteral("Lang"), 2);
    h.GetPresetIntern(other);
    const TOBPreset p = h.GetPreset(-1);
    EXPECT_EQ(p.messungen, TOBPresetHandler::DinPreset().messungen);
    EXPECT_EQ(p.vor, GetTextByIdLang(826, kLangEnglish));
    EXPECT_EQ(p.InfoD, GetTextByIdLang(826, kLangGerman));
    EXPECT_TRUE(p.offCheck && p.kalAb && p.checkH && p.isUser);
    EXPECT_FALSE(p.endDirect);
    EXPECT_EQ(p.naKoS, 0);
    EXPECT_GT(p.lastModDate, EncodeDateTime(2024, 1, 1)); // the time of reading
}

TEST(PresetLibrary, ShippedLibrarySourceIsTheBuiltInDefault)
{
    // The INI source shipped in the tree, enciphered here with kPass, must read to exactly the
    // built-in default, so the two cannot drift apart.
    const QString src = TreeSourceDir() + QStringLiteral("/app/Presets/DIN15905-5.ini");
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << src.toStdString();
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString obl = tmp.filePath(QStringLiteral("DIN15905-5.obl"));
    writeLibrary(obl, f.readAll());
    TOBPresetHandler h(tmp.path(), QString(), kPass);
    ASSERT_EQ(h.GetPresetCount(), 1);
    TOBPreset expected = TOBPresetHandler::DinPreset();
    expected.fn = obl;
    EXPECT_EQ(h.GetPreset(0), expected);
    EXPECT_TRUE(h.GetLoadError(0).isEmpty());
}

// Regulations are brought to the editor's values when read: older Leq codes as the
// editor reads them, anything else the lists lack to the nearest value they hold;
// every change is one line of the message.
TEST(RegulationValues, OutOfListValuesBecomeTheNearestAllowedOnes)
{
    LanguageGuard english(kLangEnglish);
    struct Case {
        const char* what;
        int leq, shortLeq, peak, weighting, decimals;
        int wantLeq, wantShort, wantPeak, wantWeighting, wantDecimals;
        int lines;
    };
    // Older codes: 0 becomes a fixed 30 minutes, and 10, 30 and -1 become a moving hour. Other
    // values are durations moved to the nearest listed one: 45 s to 60 s, 7800 s to 7200 s, moving
    // 100 s to 60 s. In the last case the short Leq, weighting and decimals change, giving three
    // lines, while peak 48000 is already allowed.
    const Case cases[] = {
        {"all in the lists", -600, 10, 6000, 2, 1, -600, 10, 6000, 2, 1, 0},
        {"older code 0", 0, 10, 2, 1, 0, 1800, 10, 2, 1, 0, 1},
        {"older code 10", 10, 10, 2, 1, 0, -3600, 10, 2, 1, 0, 1},
        {"older code 30", 30, 10, 2, 1, 0, -3600, 10, 2, 1, 0, 1},
        {"fixed 45 s", 45, 10, 2, 1, 0, 60, 10, 2, 1, 0, 1}, // above the codes: a duration
        {"fixed 2 h 10 min", 7800, 10, 2, 1, 0, 7200, 10, 2, 1, 0, 1},
        {"moving 100 s", -100, 10, 2, 1, 0, -60, 10, 2, 1, 0, 1},
        {"older code -1", -1, 10, 2, 1, 0, -3600, 10, 2, 1, 0, 1},
        {"short 0, peak 100", 1800, 0, 100, 1, 0, 1800, 2, 2, 1, 0, 2},
        {"short 7 h, weighting 3, decimals 5", 1800, 25200, 48000, 3, 5, 1800, 1800, 48000, 4, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TOBPreset p = TOBPresetHandler::DinPreset();
        p.messungen[0].Dauer = c.leq;
        p.messungen[1].Dauer = c.shortLeq;
        p.messungen[2].Dauer = c.peak;
        p.messungen[2].Filter = c.weighting;
        p.naKoS = c.decimals;
        // ConformRegulation edits the preset in place and returns one line per changed field.
        const QStringList lines = ConformRegulation(p);
        EXPECT_EQ(p.messungen[0].Dauer, c.wantLeq);
        EXPECT_EQ(p.messungen[1].Dauer, c.wantShort);
        EXPECT_EQ(p.messungen[2].Dauer, c.wantPeak);
        EXPECT_EQ(p.messungen[2].Filter, c.wantWeighting);
        EXPECT_EQ(p.naKoS, c.wantDecimals);
        EXPECT_EQ(lines.size(), c.lines) << lines.join(" | ").toStdString();
    }
    TOBPreset p = TOBPresetHandler::DinPreset();
    p.messungen[0].Dauer = 0;
    // The line names the field, the old value in seconds and the new value as the editor shows it.
    EXPECT_EQ(ConformRegulation(p), QStringList({"Leq averaging time: 0 s -> 30 Minutes, Fixed"}));
}

// An old regulation file with Dauer=0 and stored regulations with codes: read as
// the editor reads them, and said once, when the regulation becomes the current one.
TEST_F(PresetFolders, ReplacedValuesAreSaidOnce)
{
    LanguageGuard english(kLangEnglish);
    // The old file's Dauer=0 is replaced at load, and its name sorts it after good.oup.
    oBPresetHandlerWriteBytes(userFile(QStringLiteral("old.oup")),
        "[Messung 1]\r\nDauer=0\r\n[Info]\r\nVorschrift=Old club\r\nLastModDate=44000\r\n");
    oBPresetHandlerWriteBytes(userFile(QStringLiteral("good.oup")), "[Info]\r\nVorschrift=Good\r\nLastModDate=44000\r\n");
    TOBPresetHandler h(lib, user, kPass);
    ASSERT_EQ(h.GetPresetCount(), 2);
    ASSERT_EQ(h.GetVorschrift(0), "Good"); // sorted by file name
    EXPECT_EQ(h.GetPreset(1).messungen[0].Dauer, 1800);
    // Choosing a regulation with no changes says nothing. Choosing the changed one gives a heading
    // with its Vorschrift followed by the change, and taking again gives nothing.
    h.SetCurrent(0);
    EXPECT_EQ(h.TakeCorrections(TOBPresetHandler::kCurrentId), QString());
    h.SetCurrent(1);
    const QString said = h.TakeCorrections(TOBPresetHandler::kCurrentId);
    EXPECT_TRUE(said.startsWith("The regulation \"Old club\" held values Orbalen cannot measure with.")) << said.toStdString();
    EXPECT_TRUE(said.endsWith("Leq averaging time: 0 s -> 30 Minutes, Fixed"));
    EXPECT_EQ(h.TakeCorrections(TOBPresetHandler::kCurrentId), QString());

    // A stored copy with the older code 10 is written unchanged by SavePresetIntern. It is
    // converted to a moving hour only when read, and the correction is held on the current slot,
    // not the user slot.
    TOBPreset stored = TOBPresetHandler::DinPreset();
    stored.messungen[0].Dauer = 10;
    // Written as they are, as an older release would have them.
    MemoryRegistryStore raw;
    TOBPresetHandler writer(lib, user, kPass);
    writer.SetPreset(TOBPresetHandler::kCurrentId, stored);
    ASSERT_TRUE(writer.SavePresetIntern(raw));
    TOBPresetHandler reader(lib, user, kPass);
    reader.GetPresetIntern(raw);
    EXPECT_EQ(reader.GetPreset(TOBPresetHandler::kCurrentId).messungen[0].Dauer, -3600);
    EXPECT_FALSE(reader.TakeCorrections(TOBPresetHandler::kCurrentId).isEmpty());
    EXPECT_EQ(reader.TakeCorrections(TOBPresetHandler::kUserId), QString());
}
