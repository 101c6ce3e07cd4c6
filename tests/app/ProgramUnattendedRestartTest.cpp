// A PC that starts again after a power cut, with nobody at it: the program was
// killed while it measured, it is started again with its automatic start, and no
// question of the start-up is answered. The audio device question counts down and
// takes the stored device, and the program measures again within the count-down and
// a start's own time; the new measurement's messages say how its input was chosen.

#include "foundation/TDaten.h"
#include "foundation/TDatenLists.h"
#include "foundation/TextTable.h"
#include "support/ProgramHarness.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

#include <iostream>

namespace {

// What the device question counts down, and what a start may take beyond it (the
// program's own start-up, the calculation's first turn, the input's first sound).
constexpr int kCountDownSeconds = 30;
constexpr int kStartBoundMs = 20000;

QString Dump(const QJsonObject& v)
{
    return QString::fromUtf8(QJsonDocument(v).toJson());
}

// The texts of a view's dialog, whatever it shows them in.
QString DialogText(const QJsonObject& v)
{
    return QString::fromUtf8(QJsonDocument(v.value(QStringLiteral("dialog")).toObject()).toJson());
}

} // namespace

TEST(ProgramUnattendedRestart, AKilledAutomaticMeasurementMeasuresAgainWithNobodyAnswering)
{
    SetCurrentLanguage(kLangEnglish);
    ProgramHarness p;
    ASSERT_TRUE(p.valid());
    p.setVirtualInput(QStringLiteral("sine:1000:-20"));
    ASSERT_TRUE(p.prepareAutomaticMeasurement());
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value(QStringLiteral("measuring")).toBool(); }))
        << Dump(p.view()).toStdString();
    ASSERT_TRUE(p.waitForBackedUpValues(3));
    p.process().kill(); // SIGKILL: the power cut
    ASSERT_TRUE(p.waitForExit());

    // Started again with the start-up's questions shown as they are to a person, and
    // nobody answering them.
    p.environment().insert(QStringLiteral("ORBALEN_TEST_DIALOGS"), QStringLiteral("1"));
    QElapsedTimer since;
    since.start();
    ASSERT_TRUE(p.start());
    const QString countDown = GetTextById(1800).section('%', 0, 0);
    bool counted = false;
    const bool measuring = p.waitForView(
        [&](const QJsonObject& v) {
            counted = counted || DialogText(v).contains(countDown);
            return v.value(QStringLiteral("measuring")).toBool();
        },
        kCountDownSeconds * 1000 + kStartBoundMs);
    const qint64 tookMs = since.elapsed();
    std::cout << "unattended restart: measuring after " << tookMs << " ms (bound "
              << kCountDownSeconds * 1000 + kStartBoundMs << " ms), count-down shown: " << counted << std::endl;
    ASSERT_TRUE(measuring) << Dump(p.view()).toStdString() << p.log().toStdString();
    EXPECT_TRUE(counted) << "the device question told that it takes the stored device by itself";
    EXPECT_GE(tookMs, kCountDownSeconds * 1000 - 2000) << "it waited for the operator first";
    ASSERT_TRUE(p.waitForBackedUpValues(3));
    ASSERT_TRUE(p.terminate());

    // The new measurement tells in its messages how its input was chosen.
    TDaten d;
    ASSERT_TRUE(p.loadProtocol(d)) << p.log().toStdString();
    QStringList lines;
    for (qint32 i = 0; i < d.lists().GetSmsCount(); ++i)
        lines << d.lists().GetSms(i).meldung;
    const QString taken = GetTextById(1801).section('%', 0, 0);
    EXPECT_EQ(lines.filter(taken).size(), 1) << lines.join('\n').toStdString();
    EXPECT_GE(d.lists().GetWerteAnzahl(), 3);
}
