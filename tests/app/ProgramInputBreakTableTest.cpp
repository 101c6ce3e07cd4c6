// The real program on inputs as interfaces of 16 and 24 bits deliver them, through
// the virtual input playing WAV files, measured for more than a loop of each: every
// gap of digital silence of a tenth of a second and of two seconds, cut into pink noise
// at -60, -70 and -80 dB full scale at random points, is a line of its own with its
// length, and a converter stuck at full scale for two seconds is named as stuck; the
// lines stand as far apart as their breaks. Quiet sound, flat tops of loud sound and
// fades into and out of silence give no line.

#include "foundation/DateTime.h"
#include "foundation/TDaten.h"
#include "foundation/TDatenLists.h"
#include "foundation/TextTable.h"
#include "support/InputSignals.h"
#include "support/ProgramHarness.h"
#include "support/ToneWav.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <random>
#include <vector>

using namespace inputsignals;

namespace {

constexpr double kSecond = 48000.0;

// A break the WAV holds: where it begins in the loop, how long it is (samples) and
// whether the converter sticks at full scale (else digital silence).
struct Expected {
    qint64 at = 0;
    qint64 samples = 0;
    bool fullScale = false;
};

// One WAV (written in the grid of its bits) with what it must give.
struct Input {
    const char* name;
    int bits = 16;
    std::vector<double> samples;
    std::vector<Expected> breaks;
};

void Append(std::vector<double>& to, const std::vector<double>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

// Pink noise at levelDb with gaps cut at random points: a tenth of a second in its
// second second, two seconds from its eighth on; the segment lasts 16 s, so that each
// break is an episode of its own.
void AppendGaps(Input& in, int levelDb, std::mt19937& gen)
{
    std::vector<double> v = Generated(QStringLiteral("pink:%1").arg(levelDb), 16);
    const qint64 base = qint64(in.samples.size());
    for (const auto& [from, samples] : {std::pair<qint64, qint64>{48000, 4800}, {7 * 48000, 96000}}) {
        const qint64 at = from + qint64(gen() % 48000);
        Hold(v, size_t(at), size_t(samples), 0.0);
        in.breaks.push_back({base + at, samples, false});
    }
    Append(in.samples, v);
}

std::vector<Input> Inputs()
{
    std::mt19937 gen(906);
    std::vector<Input> inputs;
    for (const int bits : {16, 24}) {
        Input gaps{bits == 16 ? "gaps and a stuck converter, 16 bits" : "gaps, 24 bits", bits, {}, {}};
        for (const int level : {-60, -70, -80})
            AppendGaps(gaps, level, gen);
        if (bits == 16) {
            // Loud sound, then the converter stuck at full scale for two seconds.
            std::vector<double> loud = Generated(QStringLiteral("pink:-20"), 10);
            const qint64 at = qint64(kSecond) + qint64(gen() % 48000);
            Hold(loud, size_t(at), 96000, 1.0);
            gaps.breaks.push_back({qint64(gaps.samples.size()) + at, 96000, true});
            Append(gaps.samples, loud);
        }
        inputs.push_back(gaps);
    }
    // Quiet sound and flat tops, on 16 bits: a square wave and a clipped sine at 20 Hz,
    // pink noise fading into digital silence and out of it again, sinking to -100 and
    // to -110 dB full scale, and a 20-Hz tone at its last bit.
    Input quiet16{"quiet sound and flat tops, 16 bits", 16, {}, {}};
    Append(quiet16.samples, Square(20, -20, 6));
    Append(quiet16.samples, ClippedSine(20, -1, 6));
    Append(quiet16.samples, FadedThroughSilence(Generated(QStringLiteral("pink:-20"), 20), 1.0, 20.0, 3.0));
    Append(quiet16.samples, Ramped(Generated(QStringLiteral("pink:-20"), 14), 0.0, -80.0, 20.0));
    Append(quiet16.samples, Ramped(Generated(QStringLiteral("pink:-100"), 10), 0.0, -10.0, 20.0));
    Append(quiet16.samples, Generated(QStringLiteral("sine:20:-90"), 6));
    inputs.push_back(quiet16);
    Input quiet24{"quiet sound and fades, 24 bits", 24, {}, {}};
    Append(quiet24.samples, Generated(QStringLiteral("pink:-110"), 10));
    Append(quiet24.samples, FadedThroughSilence(Generated(QStringLiteral("sine:20:-20"), 20), 1.0, 20.0, 3.0));
    Append(quiet24.samples, FadedThroughSilence(Generated(QStringLiteral("pink:-20"), 12), 1.0, 60.0, 3.0));
    Append(quiet24.samples, ClippedSine(20, -1, 6));
    inputs.push_back(quiet24);
    return inputs;
}

// A break of the protocol's lines: when, how long (s), whether stuck at full scale,
// and whether the measurement ended in it. A break that another line came into is
// told as begun and then as ended: both lines make it.
struct Line {
    TDateTime at = 0.0;
    double seconds = -1.0;
    bool fullScale = false;
    bool toEnd = false;
    QString text;
};

QList<Line> BreakLinesOf(const TDaten& d)
{
    // What a text says after the microphone it names.
    const auto words = [](int id) { return GetTextById(id).section(QStringLiteral("%s)"), 1).section('%', 0, 0); };
    const QString single = GetTextById(1690).section('%', 0, 0);
    static const QRegularExpression length(QStringLiteral("(\\d+\\.\\d+) s(, until the end of the measurement)?$"));
    QList<Line> lines;
    for (qint32 i = 0; i < d.lists().GetSmsCount(); ++i) {
        const TSMS m = d.lists().GetSms(i);
        if (!m.meldung.startsWith(single))
            continue;
        const QRegularExpressionMatch n = length.match(m.meldung);
        const double seconds = n.hasMatch() ? n.captured(1).toDouble() : -1.0;
        const bool lastedToEnd = m.meldung.contains(words(1686));
        const bool ends = m.meldung.contains(words(1685)) || lastedToEnd;
        if (ends && !lines.isEmpty()) {
            lines.back().seconds = seconds;
            lines.back().toEnd = lastedToEnd;
            continue;
        }
        const bool fullScale = m.meldung.contains(words(1700)) || m.meldung.contains(words(1702));
        lines.push_back({m.zeitpunkt, seconds, fullScale, n.hasMatch() && !n.captured(2).isEmpty(), m.meldung});
    }
    return lines;
}

} // namespace

TEST(ProgramInputBreakTable, EveryGapIsNamedAndQuietSoundIsNot)
{
    SetCurrentLanguage(kLangEnglish);
    const std::vector<Input> inputs = Inputs();
    // All at once, each program on its own WAV, for a little more than a loop.
    std::vector<std::unique_ptr<ProgramHarness>> programs;
    for (const Input& in : inputs) {
        programs.push_back(std::make_unique<ProgramHarness>());
        ProgramHarness& p = *programs.back();
        ASSERT_TRUE(p.valid());
        const QString wav = QDir(p.home()).filePath("input.wav");
        ASSERT_TRUE(in.bits == 24 ? WriteMonoWav24(wav, in.samples) : WriteMonoWav16(wav, in.samples));
        p.setVirtualInput("wav:" + wav);
        ASSERT_TRUE(p.prepareAutomaticMeasurement());
        ASSERT_TRUE(p.start());
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
        const Input& in = inputs[i];
        ProgramHarness& p = *programs[i];
        SCOPED_TRACE(in.name);
        const int loop = int(std::ceil(double(in.samples.size()) / kSecond));
        ASSERT_TRUE(p.waitForBackedUpValues(loop + 8, (loop + 90) * 1000));
        EXPECT_TRUE(p.terminate());
        const QStringList made = QDir(p.protocolsFolder()).entryList({"*.obm", "*.OBM"}, QDir::Files);
        ASSERT_EQ(made.size(), 1);
        TDaten d;
        ASSERT_EQ(d.file().LoadFromFile(QDir(p.protocolsFolder()).filePath(made[0]), TDatenFile::kLoadFull),
                  TDatenFile::kLoadOk);
        QStringList all;
        for (qint32 k = 0; k < d.lists().GetSmsCount(); ++k)
            all << DateTimeText(d.lists().GetSms(k).zeitpunkt) + " " + d.lists().GetSms(k).meldung;
        const QList<Line> lines = BreakLinesOf(d);
        std::cout << in.name << ": " << lines.size() << " break lines in " << d.lists().GetWerteAnzahl()
                  << " s measured" << std::endl;
        if (in.breaks.empty()) {
            EXPECT_TRUE(lines.isEmpty()) << all.join('\n').toStdString();
            continue;
        }
        // A loop was measured whole: each of its breaks is a line, one after the other
        // as the loop has them, each with its length and kind.
        ASSERT_GE(lines.size(), qsizetype(in.breaks.size())) << all.join('\n').toStdString();
        const qsizetype n = qsizetype(in.breaks.size());
        // The last may have been cut short by the end of the measurement.
        const auto matches = [&](const Line& l, const Expected& e) {
            const double seconds = double(e.samples) / kSecond;
            return l.fullScale == e.fullScale
                && (l.toEnd ? l.seconds <= seconds + 0.003 : std::abs(l.seconds - seconds) <= 0.003);
        };
        // Where in the loop the first line stands: its kind and length, and the
        // distance to the next.
        qsizetype first = -1;
        for (qsizetype k = 0; k < n && first < 0; ++k) {
            const Expected& e = in.breaks[size_t(k)];
            const Expected& next = in.breaks[size_t((k + 1) % n)];
            const double apart = double((next.at - e.at + qint64(in.samples.size())) % qint64(in.samples.size()));
            if (matches(lines[0], e)
                && std::abs((lines[1].at - lines[0].at) * kSecondsPerDay - apart / kSecond) < 0.02)
                first = k;
        }
        ASSERT_GE(first, 0) << all.join('\n').toStdString();
        for (qsizetype l = 0; l < lines.size(); ++l) {
            const qsizetype k = (first + l) % n;
            EXPECT_TRUE(matches(lines[l], in.breaks[size_t(k)])) << lines[l].text.toStdString();
            if (l == 0)
                continue;
            const qint64 loopSamples = qint64(in.samples.size());
            const qint64 apart = (in.breaks[size_t(k)].at - in.breaks[size_t((k + n - 1) % n)].at + loopSamples) % loopSamples;
            EXPECT_NEAR((lines[l].at - lines[l - 1].at) * kSecondsPerDay, double(apart) / kSecond, 0.02)
                << lines[l].text.toStdString();
        }
        if (HasFailure())
            std::cerr << p.log().toStdString() << std::endl;
    }
}
