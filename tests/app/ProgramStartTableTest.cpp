// The real program's start, automatic and by hand, with network time on and off, with
// one and with two microphones: every one measures alike. The measurement microphone
// alone is on the level meter from the start to the end (the reference microphone's
// input is none of the measurement's), the reference microphone's dropouts are no
// line of the protocol, and the first short Leq holds the sound of the whole first
// interval, as the tone's own level gives it.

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
// The time server's answer comes this late, so a start with network time waits for it.
constexpr int kServerDelayMs = 400;
constexpr int kStartTableGuardMs = 120000;

// A 1 kHz tone at kToneDbfs (RMS against a full-scale sine), seconds long; with a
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

// The tone's level as the calibration gives it: a full-scale sine is kCalibrationDb,
// and A weighting leaves 1 kHz as it is.
double ToneLevelDb()
{
    return kCalibrationDb + kToneDbfs;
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
    double firstSteps = 0;   // the whole steps of that interval, in seconds
    double firstLeqK = 0;    // the short Leq of the first stored value
    double secondSteps = 0;  // and of the second, a second later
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
    if (c.automatic) {
        ASSERT_TRUE(p.prepareAutomaticMeasurement());
    } else {
        p.prepareMeasurementSettings();
        ASSERT_TRUE(p.plantCalibratedDefaults(kCalibrationDb));
    }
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
    if (!c.automatic)
        ASSERT_TRUE(p.startByHand()) << StartDump(p.view()).toStdString() << p.log().toStdString();
    // Every view the window writes while measuring, until a dozen values are backed up.
    const auto measuring = [](const QJsonObject& v) { return v.value(QStringLiteral("measuring")).toBool(); };
    ASSERT_TRUE(p.waitForView(measuring, kStartTableGuardMs)) << StartDump(p.view()).toStdString();
    ASSERT_TRUE(p.waitForView(
        [&](const QJsonObject& v) {
            if (measuring(v))
                row.channels.insert(int(v.value(QStringLiteral("meter")).toArray().size()));
            return p.backedUpValues() >= 12;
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
    // The engine measures in steps: a value holds the steps its interval completed.
    row.firstSteps = std::floor(row.firstSeconds / kStepSeconds) * kStepSeconds;
    row.secondSteps = std::floor((TDateTimeToMs(second.TimeStamp) - start) / 1000.0 / kStepSeconds) * kStepSeconds;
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
    // measuring, lines about the reference and about any break, the first value's
    // distance from the start, its short Leq and the tone's for its steps, the second's.
    std::cout << "start table: " << (c.automatic ? "automatic" : "by hand") << " | " << (c.networkTime ? "on" : "off")
              << " | " << c.microphones << " | " << channels.join(',').toStdString() << " | " << row.referenceLines
              << " | " << row.breakLines << " | " << QString::number(row.firstSeconds, 'f', 3).toStdString() << " s | "
              << QString::number(row.firstLeqK, 'f', 2).toStdString() << " | "
              << (row.firstSteps > 0 ? QString::number(ShortLeqOfToneDb(row.firstSteps), 'f', 2).toStdString() : "-")
              << " | " << QString::number(row.secondLeqK, 'f', 2).toStdString() << " | "
              << QString::number(ShortLeqOfToneDb(row.secondSteps), 'f', 2).toStdString() << std::endl;

    EXPECT_EQ(row.channels, std::set<int>{1}) << "the measurement microphone alone, throughout";
    EXPECT_EQ(row.referenceLines, 0);
    EXPECT_EQ(row.breakLines, 0);
    // The sound of the whole interval since the start, but for the step in which the
    // engine took the start up (a turn of 25 ms and the device's buffer): the first
    // value when it holds two steps, and the second.
    if (row.firstSteps >= 2 * kStepSeconds) {
        EXPECT_LE(row.firstLeqK, ShortLeqOfToneDb(row.firstSteps) + 0.05);
        EXPECT_GE(row.firstLeqK, ShortLeqOfToneDb(row.firstSteps - kStepSeconds) - 0.05) << "the first value misses sound";
    }
    EXPECT_LE(row.secondLeqK, ShortLeqOfToneDb(row.secondSteps) + 0.05);
    EXPECT_GE(row.secondLeqK, ShortLeqOfToneDb(row.secondSteps - kStepSeconds) - 0.05) << "the second value misses sound";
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
