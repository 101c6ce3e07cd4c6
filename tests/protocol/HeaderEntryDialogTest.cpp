/*
 * Runs the protocol header dialog offscreen on protocol files written into a temporary folder,
 * with a scripted password prompt. Fixture stores headers through TDaten into a protocols
 * subfolder and opens the dialog at a chosen last protocol and tree root with header A.
 * ToImportTab switches to the import tab and waits until its file tree is filled, which happens on
 * the first showing. The tests select paths, read the preview and import with Button1Click. They
 * compare the result with a header built by the same ProtocolHeader import calls.
 */
#include "protocol/ui/TMessProtokollEingabe.h"

#include "foundation/DateTime.h"
#include "foundation/IProtocolPrompt.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "protocol/ProtocolTestTools.h"
#include "support/WaitUntil.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

// The protocol header dialog offscreen, on real protocol files in a folder of its own.
namespace {

// Answers every password request with answer and counts the requests. A null answer returns false,
// which the dialog handles as a cancel; messages return kClosed, and sleeps return at once.
class ScriptedPassword : public IProtocolPrompt {
public:
    QString answer;
    int asked = 0;
    bool askPassword(const QString&, QString& password) override
    {
        ++asked;
        password = answer;
        return !answer.isNull();
    }
    int showMessage(const QString&, const QString&, const QString&, const QString&) override { return kClosed; }
    void sleepMs(int) override {}
};

// Every text field carries the tag, so headers from different files differ field by field; PLZ and
// Zeitraum are the same for every tag.
ProtocolHeader Filled(const QString& tag)
{
    ProtocolHeader h;
    h.Veranstaltung = tag + " event";
    h.Veranstalter = tag + " organiser";
    h.LocationText = tag + " hall";
    h.Adresse = tag + " street";
    h.PLZ = "123";
    h.ORT = tag + " town";
    h.Zeitraum = "20-23";
    h.HinweisText = tag + " schedule";
    h.MessFirma = tag + " company";
    h.Unterzeichner = tag + " signatory";
    h.PAKontakt = tag + " phone";
    h.PATeam = tag + " team";
    h.PAText = tag + " line array";
    return h;
}

struct Fixture {
    EnglishTexts english;
    QTemporaryDir dir;
    ScriptedPassword password;
    // Initialised after dir, in declaration order, so the temporary path exists when this is
    // computed.
    QString folder = QDir(dir.path()).filePath("protocols");

    Fixture() { QDir().mkpath(folder); }

    // Writes the header into a fresh TDaten with a fixed start time and saves it with pw handed to
    // SaveToFile, failing the test if saving fails; the encrypted-file test passes a password
    // here.
    QString Store(const QString& name, const ProtocolHeader& h, const QString& pw = {})
    {
        TDaten d;
        h.WriteTo(d);
        d.run().SetStartTime(EncodeDateTime(2026, 5, 1, 20, 0, 0));
        const QString path = QDir(folder).filePath(name);
        EXPECT_TRUE(d.file().SaveToFile(path, pw));
        return path;
    }

    // The user path is the temporary folder, and the tree root defaults to it; the dialog opens
    // with header A and is shown before it is returned.
    std::unique_ptr<TMessProtokollEingabe> Open(const QString& lastProt, const QString& treeRoot = {})
    {
        ProtocolImportPlaces places;
        places.lastProt = lastProt;
        places.userPath = dir.path();
        places.treeRoot = treeRoot.isEmpty() ? dir.path() : treeRoot;
        auto d = std::make_unique<TMessProtokollEingabe>(nullptr, places, &password);
        d->SetHeader(Filled("A"));
        d->show();
        return d;
    }

    // An ASSERT in a void helper ends only this helper, so a failed wait lets the calling test run
    // on.
    static void ToImportTab(TMessProtokollEingabe& d)
    {
        d.SetPage(ProtocolHeader::kImportTab);
        ASSERT_TRUE(WaitUntil([&] { return d.TreeFilled(); }, 5000));
    }
};

// Return carries the text \r, as a typed Enter does; other keys carry no text.
void Key(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? "\r" : QString());
    QCoreApplication::sendEvent(target, &press);
}

} // namespace

// Before the import tab shows, the tree has no model and reset is offered. On the first showing
// the tree selects the last protocol and previews its file name, its event and text 666.
TEST(HeaderEntryDialog, TheTreeIsFilledOnceOnTheFirstShowingOfTheImportTab)
{
    Fixture f;
    const QString last = f.Store("last.obm", Filled("B"));
    auto d = f.Open(last);
    QCoreApplication::processEvents();
    EXPECT_FALSE(d->TreeFilled());
    EXPECT_EQ(d->Tree()->model(), nullptr);
    EXPECT_TRUE(d->ResetOffered());
    f.ToImportTab(*d);
    EXPECT_FALSE(d->ResetOffered());
    EXPECT_EQ(d->SelectedPath(), last);
    EXPECT_TRUE(d->PreviewText().startsWith("last.obm\nB event\n" + GetTextById(666)));
    EXPECT_TRUE(d->ImportOffered());
    // Later showings change nothing.
    ASSERT_TRUE(d->SelectPath(f.folder));
    d->SetPage(ProtocolHeader::kEventTab);
    d->SetPage(ProtocolHeader::kImportTab);
    QCoreApplication::processEvents();
    EXPECT_EQ(d->SelectedPath(), f.folder);
}

// A last file that is gone starts at its folder, and a gone folder starts at the user folder; both
// preview text 667 and offer no import.
TEST(HeaderEntryDialog, AMissingLastFileStartsAtItsFolderAMissingFolderAtTheUserFolder)
{
    Fixture f;
    {
        auto d = f.Open(QDir(f.folder).filePath("gone.obm"));
        f.ToImportTab(*d);
        EXPECT_EQ(d->SelectedPath(), f.folder);
        EXPECT_EQ(d->PreviewText(), GetTextById(667));
        EXPECT_FALSE(d->ImportOffered());
    }
    {
        auto d = f.Open(QDir(f.dir.path()).filePath("nowhere/gone.obm"));
        f.ToImportTab(*d);
        EXPECT_EQ(d->SelectedPath(), f.dir.path());
        EXPECT_EQ(d->PreviewText(), GetTextById(667));
    }
    {
        // A last protocol outside the tree's root is not selected behind the operator's back.
        const QString last = f.Store("last.obm", Filled("B"));
        const QString root = QDir(f.dir.path()).filePath("documents");
        QDir().mkpath(root);
        auto d = f.Open(last, root);
        f.ToImportTab(*d);
        EXPECT_NE(d->SelectedPath(), last);
        EXPECT_EQ(d->PreviewText(), GetTextById(667));
        EXPECT_FALSE(d->ImportOffered());
    }
}

TEST(HeaderEntryDialog, OnlyDotObmFilesArePreviewedThoughAllObmNamesAreListed)
{
    Fixture f;
    WriteFile(QDir(f.folder).filePath("xyzobm"), "not a protocol");
    WriteFile(QDir(f.folder).filePath("notes.txt"), "text");
    auto d = f.Open(QString());
    f.ToImportTab(*d);
    QFileSystemModel* m = d->TreeModel();
    const QModelIndex folder = m->index(f.folder);
    // The model lists a folder when it is opened, as a click on its arrow does.
    d->Tree()->expand(folder);
    // QFileSystemModel lists a folder in the background, so the test waits for rows instead of
    // reading them at once.
    ASSERT_TRUE(WaitUntil([&] { return m->rowCount(folder) >= 1; }, 5000));
    QStringList listed;
    for (int r = 0; r < m->rowCount(folder); ++r)
        listed << m->fileName(m->index(r, 0, folder));
    EXPECT_TRUE(listed.contains("xyzobm")) << listed.join(",").toStdString();
    EXPECT_FALSE(listed.contains("notes.txt"));
    ASSERT_TRUE(d->SelectPath(QDir(f.folder).filePath("xyzobm")));
    EXPECT_EQ(d->PreviewText(), GetTextById(667));
    EXPECT_FALSE(d->ImportOffered());
}

// The preview shows text 1000 without asking for the password; it is asked only on import, and a
// cancel leaves the header and tab unchanged.
TEST(HeaderEntryDialog, EncryptedProtocolPreviewsLockedAndImportsWithItsPassword)
{
    Fixture f;
    const QString locked = f.Store("locked.obm", Filled("B"), "secret");
    auto d = f.Open(locked);
    f.ToImportTab(*d);
    EXPECT_EQ(d->PreviewText(), "locked.obm\n" + GetTextById(1000));
    EXPECT_EQ(f.password.asked, 0);
    ASSERT_TRUE(d->ImportOffered());
    d->ImportKind()->setCurrentIndex(ProtocolHeader::kImportAll);
    f.password.answer = QString(); // cancelled: nothing changes
    d->Button1Click();
    EXPECT_EQ(d->Header(), Filled("A"));
    EXPECT_EQ(d->Page(), ProtocolHeader::kImportTab);
    f.password.answer = "secret";
    d->Button1Click();
    EXPECT_EQ(d->Header(), Filled("B"));
    EXPECT_EQ(d->Page(), ProtocolHeader::kEventTab);
}

// Changing the import kind keeps the preview, and Button1Click imports with the kind chosen at
// that moment, here the event data, then shows the event tab.
TEST(HeaderEntryDialog, AKindChangeKeepsThePreviewAndTheImportTakesTheKindChosenNow)
{
    Fixture f;
    const QString last = f.Store("last.obm", Filled("B"));
    auto d = f.Open(last);
    f.ToImportTab(*d);
    const QString before = d->PreviewText();
    EXPECT_TRUE(before.endsWith("B line array"));
    d->ImportKind()->setCurrentIndex(ProtocolHeader::kImportEvent);
    EXPECT_EQ(d->PreviewText(), before);
    d->Button1Click();
    // The expected header comes from the same ImportEventData call on a TDaten written from header
    // B.
    ProtocolHeader expected = Filled("A");
    TDaten b;
    Filled("B").WriteTo(b);
    expected.ImportEventData(b);
    EXPECT_EQ(d->Header(), expected);
    EXPECT_EQ(d->Page(), ProtocolHeader::kEventTab);
}

// With the kind left as it opens, the import takes the PA data and shows the PA tab; reset there
// clears only the PA fields.
TEST(HeaderEntryDialog, PAImportLeavesTheEventFieldsAndShowsThePATab)
{
    Fixture f;
    const QString last = f.Store("last.obm", Filled("B"));
    auto d = f.Open(last);
    f.ToImportTab(*d);
    d->Button1Click();
    ProtocolHeader expected = Filled("A");
    TDaten b;
    Filled("B").WriteTo(b);
    expected.ImportPAData(b);
    EXPECT_EQ(d->Header(), expected);
    EXPECT_EQ(d->Page(), ProtocolHeader::kPATab);
    EXPECT_TRUE(d->ResetOffered());
    d->pbClearClick();
    ProtocolHeader cleared = expected;
    cleared.Reset(ProtocolHeader::kPATab);
    EXPECT_EQ(d->Header(), cleared);
}

// A file of repeated filler bytes previews like a locked file with text 1000, and importing it
// leaves header A.
TEST(HeaderEntryDialog, DamagedFilesPreviewAndImportAsFailures)
{
    Fixture f;
    WriteFile(QDir(f.folder).filePath("damaged.obm"), QByteArray(300, '\x7f'));
    auto d = f.Open(QDir(f.folder).filePath("damaged.obm"));
    f.ToImportTab(*d);
    EXPECT_EQ(d->PreviewText(), "damaged.obm\n" + GetTextById(1000));
    d->ImportKind()->setCurrentIndex(ProtocolHeader::kImportAll);
    d->Button1Click();
    EXPECT_EQ(d->Header(), Filled("A"));
}

// Return in the memo adds a line break, which GetHinweisText gives as \r\n, and keeps the dialog
// open; Return in a line field accepts the dialog, and Escape in another dialog rejects it.
TEST(HeaderEntryDialog, EnterStartsALineInAMemoAndConfirmsInALineField)
{
    Fixture f;
    auto d = f.Open(QString());
    QPlainTextEdit* memo = d->Memo("mHinweise");
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    Key(memo, Qt::Key_Return);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->GetHinweisText(), "A schedule\r\n");
    Key(d->Field("edVeranstalter"), Qt::Key_Return);
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->result(), QDialog::Accepted);

    auto e = f.Open(QString());
    Key(e->Field("edVAName"), Qt::Key_Escape);
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(e->result(), QDialog::Rejected);
}

// Reset on the event tab matches ProtocolHeader::Reset for that tab, so the PA fields keep their A
// texts.
TEST(HeaderEntryDialog, ResetOnTheEventTabEmptiesOnlyTheEventFields)
{
    Fixture f;
    auto d = f.Open(QString());
    d->SetPage(ProtocolHeader::kEventTab);
    d->pbClearClick();
    ProtocolHeader expected = Filled("A");
    expected.Reset(ProtocolHeader::kEventTab);
    EXPECT_EQ(d->Header(), expected);
}

// A new data object holds "---" in several fields: they open empty with "---" as the
// hint, so what is typed replaces it; a field left empty keeps "---".
TEST(HeaderEntryDialog, PlaceholderFieldsOpenEmptyAndKeepThePlaceholderWhenLeftEmpty)
{
    Fixture f;
    auto d = f.Open(QString());
    TDaten fresh; // its header texts as a first start leaves them
    d->SetData(fresh);
    QLineEdit* organiser = d->Field("edVeranstalter");
    ASSERT_EQ(fresh.eventTexts().GetVeranstalter(), "---");
    EXPECT_EQ(organiser->text(), "");
    EXPECT_EQ(organiser->placeholderText(), "---");
    EXPECT_EQ(d->Memo("mPAInfo")->toPlainText(), "");
    EXPECT_EQ(d->Memo("mPAInfo")->placeholderText(), "---");
    // A field with a real text shows it and no hint.
    EXPECT_EQ(d->Field("edVAName")->placeholderText(), "");

    organiser->setFocus();
    QTest::keyClicks(organiser, "City Events");
    // Only the typed field changes; fields left empty read back as ---, and a field that opened
    // with a text keeps it.
    const ProtocolHeader h = d->Header();
    EXPECT_EQ(h.Veranstalter, "City Events");
    EXPECT_EQ(h.ORT, "---");
    EXPECT_EQ(h.Zeitraum, "---");
    EXPECT_EQ(h.MessFirma, "---");
    EXPECT_EQ(h.PATeam, "---");
    EXPECT_EQ(h.PAText, "---");
    EXPECT_EQ(h.Veranstaltung, fresh.eventTexts().GetVeranstaltung());
}

// The tree shows the last protocol once its folder is listed, not only where the
// folder's first rows were before the listing: a file far down a long folder is in view.
TEST(HeaderEntryDialog, TheTreeShowsTheLastProtocolOnceItsFolderIsListed)
{
    Fixture f;
    // The 80 filler files, a00 to a79, sort by name ahead of zz-last.obm, so the last protocol is
    // the 81st row, below the first rows in view.
    for (int i = 0; i < 80; ++i)
        WriteFile(QDir(f.folder).filePath(QStringLiteral("a%1.obm").arg(i, 2, 10, QLatin1Char('0'))), "x");
    const QString last = f.Store("zz-last.obm", Filled("B"));
    auto d = f.Open(last);
    f.ToImportTab(*d);
    QTreeView* tree = d->Tree();
    QFileSystemModel* m = d->TreeModel();
    const QModelIndex folder = m->index(f.folder);
    // The wait needs all 81 rows listed, the last protocol current, its folder expanded, and the
    // current row's centre inside the viewport, so the view must have scrolled to it after
    // listing.
    ASSERT_TRUE(WaitUntil([&] {
        const QModelIndex current = tree->currentIndex();
        return m->rowCount(folder) == 81 && current == m->index(last) && tree->isExpanded(folder)
            && tree->viewport()->rect().contains(tree->visualRect(current).center());
    }, 10000)) << d->SelectedPath().toStdString();
    EXPECT_TRUE(d->ImportOffered());
}
