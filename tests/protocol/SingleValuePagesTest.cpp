/*
 * Prints single-value protocols with PrintProtokoll onto a recording canvas, then checks the
 * recorded texts, frames and lines page by page. ListJob bundles the data, the canvas and the
 * print selection. A test fills values, may change the data or the selection, calls Print once and
 * then reads the canvas. The checks cover date lines across midnight, framed limit overruns, the
 * column layout when only the peak is shown, an empty list, the end line above the signature, and
 * non-finite values.
 */
#include "ProtocolTestTools.h"
#include "RecordingReportCanvas.h"
#include "ReportFixture.h"
#include "SingleValueFixture.h"

#include "protocol/ReportJob.h"
#include "protocol/SingleValuePages.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using reportfixture::At;

// The list of single values on a recording canvas (an A4 page at 600 dpi, rows 136
// pixels high): what is drawn where, page by page.
namespace {


// Members are built in declaration order, so the English texts exist before the data and the
// canvas are constructed.
struct ListJob {
    EnglishTexts english;
    TDaten data;
    RecordingReportCanvas canvas;
    TPrintInfo info;

    // Selects the list and all three measures by default. Tests clear single measures or set
    // info.option before calling Print. SetUpSvLabels gives the labels LAeq30min (Fixed), LAeq10s
    // and LCpeak that the column checks look for.
    ListJob()
    {
        info.selected = true;
        info.leq = info.leqK = info.peak = true;
        data.eventTexts().SetUnterzeichner("Jane Roe");
        SetUpSvLabels(data);
    }
    // FillSv clears the list and rewrites the header each time, so a second call replaces the
    // values instead of adding to them. The overrun test relies on this when it fills twice.
    void Fill(TDateTime start, int interval, const std::vector<SvValue>& values)
    {
        FillSv(data, start, interval, values);
    }
    // The number of decimals comes from the limits, which FillSv sets to 1; that is why levels
    // print as "120.0 dB". Each call builds a fresh ReportJob on the same canvas, so a second
    // Print would record over the first.
    void Print()
    {
        ReportJob::Setup setup;
        setup.language = kLangEnglish;
        setup.locale.numbers = FormatSettings{QLatin1Char('.')};
        setup.saveName = "festival.obm";
        setup.nks = data.limits().GetNKS();
        setup.printStart = "06/06/2026 09:00";
        ReportJob job(canvas, setup);
        PrintProtokoll(job, data, info, false);
    }
    QRectF page() const { return canvas.PageRect(); }
    // Two percent of the page height. Tests use it as the tolerance for the offset after a date
    // line and for how far rows may reach below the 90 % bound.
    double rowHeight() const { return 0.02 * page().height(); }
    const RecordingReportCanvas::Text* Text(const QString& t, int from = 0) const { return canvas.Find(t, from); }
};

// Only texts that are exactly a hh:mm:ss time match, so counting matches counts the value rows;
// dates and labels never match.
bool SingleValuePagesIsTime(const QString& text)
{
    // Static, so the expression is compiled once for all calls.
    static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
    return time.match(text).hasMatch();
}

} // namespace

// Value i is stamped at start + (i+1) minutes, so the first row reads 23:01:00 and index 59 lands
// on 00:00:00 of the next day.
TEST(SingleValuePages, DateLinesStartTheListAndEveryNewDayButNotANewPage)
{
    ListJob j;
    // A value a minute from 23:00: the 60th is midnight.
    j.Fill(At(23, 0), 60, std::vector<SvValue>(130));
    j.Print();
    const RecordingReportCanvas& c = j.canvas;
    ASSERT_GE(c.pages(), 4);
    const QString first = DateText(At(23, 0));
    const QString second = DateText(reportfixture::NextDay(0, 0));
    EXPECT_EQ(c.AllTexts().count(first), 1);
    EXPECT_EQ(c.AllTexts().count(second), 1);
    // Each date must appear exactly once, immediately before the first value of its day.
    const int firstDate = c.IndexOf(first);
    EXPECT_EQ(c.texts[size_t(firstDate) + 1].text, "23:01:00");
    const int secondDate = c.IndexOf(second);
    EXPECT_EQ(c.texts[size_t(secondDate) + 1].text, "00:00:00");
    // The date line takes a row of its own: the value follows one row lower.
    EXPECT_NEAR(c.texts[size_t(secondDate) + 1].rect.y() - c.texts[size_t(secondDate)].rect.y(), j.rowHeight(), 1.0);

    for (int p = 0; p < c.pages(); ++p) {
        const QStringList texts = c.PageTexts(p);
        // Frame, header band and the note on every page.
        EXPECT_EQ(texts[2], QStringLiteral("Page: %1").arg(p + 1));
        EXPECT_TRUE(texts.contains("Time (End)")) << p;
        EXPECT_TRUE(texts.contains("Note: The values are the maximum values occurring in the interval")) << p;
        // After the column labels a page goes on with a time unless a day starts.
        const int clipping = int(texts.indexOf("Clipping"));
        ASSERT_GE(clipping, 0);
        // Index clipping + 1 is the note, so clipping + 2 is the first list entry of the page.
        const QString firstRow = texts[clipping + 2]; // after the note
        // A page other than the first never repeats a date line unless the new day begins there.
        if (p == 0)
            EXPECT_EQ(firstRow, first);
        else
            EXPECT_TRUE(SingleValuePagesIsTime(firstRow) || firstRow == second) << p << " " << firstRow.toStdString();
    }
    // Rows stay above 90 % of the page.
    for (const auto& t : c.texts)
        if (SingleValuePagesIsTime(t.text))
            EXPECT_LE(t.rect.y(), 0.9 * j.page().height() + 2 * j.rowHeight()) << t.text.toStdString();
    // The end marker appears only once, on the last page.
    EXPECT_EQ(c.AllTexts().count("*** END OF LIST ***"), 1);
    EXPECT_EQ(c.Find("*** END OF LIST ***")->page, c.pages() - 1);
}

TEST(SingleValuePages, OverrunsAreFramedAsOneBlockOnlyWhenAsked)
{
    // The same values are printed with and without info.option; only with it set are overruns
    // framed.
    for (bool mark : {true, false}) {
        ListJob j;
        j.info.option = mark;
        std::vector<SvValue> values = SvMarkedRows(10, {3, 4, 5});
        j.Fill(At(20, 0), 10, values);
        // Exactly the effective limit is not over it.
        TSaveIT6 equal = j.data.lists().GetWert(8);
        equal.leq = j.data.limits().GetRealLeqLimit();
        values[8].leq = equal.leq;
        j.Fill(At(20, 0), 10, values);
        j.Print();
        const RecordingReportCanvas& c = j.canvas;
        // The line at 95 % of the page height is the signature line. Every other recorded line is
        // an edge of an overrun frame.
        const double signatureLine = 0.95 * j.page().height();
        std::vector<RecordingReportCanvas::Line> frameLines;
        for (const auto& l : c.lines)
            if (l.from.y() != signatureLine)
                frameLines.push_back(l);
        // The header band is a frame of its own.
        const std::vector<RecordingReportCanvas::Frame>& frames = c.frames;
        // frames[0] is the page frame's header box and frames[1] the header band. Without marking,
        // these two frames are all there is.
        const QRectF band = frames[1].rect; // after the page frame's header box
        if (!mark) {
            EXPECT_EQ(frames.size(), 2u);
            EXPECT_TRUE(frameLines.empty());
            continue;
        }
        ASSERT_EQ(frames.size(), 3u);
        const QRectF first = frames[2].rect;
        // Row 3 is stamped 20:00 + 4 × 10 s; its frame spans the band's full width.
        const auto* row3 = j.Text("20:00:40");
        ASSERT_TRUE(row3);
        EXPECT_NEAR(first.center().y(), row3->rect.center().y(), 1.0);
        EXPECT_EQ(first.left(), band.left());
        EXPECT_EQ(first.width(), band.width());
        // Rows 4 and 5 extend it: left edge, bottom edge, right edge each.
        ASSERT_EQ(frameLines.size(), 6u);
        const auto* row5 = j.Text("20:01:00");
        ASSERT_TRUE(row5);
        const double bottom = row5->rect.bottom();
        EXPECT_NEAR(frameLines[3].to.y(), bottom, 0.5);
        EXPECT_NEAR(frameLines[4].from.y(), bottom, 0.5);
        EXPECT_NEAR(frameLines[0].from.y(), first.bottom(), 0.5);
        EXPECT_NEAR(frameLines[5].to.y(), frameLines[3].from.y(), 0.5);
    }
}

TEST(SingleValuePages, OnlyThePeakGivesThreeColumnsWithTheClippingAtTheRight)
{
    ListJob j;
    j.info.leq = j.info.leqK = false;
    j.Fill(At(20, 0), 10, std::vector<SvValue>(3));
    j.Print();
    const RecordingReportCanvas& c = j.canvas;
    const auto* time = j.Text("Time (End)");
    const auto* peak = j.Text("LCpeak");
    const auto* clip = j.Text("Clipping");
    ASSERT_TRUE(time && peak && clip);
    EXPECT_FALSE(j.Text("LAeq10s"));
    EXPECT_FALSE(j.Text("LAeq30min (Fixed)"));
    const QRectF page = j.page();
    const double rowX = 0.1 * page.width();
    const double rowW = 0.8 * page.width();
    // The time label sits at 13 % of the row width and the clipping label at 97 %.
    EXPECT_EQ(time->rect.x(), std::nearbyint(rowX + 0.13 * rowW));
    EXPECT_EQ(clip->rect.x(), std::nearbyint(rowX + 0.97 * rowW));
    const auto& m = c.Measurer(ReportJob::BoldFont());
    const double wPeak = m.TextWidth("LCpeak", true);
    const double wClip = m.TextWidth("Clipping", true);
    // The peak column takes half of the room left in 84 % of the row width after both bold labels.
    const double gap = (0.84 * rowW - wPeak - wClip) / 2;
    EXPECT_NEAR(peak->rect.x(), clip->rect.x() - wClip - gap, 1.0);
    // Each row: time, peak, clipping, right-aligned at those edges.
    const auto* row = j.Text("20:00:10");
    ASSERT_TRUE(row);
    // The recorded index of the row's time text; its peak and clipping texts follow it directly.
    const size_t r = size_t(row - c.texts.data());
    EXPECT_EQ(c.texts[r].rect.x(), time->rect.x());
    EXPECT_EQ(c.texts[r + 1].text, "120.0 dB");
    EXPECT_EQ(c.texts[r + 1].rect.x(), peak->rect.x());
    EXPECT_EQ(c.texts[r + 1].align, ReportAlign::RightCenter);
    EXPECT_EQ(c.texts[r + 2].text, "0.00 s");
    EXPECT_EQ(c.texts[r + 2].rect.x(), clip->rect.x());
    EXPECT_TRUE(SingleValuePagesIsTime(c.texts[r + 3].text));
}

TEST(SingleValuePages, AnEmptyListStillHasItsBandNoteEndAndSignature)
{
    // A one-character signer counts as no signer: no name is printed below the line.
    for (const QString& signer : {QString("Jane Roe"), QString("J")}) {
        ListJob j;
        j.Fill(At(20, 0), 10, {});
        j.data.eventTexts().SetUnterzeichner(signer);
        j.Print();
        const RecordingReportCanvas& c = j.canvas;
        EXPECT_EQ(c.pages(), 1);
        const QStringList texts = c.PageTexts(0);
        const int end = int(texts.indexOf("*** END OF LIST ***"));
        ASSERT_GT(end, 0);
        EXPECT_EQ(texts[end + 1], "Place, date, signature");
        // The signer below the line only when there is one.
        EXPECT_EQ(texts.size(), end + (signer.size() > 1 ? 3 : 2));
        // Only the signature line is drawn, since the empty list has no overrun frames.
        EXPECT_EQ(c.lines.size(), 1u);
        if (signer.size() > 1)
            EXPECT_EQ(texts.last(), signer);
    }
}

TEST(SingleValuePages, TheEndLineAlwaysStaysAboveTheSignature)
{
    // Whatever the number of values, and also when the last value starts a new day,
    // the end of the list is drawn above the signature block, on the signature's page.
    for (int n = 1; n <= 90; ++n) {
        for (bool lastIsNewDay : {false, true}) {
            ListJob j;
            j.Fill(At(20, 0), 10, std::vector<SvValue>(size_t(n)));
            // The list is copied, cleared and refilled with the last stamp moved to 00:05 the next
            // day, so the final value brings its own date line.
            if (lastIsNewDay) {
                TSaveIT6 last = j.data.lists().GetWert(n - 1);
                last.TimeStamp = reportfixture::NextDay(0, 5);
                std::vector<TSaveIT6> all;
                for (int i = 0; i < n - 1; ++i)
                    all.push_back(j.data.lists().GetWert(i));
                all.push_back(last);
                j.data.lists().ClearWerte();
                for (const TSaveIT6& v : all)
                    j.data.lists().AddWert(v);
            }
            j.Print();
            const auto* end = j.Text("*** END OF LIST ***");
            const auto* place = j.Text("Place, date, signature");
            ASSERT_TRUE(end && place) << n;
            EXPECT_EQ(end->page, place->page) << n;
            // The end line must end at or above 87 % of the page height on every count from 1 to
            // 90.
            EXPECT_LE(end->rect.bottom(), 0.87 * j.page().height() + 0.5) << n << " " << lastIsNewDay;
            // Every value is there once.
            int rows = 0;
            for (const auto& t : j.canvas.texts)
                rows += SingleValuePagesIsTime(t.text) ? 1 : 0;
            EXPECT_EQ(rows, n) << n;
        }
    }
}

TEST(SingleValuePages, NonFiniteValuesAndTimesOutOfOrderPrintDashes)
{
    ListJob j;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    j.info.option = true;
    j.Fill(At(20, 0), 10, {});
    // Times run backwards and include NaN and a negative stamp. Each row holds NaN, +inf and -inf
    // levels with no clipping.
    const TDateTime stamps[] = {At(20, 5), At(20, 1), nan, -1.0, At(19, 0)};
    int i = 0;
    for (TDateTime t : stamps) {
        TSaveIT6 v = SvRecord(i++, t, SvValue{nan, inf, -inf, 0});
        j.data.lists().AddWert(v);
    }
    j.Print();
    const QRegularExpression number(QStringLiteral("\\b(nan|inf)\\b"), QRegularExpression::CaseInsensitiveOption);
    for (const auto& t : j.canvas.texts)
        EXPECT_FALSE(number.match(t.text).hasMatch()) << t.text.toStdString();
    // Three levels per row over five rows give at least fifteen dashes.
    EXPECT_GE(j.canvas.AllTexts().count("---"), 3 * 5);
    EXPECT_TRUE(j.Text("*** END OF LIST ***"));
}
