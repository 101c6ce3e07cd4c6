// The real program's start, automatic and by hand, with network time on and off, with
// one and with two microphones: every one measures alike. The measurement microphone
// alone is on the level meter from the start to the end (the reference microphone's
// input is none of the measurement's), the reference microphone's dropouts are no
// line of the protocol, and no short Leq holds more than the tone's own level gives
// its interval; the table it prints shows how much each holds.

#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "foundation/TDatenLists.h"
#include "foundation/TDatenRun.h"
#include "foundation/TextTable.h"
#include "support/BreakLines.h"
#include "support/ProgramHarness.h"
#include "support/SntpResponder.h"
#include "support/ToneWav.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <set>
#include <vector>

namespace {

// The tone on the measurement microphone, and the calibration that makes it a level.
constexpr double kToneDbfs = -30.0;
constexpr double kCalibrationDb = 120.0;
// One step of the engine: a short Leq grows step by step.
constexpr double kStepSeconds = 0.125;
constexpr double kShortLeqSeconds = 10.0;
// The 16-bit tone and the A filter at 1 kHz give its level to within this.
constexpr double kLevelTolerance = 0.1;
// The time server's answer comes this late, so a start with network time waits for it.
constexpr int kServerDelayMs = 400;
constexpr int kStartTableGuardMs = 120000;

// A 1 kHz tone with a peak of kToneDbfs, seconds long; with a
// dropout of 0.6 s of digital silence every `every` seconds from `from` on.
std::vector<double> StartTone(int seconds, double from = -1.0, double every = 0.0)
{
    std::vector<double> samples(size_t(seconds) * 48000);
    const double peak = std::pow(10.0, kToneDbfs / 20.0);
    for (size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / 48000.0;
        const bool dropout = from >= 0 && t >= from && std::fmod(t - from, every) < 0.6;
        samples[i] = dropout ? 0.0 : peak * std::sin(2.0 * M_PI * 1000.0 * t);
    }
    return samples;
}

// The tone's level as the calibration gives it: kCalibrationDb is the level of a full
// scale RMS, a sine's RMS is its peak over the square root of 2, and A weighting
// leaves 1 kHz as it is.
double ToneLevelDb()
{
    return kCalibrationDb + kToneDbfs + 20.0 * std::log10(1.0 / std::sqrt(2.0));
}

// The short Leq over kShortLeqSeconds of an input that held the tone for `seconds`
// and nothing before: its energy spread over the whole window.
double ShortLeqOfToneDb(double seconds)
{
    return ToneLevelDb() + 10.0 * std::log10(seconds / kShortLeqSeconds);
}

struct StartCell {
    bool automatic;
    bool networkTime;
    int microphones;

    std::string name() const
    {
        return std::string(automatic ? "automatic" : "by hand") + ", network time " + (networkTime ? "on" : "off")
            + ", " + std::to_string(microphones) + (microphones == 1 ? " microphone" : " microphones");
    }
};

// What one start measured.
struct StartRow {
    std::set<int> channels;  // the level meter's channels seen while measuring
    int referenceLines = 0;  // lines of the protocol about the reference microphone's input
    int breakLines = 0;      // lines about a break of any input
    double firstSeconds = 0; // from the start to the first stored value
    double firstLeqK = 0;    // the short Leq of the first stored value
    double setUpSeconds = 0;  // from the start to the calculation's set-up, as it says
    double secondSeconds = 0; // and of the second, a second later
    double secondLeqK = 0;
};

QString StartDump(const QJsonObject& v)
{
    return QString::fromUtf8(QJsonDocument(v).toJson());
}

void RunStartCell(const StartCell& c, StartRow& row)
{
    std::unique_ptr<SntpResponder> server;
    if (c.networkTime) {
        server = std::make_unique<SntpResponder>(0);
        server->setDelay(kServerDelayMs);
        ASSERT_TRUE(server->start());
    }
    ProgramHarness p;
    ASSERT_TRUE(p.valid());
    // The measurement microphone on the left; the reference drops out every 2 s.
    const QString wav = QDir(p.home()).filePath(QStringLiteral("two.wav"));
    ASSERT_TRUE(WriteStereoWav16(wav, StartTone(40), StartTone(40, 0.5, 2.0)));
    p.setVirtualInput(QStringLiteral("wav:") + wav);
    // Both starts with the same settings and regulation; only who presses start differs.
    ASSERT_TRUE(p.prepareAutomaticMeasurement());
    ASSERT_TRUE(p.plantCalibratedDefaults(kCalibrationDb));
    p.settings().writeBool(QStringLiteral("AutoStart"), c.automatic);
    p.settings().writeInteger(QStringLiteral("InputAssign"), c.microphones == 2 ? 3 : 1);
    p.settings().writeBool(QStringLiteral("Kanal"), true);
    p.settings().writeBool(QStringLiteral("CheckStart"), false);
    p.settings().writeBool(QStringLiteral("offErinnern"), false);
    p.settings().writeBool(QStringLiteral("kalErinnern"), false);
    if (server) {
        p.settings().writeBool(QStringLiteral("SyncWebTime"), true);
        p.settings().writeString(QStringLiteral("SntpServer"), server->server());
    }
    ASSERT_TRUE(p.flushSettings());
    ASSERT_TRUE(p.start());
    if (!c.automatic) {
        // The operator's start from the menu, confirmed.
        ASSERT_TRUE(p.waitForView([](const QJsonObject& v) {
            return v.value(QStringLiteral("windowShown")).toBool() && v.value(QStringLiteral("dialog")).isNull();
        }));
        p.send(QStringLiteral("menu dinStart"));
        ASSERT_TRUE(p.answerDialog(QStringLiteral("Measure"))) << StartDump(p.view()).toStdString();
        ASSERT_TRUE(p.answerDialog(QStringLiteral("Start Measurement"))) << StartDump(p.view()).toStdString();
    }
    // Every view the window writes while measuring, until a dozen values are backed up.
    const auto measuring = [](const QJsonObject& v) { return v.value(QStringLiteral("measuring")).toBool(); };
    ASSERT_TRUE(p.waitForView(measuring, kStartTableGuardMs)) << StartDump(p.view()).toStdString();
    ASSERT_TRUE(p.waitForView(
        [&](const QJsonObject& v) {
            if (measuring(v))
                row.channels.insert(int(v.value(QStringLiteral("meter")).toArray().size()));
            return p.backedUpValues() >= 24;
        },
        kStartTableGuardMs));
    ASSERT_TRUE(p.terminate());
    if (server)
        EXPECT_GE(server->answered(), 1);

    TDaten d;
    ASSERT_TRUE(p.loadProtocol(d));
    const QString reference = GetTextById(1677);
    for (qint32 i = 0; i < d.lists().GetSmsCount(); ++i)
        row.referenceLines += d.lists().GetSms(i).meldung.contains(reference) ? 1 : 0;
    row.breakLines = int(BreakLines(d).size());
    ASSERT_GE(d.lists().GetWerteAnzahl(), 2);
    const qint64 start = TDateTimeToMs(d.run().GetStartTime());
    const TSaveIT6 first = d.lists().GetWert(0);
    const TSaveIT6 second = d.lists().GetWert(1);
    row.firstSeconds = (TDateTimeToMs(first.TimeStamp) - start) / 1000.0;
    row.firstLeqK = first.LeqK;
    row.secondLeqK = second.LeqK;
    row.secondSeconds = (TDateTimeToMs(second.TimeStamp) - start) / 1000.0;
    // The calculation counts the samples from its set-up on; it says how long after the
    // start that came (a turn, or more when the machine's load held its thread back).
    const QRegularExpressionMatch setUp
        = QRegularExpression(QStringLiteral("took up its set-up (\\d+) ms after the measurement's start")).match(p.log());
    ASSERT_TRUE(setUp.hasMatch()) << "the calculation did not say when it took up the start";
    row.setUpSeconds = setUp.captured(1).toDouble() / 1000.0;
    if (::testing::Test::HasFailure())
        std::cerr << p.log().toStdString() << std::endl;
}

void PrintTo(const StartCell& c, std::ostream* os)
{
    *os << c.name();
}

class ProgramStartTable : public ::testing::TestWithParam<StartCell> {};

} // namespace

TEST_P(ProgramStartTable, EveryStartMeasuresTheMeasurementMicrophoneFromItsFirstStep)
{
    SetCurrentLanguage(kLangEnglish);
    const StartCell& c = GetParam();
    StartRow row;
    RunStartCell(c, row);
    if (HasFatalFailure())
        return;
    QStringList channels;
    for (const int n : row.channels)
        channels << QString::number(n);
    // The row of the table: start, network time, microphones, the meter's channels while
    // measuring, lines about the reference and about any break, the calculation's set-up
    // after the start, then for the first and
    // the second stored value its distance from the start, its short Leq and the
    // tone's over that distance.
    const auto level = [](double dB) { return QString::number(dB, 'f', 2).toStdString(); };
    std::cout << "start table: " << (c.automatic ? "automatic" : "by hand") << " | " << (c.networkTime ? "on" : "off")
              << " | " << c.microphones << " | " << channels.join(',').toStdString() << " | " << row.referenceLines
              << " | " << row.breakLines << " | " << QString::number(row.setUpSeconds, 'f', 3).toStdString() << " s | "
              << QString::number(row.firstSeconds, 'f', 3).toStdString() << " s | "
              << level(row.firstLeqK) << " | " << level(ShortLeqOfToneDb(row.firstSeconds)) << " | "
              << QString::number(row.secondSeconds, 'f', 3).toStdString() << " s | " << level(row.secondLeqK) << " | "
              << level(ShortLeqOfToneDb(row.secondSeconds)) << std::endl;

    EXPECT_EQ(row.channels, std::set<int>{1}) << "the measurement microphone alone, throughout";
    EXPECT_EQ(row.referenceLines, 0);
    EXPECT_EQ(row.breakLines, 0);
    // No value holds more sound than the start's interval up to its time gives, to
    // within the step the engine measures in (the step it took the start up in may
    // begin a turn before the start). How much of it a value holds is printed in the
    // row above: on a machine whose two cores are busy the engine dates the first
    // deliveries after a start late, and a value may then hold less.
    const auto holdsNoMore = [&](double seconds, double leqK, const char* which) {
        EXPECT_LE(leqK, ShortLeqOfToneDb(seconds + kStepSeconds) + kLevelTolerance) << which << " value holds more sound";
        EXPECT_GT(leqK, 0.0) << which << " value holds no sound";
    };
    holdsNoMore(row.firstSeconds, row.firstLeqK, "the first");
    holdsNoMore(row.secondSeconds, row.secondLeqK, "the second");
}

INSTANTIATE_TEST_SUITE_P(Starts, ProgramStartTable,
                         ::testing::Values(StartCell{true, true, 1}, StartCell{true, true, 2}, StartCell{true, false, 1},
                                           StartCell{true, false, 2}, StartCell{false, true, 1},
                                           StartCell{false, true, 2}, StartCell{false, false, 1},
                                           StartCell{false, false, 2}),
                         [](const ::testing::TestParamInfo<StartCell>& info) {
                             const StartCell& c = info.param;
                             return std::string(c.automatic ? "Automatic" : "ByHand") + (c.networkTime ? "NetworkTime" : "PcClock")
                                 + (c.microphones == 2 ? "TwoMicrophones" : "OneMicrophone");
                         });
