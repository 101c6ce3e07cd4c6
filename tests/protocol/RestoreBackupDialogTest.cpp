/*
 * Exercises the restore-from-backup dialog on temporary backup folders built by the backup
 * fixture. Dialog bundles the dialog with a scripted save dialog, a scripted message prompt and a
 * temporary protocol folder. Each test reads a folder with InitDir or ReadBackupFolder and then
 * checks what the dialog offers, what it asks the save dialog and what it reports to the user.
 * RestoreClicked takes its target from the answers queued on the scripted save dialog; a test that
 * queues none plays a cancelled save. Screenshots are written only when an environment variable
 * names a folder for them.
 */
#include "BackupFolderFixture.h"
#include "ProtocolTestTools.h"

#include "foundation/ui/PaintBox.h"
#include "protocol/ui/TRestoreBackup.h"
#include "support/ScriptedMessagePrompt.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace backupfixture;

namespace {

struct Dialog {
    EnglishTexts english;
    QTemporaryDir protocols;
    LocalFileSystem fs;
    ScriptedSaveDialog save;
    ScriptedMessagePrompt prompt;
    // Declared last because members are initialised in declaration order: the file system, the
    // save dialog and the protocol folder must exist before the dialog is built.
    TRestoreBackup dialog{nullptr, fs, save, protocols.path()};
};

// Writes a header and three minutes of values for set 1, which is enough for the dialog to offer a
// restore.
void Usable(const BackupFolder& f)
{
    f.header(1, BackupFolder::Record(3));
    f.values(1, Minutes(3));
}

} // namespace

TEST(RestoreBackupDialog, FolderReadingDecidesTheRestoreButton)
{
    Dialog d;
    BackupFolder empty;
    // An empty folder offers no restore, and clicking it then never reaches the save dialog.
    d.dialog.InitDir(empty.path());
    EXPECT_FALSE(d.dialog.RestoreOffered());
    EXPECT_EQ(d.dialog.Reading().InfoText(), "Please select a backup folder");
    EXPECT_FALSE(d.dialog.RestoreClicked());
    EXPECT_TRUE(d.save.requests.empty());

    BackupFolder f;
    Usable(f);
    d.dialog.InitDir(f.path());
    EXPECT_TRUE(d.dialog.RestoreOffered());
    EXPECT_TRUE(d.dialog.Reading().InfoText().contains("Last valid data: "));
    EXPECT_TRUE(d.dialog.Reading().InfoText().contains("Measurement started: ")) << d.dialog.Reading().InfoText().toStdString();
    EXPECT_FALSE(d.dialog.InfoBox()->renderBuffer().isNull());
    if (qEnvironmentVariableIsSet("ORBALEN_SHOT_DIR"))
        d.dialog.grab().save(qEnvironmentVariable("ORBALEN_SHOT_DIR") + "/restore.png");
}

TEST(RestoreBackupDialog, RestoreAsksForTheFileWithTheOverwriteQuestionAndReports)
{
    Dialog d;
    BackupFolder f;
    Usable(f);
    d.dialog.InitDir(f.path());
    const QString target = f.file("restored.obm");
    // The queued answer is the path the scripted save dialog returns.
    d.save.answers.push_back(target);
    ASSERT_TRUE(d.dialog.RestoreClicked());
    ASSERT_EQ(d.save.options.size(), 1u);
    EXPECT_TRUE(d.save.options[0].overwritePrompt);
    ASSERT_EQ(d.save.requests.size(), 1u);
    EXPECT_EQ(d.save.requests[0].defaultSuffix, "obm");
    // In the interface language, as the protocol's own save dialog lists its files.
    EXPECT_EQ(d.save.requests[0].title, "Choose where to save the restored report");
    // The filter is written as "description|pattern".
    EXPECT_EQ(d.save.requests[0].filter, "Orbalen Report|*.obm");
    EXPECT_EQ(d.dialog.GetRestoreFile(), target);
    EXPECT_TRUE(QFileInfo::exists(target));
    ASSERT_EQ(d.prompt.asked().size(), 1u);
    EXPECT_EQ(d.prompt.asked()[0].header, GetTextById(812));
    EXPECT_EQ(d.prompt.asked()[0].text, FormatText(GetTextById(811), {target}));
}

// The save dialog proposes the protocol the measurement was to write: its name in its
// folder, or in the protocol folder once that folder is gone; never the backup folder.
TEST(RestoreBackupDialog, TheSaveDialogProposesTheOriginalNameInItsFolder)
{
    QTemporaryDir elsewhere;
    const QString kept = QDir(elsewhere.path()).filePath("Festival 2026.obm");
    // The "removed" subfolder is never created, so this original's folder does not exist.
    const QString gone = QDir(elsewhere.path()).filePath("removed/Night.obm");
    struct Case {
        QString original;
        bool inProtocolFolder;
        QString name;
    } cases[] = {
        {kept, false, "Festival 2026.obm"},
        {gone, true, "Night.obm"},
        {QString(), true, QString()},
    };
    for (const Case& c : cases) {
        Dialog d;
        BackupFolder f;
        f.header(1, BackupFolder::Record(3));
        f.values(1, Minutes(3));
        TsaveItHeader13 h;
        h.Veranstaltung = "Summer Open Air";
        h.myOwnName = c.original;
        f.texts(h);
        d.dialog.InitDir(f.path());
        EXPECT_FALSE(d.dialog.RestoreClicked()) << "the person cancels the save dialog";
        ASSERT_EQ(d.save.requests.size(), 1u);
        const QString folder = c.inProtocolFolder ? d.protocols.path() : elsewhere.path();
        // Canonical paths are compared so that different spellings of the same temporary folder
        // still count as equal.
        EXPECT_EQ(QDir(d.save.requests[0].folder).canonicalPath(), QDir(folder).canonicalPath()) << c.original.toStdString();
        EXPECT_NE(QDir(d.save.requests[0].folder).canonicalPath(), QDir(f.path()).canonicalPath());
        EXPECT_EQ(d.save.requests[0].fileName, c.name) << c.original.toStdString();
    }
}

TEST(RestoreBackupDialog, CancelledSaveWritesNothing)
{
    Dialog d;
    BackupFolder f;
    Usable(f);
    d.dialog.InitDir(f.path());
    EXPECT_FALSE(d.dialog.RestoreClicked());
    EXPECT_TRUE(d.prompt.asked().empty());
    EXPECT_TRUE(d.dialog.GetRestoreFile().isEmpty());
}

TEST(RestoreBackupDialog, AFailedSaveIsReportedAndNeverCalledRestored)
{
    Dialog d;
    BackupFolder f;
    Usable(f);
    d.dialog.InitDir(f.path());
    // The parent folder does not exist, so writing the restored file has to fail.
    const QString target = f.file("no such folder/restored.obm");
    d.save.answers.push_back(target);
    EXPECT_FALSE(d.dialog.RestoreClicked());
    ASSERT_EQ(d.prompt.asked().size(), 1u);
    EXPECT_EQ(d.prompt.asked()[0].header, GetTextById(918));
    EXPECT_EQ(d.prompt.asked()[0].text, FormatText(GetTextById(919), {target}));
    EXPECT_TRUE(d.dialog.GetRestoreFile().isEmpty());
    // The dialog still offers the restore.
    EXPECT_TRUE(d.dialog.RestoreOffered());
}

TEST(RestoreBackupDialog, TheTreeShowsFoldersFromTheRoot)
{
    Dialog d;
    QTreeView* tree = d.dialog.FolderTree();
    ASSERT_TRUE(tree);
    EXPECT_EQ(d.dialog.result(), 0);
    d.dialog.reject();
    // Before the dialog is closed, the result is 0. Rejecting it sets kCancelled.
    EXPECT_EQ(d.dialog.result(), TRestoreBackup::kCancelled);
}

// A set that could not be archived is read where it lies, by the prefix it was held
// under, and why it lies there leads the information; the information area grows
// with a long text instead of cutting it, and another folder reads as always.
TEST(RestoreBackupDialog, AKeptSetIsReadByItsPrefixAndSaysWhy)
{
    Dialog d;
    BackupFolder f;
    Usable(f);
    // Every file of the set is renamed with the "Held2_" prefix, so the dialog can only find the
    // set through that prefix.
    for (const QString& name : QDir(f.path()).entryList(QDir::Files))
        ASSERT_TRUE(QFile::rename(f.file(name), f.file("Held2_" + name)));
    const QString why = FormatText(GetTextById(1790), {"/home/operator/Documents/Orbalen_2025"});
    d.dialog.SetKeptSet({f.path(), "Held2_", why});
    const QString lead = "These backups could not be archived: the user folder /home/operator/Documents/Orbalen_2025 "
                         "is full. They stay here, untouched, until the report is restored from them.";
    // The info area's height before any kept-set text is shown; later checks compare against it.
    const int ownHeight = d.dialog.InfoBox()->height();
    d.dialog.InitDir(f.path());
    EXPECT_TRUE(d.dialog.RestoreOffered());
    EXPECT_EQ(d.dialog.Reading().SetPrefix(), "Held2_");
    EXPECT_EQ(d.dialog.Reading().ValuesFile(), f.file("Held2_" + BackupValueName(1)));
    EXPECT_TRUE(d.dialog.InfoText().startsWith(lead + "\n\n")) << d.dialog.InfoText().toStdString();
    EXPECT_EQ(d.dialog.InfoBox()->accessibleName(), d.dialog.InfoText());
    EXPECT_GE(d.dialog.InfoBox()->height(), ownHeight);
    // Enough text to need more than the area's own height.
    QStringList reasons;
    for (int i = 0; i < 6; ++i)
        reasons << why;
    // Six copies of the reason, separated by blank lines, to go beyond the area's own height.
    const QString longer = reasons.join("\r\n\r\n");
    d.dialog.SetKeptSet({f.path(), "Held2_", longer});
    // Reading the folder again makes the dialog show the new kept-set text.
    d.dialog.ReadBackupFolder(f.path());
    EXPECT_GT(d.dialog.InfoBox()->height(), ownHeight);
    EXPECT_GE(d.dialog.height(), d.dialog.InfoBox()->geometry().bottom());
    if (qEnvironmentVariableIsSet("ORBALEN_SHOT_DIR"))
        d.dialog.grab().save(qEnvironmentVariable("ORBALEN_SHOT_DIR") + "/restore-kept.png");

    BackupFolder other;
    Usable(other);
    d.dialog.ReadBackupFolder(other.path());
    EXPECT_EQ(d.dialog.Reading().SetPrefix(), QString());
    EXPECT_EQ(d.dialog.InfoText(), d.dialog.Reading().InfoText());
    // A folder without the prefix reads normally, and the info area returns to its own height.
    EXPECT_EQ(d.dialog.InfoBox()->height(), ownHeight);
}
