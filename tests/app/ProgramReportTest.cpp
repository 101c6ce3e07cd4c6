// The real program prints the report of its last protocol as a user would: the menu
// entry, the print options ("Print"), the print dialog ("Print"; without printers it
// offers only a PDF file, whose name the person types). Read back with the PDF tools.

#include "foundation/TDaten.h"
#include "protocol/PdfTestTools.h"
#include "protocol/ReportFixture.h"
#include "support/ProgramHarness.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>

#include <iostream>

namespace {

bool DialogTitled(const QJsonObject& view, const QString& title)
{
    return view.value("dialog").toObject().value("title").toString() == title;
}

} // namespace

TEST(ProgramReport, TheLastProtocolIsPrintedFromTheMenu)
{
    ProgramHarness p;
    ASSERT_TRUE(p.valid());
    p.prepareMeasurementSettings();
    const QString protocol = QDir(p.protocolsFolder()).filePath("festival.obm");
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

    p.send("menu ProtokollderletztenMessungdrucken1");
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return DialogTitled(v, "Print Settings"); }));
    ASSERT_TRUE(p.answerDialog("Print"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return DialogTitled(v, "Print"); }));
    const QString pdf = QDir(p.home()).filePath("report.pdf");
    p.send("type filename " + pdf);
    ASSERT_TRUE(p.waitForLog("test input: type filename"));
    ASSERT_TRUE(p.answerDialog("Print"));

    // The file is whole (pdfinfo reads it) once the document has ended.
    QElapsedTimer guard;
    guard.start();
    int pages = -1;
    while (guard.elapsed() < 60000 && (pages = PdfPages(pdf)) < 1)
        QThread::msleep(100);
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
    EXPECT_TRUE(all[ka].endsWith(QStringLiteral("\u00B10.000 dB"))) << all[ka].toStdString();
    EXPECT_EQ(FindLine(all, "-0.000"), -1);
    const int reference = FindLine(all, "Reference SPL");
    ASSERT_GE(reference, 0);
    EXPECT_TRUE(all[reference].endsWith("94.0 dB")) << all[reference].toStdString();
    EXPECT_EQ(FindLine(all, "0dB"), -1);
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("dialog").isNull(); }));
    EXPECT_TRUE(p.terminate());
}
