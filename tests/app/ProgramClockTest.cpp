// The real program's clock of a measurement, read back from the saved protocol: an
// automatic start with network time on waits for the time server's answer and starts
// on the corrected clock, whether the computer's clock is fast or slow; a step of
// the system clock during the measurement neither removes nor invents a value and is
// one event line with its size. In every case the values follow each other second by
// second from the first interval on, the protocol's stop lies as far after its start
// as was measured, and every event line lies between the two.

#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/TDaten.h"
#include "foundation/TDatenLists.h"
#include "foundation/TDatenRun.h"
#include "foundation/TextTable.h"
#include "support/ProgramHarness.h"
#include "support/SntpResponder.h"

#include <QDir>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <iostream>

namespace {

qint64 ClockMs(TDateTime t) { return TDateTimeToMs(t); }

// The machine's local time now, as a TDateTime (the program's own clock may differ).
TDateTime MachineNow() { return ToTDateTime(QDateTime::currentDateTime()); }

class ProgramClock : public ::testing::Test {
protected:
    void SetUp() override { SetCurrentLanguage(kLangEnglish); }

    // The one protocol the measurement left.
    static bool LoadProtocol(const ProgramHarness& p, TDaten& d)
    {
        const QStringList made = QDir(p.protocolsFolder()).entryList({"*.obm", "*.OBM"}, QDir::Files);
        if (made.size() != 1)
            return false;
        return d.file().LoadFromFile(QDir(p.protocolsFolder()).filePath(made[0]), TDatenFile::kLoadFull)
            == TDatenFile::kLoadOk;
    }

    // The values one a second from the first interval on (the last one, the stop's,
    // may close a shorter one), the stop as far after the start as measured (between
    // the least and the most the test saw), and every event line between the two.
    static void ExpectOneClock(const TDaten& d, double leastSeconds, double mostSeconds)
    {
        const qint64 start = ClockMs(d.run().GetStartTime());
        const qint64 stop = ClockMs(d.run().GetStopTime());
        const qint32 n = d.lists().GetWerteAnzahl();
        ASSERT_GE(n, 4);
        const qint64 first = ClockMs(d.lists().GetWert(0).TimeStamp);
        // The first whole second after the start once a step of 125 ms is measured
        // (after the time a new input stream's filters take to settle).
        EXPECT_GT(first, start);
        EXPECT_LT(first - start, 2000) << "the first value closes the first interval measured";
        for (qint32 i = 1; i < n; ++i) {
            const qint64 step = ClockMs(d.lists().GetWert(i).TimeStamp) - ClockMs(d.lists().GetWert(i - 1).TimeStamp);
            if (i + 1 < n)
                EXPECT_EQ(step, 1000) << "value " << i + 1 << " of " << n;
            else
                EXPECT_TRUE(step > 0 && step <= 1000) << "the stop's value: " << step;
        }
        const qint64 last = ClockMs(d.lists().GetWert(n - 1).TimeStamp);
        EXPECT_LE(last, stop);
        EXPECT_LT(stop - last, 1000);
        const double measured = (stop - start) / 1000.0;
        EXPECT_GE(measured, leastSeconds);
        EXPECT_LE(measured, mostSeconds);
        for (qint32 i = 0; i < d.lists().GetSmsCount(); ++i) {
            const TSMS m = d.lists().GetSms(i);
            EXPECT_GE(ClockMs(m.zeitpunkt), start) << m.meldung.toStdString();
            EXPECT_LE(ClockMs(m.zeitpunkt), stop) << m.meldung.toStdString();
        }
    }
};

} // namespace

// The time server's clock 30 s behind the computer's, and 30 s ahead: the start is
// on the server's time, and the measurement keeps it.
TEST_F(ProgramClock, AnAutomaticStartWaitsForTheTimeServerAndKeepsItsTime)
{
    for (const qint64 offsetMs : {-30000, 30000}) {
        SCOPED_TRACE(offsetMs);
        SntpResponder server(offsetMs);
        ASSERT_TRUE(server.start());
        ProgramHarness p;
        ASSERT_TRUE(p.valid());
        ASSERT_TRUE(p.prepareAutomaticMeasurement());
        p.settings().writeBool(QStringLiteral("SyncWebTime"), true);
        p.settings().writeString(QStringLiteral("SntpServer"), server.server());
        ASSERT_TRUE(p.flushSettings());
        QElapsedTimer sinceLaunch;
        sinceLaunch.start();
        const TDateTime launched = MachineNow();
        ASSERT_TRUE(p.start());
        ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }, 60000));
        QElapsedTimer sinceShown;
        sinceShown.start();
        const TDateTime shown = MachineNow();
        ASSERT_TRUE(p.waitForBackedUpValues(8));
        const double least = sinceShown.elapsed() / 1000.0 - 1.0;
        const double most = sinceLaunch.elapsed() / 1000.0 + 1.0;
        ASSERT_TRUE(p.terminate());
        EXPECT_GE(server.answered(), 1);

        TDaten d;
        ASSERT_TRUE(LoadProtocol(p, d));
        // Started on the server's clock, between the launch and the view that showed it.
        const qint64 start = ClockMs(d.run().GetStartTime());
        EXPECT_GE(start, ClockMs(launched) + offsetMs - 100);
        EXPECT_LE(start, ClockMs(shown) + offsetMs + 100);
        ExpectOneClock(d, least, most);
        if (HasFailure())
            std::cerr << p.log().toStdString() << std::endl;
    }
}

// The system clock set back 30 s and then forward 30 s while measuring (the
// program's clock; the machine's stays): the values go on second by second, and each
// change is one event line with its size.
TEST_F(ProgramClock, ClockStepsDuringAMeasurementLeaveTheValuesContiguous)
{
    ProgramHarness p;
    ASSERT_TRUE(p.valid());
    ASSERT_TRUE(p.prepareAutomaticMeasurement());
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }, 60000));
    QElapsedTimer sinceShown;
    sinceShown.start();
    ASSERT_TRUE(p.waitForBackedUpValues(4));
    ASSERT_TRUE(p.sendDone(QStringLiteral("clock -30")));
    ASSERT_TRUE(p.waitForBackedUpValues(8));
    ASSERT_TRUE(p.sendDone(QStringLiteral("clock 30")));
    ASSERT_TRUE(p.waitForBackedUpValues(12));
    const double least = sinceShown.elapsed() / 1000.0 - 1.0;
    const double most = sinceLaunch.elapsed() / 1000.0 + 1.0;
    ASSERT_TRUE(p.terminate());

    TDaten d;
    ASSERT_TRUE(LoadProtocol(p, d));
    ExpectOneClock(d, least, most);
    QStringList changes;
    for (qint32 i = 0; i < d.lists().GetSmsCount(); ++i) {
        const QString text = d.lists().GetSms(i).meldung;
        if (text.startsWith(GetTextById(925) + QStringLiteral(": ")))
            changes << text;
    }
    ASSERT_EQ(changes.size(), 2) << changes.join('\n').toStdString();
    // The size and its unit stay together when the line wraps.
    const QString unit = QString(QChar(QChar::Nbsp)) + QStringLiteral("s)");
    EXPECT_TRUE(changes[0].contains(QStringLiteral("(-") + FormatFixed(30.0, 1) + unit)) << changes[0].toStdString();
    EXPECT_TRUE(changes[1].contains(QStringLiteral("(+") + FormatFixed(30.0, 1) + unit)) << changes[1].toStdString();
    if (HasFailure())
        std::cerr << p.log().toStdString() << std::endl;
}
