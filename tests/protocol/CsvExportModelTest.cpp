/*
 * Exercises CsvExportModel, the widget-free state behind the CSV export settings. It covers the
 * separator and decimal choice, the ticked columns, the header flag, the target file and whether
 * OK shows, plus writing a TDaten record and proposing a file name. Each test builds its own
 * model, so no state carries between them.
 */
#include "foundation/TDaten.h"
#include "protocol/CsvExportModel.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// 2026-08-14 20:15:30.
constexpr TDateTime kCsvExportModelWhen = 46248.0 + (20 * 3600 + 15 * 60 + 30) / 86400.0;

// Builds one record at the fixed time with the given measured values and clip count.
TSaveIT6 value(double peak, double leqK, double leq, qint32 clip)
{
    TSaveIT6 w;
    w.id = 0;
    w.TimeStamp = kCsvExportModelWhen;
    w.Peak = peak;
    w.LeqK = leqK;
    w.leq = leq;
    w.clipCount = clip;
    return w;
}

} // namespace

TEST(CsvExportModel, StartsWithCommaDotNoHeaderNoFile)
{
    CsvExportModel m;
    EXPECT_EQ(m.getSep(), QLatin1Char(','));
    EXPECT_EQ(m.getDezi(), QLatin1Char('.'));
    EXPECT_FALSE(m.DecimalEnabled());
    EXPECT_FALSE(m.GetUseHeader());
    EXPECT_TRUE(m.getFile().isEmpty());
    EXPECT_FALSE(m.OkVisible());
}

TEST(CsvExportModel, CommaSeparatorForcesTheDecimalDot)
{
    CsvExportModel m;
    // With the comma separator the decimal list is disabled, so a choice there is refused and
    // returns false.
    EXPECT_FALSE(m.SelectDecimal(1)); // disabled with the comma
    EXPECT_EQ(m.getDezi(), QLatin1Char('.'));
    m.SelectSeparator(1);
    EXPECT_TRUE(m.DecimalEnabled());
    EXPECT_TRUE(m.SelectDecimal(1));
    EXPECT_EQ(m.getSep(), QLatin1Char(';'));
    EXPECT_EQ(m.getDezi(), QLatin1Char(','));
    // Index 2 is the tab. Moving between separators that keep the decimal list enabled keeps the
    // decimal comma.
    m.SelectSeparator(2);
    EXPECT_EQ(m.getSep(), QLatin1Char('\t'));
    EXPECT_EQ(m.getDezi(), QLatin1Char(',')); // kept while the list stays enabled
    m.SelectSeparator(0);
    EXPECT_FALSE(m.DecimalEnabled());
    EXPECT_EQ(m.getDezi(), QLatin1Char('.'));
    m.SelectSeparator(3);
    EXPECT_EQ(m.getSep(), QLatin1Char(' '));
    // An index outside the list leaves the separator unchanged.
    m.SelectSeparator(7); // not in the list
    EXPECT_EQ(m.getSep(), QLatin1Char(' '));
}

TEST(CsvExportModel, OkNeedsAFileAndAColumn)
{
    struct Case {
        QString file;
        bool leq, leqK, peak, ok;
    };
    // Each case gives the target file, the three column flags and whether OK should show. No file
    // or no column hides OK, and "a.c" is refused while "a.cs" is accepted.
    const Case cases[] = {
        {"", true, true, true, false},       {"a.c", true, true, true, false},
        {"a.cs", true, false, false, true},  {"/tmp/x.csv", false, false, false, false},
        {"/tmp/x.csv", false, true, false, true}, {"/tmp/x.csv", false, false, true, true},
    };
    for (const Case& c : cases) {
        CsvExportModel m;
        m.PresetEntries(c.leq, c.leqK, c.peak);
        m.SetFile(c.file);
        EXPECT_EQ(m.OkVisible(), c.ok) << c.file.toStdString() << c.leq << c.leqK << c.peak;
    }
}

TEST(CsvExportModel, ExportBoxRowsToggleTheirColumn)
{
    CsvExportModel m;
    m.PresetEntries(true, true, true);
    m.SetFile("/tmp/out.csv");
    // ExportRowAt maps a y position to one of three equal rows in the given height. At 90 the rows
    // are 30 tall, so 29 is row 0, 30 is row 1 and 89 is row 2. A y of 90 or a height of 0 gives
    // -1.
    EXPECT_EQ(CsvExportModel::ExportRowAt(0, 90), 0);
    EXPECT_EQ(CsvExportModel::ExportRowAt(29, 90), 0);
    EXPECT_EQ(CsvExportModel::ExportRowAt(30, 90), 1);
    EXPECT_EQ(CsvExportModel::ExportRowAt(89, 90), 2);
    EXPECT_EQ(CsvExportModel::ExportRowAt(90, 90), -1);
    EXPECT_EQ(CsvExportModel::ExportRowAt(5, 0), -1);
    for (int row = 0; row < 3; ++row) {
        EXPECT_TRUE(m.OkVisible());
        // ClickExportRow toggles the row's column and returns true for a real row. The loop
        // unticks all three in turn.
        EXPECT_TRUE(m.ClickExportRow(row));
    }
    EXPECT_FALSE(m.GetELeq() || m.GetELeqK() || m.GetEPeak());
    EXPECT_FALSE(m.OkVisible());
    EXPECT_FALSE(m.ClickExportRow(-1));
    m.ClickExportRow(2);
    EXPECT_TRUE(m.GetEPeak());
    EXPECT_TRUE(m.OkVisible());
    // ClickUseLabels toggles the header flag, which starts off.
    EXPECT_TRUE(m.ClickUseLabels());
    EXPECT_TRUE(m.GetUseHeader());
}

TEST(CsvExportModel, ExportWritesWithTheChosenSettings)
{
    QTemporaryDir dir;
    TDaten d;
    d.lists().AddWert(value(95.33, 97.2, 94.36, 0));
    CsvExportModel m;
    m.PresetEntries(true, true, true);
    m.SelectSeparator(1);
    m.SelectDecimal(1);
    m.SetFile(dir.filePath("out.csv"));
    ASSERT_EQ(m.Export(d), TDatenFile::CsvResult::Written);
    QFile f(dir.filePath("out.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList fields = QString::fromLatin1(f.readAll()).trimmed().split(';');
    ASSERT_EQ(fields.size(), 6);
    EXPECT_EQ(fields.mid(2), QStringList({"95,3", "97,2", "94,4", "0"}));

    // Only the Leq column, comma separated: the decimal dot.
    CsvExportModel only;
    // A new model keeps the comma separator, so only the Leq column is written, with a decimal
    // dot. The line ends with the Leq value and the clip count.
    only.PresetEntries(true, false, false);
    only.SetFile(dir.filePath("leq.csv"));
    ASSERT_EQ(only.Export(d), TDatenFile::CsvResult::Written);
    QFile g(dir.filePath("leq.csv"));
    ASSERT_TRUE(g.open(QIODevice::ReadOnly));
    const QString line = QString::fromLatin1(g.readAll()).trimmed();
    EXPECT_TRUE(line.endsWith(",94.4,0")) << line.toStdString();
}

// The save dialog proposes the protocol's own name as a CSV file beside it.
TEST(CsvExportModel, ProposesTheProtocolsNameBesideIt)
{
    struct Case {
        QString protocol;
        QString proposed;
    };
    // The last extension, in any case, is replaced by .csv, and a name without one gets .csv
    // appended. An empty protocol path proposes nothing.
    const Case cases[] = {
        {"/home/op/Documents/Orbalen_2025/2025-06-14_Open_Air.obm", "/home/op/Documents/Orbalen_2025/2025-06-14_Open_Air.csv"},
        // Only the last extension is the protocol's.
        {"/data/night.2.OBM", "/data/night.2.csv"},
        {"/data/no-extension", "/data/no-extension.csv"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvExportModel::ProposedFile(c.protocol), c.proposed) << c.protocol.toStdString();
}
