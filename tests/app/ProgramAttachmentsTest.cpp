// The real program prints the report of its last protocol with both attachments, as a
// user would: the menu entry, the print options with the single values (overruns
// marked) and the coloured graph clicked on, "Print", then a PDF file named in the
// print dialog (no printers here) and "Print". Read back with the PDF tools.

#include "foundation/TDaten.h"
#include "protocol/PdfTestTools.h"
#include "protocol/ReportFixture.h"
#include "protocol/SingleValueFixture.h"
#include "support/ProgramHarness.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

bool DialogTitled(const QJsonObject& view, const QString& title)
{
    return view.value("dialog").toObject().value("title").toString() == title;
}

// The height of a painted control of the open dialog; 0 when it is not shown.
int ControlHeight(const QJsonObject& view, const QString& name)
{
    return view.value("dialog").toObject().value("controls").toObject().value(name).toArray().at(3).toInt();
}

} // namespace

TEST(ProgramAttachments, TheLastProtocolIsPrintedWithItsSingleValuesAndGraph)
{
    ProgramHarness p;
    ASSERT_TRUE(p.valid());
    p.prepareMeasurementSettings();
    const QString protocol = QDir(p.protocolsFolder()).filePath("festival.obm");
    QDir().mkpath(p.protocolsFolder());
    TDaten data;
    reportfixture::Fill(data, protocol);
    std::vector<SvValue> values = SvMarkedRows(90, {10, 11, 12, 50});
    FillSv(data, reportfixture::At(23, 30), 60, values);
    ASSERT_TRUE(data.file().SaveToFile(protocol));
    p.settings().writeString("LastProt", protocol);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("windowShown").toBool(); }));

    p.send("menu ProtokollderletztenMessungdrucken1");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
        return DialogTitled(v, "Print Settings") && ControlHeight(v, "pbGrafik") > 0;
    }));
    const int single = ControlHeight(p.view(), "pbEinzel");
    const int graph = ControlHeight(p.view(), "pbGrafik");
    // Row 0 switches a group on; row 4 is its option ("Mark overruns", "Print coloured").
    p.send("click dialog pbEinzel 10 3");
    p.send(QStringLiteral("click dialog pbEinzel 10 %1").arg(single * 4 / 5 + 3));
    p.send("click dialog pbGrafik 10 3");
    p.send(QStringLiteral("click dialog pbGrafik 10 %1").arg(graph * 4 / 5 + 3));
    ASSERT_TRUE(p.waitForLog("test input: click dialog pbGrafik 10 " + QString::number(graph * 4 / 5 + 3)));
    ASSERT_TRUE(p.answerDialog("Print"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return DialogTitled(v, "Print"); }));
    const QString pdf = QDir(p.home()).filePath("report.pdf");
    p.send("type filename " + pdf);
    ASSERT_TRUE(p.waitForLog("test input: type filename"));
    ASSERT_TRUE(p.answerDialog("Print"));

    // The document reaches its file once it has ended.
    int pages = -1;
    WaitUntil([&] { return (pages = PdfPages(pdf)) >= 1; }, 60000, 100);
    ASSERT_GE(pages, 6) << p.log().toStdString();
    if (qEnvironmentVariableIsSet("ORBALEN_KEEP_REPORT"))
        QFile::copy(pdf, qEnvironmentVariable("ORBALEN_KEEP_REPORT"));
    const QList<QStringList> text = PdfText(pdf);
    ASSERT_EQ(text.size(), pages);
    int reportPages = -1;
    for (int i = 0; i < pages; ++i) {
        EXPECT_EQ(text[i][0], "Measurement Log") << i;
        EXPECT_GE(FindLine(text[i], QStringLiteral("Page: %1").arg(i + 1)), 0) << i;
        if (reportPages < 0 && FindLine(text[i], "This document contains") >= 0)
            reportPages = i + 1;
    }
    ASSERT_GT(reportPages, 0);
    EXPECT_GE(FindLine(text[reportPages - 1],
                       QStringLiteral("This document contains %1 pages. Attachments: Single values, Graphic")
                           .arg(reportPages)),
              0);
    // The list of 90 values from 23:31 on: its two days, its end.
    QStringList list;
    for (int i = reportPages; i < pages - 1; ++i)
        list << text[i];
    EXPECT_GE(FindLine(list, "Time (End) LAeq10s LAeq30min (Fixed) LCpeak Clipping"), 0);
    EXPECT_GE(FindLine(list, "23:31:00 92.0 dB 90.0 dB 120.0 dB 0.00 s"), 0);
    EXPECT_GE(FindLine(list, "23:41:00 92.0 dB 101.0 dB 120.0 dB 0.00 s"), 0);
    EXPECT_GE(FindLine(list, "01:00:00 92.0 dB 90.0 dB 120.0 dB 0.00 s"), 0);
    EXPECT_GE(FindLine(list, "*** END OF LIST ***"), 0);

    // The graph page: the curves in the printer colours inside the picture's box.
    const QString graphText = RunTool("pdftotext", {"-f", QString::number(pages), "-l", QString::number(pages), pdf, "-"});
    EXPECT_TRUE(graphText.contains("LEQ"));
    EXPECT_TRUE(graphText.contains("PEAK"));
    QTemporaryDir shots;
    RunTool("pdftoppm", {"-r", "50", "-f", QString::number(pages), "-l", QString::number(pages), "-png", pdf,
                         shots.filePath("graph")});
    const QStringList pngs = QDir(shots.path()).entryList({"graph*.png"});
    ASSERT_EQ(pngs.size(), 1);
    const QImage page(shots.filePath(pngs[0]));
    int inside = 0, coloured = 0;
    for (int y = int(0.12 * page.height()); y < int(0.92 * page.height()); ++y) {
        for (int x = int(0.1 * page.width()); x < int(0.9 * page.width()); ++x) {
            const QColor c = page.pixelColor(x, y);
            inside += c.lightness() < 230 ? 1 : 0;
            coloured += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60;
        }
    }
    EXPECT_GT(inside, 2000);
    EXPECT_GT(coloured, 200);
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").isNull(); }));
    EXPECT_TRUE(p.terminate());
}
