// Runs a signal through the engine turn by turn with a simulated clock, as fast as
// the CPU allows, and prints the Leq of each input in A, C and Z weighting relative
// to full scale (no calibration).
//
//   engine-sim [--steps] FILE.wav
//   engine-sim [--steps] --gen pink:LEVEL_DBFS:SECONDS
//   engine-sim [--steps] --gen sine:FREQ:LEVEL_DBFS:SECONDS
//
// A WAV file has 48000 samples/s; mono is input 1, stereo inputs 1 and 2. The
// generators' level is the RMS relative to full scale 1.0.

#include "SimSource.h"

#include "engine/EngineGlobals.h"
#include "engine/EngineValues.h"
#include "engine/ICalcerHost.h"
#include "engine/LevelEnergy.h"
#include "engine/SampleRings.h"
#include "engine/TCalcer.h"
#include "foundation/DateTime.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kTurnFrames = 1200; // 25 ms
constexpr qint32 kWeightings[3] = {1, 2, 4};
constexpr const char* kLetters[3] = {"A", "C", "Z"};

// One engine measures every measure in one weighting over the whole run.
struct SimHost : ICalcerHost {
    qint32 weighting = 4;
    qint32 assignment = 1;
    bool UseSecondIn() const override { return false; }
    double GetKorr(int) const override { return 0.0; }
    qint32 GetPeakSamples() const override { return 2; }
    qint32 GetFilter(int) const override { return weighting; }
    qint32 GetLeqSamples() const override { return -2; }
    qint32 GetSamplesLeqKurz() const override { return 1; }
    double GetLimitCorrected(int) const override { return 0.0; }
    double GetWarnCorrected(int) const override { return 0.0; }
    qint32 GetSaveIntervalSec() const override { return 10; }
    qint32 GetMessDauerMin() const override { return 0; }
    qint32 InputAssignment() const override { return assignment; }
};

TDateTime Identity(TDateTime t) { return t; }

// The same running mean of step energies as the engine's whole-measurement Leq.
struct RunningMean {
    double mean = 0.0;
    qint64 n = 0;
    void add(double e)
    {
        if (n == 0) {
            mean = e;
        } else {
            const double d = static_cast<double>(n);
            mean = mean / (d + 1.0) * d + e / (d + 1.0);
        }
        ++n;
    }
};

QString Level(double energy)
{
    if (!(energy > 0.0))
        return QStringLiteral("-inf");
    return QString::number(EnergyToDb(energy), 'f', 3);
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: engine-sim [--steps] FILE.wav\n"
                 "       engine-sim [--steps] --gen pink:LEVEL_DBFS:SECONDS\n"
                 "       engine-sim [--steps] --gen sine:FREQ:LEVEL_DBFS:SECONDS\n"
                 "WAV at 48000 samples/s, mono = input 1, stereo = inputs 1 and 2;\n"
                 "generator levels are RMS relative to full scale 1.0.\n");
    return 2;
}

bool ParseNumbers(const QStringList& parts, int from, std::vector<double>& out)
{
    for (int i = from; i < parts.size(); ++i) {
        bool ok = false;
        out.push_back(parts[i].toDouble(&ok));
        if (!ok)
            return false;
    }
    return true;
}

std::unique_ptr<SimSource> MakeGenerator(const QString& spec)
{
    const QStringList parts = spec.split(QLatin1Char(':'));
    std::vector<double> v;
    if (parts.value(0) == QLatin1String("pink") && parts.size() == 3 && ParseNumbers(parts, 1, v) && v[1] > 0)
        return std::make_unique<PinkSource>(v[0], v[1]);
    if (parts.value(0) == QLatin1String("sine") && parts.size() == 4 && ParseNumbers(parts, 1, v) && v[2] > 0
        && v[0] > 0 && v[0] < 24000)
        return std::make_unique<SineSource>(v[0], v[1], v[2]);
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    bool steps = false;
    QString file;
    QString gen;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--steps"))
            steps = true;
        else if (a == QLatin1String("--gen") && i + 1 < argc)
            gen = QString::fromLocal8Bit(argv[++i]);
        else if (a.startsWith(QLatin1String("--")) || !file.isEmpty())
            return Usage();
        else
            file = a;
    }
    if (file.isEmpty() == gen.isEmpty())
        return Usage();

    std::unique_ptr<SimSource> source;
    if (!gen.isEmpty()) {
        source = MakeGenerator(gen);
        if (!source) {
            std::fprintf(stderr, "engine-sim: bad generator '%s'\n", qPrintable(gen));
            return Usage();
        }
    } else {
        auto wav = std::make_unique<WavSource>(file);
        if (!wav->error().isEmpty()) {
            std::fprintf(stderr, "engine-sim: %s: %s\n", qPrintable(file), qPrintable(wav->error()));
            return 1;
        }
        source = std::move(wav);
    }
    const int inputs = source->channels();

    auto rings = std::make_unique<SampleRings>();
    std::array<SimHost, 3> hosts;
    std::array<std::unique_ptr<EngineValues>, 3> values;
    std::array<std::unique_ptr<TCalcer>, 3> engines;
    TDateTime now = EncodeDateTime(2024, 1, 1, 0, 0, 0);
    for (int w = 0; w < 3; ++w) {
        hosts[w].weighting = kWeightings[w];
        hosts[w].assignment = inputs == 2 ? 3 : 1;
        values[w] = std::make_unique<EngineValues>();
        engines[w] = std::make_unique<TCalcer>(*rings, *values[w]);
        engines[w]->SetHost(&hosts[w]);
        engines[w]->SetUtcToLocal(&Identity);
        engines[w]->ResetCalculation(0);
        engines[w]->turn(now);
    }

    std::array<std::array<RunningMean, 3>, 2> means; // [input][weighting]
    std::vector<double> in1(kTurnFrames), in2(kTurnFrames);
    qint64 stepNo = 0;
    for (;;) {
        const int n = source->read(in1.data(), inputs == 2 ? in2.data() : nullptr, kTurnFrames);
        if (n <= 0)
            break;
        rings->Write(in1.data(), inputs == 2 ? in2.data() : nullptr, n);
        now += 25.0 / kMsPerDay;
        for (auto& e : engines)
            e->turn(now);
        const qint32 done = engines[0]->StepsInLastTurn();
        for (qint32 k = done; k >= 1; --k) {
            ++stepNo;
            std::array<std::array<double, 3>, 2> step{};
            for (int w = 0; w < 3; ++w) {
                qint32 idx = engines[w]->LeqIndex() - k;
                if (idx < 0)
                    idx += TCalcer::kMaxLeqIndex + 1;
                for (int in = 0; in < inputs; ++in) {
                    step[in][w] = engines[w]->StepRing(in)[idx];
                    means[in][w].add(step[in][w]);
                }
            }
            if (steps) {
                for (int in = 0; in < inputs; ++in)
                    std::printf("step=%lld input=%d A=%s C=%s Z=%s\n", static_cast<long long>(stepNo), in + 1,
                                qPrintable(Level(step[in][0])), qPrintable(Level(step[in][1])),
                                qPrintable(Level(step[in][2])));
            }
        }
    }
    if (stepNo == 0) {
        std::fprintf(stderr, "engine-sim: the input holds no complete 125 ms step\n");
        return 1;
    }
    for (int in = 0; in < inputs; ++in) {
        for (int w = 0; w < 3; ++w) {
            double e = means[in][w].mean;
            if (in == 0) {
                // Input 1 through the engine's own whole-measurement Leq.
                std::lock_guard<std::mutex> lock(EngineLock);
                e = values[w]->leqFullEnergy;
            }
            std::printf("input=%d weighting=%s leq_dbfs=%s\n", in + 1, kLetters[w], qPrintable(Level(e)));
        }
    }
    return 0;
}
