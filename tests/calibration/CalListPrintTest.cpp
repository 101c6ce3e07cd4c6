/*
 * Tests the printed calibration list: CalListPrint places the given log ids on a
 * RecordingReportCanvas, Plan() returns each row's page, top, height and title height, and Draw()
 * renders pages whose texts the tests read back per page. The fixture fills the log one day apart
 * and builds the id list by kind mask, so the layout numbers follow from the canvas metrics in the
 * class comment.
 */
#include "calibration/CalListPrint.h"

#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"
#include "protocol/RecordingReportCanvas.h"

#include <gtest/gtest.h>

namespace {

constexpr double kCalListPrintDay = 46000.0;

// Ids oldest first of every entry whose kind has a bit in mask; CalListPrint is expected to print
// them newest first.
std::vector<qint32> All(const TCalLog& log, qint32 mask)
{
    std::vector<qint32> out;
    for (qint32 i = 0; i < log.NumEntries(); ++i)
        if (log.GetEntryMode(i) & mask)
            out.push_back(i);
    return out;
}

// On the recording canvas (A4 at 600 pixels per inch, lines of 110 pixels) a line is
// 121 pixels, the gap 36; the column titles end at y = 1252 and the bottom limit is
// 6120, so twelve rows of 3 lines and a gap fit a page, or seven with kind titles.
class CalListPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCurrentLanguage(kLangEnglish);
        SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
    }
    void Fill(int n, qint32 kind = kCalKindCalibration, const QString& remark = {})
    {
        for (int i = 0; i < n; ++i)
            log.AddOff(kind == kCalKindCalibration ? 120.0 + 0.01 * i : 0.1, QStringLiteral("CA-%1").arg(log.NumEntries()),
                       remark, "hw:0", kind, 65551, kCalListPrintDay + log.NumEntries());
    }
    CalPrintPlan Plan(qint32 mask)
    {
        RecordingReportCanvas canvas;
        return CalListPrint(canvas, log, All(log, mask), mask, kCalListPrintDay).Plan();
    }
    TCalLog log;
};

} // namespace

TEST_F(CalListPrintTest, RowsGoNewestFirstTwelveToAPage)
{
    Fill(30);
    const CalPrintPlan plan = Plan(kCalMaskCalibrations);
    ASSERT_EQ(plan.rows.size(), 30u);
    EXPECT_EQ(plan.rows.front().logId, 29);
    EXPECT_EQ(plan.rows.back().logId, 0);
    // Thirty rows at twelve to a page need three pages, the last holding six.
    EXPECT_EQ(plan.pages, 3);
    EXPECT_FALSE(plan.trailingPage);
    EXPECT_EQ(plan.rows[11].page, 1);
    EXPECT_EQ(plan.rows[12].page, 2);
    EXPECT_EQ(plan.rows[24].page, 3);
    EXPECT_DOUBLE_EQ(plan.rows[0].top, 1252);
    // Each row takes three lines of 121 plus the 36 gap: the second row starts at 1252 + 399 =
    // 1651.
    EXPECT_DOUBLE_EQ(plan.rows[1].top, 1252 + 3 * 121 + 36);
    EXPECT_DOUBLE_EQ(plan.rows[12].top, 1252);
    for (const CalPrintRow& r : plan.rows) {
        EXPECT_EQ(r.titleHeight, 0);
        EXPECT_LE(r.top + r.height, 6120);
    }
}

TEST_F(CalListPrintTest, BothKindsCarryKindTitlesAndTakeMoreRoom)
{
    Fill(5);
    Fill(5, kCalKindVerificationAfter);
    const CalPrintPlan plan = Plan(kCalMaskAll);
    ASSERT_EQ(plan.rows.size(), 10u);
    // With both kinds listed a row gets a kind title of 110 and one more line of height.
    EXPECT_EQ(plan.rows[0].titleHeight, 110);
    EXPECT_EQ(plan.rows[0].height, 4 * 121);
    EXPECT_EQ(plan.rows[6].page, 1);
    EXPECT_EQ(plan.rows[7].page, 2);

    RecordingReportCanvas canvas;
    CalListPrint(canvas, log, All(log, kCalMaskAll), kCalMaskAll, kCalListPrintDay).Draw();
    EXPECT_EQ(canvas.pages(), 2);
    const QStringList page1 = canvas.PageTexts(0);
    // Listing both kinds gives the page its combined title as the first text.
    EXPECT_EQ(page1.front(), "Calibration & Verification");
    // The newest entry (a verification) under its kind title.
    const int title = page1.indexOf("Verification");
    ASSERT_GE(title, 0);
    EXPECT_EQ(page1.at(title + 1), TimeText(kCalListPrintDay + 9));
    EXPECT_TRUE(page1.contains("On End"));
    EXPECT_TRUE(canvas.PageTexts(1).contains("Calibration"));
}

TEST_F(CalListPrintTest, PageFrameTitlesColumnsValuesAndChange)
{
    log.AddOff(124.5678, "CA-1", "new capsule", "hw:0", kCalKindCalibration, 65551, kCalListPrintDay);
    log.AddOff(124.0, "CA-1", "", "hw:0", kCalKindCalibration, 65551, kCalListPrintDay + 1);
    RecordingReportCanvas canvas;
    CalListPrint(canvas, log, All(log, kCalMaskCalibrations), kCalMaskCalibrations, kCalListPrintDay + 2).Draw();
    const QStringList t = canvas.PageTexts(0);
    EXPECT_EQ(t.front(), "Calibration List");
    // The footer carries the print time passed to CalListPrint and the page number.
    const QString footer = DateTimeText(kCalListPrintDay + 2) + QString(" \u2022 Page: 1");
    EXPECT_TRUE(t.contains(footer)) << t.join('|').toStdString();
    for (const char* heading : {"Time", "Date", "Reference", "\u0394:Previous", "Calibrator", "Remark"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(heading))) << heading;
    // The newest first: its change against the older one, then the older without one.
    const int newest = t.indexOf("124.00 dB");
    ASSERT_GE(newest, 0);
    // The change is the newer value minus the older one: 124.00 - 124.5678 = -0.57.
    EXPECT_EQ(t.at(newest + 1), "-0.57 dB");
    const int older = t.indexOf("124.57 dB");
    ASSERT_GT(older, newest);
    // The oldest printed entry has no previous one and shows "---" as its change.
    EXPECT_EQ(t.at(older + 1), "---");
    EXPECT_TRUE(t.contains("On Start"));
    EXPECT_TRUE(t.contains("new capsule"));

    RecordingReportCanvas verifications;
    // An empty id list still draws a page with the title chosen by the mask.
    CalListPrint(verifications, log, {}, kCalMaskVerifications, kCalListPrintDay).Draw();
    EXPECT_EQ(verifications.PageTexts(0).front(), "Verification List");
}

TEST_F(CalListPrintTest, AListEndingNearTheBottomLimitGetsAPageWithOnlyTitleAndFooter)
{
    Fill(11);
    // Eleven rows end at 1252 + 10 * 399 + 363 = 5605 and leave one page.
    EXPECT_EQ(Plan(kCalMaskCalibrations).pages, 1);
    Fill(1);
    const CalPrintPlan plan = Plan(kCalMaskCalibrations);
    EXPECT_EQ(plan.rows.back().page, 1);
    // Twelve rows end at 1252 + 11 * 399 + 363 = 6004, inside the 6120 limit, yet the plan adds a
    // page after them.
    EXPECT_TRUE(plan.trailingPage);
    EXPECT_EQ(plan.pages, 2);

    RecordingReportCanvas canvas;
    CalListPrint(canvas, log, All(log, kCalMaskCalibrations), kCalMaskCalibrations, kCalListPrintDay).Draw();
    ASSERT_EQ(canvas.pages(), 2);
    const QStringList last = canvas.PageTexts(1);
    ASSERT_EQ(last.size(), 2) << last.join('|').toStdString();
    EXPECT_EQ(last.at(0), "Calibration List");
    EXPECT_TRUE(last.at(1).endsWith("Page: 2"));
}

TEST_F(CalListPrintTest, LongTextsWrapInTheirBoxesAndPushTheRowDown)
{
    // A remark of another machine: 200 characters wrap to 7 lines of 29 in the box.
    const QString remark(200, QLatin1Char('x'));
    Fill(3, kCalKindCalibration, remark);
    const CalPrintPlan plan = Plan(kCalMaskCalibrations);
    // The wrapped remark sets the row height to seven lines of 110, more than the three lines of
    // 121 a row otherwise takes.
    EXPECT_EQ(plan.rows[0].height, 7 * 110);
    EXPECT_DOUBLE_EQ(plan.rows[1].top, plan.rows[0].top + 7 * 110 + 36);

    RecordingReportCanvas canvas;
    CalListPrint(canvas, log, All(log, kCalMaskCalibrations), kCalMaskCalibrations, kCalListPrintDay).Draw();
    const RecordingReportCanvas::Text* r = canvas.Find(remark);
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->rect.left(), 2976);
    EXPECT_DOUBLE_EQ(r->rect.right(), 4320);
    const RecordingReportCanvas::Text* c = canvas.Find("CA-0");
    ASSERT_TRUE(c);
    // The calibrator column ends at least 48 left of the remark box, so the two texts never touch.
    EXPECT_LE(c->rect.right(), 2976 - 48);
}
