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
#include "support/Staircase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include <signal.h>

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

// Every value of a whole second holds exactly that second's eight steps of the
// staircase; returns how many were seen.
int ExpectEverySecondHoldsEightSteps(const TDaten& d)
{
    const std::vector<std::optional<double>> steps = Staircase::StepsOfEachValue(d);
    int seen = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!steps[i])
            continue;
        EXPECT_NEAR(*steps[i], 8.0, 0.4) << "value " << i + 1 << " of " << steps.size();
        ++seen;
    }
    return seen;
}

} // namespace

// The whole program stopped (SIGSTOP, as a laptop's sleep or a stalled machine
// does) while it measures a staircase, one value a second. For 1.5 s the input's
// buffer holds what came meanwhile: nothing is lost, every second has its value and
// each holds its own eight steps. For 30 s it is lost but for the last second: the
// seconds lost have no value (never a copy of the sound after them), every other whole
// second holds its eight steps, and the loss is one line, at the time of the stop,
// with its length.
TEST_F(ProgramClock, AStoppedProgramStoresEachSecondsOwnSoundAndNoValueForWhatWasLost)
{
    for (const int stopMs : {1500, 30000}) {
        SCOPED_TRACE(stopMs);
        ProgramHarness p;
        ASSERT_TRUE(p.valid());
        const QString wav = QDir(p.home()).filePath(QStringLiteral("staircase.wav"));
        ASSERT_TRUE(Staircase::Write(wav));
        p.setVirtualInput(QStringLiteral("wav:") + wav);
        ASSERT_TRUE(p.prepareAutomaticMeasurement());
        ASSERT_TRUE(p.start());
        ASSERT_TRUE(p.waitForBackedUpValues(6, 60000));
        const qint64 pid = p.process().processId();
        ASSERT_GT(pid, 0);
        const TDateTime stopped = NowLocal();
        ASSERT_EQ(::kill(pid_t(pid), SIGSTOP), 0);
        QThread::msleep(stopMs); // the stop itself, not a wait for the program
        ASSERT_EQ(::kill(pid_t(pid), SIGCONT), 0);
        ASSERT_TRUE(p.waitForBackedUpValues(stopMs > 5000 ? 16 : 20, 60000));
        ASSERT_TRUE(p.terminate());

        TDaten d;
        ASSERT_TRUE(LoadProtocol(p, d));
        EXPECT_GE(ExpectEverySecondHoldsEightSteps(d), 10);
        QList<TSMS> lost;
        for (qint32 i = 0; i < d.lists().GetSmsCount(); ++i) {
            if (d.lists().GetSms(i).meldung.startsWith(GetTextById(1691).section(QLatin1Char('%'), 0, 0)))
                lost << d.lists().GetSms(i);
        }
        // The values' seconds: none missing but those lost.
        const qint32 n = d.lists().GetWerteAnzahl();
        qint64 missing = 0;
        for (qint32 i = 1; i < n; ++i)
            missing += (ClockMs(d.lists().GetWert(i).TimeStamp) - ClockMs(d.lists().GetWert(i - 1).TimeStamp) - 1) / 1000;
        if (stopMs < 2000) {
            EXPECT_TRUE(lost.isEmpty());
            EXPECT_EQ(missing, 0);
        } else {
            ASSERT_EQ(lost.size(), 1);
            static const QRegularExpression seconds(QStringLiteral("(\\d+\\.\\d{3})"));
            const double length = seconds.match(lost[0].meldung).captured(1).toDouble();
            EXPECT_NEAR(length, stopMs / 1000.0 - 1.0, 0.5) << lost[0].meldung.toStdString();
            EXPECT_NEAR((lost[0].zeitpunkt - stopped) * 86400.0, 0.0, 1.0);
            // The whole seconds inside the stretch lost, and not one more.
            EXPECT_GE(missing, qint64(length) - 1);
            EXPECT_LE(missing, qint64(length));
        }
        if (HasFailure())
            std::cerr << p.log().toStdString() << std::endl;
    }
}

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

// A time server that answers a year no true clock gives (2000, or 2100: a server
// whose GPS week or NTP era wrapped): the answer is refused whole, the start and the
// protocol's name are on the computer's own clock, one line names both times, and the
// menu says the synchronisation failed.
TEST_F(ProgramClock, ATimeServerAnsweringAnImpossibleYearIsRefusedAndNamed)
{
    for (const int year : {2000, 2100}) {
        SCOPED_TRACE(year);
        const qint64 answers = QDateTime(QDate(year, 6, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch();
        SntpResponder server(answers - QDateTime::currentMSecsSinceEpoch());
        ASSERT_TRUE(server.start());
        ProgramHarness p;
        ASSERT_TRUE(p.valid());
        ASSERT_TRUE(p.prepareAutomaticMeasurement());
        p.settings().writeBool(QStringLiteral("SyncWebTime"), true);
        p.settings().writeString(QStringLiteral("SntpServer"), server.server());
        ASSERT_TRUE(p.flushSettings());
        const TDateTime launched = MachineNow();
        ASSERT_TRUE(p.start());
        ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }, 60000));
        const TDateTime shown = MachineNow();
        ASSERT_TRUE(p.waitForBackedUpValues(4));
        const QJsonObject sync = p.view().value("menu").toObject().value("items").toObject().value("pmTimeWeb").toObject();
        EXPECT_EQ(sync.value("caption").toString(), GetTextById(1766));
        EXPECT_TRUE(sync.value("checked").toBool()) << "the option stays on";
        ASSERT_TRUE(p.terminate());
        EXPECT_GE(server.answered(), 1);

        const QStringList made = QDir(p.protocolsFolder()).entryList({"*.obm", "*.OBM"}, QDir::Files);
        ASSERT_EQ(made.size(), 1);
        TDaten d;
        ASSERT_TRUE(LoadProtocol(p, d));
        const qint64 start = ClockMs(d.run().GetStartTime());
        EXPECT_GE(start, ClockMs(launched) - 100);
        EXPECT_LE(start, ClockMs(shown) + 100);
        EXPECT_TRUE(made[0].startsWith(FormatDateTime(d.run().GetStartTime(), QStringLiteral("yyyy-MM-dd_HH-mm-ss"))))
            << made[0].toStdString();
        ASSERT_GE(d.lists().GetSmsCount(), 1);
        const QString line = d.lists().GetSms(0).meldung;
        const QString pcClock = GetTextById(1765).section(QLatin1Char(':'), 0, 0);
        EXPECT_TRUE(line.startsWith(pcClock)) << line.toStdString();
        EXPECT_TRUE(line.contains(QString::number(year))) << line.toStdString();
        EXPECT_TRUE(line.contains(QString::number(QDate::currentDate().year()))) << line.toStdString();
        ExpectOneClock(d, 3.0, 120.0);
        if (HasFailure())
            std::cerr << p.log().toStdString() << std::endl;
    }
}

// The system clock set back 40 s while the start waits for the time server's answer
// (the system's own time sync does this just after boot): the answer, measured on the
// clock since boot, and the start both stay on the server's time, and so does every
// stored time; no line says the network time differs.
TEST_F(ProgramClock, AClockStepWhileTheStartWaitsMovesNeitherTheAnswerNorTheStart)
{
    SntpResponder server(0);
    server.setDelay(700);
    ASSERT_TRUE(server.start());
    ProgramHarness p;
    ASSERT_TRUE(p.valid());
    ASSERT_TRUE(p.prepareAutomaticMeasurement());
    p.settings().writeBool(QStringLiteral("SyncWebTime"), true);
    p.settings().writeString(QStringLiteral("SntpServer"), server.server());
    ASSERT_TRUE(p.flushSettings());
    const TDateTime launched = MachineNow();
    ASSERT_TRUE(p.start());
    ASSERT_TRUE(p.waitForLog(QStringLiteral("network time: the start waits for the time server's answer"), 60000));
    p.send(QStringLiteral("clock -40"));
    ASSERT_TRUE(p.waitForView([](const QJsonObject& v) { return v.value("measuring").toBool(); }, 60000));
    const TDateTime shown = MachineNow();
    ASSERT_TRUE(p.waitForBackedUpValues(6));
    ASSERT_TRUE(p.terminate());
    EXPECT_GE(server.answered(), 1);
    // The step came while the answer was awaited: the correction measured is the 40 s
    // the system clock now lies behind.
    const QString log = p.log();
    const qsizetype stepped = log.indexOf(QStringLiteral("test input: clock -40"));
    ASSERT_GE(stepped, 0) << log.toStdString();
    EXPECT_LT(stepped, log.indexOf(QStringLiteral("network time: measured offset"))) << log.toStdString();
    // 40 s, to within the answer's round trip (the server's time is read somewhere in it).
    const QRegularExpressionMatch measured
        = QRegularExpression(QStringLiteral("measured offset (-?\\d+) ms, round trip (\\d+) ms")).match(log);
    ASSERT_TRUE(measured.hasMatch()) << log.toStdString();
    EXPECT_LE(std::abs(measured.captured(1).toLongLong() - 40000), measured.captured(2).toLongLong() + 5)
        << log.toStdString();

    TDaten d;
    ASSERT_TRUE(LoadProtocol(p, d));
    // On the server's time, which is the machine's here, not 40 s early.
    const qint64 start = ClockMs(d.run().GetStartTime());
    EXPECT_GE(start, ClockMs(launched) - 100);
    EXPECT_LE(start, ClockMs(shown) + 100);
    const qint64 firstValue = ClockMs(d.lists().GetWert(0).TimeStamp);
    EXPECT_GT(firstValue, ClockMs(launched));
    for (qint32 i = 0; i < d.lists().GetSmsCount(); ++i)
        EXPECT_FALSE(d.lists().GetSms(i).meldung.startsWith(GetTextById(1761).section(QLatin1Char('%'), 0, 0)))
            << d.lists().GetSms(i).meldung.toStdString();
    ExpectOneClock(d, 3.0, 120.0);
    if (HasFailure())
        std::cerr << p.log().toStdString() << std::endl;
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
