/*
 * Checks how regulation presets are described, listed and imported into the user folder, driving
 * the info builder, the chooser model, the import routine and the chooser dialog. Each
 * ImportFolders test gets a fresh temporary tree holding a user folder, a foreign folder and an
 * empty library folder, writes its files, and only then builds the preset store, so the store
 * reads what the test prepared. ScriptedMessagePrompt answers message boxes in order and records
 * each request, which the tests compare word for word; ScriptedNames does the same for the rename
 * question. The permission case reruns tests as an unprivileged user, and the full-disk case needs
 * a small mounted disk and is skipped without it.
 */
#include "ProtocolTestTools.h"
#include "foundation/DateTime.h"
#include "foundation/MessagePrompt.h"
#include "foundation/TOBPresetHandler.h"
#include "foundation/TextTable.h"
#include "protocol/RegulationChooserModel.h"
#include "protocol/RegulationImport.h"
#include "foundation/ui/PaintBox.h"
#include "protocol/ui/TSelectMV.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/RootTests.h"
#include "support/SmallDisk.h"
#include "support/UnprivilegedRun.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Base date for the age cases and the default modification date that regulation() stamps.
const TDateTime kJuly2022 = EncodeDateTime(2022, 7, 1);

// Starts from the DIN preset and sets the Status of its three measurements; the tests show 2
// listed under limits, 1 under information only and 0 left out.
TOBPreset regulation(std::array<int, 3> roles, TDateTime date = kJuly2022)
{
    TOBPreset p = TOBPresetHandler::DinPreset();
    for (size_t i = 0; i < 3; ++i)
        p.messungen[i].Status = roles[i];
    p.lastModDate = date;
    return p;
}

// Prefixing each text with its line number lets one comparison check both where a text lands and
// what it says.
QStringList texts(const std::vector<RegulationInfoLine>& lines)
{
    QStringList out;
    for (const RegulationInfoLine& l : lines)
        out << QString::number(l.line) + QLatin1Char(':') + l.text;
    return out;
}

// A regulation file in the user format, with what makes it differ from the default.
QByteArray regulationFile(const QString& infoE, const QString& infoD, const QString& more = QString())
{
    // %1 fills both Vorschrift and InfoE, so the shown name matches either key; LastModDate is
    // fixed at 45000, so the summary's date is DateText(45000); `more` follows the info section as
    // extra sections.
    return QStringLiteral("[Info]\r\nVorschrift=%1\r\nInfoE=%1\r\nInfoD=%2\r\nLastModDate=45000\r\n%3")
        .arg(infoE, infoD, more)
        .toUtf8();
}

// The operator's answers to "Change file name", in order; the proposal once they run out.
struct ScriptedNames : IFileNameQuestion {
    std::deque<QString> answers;
    QStringList proposals;
    QString Ask(const QString&, const QString&, const QString& proposal) override
    {
        // Every proposal is recorded, so a test can check what the question offered on each ask.
        proposals << proposal;
        // Returning the proposal unchanged once the answers run out means a test that never
        // expects the question needs no answers.
        if (answers.empty())
            return proposal;
        const QString a = answers.front();
        answers.pop_front();
        return a;
    }
};

class ImportFolders : public ::testing::Test {
protected:
    EnglishTexts english;
    QTemporaryDir tmp;
    QString user() const { return tmp.filePath("OB_PRESETS"); }
    QString elsewhere(const QString& name) const { return tmp.filePath("elsewhere/" + name); }
    QString inUser(const QString& name) const { return QDir(user()).filePath(name); }
    // The Presets folder stays empty, so the store finds no library file there.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        QDir().mkpath(user());
        QDir().mkpath(tmp.filePath("elsewhere"));
        QDir().mkpath(tmp.filePath("Presets"));
    }
    // A new store on each call reads the folders as they stand at that moment, so tests call it
    // after writing their files.
    TOBPresetHandler store() const { return TOBPresetHandler(tmp.filePath("Presets"), user(), QString()); }
};

} // namespace

TEST(RegulationInfo, AgeWarningFromThreeWholeYearsOfAQuarterDayMore)
{
    EnglishTexts english;
    // The threshold is three years of 365.25 days: from 2022-07-01 00:00, 3 × 365.25 = 1095.75
    // days ends at 2025-06-30 18:00, so 17:59 gives no warning and 18:00 does; 2030-01-01 is about
    // 7.5 years and reads as 7, so whole years are counted. A date of 0 or below gives no warning.
    struct Case {
        TDateTime date, now;
        QString warning;
    } cases[] = {
        {kJuly2022, EncodeDateTime(2025, 6, 30, 17, 59), {}},
        {kJuly2022, EncodeDateTime(2025, 6, 30, 18, 0), "This measurement definition is older than 3 years"},
        {kJuly2022, EncodeDateTime(2030, 1, 1), "This measurement definition is older than 7 years"},
        {0.0, EncodeDateTime(2025, 7, 1), {}},
        {-1.0, EncodeDateTime(2025, 7, 1), {}},
    };
    for (const Case& c : cases) {
        const RegulationInfo info = BuildRegulationInfo(regulation({2, 1, 2}, c.date), c.now);
        // Streaming both dates names the failing case in the output.
        EXPECT_EQ(info.ageWarning, c.warning) << c.date << " " << c.now;
        // The warning takes the first line; the name follows it.
        ASSERT_FALSE(info.values.empty());
        EXPECT_EQ(info.values[0].line, c.warning.isEmpty() ? 0 : 1);
        EXPECT_TRUE(info.values[0].bold);
    }
}

TEST(RegulationInfo, LabelsFollowTheNumberOfMonitoredMeasures)
{
    EnglishTexts english;
    const TDateTime now = EncodeDateTime(2023, 1, 1);
    const RegulationInfo one = BuildRegulationInfo(regulation({2, 1, 0}), now);
    EXPECT_EQ(texts(one.labels), QStringList({"2:Limit:", "5:For Information only:"}));
    EXPECT_EQ(texts(one.values),
              QStringList({"0:DIN 15905-5", "2:LAeq30min (Fixed)", "3:99 dB(A)", "5:LAeq10s", "6:99 dB(A)"}));
    EXPECT_EQ(one.noteLine, 8);
    EXPECT_EQ(one.note, "Verify the applicability of these requirements for your application.");

    // All three monitored: one plural label and seven values, the name plus two lines for each
    // measure.
    const RegulationInfo three = BuildRegulationInfo(regulation({2, 2, 2}), now);
    EXPECT_EQ(texts(three.labels), QStringList({"2:Limits:"}));
    EXPECT_EQ(three.values.size(), 7u);
    EXPECT_EQ(three.values[6].text, "135 dB(C)");
    EXPECT_TRUE(three.values[6].bold);

    // Nothing monitored: no limits label lies under the information label.
    const RegulationInfo none = BuildRegulationInfo(regulation({1, 0, 0}), now);
    EXPECT_EQ(texts(none.labels), QStringList({"2:For Information only:"}));
    EXPECT_FALSE(none.values[1].bold);
}

TEST(RegulationChooserModel, ListSelectionAndUserEntry)
{
    EnglishTexts english;
    RegulationChooserModel empty;
    // Even an empty list gains the user entry, so a selection always exists.
    empty.FillList(RegulationChooserModel::EntriesFrom({}), 3);
    ASSERT_EQ(empty.Entries().size(), 1);
    EXPECT_EQ(empty.Entries()[0].text, "User defined setting");
    EXPECT_EQ(empty.GetPresetId(), TOBPresetHandler::kUserId);

    RegulationChooserModel m;
    m.FillList(RegulationChooserModel::EntriesFrom({"Germany (DIN15905-5)", "Austria", "Swiss"}), 2);
    EXPECT_EQ(m.GetPresetId(), 2);
    // An unknown id falls back to the first entry, id 0.
    m.FillList(m.Entries(), 17); // no such id: the first entry
    EXPECT_EQ(m.GetPresetId(), 0);
    // Names are matched without regard to case.
    EXPECT_TRUE(m.SetCurrentPresetByName("user DEFINED setting"));
    EXPECT_EQ(m.GetPresetId(), -2);
    // A name not found returns false and keeps the current selection.
    EXPECT_FALSE(m.SetCurrentPresetByName("Belgium"));
    EXPECT_EQ(m.GetPresetId(), -2);
    m.FillList(m.Entries(), -2);
    // The user entry is appended after the three names, so selecting id -2 lands on index 3.
    EXPECT_EQ(m.Selected(), 3);

    // A store without files lists the built-in default and the user entry.
    QTemporaryDir tmp;
    // Both folders are missing, so only the built-in default and the user entry are listed.
    const TOBPresetHandler store(tmp.filePath("none"), tmp.filePath("none2"), QString());
    EXPECT_EQ(RegulationChooserModel::EntriesOf(store),
              (QList<RegulationEntry>{{0, "Germany (DIN15905-5)"}, {-2, "User defined setting"}}));
    // The list texts follow the current language each time EntriesOf is called.
    SetCurrentLanguage(kLangGerman);
    EXPECT_EQ(RegulationChooserModel::EntriesOf(store)[0].text, "Deutschland (DIN15905-5)");
}

TEST_F(ImportFolders, SummaryShowsWhatWasReadAndCancelCopiesNothing)
{
    const QString source = elsewhere("Club.oup");
    // Dauer=3600 seconds shows as LAeq60min, Rot=100 with Stellen=1 as "100.0 dB", and Messung 2
    // with Status=0 drops out of the summary.
    WriteFile(source, regulationFile("Club nights", "Clubnächte",
                                     "[Messung 1]\r\nDauer=3600\r\nRot=100\r\n[Messung 2]\r\nStatus=0\r\n"
                                     "[Nachkomma]\r\nStellen=1\r\n"));
    const TOBPresetHandler s = store();
    // The left button is Cancel, as the request's left text below confirms.
    ScriptedMessagePrompt prompt({kMsgLeft});
    ScriptedNames names;
    const RegulationImport done = RunRegulationImport(s, source, names);
    EXPECT_FALSE(done.Imported());
    EXPECT_FALSE(QFileInfo::exists(inUser("Club.oup")));
    ASSERT_EQ(prompt.asked().size(), 1u);
    const MessageRequest& q = prompt.asked()[0];
    EXPECT_EQ(q.header, "Load Preset");
    EXPECT_EQ(q.left, "Cancel");
    EXPECT_EQ(q.right, "Start import");
    EXPECT_TRUE(q.centre.isEmpty());
    const QString date = DateText(45000);
    // The summary lists the name with its date, the limits, then the information part.
    EXPECT_EQ(q.text.toStdString(), QString("Club nights (" + date + ")\r\n\r\nLimits:\r\nLAeq60min 100.0 dB (Fixed)\r\nLCpeak 135.0 dB"
                          "\r\n\r\nInformation purpose only").toStdString());
}

TEST_F(ImportFolders, FileOfAnotherTypeReadsAsTheDefaultAndIsCopied)
{
    const QString source = elsewhere("notes.txt");
    // Without the keys of a regulation the file reads as the built-in default, yet the import
    // still offers it.
    WriteFile(source, "[Info]\r\nInfoE=not a regulation\r\n");
    const TOBPresetHandler s = store();
    ScriptedMessagePrompt prompt({kMsgRight});
    ScriptedNames names;
    const RegulationImport done = RunRegulationImport(s, source, names);
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_TRUE(prompt.asked()[0].text.startsWith("Germany (DIN15905-5)"));
    EXPECT_TRUE(done.Imported());
    // The copy keeps the chosen file's own name and extension and its bytes.
    EXPECT_EQ(ReadFile(inUser("notes.txt")), ReadFile(source));
}

TEST_F(ImportFolders, ExistingTargetReplaceRenameAndCancel)
{
    const QString source = elsewhere("Club.oup");
    WriteFile(source, regulationFile("Club nights", "Clubnächte"));
    WriteFile(inUser("Club.oup"), "older club");
    WriteFile(inUser("Taken.oup"), "taken");
    const TOBPresetHandler s = store();
    // One ScriptedNames serves all three blocks, so its proposals and answers carry over between
    // them.
    ScriptedNames names;

    {
        // Cancel at the question about the existing file leaves it as it was.
        ScriptedMessagePrompt prompt({kMsgRight, kMsgLeft});
        // Start import, then the left button on the existing-file question, which cancels.
        EXPECT_FALSE(RunRegulationImport(s, source, names).Imported());
        ASSERT_EQ(prompt.asked().size(), 2u);
        EXPECT_EQ(prompt.asked()[1].text, "The file Club.oup still exists.\r\n\r\nDo you want to overwrite the file?");
        EXPECT_EQ(prompt.asked()[1].centre, "Replace");
        EXPECT_EQ(prompt.asked()[1].right, "Change file name");
        EXPECT_EQ(ReadFile(inUser("Club.oup")), "older club");
    }
    {
        // Another existing name asks again about it; an unchanged answer asks again;
        // a free name is copied with the chosen file's extension.
        ScriptedMessagePrompt prompt({kMsgRight, kMsgRight, kMsgRight, kMsgRight});
        // First answer "Taken" exists and asks again; the second, unchanged "Taken", asks again;
        // "Club 2024" is free and gets the .oup of the source.
        names.answers = {"Taken", "Taken", "Club 2024"};
        const RegulationImport done = RunRegulationImport(s, source, names);
        EXPECT_TRUE(done.Imported());
        // The first proposal is the source's base name without extension; each later one is the
        // previous answer.
        EXPECT_EQ(names.proposals, QStringList({"Club", "Taken", "Taken"}));
        // Four prompts: the summary, the question about Club.oup, and one each for the two "Taken"
        // answers.
        ASSERT_EQ(prompt.asked().size(), 4u);
        EXPECT_TRUE(prompt.asked()[2].text.startsWith("The file Taken.oup still exists."));
        EXPECT_TRUE(prompt.asked()[3].text.startsWith("The file Taken.oup still exists."));
        EXPECT_EQ(ReadFile(inUser("Club 2024.oup")), ReadFile(source));
        EXPECT_EQ(ReadFile(inUser("Taken.oup")), "taken");
        EXPECT_EQ(ReadFile(inUser("Club.oup")), "older club");
    }
    {
        // The centre button is Replace, which overwrites the older file.
        ScriptedMessagePrompt prompt({kMsgRight, kMsgCentre});
        EXPECT_TRUE(RunRegulationImport(s, source, names).Imported());
        EXPECT_EQ(ReadFile(inUser("Club.oup")), ReadFile(source));
    }
}

TEST_F(ImportFolders, AnswersNeverLeadOutOfTheUserFolder)
{
    const QString source = elsewhere("Club.oup");
    WriteFile(source, regulationFile("Club nights", "Clubnächte"));
    WriteFile(inUser("Club.oup"), "older club");
    const TOBPresetHandler s = store();
    ScriptedNames names;
    // An empty answer asks again about the present name.
    names.answers = {"  ", "../../escaped"};
    // Three prompts: the summary, the question about Club.oup, and the same question again after
    // the blank answer.
    ScriptedMessagePrompt prompt({kMsgRight, kMsgRight, kMsgRight});
    EXPECT_TRUE(RunRegulationImport(s, source, names).Imported());
    EXPECT_EQ(prompt.asked().size(), 3u);
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath("escaped.oup")));
    EXPECT_FALSE(QFileInfo::exists(elsewhere("escaped.oup")));
    // The answer "../../escaped" becomes this file name inside the user folder, so the copy stays
    // there.
    EXPECT_EQ(ReadFile(inUser("___.._escaped.oup")), ReadFile(source));
    // Counting hidden files too means no leftover besides the old Club.oup and the new copy.
    EXPECT_EQ(QDir(user()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(ImportFolders, LibraryFileIsRefused)
{
    const QString source = elsewhere("Countries.obl");
    // A library file is refused by its extension, whatever it contains.
    WriteFile(source, "encrypted");
    const TOBPresetHandler s = store();
    ScriptedMessagePrompt prompt({kMsgRight});
    ScriptedNames names;
    EXPECT_FALSE(RunRegulationImport(s, source, names).Imported());
    ASSERT_EQ(prompt.asked().size(), 1u);
    // The refusal names the file and the only type that may be imported.
    EXPECT_EQ(prompt.asked()[0].text,
              "Countries.obl\r\n\r\nPlease select a file.\r\nOrbalen User Preset (*.oup)");
    EXPECT_TRUE(QDir(user()).entryList(QDir::Files).isEmpty());
}

// A regulation file that cannot be read is named and not imported: neither its values
// nor the defaults that would stand in for it reach the user folder.
TEST_F(ImportFolders, ADamagedFileIsNamedAndNotImported)
{
    // Four damaged forms: empty, a number that does not parse, a NUL inside the info header (the
    // explicit length of 16 keeps it), and a file cut after 28 bytes, that is "[Info]\r\n" (8)
    // plus "Vorschrift=Cut\r\n" (16) plus the first four letters of the next key.
    for (const QByteArray& damaged : {QByteArray(), QByteArray("[Messung 1]\r\nRot=9x.5\r\n"),
                                      QByteArray("[Info]\0InfoE=x\r\n", 16), regulationFile("Cut", "Cut").left(28)}) {
        const QString source = elsewhere("Club.oup");
        WriteFile(source, damaged);
        const TOBPresetHandler s = store();
        // Two answers are scripted but only one question is expected, so a second question would
        // show as a count mismatch.
        ScriptedMessagePrompt prompt({kMsgRight, kMsgRight});
        ScriptedNames names;
        const RegulationImport done = RunRegulationImport(s, source, names);
        EXPECT_FALSE(done.Imported());
        ASSERT_EQ(prompt.asked().size(), 1u);
        const MessageRequest& q = prompt.asked()[0];
        EXPECT_EQ(q.header, "Load Preset");
        EXPECT_EQ(q.text, "The regulation file\r\n" + QDir::toNativeSeparators(source)
                              + "\r\nis damaged and was not read. Nothing was changed.");
        EXPECT_EQ(q.right, "Okay");
        EXPECT_TRUE(q.left.isEmpty());
        // Neither the damaged bytes nor the default values reach the user folder.
        EXPECT_TRUE(QDir(user()).entryList(QDir::Files).isEmpty());
    }
}

// Root ignores file permissions: the copy into a folder that takes no file runs in
// this binary again as an unprivileged user.
TEST(RegulationImportPermissions, CheckedAsAnUnprivilegedUser)
{
    // The named tests run as an unprivileged user and report back here.
    RunAsUnprivilegedUser("RegulationImportAsUser.*", 1);
}

UNPRIVILEGED_TEST(RegulationImportAsUser, CopyIntoAFolderThatTakesNoFileIsReported)
{
    const QString base = UnprivilegedDir();
    // Under root the read-only folder below would still take the file.
    ASSERT_NE(::geteuid(), 0u);
    EnglishTexts english;
    const QString user = QDir(base).filePath("OB_PRESETS");
    ASSERT_TRUE(QDir().mkpath(user));
    const QString source = QDir(base).filePath("Club.oup");
    WriteFile(source, regulationFile("Club nights", "Clubnächte"));
    WriteFile(QDir(user).filePath("Old.oup"), "old");
    // Mode 0555 leaves the folder readable and listable but takes no new file.
    ASSERT_EQ(::chmod(QFile::encodeName(user).constData(), 0555), 0);
    const TOBPresetHandler store(QDir(base).filePath("Presets"), user, QString());

    ScriptedNames names;
    {
        // Start import, then acknowledge the save error.
        ScriptedMessagePrompt prompt({kMsgRight, kMsgRight});
        EXPECT_FALSE(RunRegulationImport(store, source, names).Imported());
        ASSERT_EQ(prompt.asked().size(), 2u);
        EXPECT_EQ(prompt.asked()[1].header, "Could not Save!");
        EXPECT_TRUE(prompt.asked()[1].text.startsWith("Unable to save the file " + QDir(user).filePath("Club.oup")))
            << prompt.asked()[1].text.toStdString();
    }
    {
        // Replacing a file in that folder fails too and leaves the file as it was.
        ScriptedMessagePrompt prompt({kMsgRight, kMsgCentre, kMsgRight});
        names.answers = {};
        // A source named Old.oup collides with the file already in the folder, so Replace is
        // offered.
        const QString old = QDir(base).filePath("Old.oup");
        WriteFile(old, regulationFile("Old again", "Alt"));
        EXPECT_FALSE(RunRegulationImport(store, old, names).Imported());
        ASSERT_EQ(prompt.asked().size(), 3u);
        EXPECT_EQ(prompt.asked()[2].header, "Could not Save!");
        EXPECT_EQ(ReadFile(QDir(user).filePath("Old.oup")), "old");
    }
    ::chmod(QFile::encodeName(user).constData(), 0755);
}

TEST_F(ImportFolders, ChooserSelectsTheImportedRegulationAndDescribesIt)
{
    WriteFile(inUser("Austria.oup"), regulationFile("Austria", "Österreich"));
    const QString source = elsewhere("Club.oup");
    WriteFile(source, regulationFile("Club nights", "Clubnächte", "[Messung 3]\r\nStatus=1\r\n"));
    TOBPresetHandler s = store();
    // The chooser opens with the user entry selected.
    TSelectMV chooser(s, TOBPresetHandler::kUserId);
    EXPECT_EQ(chooser.windowTitle(), "Select Measurement Parameters and Limits");
    // The imported regulation is not listed yet: only Austria and the user entry.
    EXPECT_EQ(chooser.List()->count(), 2);
    EXPECT_EQ(chooser.GetPresetId(), -2);
    ScriptedNames names;
    // The chooser asks this object for new file names instead of a dialog.
    chooser.SetNameQuestion(&names);
    ScriptedMessagePrompt prompt({kMsgRight});
    ASSERT_TRUE(chooser.ImportFile(source));
    ASSERT_EQ(chooser.List()->count(), 3);
    EXPECT_EQ(chooser.List()->currentText(), "Club nights");
    // The selected id points to the preset read from the new file.
    EXPECT_EQ(s.GetPreset(chooser.GetPresetId()).InfoE, "Club nights");
    EXPECT_TRUE(chooser.List()->isEnabled());

    // Nothing imported: the selection stays.
    chooser.SelectEntry(0);
    // Cancelling the summary imports nothing and returns false.
    ScriptedMessagePrompt cancel({kMsgLeft});
    EXPECT_FALSE(chooser.ImportFile(source));
    EXPECT_EQ(chooser.GetPresetId(), 0);
}

TEST_F(ImportFolders, PanelOfDamagedRegulationFilesPaints)
{
    // Three forms: binary garbage with broken sections, out-of-range and unreadable values, and an
    // empty file.
    WriteFile(inUser("a.oup"), "garbage\x01\xff[[[\r\n=\r\n[Messung 1\r\n");
    WriteFile(inUser("b.oup"), regulationFile("Broken", "Kaputt",
                                              "[Messung 1]\r\nRot=nan\r\nFilter=99\r\nDauer=-2147483648\r\nStatus=7\r\n"
                                              "[Messung 3]\r\nRot=1e308\r\nDauer=abc\r\n[Nachkomma]\r\nStellen=99\r\n"));
    WriteFile(inUser("c.oup"), QByteArray());
    TOBPresetHandler s = store();
    TSelectMV chooser(s, 0);
    // A fixed clock keeps the age warning the same on every run.
    chooser.now = [] { return EncodeDateTime(2025, 1, 1); };
    // Three damaged files plus the user entry.
    ASSERT_EQ(chooser.List()->count(), 4);
    for (int i = 0; i < chooser.List()->count(); ++i) {
        chooser.SelectEntry(i);
        // Each selection repaints the info panel; a null image would mean the paint failed.
        const QImage& img = chooser.InfoPanel()->renderBuffer();
        EXPECT_FALSE(img.isNull());
    }
}

// Importing over a regulation of the same name on a full disk: the copy fails with
// its reason and the regulation that was there keeps every byte.
TEST(RegulationImportFullDisk, TheOldRegulationStaysWhole)
{
    QTemporaryDir dir;
    SmallDisk disk;
    // A 128 KiB file system mounted on the folder; a non-empty result gives the reason it could
    // not be mounted.
    const QString why = disk.mount(dir.filePath("OB_PRESETS"), 128 * 1024);
    if (!why.isEmpty())
        SKIP_NEEDS_ROOT() << SmallDiskSkip(why).toStdString();
    const QString from = dir.filePath("club.oup");
    // 35 bytes repeated 40 times make 1400 bytes, more than the filled disk takes.
    WriteFile(from, QByteArray("[Info]\r\nVorschrift=New club rules\r\n").repeated(40));
    const QString to = QDir(disk.folder()).filePath("club.oup");
    WriteFile(to, "[Info]\r\nVorschrift=Club\r\n");
    // Filling leaves no room, so writing the new copy has to fail.
    ASSERT_TRUE(disk.fill());
    QString error;
    EXPECT_FALSE(CopyRegulationFile(from, to, &error));
    EXPECT_FALSE(error.isEmpty());
    // The old file is compared byte for byte after the failed copy.
    EXPECT_EQ(ReadFile(to), "[Info]\r\nVorschrift=Club\r\n");
}

// A regulation library that cannot be read keeps its place in the list under its file
// name, with the note that the built-in defaults stand in for it.
TEST(RegulationChooser, ADamagedLibraryIsNamedWithTheDefaultsThatStandIn)
{
    EnglishTexts english;
    QTemporaryDir tmp;
    const QString library = tmp.filePath("lib");
    QDir().mkpath(library);
    QFile damaged(QDir(library).filePath("Club.obl"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // 700 bytes of one repeated value, which the store cannot read as a library.
    damaged.write(QByteArray(700, '\x5a'));
    damaged.close();
    // The library folder with the damaged file, a missing user folder and a password.
    const TOBPresetHandler store(library, tmp.filePath("none"), QStringLiteral("pass"));
    // The store keeps a load error for the entry it could not read.
    ASSERT_FALSE(store.GetLoadError(0).isEmpty());
    EXPECT_EQ(RegulationChooserModel::EntriesOf(store),
              (QList<RegulationEntry>{{0, "Club.obl: damaged file, the built-in defaults stand in"},
                                      {-2, "User defined setting"}}));
}

// A user regulation that cannot be read is named in the list the same way; what the
// panel describes for it is the built-in default, never the file's garbled values.
TEST(RegulationChooser, ADamagedUserRegulationIsNamedWithTheDefaultsThatStandIn)
{
    EnglishTexts english;
    QTemporaryDir tmp;
    const QString user = tmp.filePath("user");
    QDir().mkpath(user);
    WriteFile(QDir(user).filePath("Club.oup"), "[Info]\r\nInfoE=Club\r\n[Messung 1]\r\nRot=9x.5\r\n");
    WriteFile(QDir(user).filePath("Empty.oup"), QByteArray());
    // Three user files: one with a value that does not parse, one empty, one readable; their ids
    // follow this order.
    WriteFile(QDir(user).filePath("Good.oup"), "[Info]\r\nInfoE=Good rules\r\n[Messung 1]\r\nRot=101\r\n");
    const TOBPresetHandler store(tmp.filePath("none"), user, QStringLiteral("pass"));
    EXPECT_EQ(RegulationChooserModel::EntriesOf(store),
              (QList<RegulationEntry>{{0, "Club.oup: damaged file, the built-in defaults stand in"},
                                      {1, "Empty.oup: damaged file, the built-in defaults stand in"},
                                      {2, "Good rules"},
                                      {-2, "User defined setting"}}));
    // The damaged entry yields the DIN measurements, not the values from its file.
    EXPECT_EQ(store.GetPreset(0).messungen, TOBPresetHandler::DinPreset().messungen);
    EXPECT_EQ(BuildRegulationInfo(store.GetPreset(0), EncodeDateTime(2023, 1, 1)).values.front().text, "DIN 15905-5");
}
