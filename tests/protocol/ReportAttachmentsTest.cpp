/*
 * Checks how the graph page and the protocol memo are produced. SetUpPrintGraph sets a
 * TLeqGrafik's pens either from the four printer colours or to black with distinct dash styles.
 * GraphPageBox derives the drawing box from the page rectangle. PrintGraphPage opens its own page
 * on a ReportJob and draws into that box, and throws ReportDrawError when the canvas offers no
 * painter. MemoProtokoll and DatenMemoDirekt write into a QPlainTextEdit the same lines that their
 * list-building counterparts return.
 */
#include "ProtocolTestTools.h"
#include "RecordingReportCanvas.h"
#include "ReportFixture.h"
#include "SingleValueFixture.h"

#include "foundation/TLeqGrafik.h"
#include "protocol/GraphPage.h"
#include "protocol/ReportJob.h"
#include "protocol/TextProtocol.h"
#include "protocol/ui/ProtocolMemo.h"
#include "protocol/ui/ReportAttachments.h"
#include "support/ScriptedMessagePrompt.h"

#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using reportfixture::At;

TEST(GraphPage, ColouredOrBlackAsThePrinterColoursSay)
{
    // The first colour is expected on labels and grid, then the second, third and fourth on
    // LeqPen, LeqKPen and PeakPen in that order.
    const TPrintColors colors{0x112233, 0x000080, 0x00FF00, 0xFF0000};
    TLeqGrafik coloured;
    // A dotted dash is set before setup, yet the coloured expectations below still require every
    // pen to be solid.
    coloured.style().setLeqKurzDash(TDashStyle::Dot);
    SetUpPrintGraph(coloured, true, colors);
    // Width 2 and a white clear brush are expected whatever the colours are.
    EXPECT_EQ(coloured.style().GetWidth(), 2);
    EXPECT_EQ(ToWinColor(coloured.style().ClearBrush()), 0xFFFFFFu);
    EXPECT_EQ(coloured.style().getLabelColor(), 0x112233u);
    EXPECT_EQ(coloured.style().GridPen().color, ToColor32(0x112233));
    EXPECT_EQ(coloured.style().LeqPen(), (TGraphPen{ToColor32(0x000080), 2, TDashStyle::Solid}));
    EXPECT_EQ(coloured.style().LeqKPen(), (TGraphPen{ToColor32(0x00FF00), 2, TDashStyle::Solid}));
    EXPECT_EQ(coloured.style().PeakPen(), (TGraphPen{ToColor32(0xFF0000), 2, TDashStyle::Solid}));

    TLeqGrafik black;
    // Without colour every pen is black and of width 2, and the pens differ only by dash: Leq is
    // solid, LeqK dashed and peak dotted.
    SetUpPrintGraph(black, false, colors);
    EXPECT_EQ(black.style().getLabelColor(), 0x222222u);
    EXPECT_EQ(black.style().LeqPen(), (TGraphPen{ToColor32(0), 2, TDashStyle::Solid}));
    EXPECT_EQ(black.style().LeqKPen(), (TGraphPen{ToColor32(0), 2, TDashStyle::Dash}));
    EXPECT_EQ(black.style().PeakPen(), (TGraphPen{ToColor32(0), 2, TDashStyle::Dot}));

    // Settings keep colours red in the low byte.
    EXPECT_EQ(FromColorRef(0x800000u), 0x000080u);
    // The outer bytes trade places: 0x0000FF becomes 0xFF0000, just as 0x800000 becomes 0x000080.
    EXPECT_EQ(FromColorRef(0x0000FFu), 0xFF0000u);
}

TEST(GraphPage, TheBoxIsEightyPercentFromTenAndTwelve)
{
    // On a 1000 by 2000 page the left margin is 10% of 1000, which is 100, and the top margin is
    // 12% of 2000, which is 240. The box is 80% of each side, 800 by 1600, which leaves a bottom
    // margin of 160.
    const QRectF box = GraphPageBox(QRectF(0, 0, 1000, 2000));
    EXPECT_EQ(box, QRectF(100, 240, 800, 1600));
}

TEST(GraphPage, DrawnOnItsOwnPageInsideTheBox)
{
    EnglishTexts english;
    TDaten data;
    reportfixture::Fill(data, "festival.obm");
    FillSv(data, At(20, 0), 10, std::vector<SvValue>(200));
    RecordingReportCanvas canvas;
    ReportJob::Setup setup;
    setup.language = kLangEnglish;
    setup.saveName = "festival.obm";
    ReportJob job(canvas, setup);
    // This earlier page makes the graph page the second one, so its page text must read Page: 2.
    job.NewPage(ReportJob::BoldFont(), ReportAlign::Center, false); // a page before
    TPrintInfo info;
    info.selected = info.leq = info.peak = true;
    ReportAttachments attachments;
    attachments.PrintGraphPage(job, data, info, false, true);
    EXPECT_EQ(canvas.pages(), 2);
    // Only the graph's own page is painted on; the page opened before it stays blank.
    EXPECT_EQ(canvas.paintedPages, std::vector<int>{1});
    EXPECT_EQ(canvas.PageTexts(1).value(2), "Page: 2");
    canvas.EndPicture();
    const QRectF drawn = canvas.picture.boundingRect();
    const QRectF box = GraphPageBox(canvas.PageRect());
    // Up to half the widest pen (2 at 96 dpi, 12.5 pixels here) outside.
    EXPECT_TRUE(box.adjusted(-7, -7, 7, 7).contains(drawn)) << drawn.x() << " " << drawn.y() << " " << drawn.width()
                                                          << " " << drawn.height();
    // Besides staying inside the box, the drawing must fill more than 90% of it in both
    // directions.
    EXPECT_GT(drawn.width(), 0.9 * box.width());
    EXPECT_GT(drawn.height(), 0.9 * box.height());
}

TEST(GraphPage, ACanvasWithoutPainterDropsTheJob)
{
    class NoPainter : public RecordingReportCanvas {
    public:
        // Without a painter, PrintGraphPage must throw ReportDrawError rather than return.
        QPainter* Painter() override { return nullptr; }
    } canvas;
    TDaten data;
    ReportJob job(canvas, ReportJob::Setup{});
    ReportAttachments attachments;
    EXPECT_THROW(attachments.PrintGraphPage(job, data, TPrintInfo{}, false, false), ReportDrawError);
}

TEST(ProtocolMemo, TheLinesGoInAsAWholeWithTabStopsAndTheCaretAtTheStart)
{
    EnglishTexts english;
    TDaten data;
    reportfixture::Fill(data, "festival.obm");
    data.CopyTo(data);
    QPlainTextEdit memo;
    memo.setPlainText("old text\nmore");
    // Old text with the caret at its end, so the test shows that the text is replaced whole and
    // the caret is moved to 0.
    memo.moveCursor(QTextCursor::End);
    MemoProtokoll(memo, &data);
    const QStringList lines = memo.toPlainText().split('\n');
    EXPECT_EQ(lines, MemoProtokoll(&data).lines);
    EXPECT_EQ(memo.textCursor().position(), 0);
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // A unit is a quarter of the average letter width. If the 52 letters measure 416 pixels, a
    // letter is 8 and a unit 2, so the expected tab stop is 150 pixels.
    const double unit = QFontMetricsF(memo.font()).horizontalAdvance(letters) / 52 / 4;
    EXPECT_NEAR(memo.tabStopDistance(), 75 * unit, 0.01);

    DatenMemoDirekt(memo, &data, true, true, true, true);
    QStringList list;
    DatenStringList(&data, list, true, true, true, true);
    EXPECT_EQ(memo.toPlainText().split('\n'), list);

    // Not loaded: the memo is emptied.
    TDaten empty;
    MemoProtokoll(memo, &empty);
    EXPECT_TRUE(memo.toPlainText().isEmpty());
}
