// The real program prints the report of its last protocol as a user would: the menu
// entry, the print options ("Print"), the print dialog ("Print"; without printers it
// offers only a PDF file, whose name the person types). Read back with the PDF tools.

#include "foundation/TDaten.h"
#include "protocol/PdfTestTools.h"
#include "protocol/ReportFixture.h"
#include "support/ProgramHarness.h"
#include "support/SmallDisk.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>

#include <iostream>

namespace {

bool ProgramReportDialogTitled(const QJsonObject& view, const QString& title)
{
    return view.value("dialog").toObject().value("title").toString() == title;
}

// The report of the last protocol printed to a PDF file through the menu and the two
// dialogs, as the person would.
void PrintLastProtocolTo(ProgramHarness& p, const QString& pdf)
{
    p.send("menu ProtokollderletztenMessungdrucken1");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return ProgramReportDialogTitled(v, "Print Settings"); }));
    ASSERT_TRUE(p.answerDialog("Print"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return ProgramReportDialogTitled(v, "Print"); }));
    p.send("type filename " + pdf);
    ASSERT_TRUE(p.waitForLog("test input: type filename"));
    ASSERT_TRUE(p.answerDialog("Print"));
}

// A program with a last protocol to print, ready.
void StartWithALastProtocol(ProgramHarness& p, const QString& protocol)
{
    p.prepareMeasurementSettings();
    QDir().mkpath(p.protocolsFolder());
    TDaten data;
    reportfixture::Fill(data, protocol);
    // No street given; a correction that rounds to zero; the calibrator's level.
    data.eventTexts().SetAdresse(QString());
    data.eventTexts().SetPLZ("20095");
    data.correction().SetKorrVal(TDaten::kWeightA, -0.0001);
    data.calibration().SetSplRef(1, 94.0);
    ASSERT_TRUE(data.file().SaveToFile(protocol));
    p.settings().writeString("LastProt", protocol);
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.plantCalibratedDefaults());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("windowShown").toBool(); }));
}

} // namespace

TEST(ProgramReport, TheLastProtocolIsPrintedFromTheMenu)
{
    ProgramHarness p;
    ASSERT_TRUE(p.valid());
    const QString protocol = QDir(p.protocolsFolder()).filePath("festival.obm");
    ASSERT_NO_FATAL_FAILURE(StartWithALastProtocol(p, protocol));
    const QString pdf = QDir(p.home()).filePath("report.pdf");
    ASSERT_NO_FATAL_FAILURE(PrintLastProtocolTo(p, pdf));

    // The file is whole (pdfinfo reads it) once the document has ended.
    int pages = -1;
    WaitUntil([&] { return (pages = PdfPages(pdf)) >= 1; }, 60000, 100);
    ASSERT_GE(pages, 3) << p.log().toStdString();
    const QList<QStringList> text = PdfText(pdf);
    ASSERT_EQ(text.size(), pages);
    EXPECT_EQ(text[0][0], "Measurement Log");
    EXPECT_GE(FindLine(text[0], "Summer Open Air"), 0);
    EXPECT_TRUE(text[0].last().startsWith("File: " + protocol));
    EXPECT_EQ(text.last()[text.last().size() - 2], QStringLiteral("This document contains %1 pages.").arg(pages));
    // The norm by its number; values written whole and apart from their units.
    EXPECT_TRUE(text[0][1].startsWith("for SPL logging according to DIN 15905-5")) << text[0][1].toStdString();
    QStringList all;
    for (const QStringList& page : text)
        all << page;
    EXPECT_GE(FindLine(all, "Festival ground north"), 0);
    const int town = FindLine(all, "20095 Hamburg");
    ASSERT_GE(town, 0);
    EXPECT_FALSE(all[town].contains(", 20095")) << all[town].toStdString();
    const int ka = FindLine(all, "Correction factor KA");
    ASSERT_GE(ka, 0);
    EXPECT_TRUE(all[ka].endsWith(QStringLiteral("\u00B10.00 dB"))) << all[ka].toStdString();
    EXPECT_EQ(FindLine(all, "-0.000"), -1);
    const int reference = FindLine(all, "Reference SPL");
    ASSERT_GE(reference, 0);
    EXPECT_TRUE(all[reference].endsWith("94.0 dB")) << all[reference].toStdString();
    EXPECT_EQ(FindLine(all, "0dB"), -1);
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").isNull(); }));
    EXPECT_TRUE(p.terminate());
}

// A print onto a full disk over a PDF that is already there: the old PDF keeps every
// byte, no part of the new one is left beside it, and the person reads why, once.
TEST(ProgramReport, APrintOntoAFullDiskKeepsTheOldPdfAndSaysWhy)
{
    ProgramHarness p;
    ASSERT_TRUE(p.valid());
    SmallDisk disk;
    const QString folder = QDir(p.home()).filePath("prints");
    const QString why = disk.mount(folder, 1024 * 1024);
    if (!why.isEmpty())
        GTEST_SKIP() << SmallDiskSkip(why).toStdString();
    const QString pdf = QDir(folder).filePath("report.pdf");
    const QByteArray old = QByteArray("%PDF-1.4 an earlier report\n").repeated(200) + "%%EOF\n";
    ASSERT_TRUE(WriteFileBytes(pdf, old));
    ASSERT_TRUE(disk.fill());

    ASSERT_NO_FATAL_FAILURE(StartWithALastProtocol(p, QDir(p.protocolsFolder()).filePath("festival.obm")));
    ASSERT_NO_FATAL_FAILURE(PrintLastProtocolTo(p, pdf));
    // The print dialog asks before it names a file that exists.
    ASSERT_TRUE(p.answerDialog("Yes")) << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.waitForLog("The PDF file could not be written:"))
        << p.log().toStdString() << QJsonDocument(p.view()).toJson().toStdString();
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").isNull(); }));
    EXPECT_TRUE(p.terminate());

    const QString log = p.log();
    EXPECT_EQ(log.count("The PDF file could not be written:"), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("The PDF file could not be written:\r\n" + pdf + "\r\n\r\nReason: No space left on device"))
        << log.toStdString();
    EXPECT_FALSE(log.contains("The report could not be printed completely")) << log.toStdString();
    EXPECT_EQ(ReadFileBytes(pdf), old);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({".filler", "report.pdf"}));
}
