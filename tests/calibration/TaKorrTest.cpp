// The correction wizard's window over the program's real engine, fed through its
// rings on a manual clock (see CorrectionWizardFixture.h): what a person sees and
// presses, the folder tree of the file page, the command target the web server
// posts to, and renders of the main pages.

#include "calibration/ui/TaKorr.h"
#include "CorrectionWizardFixture.h"

#include "foundation/TextTable.h"
#include "foundation/ui/PaintBox.h"
#include "foundation/ui/TextFit.h"
#include "support/TreePaths.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

using namespace corrtest;

namespace {

// Clicks the middle of the widget, where a button reacts.
void Click(QWidget* b)
{
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(b->width() / 2, b->height() / 2));
}

// Creates the artifacts folder if needed and returns its path.
QString Artifacts()
{
    const QString dir = TreeBinaryDir() + QStringLiteral("/artifacts");
    QDir().mkpath(dir);
    return dir;
}

// Builds a TaKorr over the fixture's engine, with a temporary folder as its documents folder.
class KorrWindow : public Wizard {
protected:
    QTemporaryDir docs;
    std::unique_ptr<TaKorr> w;

    void TearDown() override
    {
        // The window is destroyed before the base teardown runs; a destroyed window is no longer
        // reachable through the web target.
        w.reset();
        Wizard::TearDown();
    }

    // Made, preset and shown as the main window does it.
    void OpenWindow(int mode, bool canDual = false)
    {
        w = std::make_unique<TaKorr>(nullptr, Deps(), docs.path());
        CorrectionWizardModel& m = w->Model();
        // canDual decides whether the two-microphone mode box is offered.
        m.SetMode(canDual, -60, false);
        m.SetCorrMode(mode);
        m.UseIp(true);
        // Sync applies the model's settings to the widgets before the window is shown.
        w->Sync();
        w->show();
        // Made the active window so that key clicks sent to it are handled.
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
    }
    CorrectionWizardModel& M() { return w->Model(); }
    void Right()
    {
        // Fails with the current state in the message instead of clicking a hidden button.
        ASSERT_TRUE(w->RightButton()->isVisible()) << "state " << M().View().State();
        Click(w->RightButton());
    }
    void Type(const QString& text)
    {
        w->TextMemo()->setFocus();
        // Selecting everything first makes the typed text replace the earlier description.
        w->TextMemo()->selectAll();
        QTest::keyClicks(w->TextMemo(), text);
    }
    // Measuring ticks with a tone of amplitude a until the measurement ends.
    void MeasureWith(double a, int maxTicks = 100000)
    {
        // Each round feeds one interval of tone, then ticks. The loop ends when the model stops
        // asking for samples (interval 0), or after maxTicks rounds if a measurement never ends.
        for (int n = 0; M().MessInterval() > 0 && n < maxTicks; ++n) {
            Feed(M().MessInterval(), a);
            w->MessTimerTick();
        }
    }
    // Mode 1 up to the end of the first loudest place (state 16).
    void FirstPlace(const QString& text, double a)
    {
        Right(); // 2 -> 24
        Right(); // 24 -> 1
        Type(text);
        Right(); // 1 -> 4
        Right(); // 4 -> 5
        MeasureWith(a);
    }
};

} // namespace

TEST_F(KorrWindow, RemoteCodesReachTheWindowOnlyWhileItExists)
{
    StartEngine();
    OpenWindow(1);
    // The post reaches the window only because the window registered itself on opening. Events are
    // processed because the code runs from the event loop.
    ASSERT_TRUE(web.PostToWizard(303, 0)) << "the window registers itself when it opens";
    QApplication::processEvents();
    EXPECT_EQ(M().View().State(), 24) << "the posted right-button code ran";
    EXPECT_FALSE(web.Read().webString.isEmpty()) << "the model publishes its web status";

    ASSERT_TRUE(web.PostToWizard(305, 0));
    QApplication::processEvents();
    // Posted code 305 ends the wizard as cancelled and hides the window.
    EXPECT_EQ(M().Result(), CorrectionWizardModel::End::Cancel);
    EXPECT_FALSE(w->isVisible());
    w.reset();
    EXPECT_FALSE(web.PostToWizard(303, 0)) << "a freed window must not be reachable";
    // The web status shows the wizard as closed once the window is gone.
    EXPECT_FALSE(web.Read().open);
}

TEST_F(KorrWindow, EnterPressesTheRightButtonOnlyWhileShownAndNoMemoHasTheFocus)
{
    StartEngine();
    OpenWindow(1);
    // The first Enter moves from state 2 to 24, the second from 24 to 1.
    QTest::keyClick(w.get(), Qt::Key_Return);
    EXPECT_EQ(M().View().State(), 24);
    QTest::keyClick(w.get(), Qt::Key_Return);
    ASSERT_EQ(M().View().State(), 1);
    ASSERT_EQ(w->CurrentPage(), w->TextMemo()->parentWidget());
    Type("Front");
    // "Front" is too short, so the right button hides.
    EXPECT_FALSE(w->RightButton()->isVisible()) << "five characters are not a description";
    w->grab().save(Artifacts() + "/correction_text_page.png");

    // In the memo Enter is a line break; the page stays.
    Type("Front of stage");
    ASSERT_TRUE(w->TextMemo()->hasFocus());
    // A Return inside the memo becomes a newline, which shows in MemoText below.
    QTest::keyClick(w->TextMemo(), Qt::Key_Return);
    EXPECT_EQ(M().View().State(), 1);
    QTest::keyClick(w.get(), Qt::Key_Return);
    EXPECT_EQ(M().View().State(), 1) << "Enter must not leave the memo's page";
    EXPECT_EQ(M().View().MemoText(), "Front of stage\n");

    w->setFocus();
    // With the focus away from the memo, Enter presses the right button again: 1 to 4, then 4 to
    // 5.
    w->TextMemo()->clearFocus();
    QTest::keyClick(w.get(), Qt::Key_Return);
    ASSERT_EQ(M().View().State(), 4);
    QTest::keyClick(w.get(), Qt::Key_Return);
    ASSERT_EQ(M().View().State(), 5);
    ASSERT_FALSE(w->RightButton()->isVisible());
    QTest::keyClick(w.get(), Qt::Key_Return);
    EXPECT_EQ(M().View().State(), 5) << "no right button while measuring: Enter does nothing";
    // State 5 measures: the timer runs and the right button stays hidden.
    EXPECT_TRUE(w->MessTimerActive());
}

TEST_F(KorrWindow, FilePageTreeListsFoldersAndProtocolsWithoutRegardToCase)
{
    const QDir d(docs.path());
    ASSERT_TRUE(d.mkpath("Events"));
    TDaten protocol;
    protocol.eventTexts().SetVeranstaltung("Open Air");
    protocol.correction().SetKorrVal(TDaten::kWeightA, -2.5);
    protocol.correction().SetKorrArt(1);
    ASSERT_TRUE(protocol.file().SaveToFile(d.filePath("A.OBM")));
    QFile junk(d.filePath("b.obm"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a protocol at all, but it has the name of one");
    junk.close();
    // Saved with a password, so it is a protocol that cannot be read without it.
    ASSERT_TRUE(protocol.file().SaveToFile(d.filePath("Locked.obm"), QStringLiteral("secret")));
    QFile other(d.filePath("notes.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    OpenWindow(4);
    Right(); // mode page -> file page
    ASSERT_EQ(M().View().State(), 14);
    QTreeView* tree = w->FolderTree();
    auto* fs = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_NE(fs, nullptr);
    const QModelIndex root = tree->rootIndex();
    // The folder is read in the background; the other file is never shown.
    const QStringList shown {"A.OBM", "b.obm", "Events", "Locked.obm"};
    QStringList names;
    // The file system model fills in the background, so the rows are polled for up to 10 seconds.
    EXPECT_TRUE(WaitUntil([&] {
        names.clear();
        for (int r = 0; r < fs->rowCount(root); ++r)
            names << fs->index(r, 0, root).data().toString();
        names.sort(Qt::CaseInsensitive);
        return names == shown;
    }, 10000)) << names.join(", ").toStdString();
    EXPECT_FALSE(w->RightButton()->isVisible()) << "nothing chosen yet";

    struct Case {
        const char* file;
        int textId;
        bool right;
    };
    // The junk file shows text 593 and cannot be chosen. The locked file shows text 1000 but can
    // be chosen. A.OBM shows its event name.
    for (const Case& c : {Case{"b.obm", 593, false}, Case{"Locked.obm", 1000, true}, Case{"A.OBM", -1, true}}) {
        tree->setCurrentIndex(fs->index(d.filePath(c.file)));
        QApplication::processEvents();
        if (c.textId > 0)
            EXPECT_TRUE(M().FilePage().FileInfoText().startsWith(GetTextById(c.textId))) << c.file;
        else
            EXPECT_TRUE(M().FilePage().FileInfoText().startsWith("Open Air")) << c.file;
        EXPECT_EQ(w->RightButton()->isVisible(), c.right) << c.file;
    }
    Right();
    EXPECT_EQ(M().View().State(), 10);
    // Going on takes over the protocol's A correction value of -2.5 as the first result.
    EXPECT_DOUBLE_EQ(M().Values().Result(0).factor, -2.5);
}

// The main window gives its data folder when no protocol was copied from yet: the
// file page opens that folder, with nothing chosen to copy.
TEST_F(KorrWindow, FilePageOpensTheFolderGivenAsItsStart)
{
    const QDir d(docs.path());
    ASSERT_TRUE(d.mkpath("Orbalen_2025"));
    const QString start = d.filePath("Orbalen_2025");
    TDaten protocol;
    ASSERT_TRUE(protocol.file().SaveToFile(QDir(start).filePath("Event.obm")));

    OpenWindow(4);
    // A folder as the file name makes the file page open that folder, as the comment above says.
    M().Values().SetCorrFileName(start);
    Right(); // mode page -> file page
    ASSERT_EQ(M().View().State(), 14);
    QTreeView* tree = w->FolderTree();
    auto* fs = qobject_cast<QFileSystemModel*>(tree->model());
    ASSERT_NE(fs, nullptr);
    const QModelIndex folder = fs->index(start);
    ASSERT_TRUE(WaitUntil([&] { return tree->currentIndex() == folder && tree->isExpanded(folder)
                                          && fs->rowCount(folder) == 1; }, 10000));
    // The folder itself is selected, the path bar shows "---" and the right button stays hidden.
    EXPECT_EQ(M().FilePage().SelectedPath(), start);
    EXPECT_EQ(M().FilePage().PathBarText(), "---");
    EXPECT_TRUE(M().FilePage().FileInfoText().startsWith(GetTextById(589)));
    EXPECT_FALSE(w->RightButton()->isVisible());
}

TEST_F(KorrWindow, LoudestPlacesPositionAndRenders)
{
    // Set before the engine starts, so the engine sees no output.
    host.hasOutput = false;
    StartEngine();
    OpenWindow(1);
    w->grab().save(Artifacts() + "/correction_mode.png");
    EXPECT_TRUE(w->ModeBox(1)->isVisible());
    EXPECT_FALSE(w->ModeBox(3)->isVisible()) << "no two-microphone option without dual";

    FirstPlace("Front of stage, left", 0.1);
    ASSERT_EQ(M().View().State(), 16);
    {
        // After the sampling: "Completed" alone where the instructions were, and the
        // lines below, the warning not to change any volume with them, whole.
        QList<PaintedText> painted;
        // Every painted text is recorded while the window is grabbed; the sink is removed again
        // right after.
        SetPaintedTextSink([&](const PaintedText& t) { painted << t; });
        w->grab().save(Artifacts() + "/correction_completed.png");
        SetPaintedTextSink({});
        const QList<QLabel*> shown = [&] {
            QList<QLabel*> l;
            for (QLabel* label : w->findChildren<QLabel*>())
                if (label->isVisible() && !label->text().isEmpty())
                    l << label;
            return l;
        }();
        // No two visible, non-empty labels sharing a parent may overlap.
        for (QLabel* a : shown)
            for (QLabel* b : shown)
                if (a != b && a->parentWidget() == b->parentWidget())
                    EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                        << a->text().toStdString() << " | " << b->text().toStdString();
        bool warned = false;
        for (const PaintedText& t : painted) {
            // shown equal to text means nothing was elided.
            EXPECT_EQ(t.shown.toStdString(), t.text.toStdString());
            if (t.text.contains(GetTextById(612))) {
                warned = true;
                // The warning's ink must lie inside its widget, so it is painted whole.
                EXPECT_TRUE(t.widget->rect().contains(t.ink)) << t.text.toStdString();
            }
        }
        EXPECT_TRUE(warned) << "the volume warning is not painted";
    }
    Right(); // 16 -> 30
    ASSERT_EQ(M().View().State(), 30);
    Click(w->MiddleButton()); // add a location: 31 -> 32
    ASSERT_EQ(M().View().State(), 32);
    Type("Balcony, row 3");
    Right(); // 32 -> 33
    Right(); // 33 -> 35
    MeasureWith(0.2);
    ASSERT_EQ(M().View().State(), 16);
    Right();
    ASSERT_EQ(M().View().State(), 30);
    ASSERT_EQ(locations->GetLocCount(), 2);
    // Two locations but one row: the 0.2 place is louder than the 0.1 place in all weightings.
    ASSERT_EQ(M().LocationPage().LocationRows().size(), 1u) << "the louder place is relevant for every weighting";

    EXPECT_EQ(M().LocationPage().LocationBottomLine(), FormatText(GetTextById(1070), {"2"}));
    w->grab().save(Artifacts() + "/correction_locations.png");
    // The pointer over the row marks it and shows its values at the bottom.
    PaintBox* list = w->LocationList();
    const int row = [&] {
        // Scans the list every 2 pixels for a point inside location row 0; -1 if none is found.
        for (int y = 0; y < list->height(); y += 2)
            if (w->LocationRowAt(QPoint(list->width() / 2, y)) == 0)
                return y;
        return -1;
    }();
    ASSERT_GE(row, 0);
    // A move without buttons, sent straight to the list, acts as the pointer hovering over the
    // row.
    QMouseEvent move(QEvent::MouseMove, QPointF(list->width() / 2, row), list->mapToGlobal(QPointF(list->width() / 2, row)),
        Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list, &move);
    EXPECT_EQ(M().LocationPage().SelectedLocationRow(), 0);
    EXPECT_TRUE(M().LocationPage().LocationBottomLine().contains("dB"));
    w->grab().save(Artifacts() + "/correction_location_hover.png");

    Right(); // 30 -> 6
    Type("Mixing desk");
    Right(); // 6 -> 7
    Right(); // 7 -> 8
    ASSERT_EQ(M().View().State(), 8);
    // Louder at the position: the live differences are negative.
    for (int i = 0; i < 40; ++i) {
        Feed(M().MessInterval(), 0.4);
        w->MessTimerTick();
    }
    ASSERT_TRUE(w->Monitor()->isVisible());
    ASSERT_TRUE(M().Live(0).shown);
    // At the position the tone is 0.4 against 0.2 at the chosen place: 20·log10(0.2 / 0.4) ≈ -6.02
    // dB.
    EXPECT_NEAR(M().Live(0).dB, -6.0, 0.3);
    w->grab().save(Artifacts() + "/correction_measuring.png");

    MeasureWith(0.4);
    ASSERT_EQ(M().View().State(), 10);
    // The final factor keeps the same difference, about -6.0 dB.
    EXPECT_NEAR(M().Values().Result(0).factor, -6.0, 0.2);
    w->grab().save(Artifacts() + "/correction_results.png");
    QSignalSpy finished(w.get(), &QDialog::finished);
    // On the results page the right button finishes the dialog once, as accepted.
    Right();
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(M().Result(), CorrectionWizardModel::End::Ok);
}

TEST_F(KorrWindow, LayoutScalesWithTheResolution)
{
    OpenWindow(1);
    const QSize one = w->size();
    // Scaling to 1.5 should grow both sides by about 1.5, within 8 % of the original size.
    w->ApplyDpi(1.5);
    EXPECT_NEAR(w->width(), one.width() * 1.5, one.width() * 0.08);
    EXPECT_NEAR(w->height(), one.height() * 1.5, one.height() * 0.08);
    w->grab().save(Artifacts() + "/correction_mode_1.5.png");
}
