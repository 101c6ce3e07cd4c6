/*
 * Exercises the protocol viewer TProtokoll as the main window's ProtocolWindows open it with
 * ShowProt and close it with CloseProt, using protocol files that WriteProtocol puts on disk. The
 * ProtocolViewer fixture builds one TOBProMaster over a memory registry and holds references to
 * its services, window parts and controller. PersonAtDialogs answers the file and print dialogs
 * and records what was asked. Tests drive the viewer through menus, keys, the wheel and mode
 * switches, then check loaded data, captions, the remembered mode and place, CSV and PDF output,
 * colours and the number of graph renders. After a close, Settle must run so the released viewer
 * is deleted before the next ShowProt.
 */
#include "app/hub/MainController.h"
#include "app/hub/MainState.h"
#include "app/settings/Settings.h"
#include "app/ui/TOBProMaster.h"
#include "PersonAtDialogs.h"
#include "TestStartOptions.h"
#include "platform/registry/IniRegistryStore.h"
#include "support/MeasurementSetup.h"
#include "foundation/CommandSink.h"
#include "foundation/DateTime.h"
#include "foundation/TColorScheme.h"
#include "foundation/TDaten.h"
#include "foundation/TextTable.h"
#include "foundation/UiTestTools.h"
#include "foundation/ui/FitRectToWorkArea.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/IProtocolPrompt.h"
#include "platform/registry/MemoryRegistryStore.h"
#include "protocol/ui/SaveNameDialog.h"
#include "protocol/IOpenFileDialog.h"
#include "protocol/PdfTestTools.h"
#include "protocol/ProtocolViewerRules.h"
#include "protocol/ReportFixture.h"
#include "protocol/ReportTexts.h"
#include "protocol/ui/QtReportPrinter.h"
#include "protocol/ui/TProtokoll.h"
#include "protocol/ui/TSingleValueView.h"
#include "protocol/ui/TcsvExportSettings.h"
#include "support/CommandRecorder.h"
#include "support/ScriptedMessagePrompt.h"
#include "support/IdleLoop.h"
#include "support/TreePaths.h"
#include "support/WaitUntil.h"
#include "foundation/MainCommands.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QAbstractTextDocumentLayout>
#include <QTemporaryDir>
#include <QTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <optional>

// The protocol viewer as the main window opens, uses and closes it: the window's own
// services, real protocol files on disk, the file dialog and the print dialog
// answered as a person would.
namespace {

// One second as a fraction of a day, the unit the TDateTime stamps below are advanced in.
constexpr TDateTime kProtocolViewerSecond = 1.0 / 86400.0;

// The report fixture with a value per second for two hours.
void WriteProtocol(const QString& file, const QString& event, int seconds = 7200, bool stopAfterStart = true)
{
    // Starts from the report fixture's filled data, then overrides the event text and sets a draw
    // interval of 1 before adding values.
    TDaten d;
    reportfixture::Fill(d, file);
    d.eventTexts().SetVeranstaltung(event);
    d.limits().SetDrawInterval(1);
    const TDateTime start = d.run().GetStartTime();
    // Value i gets id i and a stamp i+1 seconds after the start, so the default 7200 values span
    // two hours. The levels repeat as ramps: leq climbs from 90 by 1/60 per value and wraps every
    // 600 values, LeqK wraps every 300 from 93, and Peak wraps every 120 from 120.
    for (int i = 0; i < seconds; ++i) {
        TSaveIT6 w;
        w.id = i;
        w.TimeStamp = start + (i + 1) * kProtocolViewerSecond;
        w.leq = 90.0 + (i % 600) / 60.0;
        w.LeqK = 93.0 + (i % 300) / 30.0;
        w.Peak = 120.0 + (i % 120) / 12.0;
        d.lists().AddWert(w);
    }
    // With stopAfterStart false, the stop time equals the start time, giving the zero-length
    // protocol that PrintingNeedsAStopAfterTheStart uses.
    if (!stopAfterStart)
        d.run().SetStopTime(start);
    // ASSERT_TRUE in this helper only returns from the helper. The calling test goes on and fails
    // later on its own checks.
    ASSERT_TRUE(d.file().SaveToFile(file));
}

void Settle()
{
    // Runs several rounds because deleting one object can queue further deferred deletions and
    // events for the next round. A viewer released by CloseProt is gone only after this.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Sends the key press synchronously to the given widget, regardless of focus, so its handler has
// run when the call returns; no release event follows.
void ProtocolViewerKey(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &e);
}

// The window owns the services, parts and controller, and the fixture keeps only references, so
// they live exactly as long as window. dir is declared first because window and protocol take
// paths from it.
class ProtocolViewer : public ::testing::Test {
protected:
    QTemporaryDir dir;
    MemoryRegistryStore store;
    TOBProMaster window{store, dir.filePath("config")};
    AppServices& services = window.services();
    MainWindowParts& parts = window.windowParts();
    MainController& controller = window.controller();
    PersonAtDialogs person;
    QString protocol = dir.filePath("festival.obm");

    // Creates the level graph before any viewer opens. Each test then starts with the two-hour
    // "Summer Open Air" protocol in festival.obm.
    void SetUp() override
    {
        SetCurrentLanguage(kLangEnglish);
        person.pdf = dir.filePath("report.pdf");
        services.levelGraph().CreateGraph();
        WriteProtocol(protocol, "Summer Open Air");
    }
    // Resets the global flags and the language that several tests change, so the next test starts
    // with both flags cleared and English set.
    void TearDown() override
    {
        MainWindowReady = false;
        MeasurementRunning = false;
        SetCurrentLanguage(kLangEnglish);
    }
    // Returns null while the window holds no viewer, for example right after the main window has
    // released it.
    TProtokoll* viewer() { return parts.protocolWindows().ProtocolViewer(); }
};

} // namespace

using namespace uitest;

// Mode 3 is the view with the report memo visible. The caption is the start date followed by the
// event, compared against the header loaded from the same file.
TEST_F(ProtocolViewer, FileOpensInTheReportViewWithDateAndEvent)
{
    parts.protocolWindows().ShowProt(protocol);
    TProtokoll* v = viewer();
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->getMode(), 3);
    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(protocol, TDatenFile::kLoadHeaderQuiet), TDatenFile::kLoadOk);
    EXPECT_EQ(v->windowTitle(), DateText(stored.run().GetStartTime()) + " Summer Open Air");
    EXPECT_TRUE(v->Memo()->isVisible());
    EXPECT_TRUE(v->Memo()->toPlainText().contains("Summer Open Air"));
    EXPECT_EQ(v->BottomText(), protocol);
    EXPECT_EQ(v->data().lists().GetWerteAnzahl(), 7200);
    // For a stored protocol outside a measurement, all six file and view actions are enabled;
    // WhileMeasuringTheGraphOpensAndFileActionsAreOff checks the opposite.
    for (QAction* a : {v->menus().LoadAction(), v->menus().CsvAction(), v->menus().PrintAction(), v->menus().ReportAction(), v->menus().SingleValuesAction(),
                       v->menus().GraphicAction()})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    EXPECT_EQ(v->menus().FileMenu()->title(), "Report");
}

// With the ready flag set and a DispatcherSink recording posts, a missing file makes the viewer
// ask through the open dialog. PersonAtDialogs returns no file, and the viewer posts one message,
// the same pair the close box posts on release.
TEST_F(ProtocolViewer, MissingFileAsksForOneAndCancelClosesTheViewer)
{
    MainWindowReady = true;
    DispatcherSink sink(controller);
    parts.protocolWindows().ShowProt(dir.filePath("gone.obm"));
    ASSERT_EQ(person.openRequests.size(), 1u);
    EXPECT_EQ(person.openRequests[0].title, "Select report");
    EXPECT_EQ(person.openRequests[0].filters, SaveNameDialog::NameFilters(GetTextById(39)));
    EXPECT_EQ(sink.posted, (std::vector<std::pair<int, int>>{{22, 2}}));
    // Settle lets the released viewer be deleted, so no TProtokoll child is left.
    Settle();
    EXPECT_EQ(viewer(), nullptr);
    EXPECT_TRUE(window.findChildren<TProtokoll*>().isEmpty());
}

TEST_F(ProtocolViewer, MissingFileGivenToLoadShowsTheMessageAndKeepsReport)
{
    // openAnswer makes the open dialog choose the real protocol when ShowProt gets an empty name.
    person.openAnswer = protocol;
    parts.protocolWindows().ShowProt(QString()); // no file: the dialog loads the chosen one
    TProtokoll* v = viewer();
    ASSERT_TRUE(v);
    ASSERT_EQ(v->data().lists().GetWerteAnzahl(), 7200);
    // The prompt is set up only after the successful load, and exactly one message is expected:
    // the not-found text, a CRLF and the path.
    ScriptedMessagePrompt prompt;
    const QString gone = dir.filePath("gone.obm");
    EXPECT_FALSE(v->LoadProt(gone));
    ASSERT_EQ(prompt.asked().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].text, "File not found:\r\n" + gone);
    EXPECT_EQ(prompt.asked()[0].header, "Report");
    // After a missing file the caption falls back to plain "Report"; a damaged file instead keeps
    // the caption.
    EXPECT_EQ(v->windowTitle(), "Report");
}

TEST_F(ProtocolViewer, AFileThatDoesNotLoadLeavesTheShownProtocol)
{
    parts.protocolWindows().ShowProt(protocol);
    TProtokoll* v = viewer();
    ASSERT_TRUE(v);
    const QString caption = v->windowTitle();
    const QString damaged = dir.filePath("damaged.obm");
    {
        QFile in(protocol);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QByteArray all = in.readAll();
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Only the first third of the bytes is kept, giving a file that fails partway through
        // loading.
        out.write(all.left(all.size() / 3)); // cut short
    }
    // Three scripted right answers are ready for up to three questions the failed load may raise.
    ScriptedMessagePrompt prompt({kMsgRight, kMsgRight, kMsgRight});
    // The failed load must keep the whole previous protocol: its values, texts, name, status line,
    // caption and the enabled export and print actions.
    EXPECT_FALSE(v->LoadProt(damaged));
    EXPECT_EQ(v->data().lists().GetWerteAnzahl(), 7200);
    EXPECT_EQ(v->data().eventTexts().GetVeranstaltung(), "Summer Open Air");
    EXPECT_EQ(v->ProName(), protocol);
    EXPECT_EQ(v->BottomText(), protocol);
    EXPECT_EQ(v->windowTitle(), caption);
    EXPECT_TRUE(v->menus().CsvAction()->isEnabled());
    EXPECT_TRUE(v->menus().PrintAction()->isEnabled());
}

TEST_F(ProtocolViewer, WhileMeasuringTheGraphOpensAndFileActionsAreOff)
{
    // While MeasurementRunning is set, ShowProt shows the running data rather than the given file,
    // as the count of 1 after the single added value shows.
    services.protocolServices().CreateRunningData();
    MeasurementRunning = true;
    // No value yet: the viewer stays hidden.
    parts.protocolWindows().ShowProt(protocol);
    ASSERT_TRUE(viewer());
    EXPECT_FALSE(viewer()->isVisible());
    EXPECT_EQ(viewer()->getMode(), 1);
    // Closing and settling deletes the hidden viewer, so the next ShowProt builds a new one.
    parts.protocolWindows().CloseProt();
    Settle();

    TSaveIT6 w;
    w.id = 0;
    w.TimeStamp = NowLocal();
    w.leq = w.LeqK = w.Peak = 90.0;
    services.protocolServices().runningData()->lists().AddWert(w);
    parts.protocolWindows().ShowProt(protocol);
    TProtokoll* v = viewer();
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->getMode(), 1); // the stored report view is not available while measuring
    EXPECT_EQ(v->data().lists().GetWerteAnzahl(), 1);
    EXPECT_TRUE(v->GraphBox()->isVisible());
    // Showing and hiding the File menu lets whatever it updates on showing run before the action
    // states are checked.
    v->menus().FileMenu()->popup(QPoint(0, 0));
    v->menus().FileMenu()->hide();
    EXPECT_FALSE(v->menus().LoadAction()->isEnabled());
    EXPECT_FALSE(v->menus().CsvAction()->isEnabled());
    EXPECT_FALSE(v->menus().PrintAction()->isEnabled());
    EXPECT_FALSE(v->menus().ReportAction()->isEnabled());
    // Only the single-value view stays available during a measurement.
    EXPECT_TRUE(v->menus().SingleValuesAction()->isEnabled());
}

TEST_F(ProtocolViewer, ReopeningRestoresViewAndPositionInsideTheWorkArea)
{
    parts.protocolWindows().ShowProt(protocol);
    ASSERT_TRUE(viewer());
    // Mode 2 shows SingleValues. CloseProt stores the mode in LastProtMode and the window position
    // in the settings' protPos.
    viewer()->SetMode(2);
    EXPECT_TRUE(viewer()->SingleValues()->isVisible());
    viewer()->move(40, 30);
    parts.protocolWindows().CloseProt();
    EXPECT_EQ(parts.protocolWindows().LastProtMode, 2);
    EXPECT_EQ(services.settings().protPos, QPoint(40, 30));
    Settle();

    parts.protocolWindows().ShowProt(protocol);
    ASSERT_TRUE(viewer());
    EXPECT_EQ(viewer()->getMode(), 2);
    // The position is restored through FitRectToWorkArea with the frame size, so it stays at
    // (40,30) only when that place fits the work area.
    EXPECT_EQ(viewer()->pos(), FitRectToWorkArea(QRect(QPoint(40, 30), viewer()->frameGeometry().size())));
    parts.protocolWindows().CloseProt();
    Settle();

    // The screen shrank: the stored place lies outside.
    services.settings().protPos = QPoint(20000, 15000);
    // A stored place outside every screen is moved into the work area, and the corrected place is
    // written back to protPos.
    parts.protocolWindows().ShowProt(protocol);
    ASSERT_TRUE(viewer());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(viewer()->frameGeometry().topLeft()));
    EXPECT_EQ(services.settings().protPos, viewer()->pos());
}

TEST_F(ProtocolViewer, CloseBoxOnlyAsksTheMainWindow)
{
    parts.protocolWindows().ShowProt(protocol);
    QPointer<TProtokoll> v = viewer();
    ASSERT_TRUE(v);
    {
        CommandRecorder recorder;
        // Set_msg sends the viewer's close requests to the recorder as kMsgCommand with the
        // ProtocolViewer command.
        v->Set_msg(&recorder, kMsgCommand, MainCmd::ProtocolViewer);
        MainWindowReady = false;
        QCloseEvent e;
        QApplication::sendEvent(v, &e);
        // The close event is refused; the viewer does not close itself, it only sends a request.
        EXPECT_FALSE(e.isAccepted());
        v->menus().CloseAction()->trigger();
        EXPECT_TRUE(recorder.messages().empty()); // ready flag clear: nothing posted
        EXPECT_TRUE(v->isVisible());
        // With the ready flag set, one close event records exactly one message with the value 2,
        // and the viewer still stays visible.
        MainWindowReady = true;
        QCloseEvent again;
        QApplication::sendEvent(v, &again);
        EXPECT_FALSE(again.isAccepted());
        const std::vector<CommandRecorder::Message> expected{{kMsgCommand, MainCmd::ProtocolViewer, 2, false}};
        EXPECT_EQ(recorder.messages(), expected);
        EXPECT_TRUE(v->isVisible());
    }
    // Through the window's dispatcher the main window releases it.
    DispatcherSink sink(controller);
    // Through DispatcherSink the request reaches the controller, which drops the viewer at once.
    // ProtocolViewer() is null right after the trigger, while the object lives on until Settle
    // runs the deferred deletion.
    v->Set_msg(&sink, kMsgCommand, MainCmd::ProtocolViewer);
    v->menus().CloseAction()->trigger();
    EXPECT_EQ(viewer(), nullptr);
    ASSERT_TRUE(v); // released after the handler, not inside it
    Settle();
    EXPECT_FALSE(v);
    // Its destruction posts nothing more: the window let go of it already.
    EXPECT_EQ(sink.posted.back(), std::make_pair(22, 2));
}

TEST_F(ProtocolViewer, GraphKeysWheelFullAndOptions)
{
    parts.protocolWindows().ShowProt(protocol);
    TProtokoll* v = viewer();
    ASSERT_TRUE(v);
    v->SetMode(1);
    // A fixed size and a Settle give the graph a known layout before the cursor steps are checked.
    v->resize(979, 690);
    Settle();
    TLeqGrafik& g = v->graph();
    // From position 1000, PageUp and PageDown move by 300, Up and Down by 150, Home goes to 0 and
    // End to kAntToEnd, in the order listed below.
    g.cursor().SetAntPos(1000);
    struct Step {
        int key;
        int pos;
    };
    const Step steps[] = {{Qt::Key_PageUp, 700}, {Qt::Key_PageDown, 1000}, {Qt::Key_Up, 1150},
                          {Qt::Key_Down, 1000},  {Qt::Key_Home, 0},         {Qt::Key_End, TLeqGrafik::kAntToEnd}};
    for (const Step& s : steps) {
        ProtocolViewerKey(v->GraphBox(), s.key);
        EXPECT_EQ(g.cursor().GetAntPos(), s.pos) << s.key;
    }
    ProtocolViewerKey(v->GraphBox(), Qt::Key_PageUp, Qt::ShiftModifier); // with a modifier: no move
    EXPECT_EQ(g.cursor().GetAntPos(), TLeqGrafik::kAntToEnd);

    g.cursor().SetAntPos(1000);
    // A wheel delta of -23, less than one 120 notch, still moves back one position, from 1000 to
    // 999. A full notch of 120 forward then moves 10, from 999 to 1009.
    QWheelEvent back(QPointF(50, 50), v->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -23), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &back);
    EXPECT_EQ(g.cursor().GetAntPos(), 999);
    QWheelEvent forward(QPointF(50, 50), v->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(v, &forward);
    EXPECT_EQ(g.cursor().GetAntPos(), 1009);

    // FULL shows the whole protocol. Any navigation key leaves that state, and the two rendered
    // images must differ.
    Click(v->FullButton());
    EXPECT_TRUE(v->ShowsAll());
    const QImage full = v->RenderGraph();
    ProtocolViewerKey(v->GraphBox(), Qt::Key_Home);
    EXPECT_FALSE(v->ShowsAll());
    const QImage window = v->RenderGraph();
    EXPECT_NE(full, window);

    // Max SPL for display changes only the viewer's copy.
    const int fileGap = v->data().limits().GetGraGap();
    QAction* item = nullptr;
    for (QAction* a : v->menus().MaxSplMenu()->actions())
        if (a->data().toInt() != fileGap)
            item = a;
    ASSERT_TRUE(item);
    v->menus().MaxSplMenu()->setEnabled(true);
    emit v->menus().MaxSplMenu()->triggered(item);
    EXPECT_EQ(v->data().limits().GetGraGap(), item->data().toInt());
    // Loading the file again restores its own gap, showing that the menu changed only the viewer's
    // data and not the file.
    ASSERT_TRUE(v->LoadProt(protocol));
    EXPECT_EQ(v->data().limits().GetGraGap(), fileGap);
}

TEST_F(ProtocolViewer, CtrlDWhileGermanDoesNothingCtrlESwitchesAndRecaptions)
{
    // After German is set and a LanguageChange is sent, the menus take the German caption. Ctrl+D
    // then sends nothing, while Ctrl+E sends one command to the controller, returns to English and
    // renames the menus.
    DispatcherSink sink(controller);
    parts.protocolWindows().ShowProt(protocol);
    TProtokoll* v = viewer();
    ASSERT_TRUE(v);
    SetCurrentLanguage(kLangGerman);
    QCoreApplication::sendEvent(v, new QEvent(QEvent::LanguageChange));
    ProtocolViewerKey(v->Memo(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(sink.sent.empty());
    EXPECT_EQ(v->menus().FileMenu()->title(), GetTextByIdLang(228, kLangGerman));
    ProtocolViewerKey(v->Memo(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(sink.sent, (std::vector<std::pair<int, int>>{{71, 2}}));
    EXPECT_EQ(CurrentLanguage(), kLangEnglish);
    EXPECT_EQ(v->menus().FileMenu()->title(), "Report");
    EXPECT_EQ(v->menus().DisplayMenu()->title(), "Display");
}

// The report's text form puts every value in one column, however long its label, in
// either language: "Measurement started" and the benchmark row as the short ones.
TEST_F(ProtocolViewer, TheTextReportsValuesStandInOneColumnInBothLanguages)
{
    for (int language : {kLangEnglish, kLangGerman}) {
        SCOPED_TRACE(language);
        SetCurrentLanguage(language);
        parts.protocolWindows().ShowProt(protocol);
        TProtokoll* v = viewer();
        ASSERT_TRUE(v);
        ASSERT_TRUE(v->Memo()->isVisible());
        QTextDocument* doc = v->Memo()->document();
        // Where the value of the first row whose label starts so begins.
        auto valueX = [&](const QString& label) {
            // Takes the first block whose trimmed text starts with the label and contains a tab,
            // and returns the x where the text after the tab begins; equal x values mean the
            // values share one column.
            for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
                const int tab = int(b.text().indexOf('\t'));
                if (tab < 0 || !b.text().trimmed().startsWith(label))
                    continue;
                doc->documentLayout()->blockBoundingRect(b); // lays the block out
                return b.layout()->lineAt(0).cursorToX(tab + 1);
            }
            ADD_FAILURE() << "no row " << label.toStdString();
            return -1.0;
        };
        const double column = valueX(GetTextById(reporttext::kEventName));
        const double started = valueX(GetTextById(reporttext::kStarted));
        // The benchmark label contains a %s placeholder, so only the part before it is matched.
        const double benchmark = valueX(GetTextById(reporttext::kRatingBenchmark).section("%s", 0, 0));
        EXPECT_GT(column, 0);
        EXPECT_DOUBLE_EQ(started, column);
        EXPECT_DOUBLE_EQ(benchmark, column);
        EXPECT_DOUBLE_EQ(valueX(GetTextById(reporttext::kTimestamp)), column);
    }
}

// Triggering print on the protocol whose stop equals its start writes no PDF. After the two-hour
// protocol is loaded, the PDF's first page must name the event.
TEST_F(ProtocolViewer, PrintingNeedsAStopAfterTheStart)
{
    const QString flat = dir.filePath("flat.obm");
    WriteProtocol(flat, "Zero Length Gig", 10, false);
    parts.protocolWindows().ShowProt(flat);
    ASSERT_TRUE(viewer());
    viewer()->menus().PrintAction()->trigger();
    EXPECT_FALSE(QFile::exists(person.pdf));

    ASSERT_TRUE(viewer()->LoadProt(protocol));
    // Prepares the answer for the options dialog before print is triggered.
    AnswerOptionsDialog(true);
    viewer()->menus().PrintAction()->trigger();
    const QList<QStringList> pages = PdfText(person.pdf);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_GE(FindLine(pages[0], "Summer Open Air"), 0);
}

TEST_F(ProtocolViewer, CsvExportWritesTheViewersProtocol)
{
    parts.protocolWindows().ShowProt(protocol);
    TProtokoll* v = viewer();
    ASSERT_TRUE(v);
    const QString target = dir.filePath("values.csv");
    // answerCsvDialog acts for the person at the export settings. It checks that ELeq is
    // preselected, picks the second separator and decimal entries, supplies the target through
    // chooseFile and confirms.
    v->answerCsvDialog = [&](TcsvExportSettings& dlg) {
        EXPECT_TRUE(dlg.GetELeq());
        dlg.SeparatorList()->setCurrentIndex(1);
        dlg.DecimalList()->setCurrentIndex(1);
        dlg.chooseFile = [&](const QString&) { return std::optional<QString>(target); };
        dlg.ChooseFile();
        Click(dlg.OkButton());
    };
    v->menus().CsvAction()->trigger();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each stored value gives one CRLF line, 7200 here. After the first two fields four fields
    // remain, and the first line must contain a comma.
    const QStringList lines = QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 7200);
    EXPECT_EQ(lines[0].split(';').mid(2).size(), 4);
    EXPECT_TRUE(lines[0].contains(','));
}

// The export's save dialog starts in the protocol's folder, proposing the protocol's
// name as a CSV file, and does not ask about an existing file itself: the export asks
// once, replaces it and says it has written it.
TEST_F(ProtocolViewer, CsvExportStartsInTheProtocolFolderAsksOnceAndSaysItWrote)
{
    // Replacer answers every overwrite question with kLeft and records its text; askPassword
    // refuses, and sleepMs returns at once.
    struct Replacer : IProtocolPrompt {
        QStringList asked;
        bool askPassword(const QString&, QString&) override { return false; }
        int showMessage(const QString&, const QString& text, const QString&, const QString&) override
        {
            asked << text;
            return kLeft; // "Replace"
        }
        void sleepMs(int) override {}
    } replacer;
    SetProtocolPrompt(&replacer);
    ScriptedMessagePrompt messages;
    const QString target = dir.filePath("values.csv");
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older export");
    }
    parts.protocolWindows().ShowProt(protocol);
    TProtokoll* v = viewer();
    ASSERT_TRUE(v);
    QString startedIn;
    QStringList proposed;
    bool fileDialogAsks = true;
    // The queued callback runs inside the file dialog's own loop once ChooseFile opens it. It
    // records the start folder, the proposed file and whether the dialog would confirm
    // overwriting, then accepts the target directly.
    v->answerCsvDialog = [&](TcsvExportSettings& dlg) {
        // The real save dialog, answered once it shows.
        QTimer::singleShot(0, [&] {
            auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(fd, nullptr);
            startedIn = fd->directory().absolutePath();
            proposed = fd->selectedFiles();
            fileDialogAsks = !fd->testOption(QFileDialog::DontConfirmOverwrite);
            fd->selectFile(target);
            QMetaObject::invokeMethod(fd, "accept", Qt::DirectConnection);
        });
        dlg.ChooseFile();
        Click(dlg.OkButton());
    };
    v->menus().CsvAction()->trigger();
    SetProtocolPrompt(nullptr);
    EXPECT_EQ(startedIn, QFileInfo(protocol).absolutePath());
    EXPECT_EQ(proposed, QStringList{dir.filePath("festival.csv")});
    // The file dialog must not confirm the overwrite itself; the single question comes from the
    // export through the protocol prompt.
    EXPECT_FALSE(fileDialogAsks);
    ASSERT_EQ(replacer.asked.size(), 1);
    EXPECT_TRUE(replacer.asked[0].contains(target));
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().startsWith("an older export"));
    // The success message goes through the message prompt, separately from the protocol prompt's
    // overwrite question.
    ASSERT_EQ(messages.asked().size(), 1u);
    EXPECT_EQ(messages.asked()[0].text, "The values have been exported to\r\n" + target);
}

// An open viewer follows a switch of the colour layout: its form, menu bar, report
// memo and painted parts take the new scheme at once, in every view.
TEST_F(ProtocolViewer, AnOpenViewerFollowsTheColourLayout)
{
    parts.protocolWindows().ShowProt(protocol);
    TProtokoll* v = viewer();
    ASSERT_TRUE(v);
    // Reads a layout's form and edit colours by switching the global scheme, which stays on the
    // last layout read, here dark.
    const auto formOf = [](int layout) {
        SetColorScheme(layout);
        const QColor form = QColor::fromRgba(ToColor32(ColorScheme().formColor));
        const QColor edit = QColor::fromRgba(ToColor32(ColorScheme().editColor));
        return std::pair{form, edit};
    };
    const auto [lightForm, lightEdit] = formOf(kLayoutLight);
    const auto [darkForm, darkEdit] = formOf(kLayoutDark);
    ASSERT_NE(lightForm, darkForm);
    // Report, graph and single-value modes are each checked under both layouts, since the colour
    // switch must reach whichever view is shown.
    for (int mode : {3, 1, 2}) {
        SCOPED_TRACE(mode);
        v->SetMode(mode);
        for (int layout : {kLayoutLight, kLayoutDark}) {
            emit services.displays().setDisplayColors(layout, true);
            const QColor form = layout == kLayoutLight ? lightForm : darkForm;
            EXPECT_EQ(v->palette().color(QPalette::Window), form);
            EXPECT_EQ(v->menus().MenuBar()->palette().color(QPalette::Window), form);
            EXPECT_EQ(v->findChild<QPlainTextEdit*>("MemoProt")->palette().color(QPalette::Base),
                layout == kLayoutLight ? lightEdit : darkEdit);
            // What the window shows: its left margin beside the view.
            const QImage shown = v->grab().toImage();
            EXPECT_EQ(shown.pixelColor(3, shown.height() / 2), form);
        }
    }
}

// A protocol without stored values says so instead of writing nothing in silence.
TEST_F(ProtocolViewer, CsvExportOfAProtocolWithoutValuesSaysSo)
{
    const QString empty = dir.filePath("empty.obm");
    // Zero seconds writes a protocol without values. The export then creates no file and shows
    // exactly one message.
    WriteProtocol(empty, "No values", 0);
    ScriptedMessagePrompt messages;
    parts.protocolWindows().ShowProt(empty);
    TProtokoll* v = viewer();
    ASSERT_TRUE(v);
    const QString target = dir.filePath("none.csv");
    v->answerCsvDialog = [&](TcsvExportSettings& dlg) {
        dlg.chooseFile = [&](const QString&) { return std::optional<QString>(target); };
        dlg.ChooseFile();
        Click(dlg.OkButton());
    };
    v->menus().CsvAction()->trigger();
    EXPECT_FALSE(QFile::exists(target));
    ASSERT_EQ(messages.asked().size(), 1u);
    EXPECT_EQ(messages.asked()[0].text, GetTextById(1332));
}

// The program started with a protocol on its command line, in-process: after the
// start-up the viewer shows its report.
TEST(ProtocolViewerStart, CommandLineProtocolOpensTheReport)
{
    QTemporaryDir dir;
    SetCurrentLanguage(kLangEnglish);
    const QString config = dir.filePath("config");
    const QString ini = IniRegistryStore::FilePathForKey("Orbalen2025", config);
    QDir().mkpath(config);
    {
        IniRegistryStore seed(ini);
        seed.writeBool("SyncWebTime", false);
        seed.writeString("SntpServer", "127.0.0.1");
        seed.writeBool("Grundeinstellung", true);
        seed.writeInteger("Lang", kLangEnglish);
        ASSERT_TRUE(seed.flush());
    }
    // Start-up needs calibrated defaults under the test folder; the assertion stops the test if
    // they cannot be written.
    ASSERT_TRUE(WriteCalibratedDefaults(dir.filePath("data/Orbalen_2025")));
    const QString protocol = dir.filePath("festival.obm");
    WriteProtocol(protocol, "Summer Open Air");

    IniRegistryStore store(ini);
    ASSERT_EQ(store.load(), IniRegistryStore::LoadStatus::Loaded);
    auto window = std::make_unique<TOBProMaster>(store, config);
    MainController::StartOptions o = TestStartOptions(dir.path());
    // progDir is the real binary's folder while the data stay in the temporary folder. The
    // protocol path as the only argument is what the start-up opens in the viewer.
    o.progDir = QFileInfo(ProgramBinary()).absolutePath();
    o.args = QStringList{protocol};
    window->FormCreate(o);
    window->show();
    TProtokoll* v = nullptr;
    // The viewer appears only after start-up has run through the event loop, so the test polls for
    // a visible viewer with a limit of 4000.
    ASSERT_TRUE(WaitUntil([&] {
        v = window->windowParts().protocolWindows().ProtocolViewer();
        return v && v->isVisible();
    }, 4000));
    EXPECT_EQ(v->getMode(), 3);
    TDaten stored;
    ASSERT_EQ(stored.file().LoadFromFile(protocol, TDatenFile::kLoadHeaderQuiet), TDatenFile::kLoadOk);
    EXPECT_EQ(v->windowTitle(), DateText(stored.run().GetStartTime()) + " Summer Open Air");
    EXPECT_TRUE(v->Memo()->toPlainText().contains("Summer Open Air"));
    // A picture of the graph view is saved only when ORBALEN_VIEWER_SHOT names a file, and nothing
    // about the picture is checked.
    if (const QString shot = qEnvironmentVariable("ORBALEN_VIEWER_SHOT"); !shot.isEmpty()) {
        v->SetMode(1);
        v->resize(979, 690);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        v->raise();
        v->activateWindow();
        // The window manager raises it in its own time; the picture is only for a person.
        WaitUntil([&] { return v->isActiveWindow(); }, 2000);
        RunIdleLoop();
        // Under a real X server the screen as the user sees it, else the window alone.
        const QPixmap screen = QGuiApplication::platformName() == "xcb"
            ? QGuiApplication::primaryScreen()->grabWindow(0)
            : v->grab();
        screen.save(shot);
    }
    // FormDestroy runs before the window is deleted. The ready flag is cleared here because this
    // test has no fixture TearDown.
    window->FormDestroy();
    window.reset();
    MainWindowReady = false;
}

// Drawing a long protocol takes a while: an expose of the graph shows it as drawn,
// and only a change of what it shows (navigation, "FULL", the colour scheme, the
// size) draws it again.
TEST_F(ProtocolViewer, TheGraphIsDrawnAgainOnlyWhenWhatItShowsChanges)
{
    parts.protocolWindows().ShowProt(protocol);
    TProtokoll* v = viewer();
    ASSERT_TRUE(v);
    v->SetMode(1);
    Settle();
    PaintBox* box = v->GraphBox();
    int renders = 0;
    // Wraps the box's paint callback to count real buffer renders, and puts the original callback
    // back at the end.
    const auto draw = box->onPaintBuffer;
    box->onPaintBuffer = [&](PaintBox& b, QImage& image) {
        ++renders;
        draw(b, image);
    };
    // The first repaint may render once or reuse a buffer already drawn during Settle. Further
    // repaints without a change must not render.
    box->repaint();
    const int first = renders;
    EXPECT_LE(first, 1);
    box->repaint();
    box->repaint();
    EXPECT_EQ(renders, first);

    // Each change costs exactly one render on the next repaint: moving back 150, FULL, a colour
    // switch and a resize.
    v->MoveGraph(int(GraphMove::Back), 150);
    box->repaint();
    EXPECT_EQ(renders, first + 1);
    v->ShowAll();
    box->repaint();
    EXPECT_EQ(renders, first + 2);

    const int layout = ColorScheme().layout;
    SetColorScheme(layout == kLayoutDark ? kLayoutLight : kLayoutDark);
    box->repaint();
    // The scheme is switched back only after the repaint, and with no repaint since, that switch
    // has rendered nothing yet, so the count is first + 3.
    SetColorScheme(layout);
    EXPECT_EQ(renders, first + 3);

    v->resize(v->width() + 40, v->height());
    Settle();
    box->repaint();
    EXPECT_EQ(renders, first + 4);
    box->onPaintBuffer = draw;
}
