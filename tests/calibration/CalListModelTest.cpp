/*
 * Tests the calibration list model over a TCalLog: filtering by kind mask and by device, a window
 * of twelve data rows with the newest entry on top, selection by keys, clicks and Select,
 * deletion, and the mean and deviation line. Each test fills a log, builds a model on it and calls
 * DoFilter with a mask before reading counts, positions or selection. SetUp fixes English texts
 * and '.' as the decimal separator so formatted values such as "124.57 dB" compare exactly, and a
 * model built on a null log stays empty and refuses every action.
 */
#include "calibration/CalListModel.h"

#include "foundation/NumberFormat.h"
#include "foundation/TextTable.h"

#include <gtest/gtest.h>

namespace {

// Time of the first filled entry; entry i gets kDay + i, so a higher log id is always a newer
// entry.
constexpr double kDay = 46000.0;

// n entries, oldest first: calibrations unless kinds says otherwise, one a day.
void Fill(TCalLog& log, int n, const std::vector<qint32>& kinds = {}, const std::vector<QString>& devices = {})
{
    for (int i = 0; i < n; ++i) {
        // Kinds and devices repeat with i modulo their count: with kinds {calibration,
        // verification} and devices {hw:0, hw:0, HW:1, hw:1}, verifications are the odd i and
        // HW:1/hw:1 the i with i % 4 of 2 or 3, so 10 of 40 entries are verifications of that
        // device.
        const qint32 kind = kinds.empty() ? kCalKindCalibration : kinds[i % kinds.size()];
        const QString device = devices.empty() ? QStringLiteral("hw:0") : devices[i % devices.size()];
        // Calibrations carry 120.0 + 0.1 i as their value and other kinds 0.1 i; the calibrator
        // name CA-i tells the entries apart.
        log.AddOff(kind == kCalKindCalibration ? 120.0 + i * 0.1 : 0.1 * i, QStringLiteral("CA-%1").arg(i), "",
                   device, kind, 65551, kDay + i);
    }
}

class CalListModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetCurrentLanguage(kLangEnglish);
        SetUserFormatSettings(FormatSettings{QLatin1Char('.')});
    }
    TCalLog log;
};

} // namespace

TEST_F(CalListModelTest, TwelveEntriesFitThirteenScrollByOneRow)
{
    Fill(log, 12);
    CalListModel twelve(&log);
    twelve.DoFilter(kCalMaskAll);
    EXPECT_FALSE(twelve.canMove());
    // The height stays 290 with a thirteenth entry below, so the list does not grow to fit its
    // entries.
    EXPECT_EQ(twelve.ListHeight(20.0), 290); // 14.5 rows
    EXPECT_FALSE(twelve.ScrollDown());
    EXPECT_EQ(twelve.VisiblePositions().size(), 12u);

    Fill(log, 1);
    CalListModel thirteen(&log);
    thirteen.DoFilter(kCalMaskAll);
    EXPECT_TRUE(thirteen.canMove());
    EXPECT_EQ(thirteen.ListHeight(20.0), 290);
    // With thirteen entries the twelve rows reach only down to position 1, which is why the list
    // can move.
    EXPECT_EQ(thirteen.VisiblePositions().back(), 1);
    EXPECT_FALSE(thirteen.ScrollUp());
    EXPECT_TRUE(thirteen.ScrollDown());
    EXPECT_TRUE(thirteen.downHeld());
    // The oldest entry now lies in the bottom row, and the list goes no further.
    EXPECT_EQ(thirteen.VisiblePositions().back(), 0);
    // One scroll step moves the window by a single row, from 12..1 to 11..0.
    EXPECT_EQ(thirteen.VisiblePositions().front(), 11);
    EXPECT_FALSE(thirteen.ScrollDown());
    thirteen.ReleaseHeld();
    EXPECT_FALSE(thirteen.downHeld());
    EXPECT_TRUE(thirteen.ScrollUp());
    EXPECT_EQ(thirteen.startId(), 0);
}

TEST_F(CalListModelTest, VerificationsOfOneDeviceWalkOnlyTheListedEntries)
{
    // Alternating kinds and devices: of 40 entries, 10 are verifications of "HW:1"
    // (device names match without regard to case).
    Fill(log, 40, {kCalKindCalibration, kCalKindVerificationBefore}, {"hw:0", "hw:0", "HW:1", "hw:1"});
    CalListModel m(&log);
    ASSERT_TRUE(m.OffersDeviceFilter());
    // Devices are grouped without regard to case, and the first spelling seen in the log is the
    // one listed.
    ASSERT_EQ(m.devices(), QStringList({"hw:0", "HW:1"}));
    m.DoFilter(kCalMaskVerifications);
    EXPECT_EQ(m.count(), 20);
    EXPECT_TRUE(m.canMove());
    ASSERT_TRUE(m.SetDeviceFilter(1));
    // Choosing the device already chosen reports no change.
    EXPECT_FALSE(m.SetDeviceFilter(1));
    ASSERT_EQ(m.count(), 10);
    EXPECT_FALSE(m.canMove());
    for (qint32 id : m.filtered()) {
        EXPECT_EQ(log.GetEntryMode(id), kCalKindVerificationBefore);
        EXPECT_EQ(log.GetEntryDevice(id).toLower(), "hw:1");
    }
    // The entry selected on opening (the oldest, a calibration) is not listed: Down
    // and Up start at the newest listed entry.
    EXPECT_EQ(m.PositionOf(m.selId()), -1);
    // filtered() holds log ids oldest first, so its back() is the newest listed entry.
    EXPECT_TRUE(m.KeyDown());
    EXPECT_EQ(m.selId(), m.filtered().back());
    EXPECT_TRUE(m.KeyDown());
    EXPECT_EQ(m.selId(), m.filtered()[8]);
    EXPECT_TRUE(m.KeyUp());
    EXPECT_EQ(m.selId(), m.filtered()[9]);
    // Up at the newest listed entry has nowhere to go and returns false.
    EXPECT_FALSE(m.KeyUp());
    for (int i = 0; i < 20; ++i)
        m.KeyDown();
    EXPECT_EQ(m.selId(), m.filtered()[0]);
    EXPECT_EQ(m.startId(), 0); // ten entries never scroll
    // Index -1 drops the device filter and brings back every verification.
    EXPECT_TRUE(m.SetDeviceFilter(-1));
    EXPECT_EQ(m.count(), 20);
}

TEST_F(CalListModelTest, KeysScrollTheSelectionIntoView)
{
    Fill(log, 30);
    CalListModel m(&log);
    m.DoFilter(kCalMaskAll);
    // The oldest entry is selected when the window opens.
    EXPECT_EQ(m.selId(), 0);
    EXPECT_TRUE(m.KeyUp());
    EXPECT_EQ(m.selId(), 1);
    // Position 1 lies below the bottom row (29 - 11 = 18): the list scrolls to it.
    EXPECT_EQ(m.startId(), 30 - 12 - 1);
    EXPECT_EQ(m.VisiblePositions().back(), 1);
    for (int i = 0; i < 28; ++i)
        m.KeyUp();
    EXPECT_EQ(m.selId(), 29);
    EXPECT_EQ(m.startId(), 0);
}

TEST_F(CalListModelTest, ClicksOnTheHeaderDoNothingTheFirstRowIsTheNewestVisible)
{
    Fill(log, 15);
    CalListModel m(&log);
    m.DoFilter(kCalMaskAll);
    // Rows 0 and 1 belong to the header, row 2 is the first data row and row 13 the twelfth.
    EXPECT_EQ(m.PositionAtRow(0), -1);
    EXPECT_EQ(m.PositionAtRow(1), -1);
    EXPECT_EQ(m.PositionAtRow(2), 14);
    EXPECT_EQ(m.PositionAtRow(13), 3);
    EXPECT_EQ(m.PositionAtRow(14), -1); // the half row under the last one
    m.ScrollDown();
    m.ScrollDown();
    // Two scroll steps shift every row by two positions: row 2 now shows 12.
    EXPECT_EQ(m.PositionAtRow(2), 12);
    EXPECT_EQ(m.PositionAtRow(13), 1);

    TCalLog three;
    Fill(three, 3);
    CalListModel short_(&three);
    short_.DoFilter(kCalMaskAll);
    // With three entries rows 2 to 4 show positions 2, 1 and 0 and every row below is empty.
    EXPECT_EQ(short_.PositionAtRow(4), 0);
    EXPECT_EQ(short_.PositionAtRow(5), -1);
    TCalLog empty;
    CalListModel none(&empty);
    none.DoFilter(kCalMaskAll);
    EXPECT_EQ(none.PositionAtRow(2), -1);
}

TEST_F(CalListModelTest, SelectingTheSelectedEntryAgainNeedsForce)
{
    Fill(log, 3);
    CalListModel m(&log);
    m.DoFilter(kCalMaskAll);
    EXPECT_FALSE(m.Select(0, false));
    EXPECT_TRUE(m.Select(0, true));
    EXPECT_TRUE(m.Select(2, false));
    // Ids outside the filtered list are refused even with force, and the selection stays at 2.
    EXPECT_FALSE(m.Select(3, true));
    EXPECT_FALSE(m.Select(-1, true));
    EXPECT_EQ(m.selId(), 2);
}

TEST_F(CalListModelTest, DeletingTheNewestLeavesNoSelectionAndShowsTheStatistics)
{
    // Kinds repeat every three entries: ids 0, 1 and 3 are calibrations and id 2 a verification
    // after.
    Fill(log, 4, {kCalKindCalibration, kCalKindCalibration, kCalKindVerificationAfter});
    CalListModel m(&log);
    m.DoFilter(kCalMaskAll);
    ASSERT_TRUE(m.Select(3, false));
    EXPECT_FALSE(m.ShowsStatistics());
    ASSERT_TRUE(m.DeleteSelected());
    EXPECT_EQ(log.NumEntries(), 3);
    EXPECT_FALSE(m.HasSelection());
    EXPECT_EQ(m.count(), 3);
    // Two calibrations (120.0 and 120.1) remain.
    EXPECT_TRUE(m.ShowsStatistics());
    EXPECT_EQ(m.StatisticsMean(), QString("Ø ") + FormatFixed(120.05, 2) + " dB");
    // The deviation of 120.0 and 120.1 divides by n - 1: 0.1 / sqrt(2) = 0.0707, shown as 0.07.
    EXPECT_EQ(m.StatisticsDeviation(), "σ 0.07 dB");
    EXPECT_FALSE(m.DeleteSelected());

    // Deleting an older entry selects the one that followed it.
    ASSERT_TRUE(m.Select(0, false));
    // The key is read before deleting because the log ids after the deleted entry shift down by
    // one.
    const TCalEntryKey next = log.GetEntryKey(1);
    ASSERT_TRUE(m.DeleteSelected());
    EXPECT_EQ(log.GetEntryKey(m.selId()), next);
    EXPECT_EQ(m.PositionOf(m.selId()), 0);
    // One calibration left: its mean and deviation say nothing.
    ASSERT_TRUE(m.Select(1, false));
    ASSERT_TRUE(m.DeleteSelected());
    EXPECT_FALSE(m.ShowsStatistics());
}

TEST_F(CalListModelTest, ValueColumnsKindLettersAndDeviceLines)
{
    log.AddOff(124.5678, "CA-1", "", "hw:0", kCalKindCalibration, 65551, kDay);
    log.AddOff(0.26, "CA-1", "", "---", kCalKindVerificationAfter, 65551, kDay + 1);
    CalListModel m(&log);
    m.DoFilter(kCalMaskAll);
    // Only a calibration fills the reference column, rounded to two decimals; only a verification
    // fills the deviation column, rounded to one (0.26 gives 0.3).
    EXPECT_EQ(m.ReferenceText(0), "124.57 dB");
    EXPECT_EQ(m.DeviationText(0), "");
    EXPECT_EQ(m.ReferenceText(1), "");
    EXPECT_EQ(m.DeviationText(1), "0.3 dB");
    EXPECT_EQ(m.KindLetter(0), "C");
    EXPECT_EQ(m.KindLetter(1), "V");
    EXPECT_EQ(m.KindTitle(0), "Calibration");
    EXPECT_EQ(m.KindTitle(1), "Verification");

    EXPECT_EQ(m.DeviceLine(), FormatText(GetTextById(1163), {"hw:0"}));
    m.Select(1, false);
    // The selected entry's device "---" switches the line to another text.
    EXPECT_EQ(m.DeviceLine(), GetTextById(1162));
    ASSERT_TRUE(m.SetDeviceFilter(0));
    EXPECT_EQ(m.DeviceLine(), FormatText(GetTextById(1164), {"hw:0"}));
    ASSERT_TRUE(m.SetDeviceFilter(1));
    // Device index 1 is the "---" device of the single verification, hence a count of 1.
    EXPECT_EQ(m.DeviceLine(), GetTextById(1166));
    EXPECT_EQ(m.count(), 1);
}

TEST_F(CalListModelTest, OneDeviceOffersNoDeviceFilter)
{
    // "hw:0" and "HW:0" are one device, so no device filter is offered and choosing one is
    // refused.
    Fill(log, 3, {}, {"hw:0", "HW:0"});
    CalListModel m(&log);
    EXPECT_FALSE(m.OffersDeviceFilter());
    m.DoFilter(kCalMaskAll);
    EXPECT_FALSE(m.SetDeviceFilter(0));
    EXPECT_EQ(m.count(), 3);
}

TEST_F(CalListModelTest, WithoutALogNothingHappens)
{
    CalListModel m(nullptr);
    m.DoFilter(kCalMaskCalibrations);
    EXPECT_EQ(m.count(), 0);
    EXPECT_FALSE(m.KeyUp());
    EXPECT_FALSE(m.HasSelection());
    EXPECT_FALSE(m.DeleteSelected());
    EXPECT_FALSE(m.ShowsStatistics());
    m.ClearLog();
}
