#include "ProtocolTestTools.h"
#include "ReportFixture.h"

#include "protocol/PrintOptionsModel.h"
#include "protocol/TAuswertung.h"

#include <gtest/gtest.h>

namespace {

const QSize kArea(360, 100);

// A click in the middle of a row of a group's area (the left half for the report group).
void ClickRow(PrintOptionsModel& m, PrintOptionsModel::Group g, int row, bool rightHalf = false)
{
    const int rows = PrintOptionsModel::RowCount(g);
    m.Click(g, rightHalf ? kArea.width() * 3 / 4 : 20, kArea.height() * row / rows + 5, kArea);
}

struct Prepared {
    EnglishTexts english;
    TDaten data;
    PrintOptionsModel model;
    QString caption;
    explicit Prepared(const std::function<void(TDaten&)>& change = {})
    {
        reportfixture::Fill(data, QStringLiteral("/data/festival.obm"));
        if (change)
            change(data);
        caption = TAuswertung::PrepareOptions(model, data);
    }
};

} // namespace

TEST(PrintOptions, TheMeasurementPresetsTheReportGroup)
{
    Prepared p;
    EXPECT_EQ(p.caption, "Summer Open Air");
    // Leq and peak monitored, the short Leq informative: offered but not chosen.
    const TPrintInfo report = p.model.GetValues(kPrintModeReport);
    EXPECT_TRUE(report.selected);
    EXPECT_TRUE(report.leq);
    EXPECT_FALSE(report.leqK);
    EXPECT_TRUE(report.peak);
    EXPECT_TRUE(p.model.spLeqK.GetIsEnabled());
    EXPECT_EQ(p.model.spLeq.GetLabel(), p.data.measures().GetLEQLabel(kLangEnglish));
    // The other groups start switched off, their boxes disabled.
    for (TSelBox* b : {&p.model.sELeq, &p.model.sELeqK, &p.model.sEPeak, &p.model.sEOver, &p.model.sGLeq,
                       &p.model.sGColor})
        EXPECT_FALSE(b->GetIsEnabled());
    EXPECT_FALSE(p.model.GetValues(kPrintModeSingleValues).selected);
    EXPECT_FALSE(p.model.GetValues(kPrintModeGraph).selected);

    // A measure that is not in the protocol is neither chosen nor offered.
    Prepared q([](TDaten& d) { d.measures().SetProtStatus(2, 0, 2); });
    EXPECT_FALSE(q.model.spLeqK.GetIsSelected());
    EXPECT_FALSE(q.model.spLeqK.GetIsEnabled());
    ClickRow(q.model, PrintOptionsModel::ReportGroup, 2);
    EXPECT_FALSE(q.model.spLeqK.GetIsSelected());
    // Switching the report off and on offers all five boxes again.
    ClickRow(q.model, PrintOptionsModel::ReportGroup, 0);
    ClickRow(q.model, PrintOptionsModel::ReportGroup, 0);
    EXPECT_TRUE(q.model.spLeqK.GetIsEnabled());
}

TEST(PrintOptions, CaptionFallsBackToTheFileName)
{
    Prepared p([](TDaten& d) { d.eventTexts().SetVeranstaltung(QString()); });
    EXPECT_EQ(p.caption, "festival.obm");
}

TEST(PrintOptions, OptionalRowsOnlyWhenTheirValuesExist)
{
    struct Case {
        double leq120;
        bool l120Shown;
        int minutes;
        double leqFull;
        bool fullShown;
    } cases[] = {
        {10.0, false, 480, 95.0, true},
        {10.01, true, 480, 30.0, false},
        {96.1, true, 1, 95.0, false},
        {96.1, true, 2, 30.01, true},
    };
    for (const Case& c : cases) {
        Prepared p([&](TDaten& d) {
            d.run().SetLEQ120(c.leq120);
            d.run().SetLeqFull(c.leqFull);
            d.run().SetStopTime(d.run().GetStartTime() + c.minutes * 60.0 / kSecondsPerDay);
        });
        EXPECT_EQ(p.model.spL120.GetVisible(), c.l120Shown) << c.leq120;
        EXPECT_EQ(p.model.spLFull.GetVisible(), c.fullShown) << c.minutes << " " << c.leqFull;
        if (!c.fullShown)
            EXPECT_EQ(p.model.spLFull.GetLabel(), "---");
        // A hidden box does not react and is never reported.
        ClickRow(p.model, PrintOptionsModel::ReportGroup, 1, true);
        ClickRow(p.model, PrintOptionsModel::ReportGroup, 2, true);
        const TPrintInfo r = p.model.GetValues(kPrintModeReport);
        EXPECT_EQ(r.l120, c.l120Shown);
        EXPECT_EQ(r.lFull, c.fullShown);
    }
}

TEST(PrintOptions, GroupRules)
{
    Prepared p;
    PrintOptionsModel& m = p.model;
    // Switching the single values on offers their boxes, with the shown traces chosen.
    ClickRow(m, PrintOptionsModel::SingleGroup, 0);
    EXPECT_TRUE(m.sELeq.GetIsEnabled());
    EXPECT_TRUE(m.GetValues(kPrintModeSingleValues).selected);
    // Deselecting every measure selects the Leq again at once.
    for (int row : {1, 2, 3})
        ClickRow(m, PrintOptionsModel::SingleGroup, row);
    EXPECT_TRUE(m.sELeq.GetIsSelected());
    EXPECT_FALSE(m.sELeqK.GetIsSelected());
    EXPECT_FALSE(m.sEPeak.GetIsSelected());
    // "Mark overruns" is the option of the group.
    ClickRow(m, PrintOptionsModel::SingleGroup, 4);
    EXPECT_TRUE(m.GetValues(kPrintModeSingleValues).option);

    // The report group with none of its five boxes is not printed.
    for (int row : {1, 3})
        ClickRow(m, PrintOptionsModel::ReportGroup, row);
    EXPECT_TRUE(m.spProt.GetIsSelected());
    EXPECT_FALSE(m.GetValues(kPrintModeReport).selected);

    // With all three main boxes off there is nothing to print.
    ClickRow(m, PrintOptionsModel::SingleGroup, 0);
    EXPECT_TRUE(m.PrintButtonVisible());
    ClickRow(m, PrintOptionsModel::ReportGroup, 0);
    EXPECT_FALSE(m.PrintButtonVisible());
    ClickRow(m, PrintOptionsModel::GraphGroup, 0);
    EXPECT_TRUE(m.PrintButtonVisible());
    EXPECT_EQ(m.GetValues(4), TPrintInfo{});
}

TEST(PrintOptions, AClickOnTheLowerEdgeTogglesNothing)
{
    Prepared p;
    PrintOptionsModel& m = p.model;
    const TPrintInfo report = m.GetValues(kPrintModeReport);
    const TPrintInfo single = m.GetValues(kPrintModeSingleValues);
    m.Click(PrintOptionsModel::ReportGroup, 20, kArea.height(), kArea);
    m.Click(PrintOptionsModel::SingleGroup, 20, kArea.height(), kArea);
    EXPECT_EQ(m.GetValues(kPrintModeReport), report);
    EXPECT_EQ(m.GetValues(kPrintModeSingleValues), single);
    // One pixel higher is the last row.
    m.Click(PrintOptionsModel::ReportGroup, 40, kArea.height() - 1, kArea);
    EXPECT_NE(m.GetValues(kPrintModeReport).peak, report.peak);
}

TEST(PrintOptions, BoxesSitInTheirRows)
{
    PrintOptionsModel m;
    const auto report = m.Places(PrintOptionsModel::ReportGroup, QSize(361, 94));
    ASSERT_EQ(report.size(), 6u);
    EXPECT_EQ(report[0].rect, QRect(0, 0, 180, 24));    // the main box, left half
    EXPECT_EQ(report[1].rect, QRect(24, 24, 156, 24));  // a measure, indented by a row
    EXPECT_EQ(report[3].rect, QRect(24, 72, 156, 22));  // the last row reaches the bottom
    EXPECT_EQ(report[4].rect, QRect(180, 24, 181, 24)); // Leq 120 in the right half
    const auto single = m.Places(PrintOptionsModel::SingleGroup, QSize(361, 100));
    ASSERT_EQ(single.size(), 5u);
    EXPECT_EQ(single[4].box, &m.sEOver);
    EXPECT_EQ(single[4].rect, QRect(0, 80, 361, 20)); // the option is not indented
}

TEST(PrintOptions, LanguageKeys)
{
    struct Case {
        int key;
        int modifiers;
        int current;
        int expected;
    } cases[] = {
        {Qt::Key_D, Qt::ControlModifier, kLangEnglish, kLangGerman},
        {Qt::Key_E, Qt::ControlModifier, kLangGerman, kLangEnglish},
        {Qt::Key_D, Qt::ControlModifier, kLangGerman, 0},
        {Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, kLangEnglish, 0},
        {Qt::Key_D, Qt::ControlModifier | Qt::AltModifier, kLangEnglish, 0},
        {Qt::Key_D, Qt::NoModifier, kLangEnglish, 0},
        {Qt::Key_F, Qt::ControlModifier, kLangEnglish, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrintOptionsModel::LanguageForKey(c.key, c.modifiers, c.current), c.expected) << c.key << " " << c.modifiers;
    EXPECT_EQ(PrintOptionsModel::LanguageIndex(kLangGerman), 0);
    EXPECT_EQ(PrintOptionsModel::LanguageIndex(kLangEnglish), 1);
    EXPECT_EQ(PrintOptionsModel::LanguageIndex(-1), 0);
}
