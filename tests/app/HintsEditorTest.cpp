/*
 * Drives the hints editor and the correction-text editor through the window parts and
 * MainController, without the window's own start-up. Fixture builds the window, services and
 * controller, joins them, creates the default and running data and seeds the default hints. The
 * editors post command codes that the CommandRecorder keeps; HandlePosted passes them on to the
 * controller as the main window would, so a test checks both the codes and what they change.
 * Stopped sets up a stopped measurement whose finish, through FinishMeasurement, writes the
 * protocol file that the tests load again, with scripted prompts standing in for questions and
 * passwords.
 */
#include "app/hub/MainController.h"
#include "app/ui/TOBProMaster.h"
#include "calibration/ui/TEditKorr.h"
#include "foundation/CommandSink.h"
#include "foundation/IProtocolPrompt.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "protocol/ui/THinweise.h"
#include "support/CommandRecorder.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/WaitUntil.h"
#include "foundation/MainCommands.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The hints editor, the finish of a measurement around it and the position-description
// dialog, through the main window's own services and command table (offscreen).
namespace {

// Answers a password question with answer, and counts the questions.
class PasswordPrompt : public IProtocolPrompt {
public:
    QString answer;
    int asked = 0;
    // Answers once, then cancels.
    bool askPassword(const QString&, QString& password) override
    {
        password = answer;
        // Only the first question is answered; each later one returns false, so a load that asks
        // again after a wrong password ends instead of asking forever.
        return ++asked == 1;
    }
    // Every message comes back as closed, and sleepMs returns at once, so a load never waits.
    int showMessage(const QString&, const QString&, const QString&, const QString&) override { return kClosed; }
    void sleepMs(int) override {}
};

// Members are built in the order written: the directory before the window and services that use
// its paths, and the services before the parts and the controller that are handed them.
struct Fixture {
    QTemporaryDir dir;
    MemoryRegistryStore store;
    TOBProMaster window{store, dir.filePath("config")};
    AppServices services{dir.filePath("config")};
    MainWindowParts parts{window, services};
    MainController controller{store, services.measurementRun().session(), services.measurementRun().mode(), services.hooks()};
    CommandRecorder commands;

    Fixture()
    {
        // The services join the controller's hub here, before any editor exists to post to it.
        services.joinHub(controller);
        SetCurrentLanguage(kLangEnglish);
        MainWindowReady = true;
        services.protocolServices().CreateDefaultData();
        services.protocolServices().CreateRunningData();
        services.protocolServices().defaultData()->eventTexts().SetHinweisText("Stage moved at 22:00");
    }
    // MainWindowReady is a global, set in the constructor; putting it back keeps it from reaching
    // the next test.
    ~Fixture() { MainWindowReady = false; }

    // Mode 0 is the menu's way in and mode 1 the end of a measurement's; returns whatever editor
    // the parts then hold.
    THinweise* Open(int mode = 0)
    {
        parts.protocolWindows().ShowHinweise(mode);
        return parts.protocolWindows().HintsEditor();
    }
    // The codes the editor posted, handled as the main window handles them.
    std::vector<int> HandlePosted()
    {
        std::vector<int> codes;
        for (const CommandRecorder::Message& m : commands.messages()) {
            codes.push_back(m.code);
            controller.HandleMainCommand(m.code, m.arg);
        }
        commands.clear();
        return codes;
    }
    static void Key(QWidget* target, int key, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(target, &press);
    }
    // A stopped measurement whose protocol waits for its finish; it started with the
    // hints entered before it.
    QString Stopped()
    {
        const QString file = dir.filePath("event.obm");
        TDaten& running = *services.protocolServices().runningData();
        running.techTexts().SetSaveName(file);
        // Copying the default hints is what the start does, so the running data begins with the
        // hints entered before it.
        running.eventTexts().SetHinweisText(services.protocolServices().defaultData()->eventTexts().GetHinweisText());
        MeasurementSession& session = services.measurementRun().session();
        session.BeginStart();
        session.EndStart(true);
        session.Stop();
        services.measurementRun().MeasurementStopped();
        store.writeInteger("Messung", 2);
        return file;
    }
};

} // namespace

TEST(HintsEditor, TypingThenEscapeDiscards)
{
    Fixture f;
    QPointer<THinweise> editor = f.Open();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->GetTheHints(), "Stage moved at 22:00");
    EXPECT_FALSE(editor->IsChanged());
    // One typed character is enough to mark the editor as changed.
    Fixture::Key(editor->Memo(), Qt::Key_X, "x");
    EXPECT_TRUE(editor->IsChanged());
    Fixture::Key(editor->Memo(), Qt::Key_Escape);
    // Escape posts code 28, and handling it closes the editor without taking the typed text.
    EXPECT_EQ(f.HandlePosted(), std::vector<int> {28});
    EXPECT_FALSE(f.parts.protocolWindows().HintsEditor());
    EXPECT_EQ(f.services.protocolServices().defaultData()->eventTexts().GetHinweisText(), "Stage moved at 22:00");
    // The editor is deleted later, so the QPointer only goes null once deferred deletions have
    // run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(editor);
}

TEST(HintsEditor, CloseBoxAtOnceCancelsUnchanged)
{
    Fixture f;
    QPointer<THinweise> editor = f.Open();
    ASSERT_TRUE(editor);
    QCloseEvent close;
    QCoreApplication::sendEvent(editor, &close);
    // The close event is ignored; the editor posts code 28 instead, and handling it lets the parts
    // drop the editor.
    EXPECT_FALSE(close.isAccepted()); // the main window releases it
    EXPECT_FALSE(editor->IsChanged());
    EXPECT_EQ(f.HandlePosted(), std::vector<int> {28});
    EXPECT_FALSE(f.parts.protocolWindows().HintsEditor());
}

// Between measurements the hints are those the next one starts with; the last
// measurement's protocol keeps its own.
TEST(HintsEditor, ApplyBetweenMeasurementsTakesTheTextForTheNextOne)
{
    Fixture f;
    f.services.protocolServices().runningData()->eventTexts().SetHinweisText("The last event's remark");
    THinweise* editor = f.Open(1);
    ASSERT_TRUE(editor);
    editor->Memo()->setPlainText("Rain from 21:30");
    // Enter in the memo is a line break; in the button panel it applies.
    Fixture::Key(editor->Memo(), Qt::Key_Return, "\r");
    EXPECT_TRUE(f.commands.messages().empty());
    EXPECT_EQ(editor->GetTheHints().count('\n'), 1);
    const QString text = editor->GetTheHints();
    Fixture::Key(editor->ButtonPanel(), Qt::Key_Return, "\r");
    EXPECT_EQ(f.HandlePosted(), std::vector<int> {29});
    // Applied between measurements the text goes to the default data only, and the running data
    // keeps the last event's remark.
    EXPECT_EQ(f.services.protocolServices().defaultData()->eventTexts().GetHinweisText(), text);
    EXPECT_EQ(f.services.protocolServices().runningData()->eventTexts().GetHinweisText(), "The last event's remark");
}

// Hints written about a measurement that has stopped and waits for its finish are
// its own: the editor shows and takes that measurement's hints, and the next
// measurement does not start with them.
TEST(HintsEditor, HintsOfAStoppedMeasurementStayItsOwn)
{
    Fixture f;
    f.Stopped();
    // Set after Stopped, so this is the stopped measurement's own text.
    f.services.protocolServices().runningData()->eventTexts().SetHinweisText("Support act from 20:00");
    THinweise* editor = f.Open(1);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->GetTheHints(), "Support act from 20:00");
    editor->Memo()->setPlainText("Support act from 20:00, rain from 21:30");
    Fixture::Key(editor->ButtonPanel(), Qt::Key_Return, "\r");
    EXPECT_EQ(f.HandlePosted(), std::vector<int> {29});
    // The change lands in the running data, and the default hints for the next measurement stay as
    // seeded.
    EXPECT_EQ(f.services.protocolServices().runningData()->eventTexts().GetHinweisText(),
        "Support act from 20:00, rain from 21:30");
    EXPECT_EQ(f.services.protocolServices().defaultData()->eventTexts().GetHinweisText(), "Stage moved at 22:00");
}

TEST(HintsEditor, ASecondOpenBringsTheSameEditorForward)
{
    Fixture f;
    THinweise* editor = f.Open();
    editor->Memo()->setPlainText("draft");
    editor->hide();
    // A second request through the command table brings back the hidden editor with its draft
    // instead of making another.
    f.controller.HandleMainCommand(MainCmd::EditHints, 1);
    EXPECT_EQ(f.parts.protocolWindows().HintsEditor(), editor);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->GetTheHints(), "draft");
    // When the screenshot variable is set, the editor's picture is saved there; nothing is
    // asserted about it.
    if (qEnvironmentVariableIsSet("ORBALEN_SHOT_DIR"))
        editor->grab().save(qEnvironmentVariable("ORBALEN_SHOT_DIR") + "/hints.png");
}

TEST(HintsEditor, OpensInsideTheWorkArea)
{
    Fixture f;
    // The main window is put far off the screen; the editor must still open at a point inside the
    // work area.
    f.window.setGeometry(-2000, -2000, 400, 300);
    THinweise* editor = f.Open(1);
    const QRect area = f.services.frame().WorkArea();
    EXPECT_TRUE(area.contains(editor->pos())) << editor->pos().x() << "," << editor->pos().y();
}

// From the menu (mode 0) and from the window at the end of a measurement (mode 1)
// the editor stands centred over the window it is asked from, never in the corner of
// a maximised main window, which is the screen's.
TEST(HintsEditor, OpensCentredOverTheWindowItIsAskedFrom)
{
    for (const int mode : {0, 1}) {
        Fixture f;
        f.window.setGeometry(60, 50, 660, 480);
        f.window.show();
        THinweise* editor = f.Open(mode);
        ASSERT_NE(editor, nullptr);
        const auto offset = [&] { return editor->frameGeometry().center() - f.window.frameGeometry().center(); };
        // Waits up to 5000 ms because the window's placement may land later; the centres may
        // differ by one pixel at most.
        EXPECT_TRUE(WaitUntil([&] { return offset().manhattanLength() <= 1; }, 5000))
            << "mode " << mode << ": " << offset().x() << "," << offset().y();
        // The editor is closed before this round's fixture is destroyed.
        f.parts.protocolWindows().EndHinweise(false);
    }
}

TEST(HintsEditor, FinishingWithChangedHintsAsksAndSaveStoresThem)
{
    Fixture f;
    // The script answers kMsgRight to the one question expected.
    ScriptedMessagePrompt prompt({kMsgRight}); // "Save"
    const QString file = f.Stopped();
    f.Open()->Memo()->setPlainText("Changed before the end");
    f.services.measurementRun().FinishMeasurement(1, QString());
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].header, GetTextById(71));
    // The question's header, text and buttons come from the text table by id.
    EXPECT_EQ(prompt.asked()[0].text, GetTextById(69) + "\n\n" + GetTextById(70));
    EXPECT_EQ(prompt.asked()[0].left, GetTextById(403));
    EXPECT_EQ(prompt.asked()[0].right, GetTextById(843));
    EXPECT_FALSE(f.parts.protocolWindows().HintsEditor());
    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(file, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_EQ(stored.eventTexts().GetHinweisText(), "Changed before the end");
    // After a good save the unfinished-measurement marker is cleared.
    EXPECT_EQ(f.store.readInteger("Messung"), 0);
}

TEST(HintsEditor, FinishingAnswersOtherThanSaveDiscardTheChange)
{
    Fixture f;
    ScriptedMessagePrompt prompt({kMsgLeft});
    const QString file = f.Stopped();
    f.Open()->Memo()->setPlainText("Changed before the end");
    // Answered with kMsgLeft, the finish saves the protocol without the change and still closes
    // the editor.
    f.services.measurementRun().FinishMeasurement(1, QString());
    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(file, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
    EXPECT_NE(stored.eventTexts().GetHinweisText(), "Changed before the end");
    EXPECT_FALSE(f.parts.protocolWindows().HintsEditor());
}

TEST(HintsEditor, ForcedFinishOrUnchangedHintsNeverAsk)
{
    // Mode 1 with the hints untouched and mode 2 with them changed: neither may ask.
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        Fixture f;
        ScriptedMessagePrompt prompt;
        f.services.protocolServices().protocolFiles().SetPaths(f.dir.filePath("data"), f.dir.filePath("user"));
        QDir().mkpath(f.dir.filePath("user"));
        const QString file = f.Stopped();
        THinweise* editor = f.Open();
        if (mode == 2)
            editor->Memo()->setPlainText("Written when the device was lost");
        f.services.measurementRun().FinishMeasurement(mode, QString());
        EXPECT_TRUE(prompt.asked().empty());
        EXPECT_FALSE(f.parts.protocolWindows().HintsEditor());
        TDaten stored;
        ASSERT_EQ(stored.file().LoadFromFile(file, TDatenFile::kLoadFull), TDatenFile::kLoadOk);
        // Mode 2 saves the changed text without asking; mode 1 keeps what Stopped copied from the
        // default data.
        EXPECT_EQ(stored.eventTexts().GetHinweisText(), mode == 2 ? "Written when the device was lost" : "Stage moved at 22:00");
    }
}

TEST(HintsEditor, FinishWithATwoCharacterPasswordEncrypts)
{
    Fixture f;
    ScriptedMessagePrompt prompt;
    const QString file = f.Stopped();
    // The file is saved under the two-character password.
    f.services.measurementRun().FinishMeasurement(1, "ab");
    PasswordPrompt wrong;
    wrong.answer = "AB";
    TDaten locked;
    // The answer differs from the password only in case, and the load fails.
    EXPECT_NE(locked.file().LoadFromFile(file, TDatenFile::kLoadFull, &wrong), TDatenFile::kLoadOk);
    PasswordPrompt right;
    right.answer = "ab";
    TDaten opened;
    EXPECT_EQ(opened.file().LoadFromFile(file, TDatenFile::kLoadFull, &right), TDatenFile::kLoadOk);
}

TEST(HintsEditor, AFailedFinishIsShownAndKeepsTheCrashMarker)
{
    Fixture f;
    ScriptedMessagePrompt prompt;
    f.Stopped();
    // A save name in a folder that does not exist: no save can succeed, and the
    // operator cancels the save dialog that offers another name.
    f.services.protocolServices().SetSaveNameDialog(nullptr);
    f.services.protocolServices().protocolFiles().SetPaths(f.dir.filePath("data"), f.dir.filePath("user"));
    QDir().mkpath(f.dir.filePath("user"));
    const QString file = f.dir.filePath("missing/event.obm");
    f.services.protocolServices().runningData()->techTexts().SetSaveName(file);
    f.services.measurementRun().FinishMeasurement(1, "ab");
    // Told once, with the file, although every save of the finish failed.
    int shown = 0;
    for (const MessageRequest& r : prompt.asked())
        shown += r.header == GetTextById(918) && r.text.startsWith("The protocol could not be saved to\r\n" + file);
    EXPECT_EQ(shown, 1);
    // The emergency copy is written in the user directory, and the marker stays at 2 so the
    // measurement still counts as unfinished.
    EXPECT_TRUE(QFileInfo(f.dir.filePath("user/Notstop0.obm")).isFile());
    EXPECT_EQ(f.store.readInteger("Messung"), 2);
    EXPECT_FALSE(MeasurementRunning);
}

TEST(KorrTextEditor, TheLastSetBitGivesTheTextAndStoreWritesEveryBit)
{
    Fixture f;
    TDaten& d = *f.services.protocolServices().defaultData();
    d.correction().SetKorrText(TDaten::kWeightA, "A place");
    d.correction().SetKorrText(TDaten::kWeightC, "C place");
    d.correction().SetKorrText(TDaten::kWeightZ, "Z place");
    // A remembered position far outside any screen.
    f.services.settings().posEditKorr = QPoint(-5000, 90000);
    // With weights A and C both set the editor shows C's text, the last set bit, and leaves Z's
    // text alone.
    f.parts.calibrationWindows().ShowKorrTextEditor(TDaten::kWeightA | TDaten::kWeightC);
    QPointer<TEditKorr> editor = f.parts.calibrationWindows().KorrTextEditor();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->GetIt(), "C place");
    EXPECT_TRUE(editor->isVisible());
    // The remembered place is fitted into the work area and kept so.
    const QPoint fitted = f.services.settings().posEditKorr;
    EXPECT_TRUE(f.services.frame().WorkArea().contains(fitted));
    EXPECT_EQ(editor->pos(), fitted);

    editor->Memo()->setPlainText("Front of house, row 12");
    // Closing with 1 writes the memo's text to every set bit, A and C, and leaves Z alone.
    f.controller.HandleMainCommand(MainCmd::CorrectionTextEditorClosed, 1);
    EXPECT_FALSE(f.parts.calibrationWindows().KorrTextEditor());
    EXPECT_FALSE(f.parts.calibrationWindows().KorrTextEditorToFront());
    EXPECT_EQ(d.correction().GetKorrText(TDaten::kWeightA), "Front of house, row 12");
    EXPECT_EQ(d.correction().GetKorrText(TDaten::kWeightC), "Front of house, row 12");
    EXPECT_EQ(d.correction().GetKorrText(TDaten::kWeightZ), "Z place");
}

TEST(KorrTextEditor, PositionAloneAndCancel)
{
    Fixture f;
    TDaten& d = *f.services.protocolServices().defaultData();
    d.correction().SetKorrText(TDaten::kKorrLoudest, "Loudest spot");
    d.correction().SetKorrText(TDaten::kWeightZ, "Z place");
    // The loudest-spot bit alone shows its own text; with Z set too, the editor shows Z's text.
    f.parts.calibrationWindows().ShowKorrTextEditor(TDaten::kKorrLoudest);
    EXPECT_EQ(f.parts.calibrationWindows().KorrTextEditor()->GetIt(), "Loudest spot");
    f.parts.calibrationWindows().ShowKorrTextEditor(TDaten::kKorrLoudest | TDaten::kWeightZ);
    EXPECT_EQ(f.parts.calibrationWindows().KorrTextEditor()->GetIt(), "Z place");
    f.parts.calibrationWindows().KorrTextEditor()->Memo()->setPlainText("Not to be kept");
    // Closing with 0 drops the edit, and both texts stay as set.
    f.controller.HandleMainCommand(MainCmd::CorrectionTextEditorClosed, 0);
    EXPECT_FALSE(f.parts.calibrationWindows().KorrTextEditor());
    EXPECT_EQ(d.correction().GetKorrText(TDaten::kWeightZ), "Z place");
    EXPECT_EQ(d.correction().GetKorrText(TDaten::kKorrLoudest), "Loudest spot");
}
