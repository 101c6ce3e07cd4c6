/*
 * Drives the CSV export settings dialog through its widgets and checks what the user sees and what
 * reaches the disk. Each test sets the current language first, because the texts it compares are
 * the English ones and the language is shared between tests. The native file chooser is replaced
 * by a lambda assigned to chooseFile. RunCsvExport runs the dialog with a script callback and
 * returns no value on cancel, otherwise the write result.
 */
#include "foundation/MessagePrompt.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/UiStyle.h"
#include "protocol/ui/TcsvExportSettings.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/UnprivilegedRun.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace uitest;

namespace {

// A day count with the time of day added as a fraction: 72930 of the 86400 seconds in a day.
constexpr TDateTime kWhen = 46248.0 + (20 * 3600 + 15 * 60 + 30) / 86400.0;

// Stores one measurement whose values carry more decimals than the export writes, so the rounding
// shows in the file.
void AddFixtureRecord(TDaten& d)
{
    TSaveIT6 w;
    w.id = 0;
    w.TimeStamp = kWhen;
    w.Peak = 95.33;
    w.LeqK = 97.2;
    w.leq = 94.36;
    w.clipCount = 0;
    d.lists().AddWert(w);
}

// Aims at the middle of one of three equal rows of the box. With a height of 90, row 1 gives y =
// 30 + 15 = 45, and x = 10 lies near the left side.
QPoint RowPoint(PaintBox* box, int row)
{
    return {10, box->height() * row / 3 + box->height() / 6};
}

} // namespace

TEST(CsvExportDialog, CommaSeparatorLocksTheDecimalDot)
{
    SetCurrentLanguage(kLangEnglish);
    TcsvExportSettings dlg(nullptr);
    EXPECT_EQ(dlg.windowTitle(), "Settings CSV Export");
    EXPECT_EQ(dlg.SeparatorList()->currentText(), "Comma (,)");
    EXPECT_FALSE(dlg.DecimalList()->isEnabled());
    EXPECT_EQ(dlg.DecimalList()->currentText(), "Dot (.)");
    dlg.SeparatorList()->setCurrentIndex(1);
    EXPECT_TRUE(dlg.DecimalList()->isEnabled());
    dlg.DecimalList()->setCurrentIndex(1);
    EXPECT_EQ(dlg.getDezi(), QLatin1Char(','));
    // Going back to the comma drops the decimal comma chosen above for the dot, besides greying
    // the list.
    dlg.SeparatorList()->setCurrentIndex(0);
    EXPECT_FALSE(dlg.DecimalList()->isEnabled());
    EXPECT_EQ(dlg.DecimalList()->currentText(), "Dot (.)");
    EXPECT_EQ(dlg.getDezi(), QLatin1Char('.'));
}

// The title shows whole in both languages (with the program's name the window
// manager adds); the rows and the button take the room it adds.
TEST(CsvExportDialog, TheTitleShowsWholeInBothLanguages)
{
    // The display name widens the title the window manager shows. It and the language are reset at
    // the end so that later tests see neither.
    QApplication::setApplicationDisplayName(QStringLiteral("Orbalen 2025"));
    for (const int language : {kLangEnglish, kLangGerman}) {
        SetCurrentLanguage(language);
        TcsvExportSettings dlg(nullptr);
        // Only visible direct children are checked, and each must lie wholly inside the dialog.
        EXPECT_GE(dlg.width(), TitleBarWidth(&dlg, 1.0)) << dlg.windowTitle().toStdString();
        for (QWidget* w : dlg.findChildren<QWidget*>())
            if (w->parentWidget() == &dlg && !w->isHidden())
                EXPECT_TRUE(dlg.rect().contains(w->geometry())) << w->metaObject()->className();
    }
    QApplication::setApplicationDisplayName(QString());
    SetCurrentLanguage(kLangEnglish);
}

TEST(CsvExportDialog, StartExportNeedsAFileAndAColumn)
{
    SetCurrentLanguage(kLangEnglish);
    TcsvExportSettings dlg(nullptr);
    dlg.PresetEntries(true, true, true);
    EXPECT_TRUE(dlg.OkButton()->isHidden()); // no file yet
    QStringList asked;
    // The first call acts as a cancelled chooser and every later call picks the same path. asked
    // records the current path passed in each time.
    dlg.chooseFile = [&](const QString& current) -> std::optional<QString> {
        asked << current;
        return asked.size() == 1 ? std::nullopt : std::optional<QString>("/tmp/some/target.csv");
    };
    dlg.ChooseFile(); // cancelled
    EXPECT_TRUE(dlg.OkButton()->isHidden());
    EXPECT_EQ(dlg.FileLabel()->text(), "Set file name for export");
    // The click on the label opens the chooser again, this time with a result. The label shows
    // only the file name and keeps the full path as its tool tip.
    Click(dlg.FileLabel());
    EXPECT_FALSE(dlg.OkButton()->isHidden());
    EXPECT_EQ(dlg.FileLabel()->text(), "target.csv");
    EXPECT_EQ(dlg.FileLabel()->toolTip(), "/tmp/some/target.csv");
    // All three columns start ticked, so one press on each row leaves none and hides OK again.
    for (int row = 0; row < 3; ++row)
        Press(dlg.ExportBox(), RowPoint(dlg.ExportBox(), row));
    EXPECT_FALSE(dlg.GetELeq() || dlg.GetELeqK() || dlg.GetEPeak());
    EXPECT_TRUE(dlg.OkButton()->isHidden());
    Press(dlg.ExportBox(), RowPoint(dlg.ExportBox(), 1));
    EXPECT_TRUE(dlg.GetELeqK());
    EXPECT_FALSE(dlg.OkButton()->isHidden());
}

TEST(CsvExportDialog, SemicolonAndDecimalCommaWriteTheRecord)
{
    SetCurrentLanguage(kLangEnglish);
    QTemporaryDir dir;
    TDaten d;
    AddFixtureRecord(d);
    const QString target = dir.filePath("out.csv");
    const auto result = RunCsvExport(nullptr, d, QString(), [&](TcsvExportSettings& dlg) {
        dlg.SeparatorList()->setCurrentIndex(1);
        dlg.DecimalList()->setCurrentIndex(1);
        dlg.chooseFile = [&](const QString&) { return std::optional<QString>(target); };
        dlg.ChooseFile();
        Click(dlg.OkButton());
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, TDatenFile::CsvResult::Written);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One record gives six fields. The first two are skipped and the values are rounded to one
    // decimal: 95.33 to 95,3 and 94.36 to 94,4, with the clip count last.
    const QStringList fields = QString::fromLatin1(f.readAll()).trimmed().split(';');
    ASSERT_EQ(fields.size(), 6);
    EXPECT_EQ(fields.mid(2), QStringList({"95,3", "97,2", "94,4", "0"}));

    // Cancel writes nothing.
    const QString other = dir.filePath("other.csv");
    const auto cancelled = RunCsvExport(nullptr, d, QString(), [&](TcsvExportSettings& dlg) {
        dlg.chooseFile = [&](const QString&) { return std::optional<QString>(other); };
        dlg.ChooseFile();
        Click(dlg.CancelButton());
    });
    EXPECT_FALSE(cancelled.has_value());
    EXPECT_FALSE(QFile::exists(other));
}

TEST(CsvExportDialog, UnwritableFolderIsReported)
{
    // Reruns the child test below as an unprivileged user, so that the folder permissions the
    // child sets apply to it.
    RunAsUnprivilegedUser("CsvExportDialog.UnwritableFolderIsReportedChild", 1);
}

UNPRIVILEGED_TEST(CsvExportDialog, UnwritableFolderIsReportedChild)
{
    const QString base = UnprivilegedDir();
    SetCurrentLanguage(kLangEnglish);
    const QString locked = base + "/locked";
    ASSERT_TRUE(QDir().mkpath(locked));
    // The owner may read and enter the folder but not write to it, so creating out.csv inside
    // fails.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    TDaten d;
    AddFixtureRecord(d);
    // Built before the export so that the error message is recorded rather than shown.
    ScriptedMessagePrompt prompt;
    const QString target = locked + "/out.csv";
    const auto result = RunCsvExport(nullptr, d, QString(), [&](TcsvExportSettings& dlg) {
        dlg.chooseFile = [&](const QString&) { return std::optional<QString>(target); };
        dlg.ChooseFile();
        Click(dlg.OkButton());
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, TDatenFile::CsvResult::Failed);
    EXPECT_FALSE(QFile::exists(target));
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_TRUE(prompt.asked()[0].text.contains(target));
    EXPECT_TRUE(prompt.asked()[0].text.startsWith("The file could not be written:"));
}
