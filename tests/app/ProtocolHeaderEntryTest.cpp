/*
 * Drives the main window's protocol header command, ProtocolWindows::EnterProtocolData, with the
 * real TMessProtokollEingabe dialog answered by ModalDialogActor callbacks. After the dialog it
 * checks the default data file, the controller's status counter and the remembered tab. The
 * fixture wires a window, services and controller over a temporary folder and seeds the in-memory
 * default data with old texts. Stored reads the file back so a test can compare what OK wrote. The
 * hints-editor tests open that editor first and script the question it raises through
 * ScriptedMessagePrompt.
 */
#include "app/hub/MainController.h"
#include "app/ui/TOBProMaster.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "protocol/ui/THinweise.h"
#include "protocol/ui/TMessProtokollEingabe.h"
#include "support/ModalDialogActor.h"
#include "support/ScriptedMessagePrompt.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The main window's protocol header command through its own services, with the real
// dialog offscreen and the default data file on disk.
namespace {

// Members are built in declaration order. dir must exist before any path is taken from it, and
// services must be complete before controller is built from its measurement run session, mode and
// hooks.
struct ProtocolHeaderEntryFixture {
    QTemporaryDir dir;
    MemoryRegistryStore store;
    TOBProMaster window{store, dir.filePath("config")};
    AppServices services{dir.filePath("config")};
    MainWindowParts parts{window, services};
    MainController controller{store, services.measurementRun().session(), services.measurementRun().mode(), services.hooks()};

    ProtocolHeaderEntryFixture()
    {
        // Joins the hub before any path is set. defaultDatenDatei below is the file OK writes, and
        // Stored reads that same file back.
        services.joinHub(controller);
        SetCurrentLanguage(kLangEnglish);
        // MainWindowReady is a global flag; the destructor clears it so later tests in the process
        // do not inherit it.
        MainWindowReady = true;
        AppPaths& p = controller.state().paths;
        p.defaultDatenDatei = dir.filePath("Default.obm");
        p.userPfad = dir.filePath("user");
        p.userRoot = dir.path();
        QDir().mkpath(p.userPfad);
        // Creates the default data in memory only. CancelChangesNothing expects no Default.obm
        // after a cancel, so the old texts set next are not on disk.
        services.protocolServices().CreateDefaultData();
        TDaten* d = services.protocolServices().defaultData();
        d->eventTexts().SetVeranstaltung("Old event");
        d->eventTexts().SetPAText("Old PA");
        d->eventTexts().SetHinweisText("Stage moved at 22:00");
    }
    ~ProtocolHeaderEntryFixture() { MainWindowReady = false; }

    void Stored(TDaten& d) const
    {
        // A header-only quiet load is enough, because every check compares event texts; a failed
        // load counts as a test failure without stopping the test.
        EXPECT_EQ(d.file().LoadFromFile(dir.filePath("Default.obm"), TDatenFile::kLoadHeaderQuiet), TDatenFile::kLoadOk);
    }
};

void FillAll(TMessProtokollEingabe& d)
{
    // Pre-increment numbers the ten edits 1 to 10 in list order, so edPATeam gets "value 10". The
    // three setters below fill the location, hint and PA texts, making thirteen fields.
    int n = 0;
    for (const char* name : {"edVAName", "edVeranstalter", "edVAAnschrift", "edVAPLZ", "edVAOrt", "edVAZeit", "edMessFA",
             "edUnterzeichnung", "edPATel", "edPATeam"})
        d.Field(name)->setText(QString("value %1").arg(++n));
    // The CRLF inside the location text checks that a line break is stored unchanged.
    d.SetVAOrtText("Hall\r\nback stage");
    d.SetHinweisText("Doors 19:00");
    d.SetPaText("Line array");
}

} // namespace

TEST(ProtocolHeaderEntry, OkWritesTheThirteenFieldsIntoTheDefaultFile)
{
    ProtocolHeaderEntryFixture f;
    // OK must raise statusInfo by exactly one; cancel must leave it as it was.
    const int before = f.controller.state().statusInfo;
    int openedOn = -1;
    QString shownEvent;
    {
        // The enclosing block ends the actor's life, so it answers only this opening; opened()
        // counts how often the dialog appeared.
        ModalDialogActor<TMessProtokollEingabe> actor([&](TMessProtokollEingabe& d) {
            openedOn = d.Page();
            shownEvent = d.Field("edVAName")->text();
            FillAll(d);
            // Switching tabs before OK makes the dialog record the tab it was closed on in
            // LastHeaderPage.
            d.SetPage(ProtocolHeader::kPATab);
            d.OkButton()->clicked();
        });
        f.parts.protocolWindows().EnterProtocolData();
        EXPECT_EQ(actor.opened(), 1);
    }
    EXPECT_EQ(openedOn, ProtocolHeader::kEventTab);
    EXPECT_EQ(shownEvent, "Old event");
    EXPECT_EQ(f.controller.state().statusInfo, before + 1);
    EXPECT_EQ(f.parts.protocolWindows().LastHeaderPage, ProtocolHeader::kPATab);
    TDaten stored;
    f.Stored(stored);
    EXPECT_EQ(stored.eventTexts().GetVeranstaltung(), "value 1");
    EXPECT_EQ(stored.eventTexts().GetVeranstalter(), "value 2");
    EXPECT_EQ(stored.eventTexts().GetAdresse(), "value 3");
    EXPECT_EQ(stored.eventTexts().GetPLZ(), "value 4");
    EXPECT_EQ(stored.eventTexts().GetORT(), "value 5");
    EXPECT_EQ(stored.eventTexts().GetZeitraum(), "value 6");
    EXPECT_EQ(stored.eventTexts().GetMessFirma(), "value 7");
    EXPECT_EQ(stored.eventTexts().GetUnterzeichner(), "value 8");
    EXPECT_EQ(stored.eventTexts().GetPAKontakt(), "value 9");
    EXPECT_EQ(stored.eventTexts().GetPATeam(), "value 10");
    EXPECT_EQ(stored.eventTexts().GetLocationText(), "Hall\r\nback stage");
    EXPECT_EQ(stored.eventTexts().GetHinweisText(), "Doors 19:00");
    EXPECT_EQ(stored.eventTexts().GetPAText(), "Line array");

    // The next opening starts on the PA tab it was closed on.
    {
        // Cancel still records the closing tab: LastHeaderPage becomes the import tab although
        // nothing is written.
        ModalDialogActor<TMessProtokollEingabe> again([&](TMessProtokollEingabe& d) {
            openedOn = d.Page();
            d.SetPage(ProtocolHeader::kImportTab);
            d.CancelButton()->clicked();
        });
        f.parts.protocolWindows().EnterProtocolData();
    }
    EXPECT_EQ(openedOn, ProtocolHeader::kPATab);
    EXPECT_EQ(f.parts.protocolWindows().LastHeaderPage, ProtocolHeader::kImportTab);
    // Closed on the import tab: the next opening is on the event tab.
    {
        ModalDialogActor<TMessProtokollEingabe> third([&](TMessProtokollEingabe& d) {
            openedOn = d.Page();
            d.CancelButton()->clicked();
        });
        f.parts.protocolWindows().EnterProtocolData();
    }
    EXPECT_EQ(openedOn, ProtocolHeader::kEventTab);
}

TEST(ProtocolHeaderEntry, CancelChangesNothing)
{
    ProtocolHeaderEntryFixture f;
    const int before = f.controller.state().statusInfo;
    ModalDialogActor<TMessProtokollEingabe> actor([&](TMessProtokollEingabe& d) {
        FillAll(d);
        d.CancelButton()->clicked();
    });
    f.parts.protocolWindows().EnterProtocolData();
    EXPECT_EQ(actor.opened(), 1);
    EXPECT_EQ(f.controller.state().statusInfo, before);
    // Both the file on disk and the in-memory default data keep their old state.
    EXPECT_FALSE(QFile::exists(f.dir.filePath("Default.obm")));
    EXPECT_EQ(f.services.protocolServices().defaultData()->eventTexts().GetVeranstaltung(), "Old event");
}

TEST(ProtocolHeaderEntry, AnUnchangedHintsEditorStaysOpenWithoutAQuestion)
{
    ProtocolHeaderEntryFixture f;
    ScriptedMessagePrompt prompt;
    // Opens the hints editor without changing its text; the prompt has no scripted answers and
    // records any question, and none is expected.
    f.parts.protocolWindows().ShowHinweise(0);
    ASSERT_TRUE(f.parts.protocolWindows().HintsEditor());
    ModalDialogActor<TMessProtokollEingabe> actor([](TMessProtokollEingabe& d) { d.CancelButton()->clicked(); });
    f.parts.protocolWindows().EnterProtocolData();
    EXPECT_TRUE(prompt.asked().empty());
    EXPECT_TRUE(f.parts.protocolWindows().HintsEditor());
    EXPECT_EQ(actor.opened(), 1);
}

TEST(ProtocolHeaderEntry, AChangedHintsEditorAsksCancelDiscardsAndSaveStores)
{
    {
        ProtocolHeaderEntryFixture f;
        // kMsgLeft answers the question. With it the header dialog never opens, the editor closes
        // and the default data keeps its old hint, so the edit is dropped.
        ScriptedMessagePrompt prompt({kMsgLeft});
        f.parts.protocolWindows().ShowHinweise(0);
        f.parts.protocolWindows().HintsEditor()->Memo()->setPlainText("Discarded");
        ModalDialogActor<TMessProtokollEingabe> actor([](TMessProtokollEingabe& d) { d.CancelButton()->clicked(); });
        f.parts.protocolWindows().EnterProtocolData();
        ASSERT_EQ(prompt.asked().size(), 1u);
        // The texts are compared by id in the current language, not as literal strings.
        EXPECT_EQ(prompt.asked()[0].header, GetTextById(71));
        EXPECT_EQ(prompt.asked()[0].left, GetTextById(403));
        EXPECT_EQ(prompt.asked()[0].right, GetTextById(843));
        EXPECT_EQ(actor.opened(), 0);
        EXPECT_FALSE(f.parts.protocolWindows().HintsEditor());
        EXPECT_EQ(f.services.protocolServices().defaultData()->eventTexts().GetHinweisText(), "Stage moved at 22:00");
    }
    {
        ProtocolHeaderEntryFixture f;
        // kMsgRight keeps the edit: the editor is closed, and the header dialog then opens showing
        // the edited text as its hint.
        ScriptedMessagePrompt prompt({kMsgRight});
        f.parts.protocolWindows().ShowHinweise(0);
        f.parts.protocolWindows().HintsEditor()->Memo()->setPlainText("Kept");
        QString shown;
        ModalDialogActor<TMessProtokollEingabe> actor([&](TMessProtokollEingabe& d) {
            shown = d.GetHinweisText();
            d.CancelButton()->clicked();
        });
        f.parts.protocolWindows().EnterProtocolData();
        EXPECT_EQ(actor.opened(), 1);
        EXPECT_EQ(shown, "Kept");
        EXPECT_FALSE(f.parts.protocolWindows().HintsEditor());
    }
}
