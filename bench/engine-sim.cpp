// Runs a signal through the engine turn by turn with a simulated clock, as fast as
// the CPU allows, and prints the Leq of each input in A, C and Z weighting relative
// to full scale (no calibration).
//
//   engine-sim [--steps] FILE.wav
//   engine-sim [--steps] --gen pink:LEVEL_DBFS:SECONDS [--gen ...]
//   engine-sim [--steps] --gen sine:FREQ:LEVEL_DBFS:SECONDS [--gen ...]
//
// A WAV file has 48000 samples/s; mono is input 1, stereo inputs 1 and 2. The
// generators' level is the RMS relative to full scale 1.0; several --gen play one
// after the other.
//
// With --events one engine measures as in a measurement (options below) and the
// tool prints, in the order the main window would receive them, every event with
// the stored-value records, the blocks and the limit-state changes behind it, in dB
// through the value layer. The simulated clock starts at 2024-01-01 00:00:00 UTC
// and local time is UTC.

#include "SimSource.h"

#include "engine/EngineGlobals.h"
#include "engine/EngineValues.h"
#include "engine/ICalcerHost.h"
#include "engine/LevelEnergy.h"
#include "engine/SampleRings.h"
#include "engine/TCalcer.h"
#include "engine/TWertCreate.h"
#include "foundation/CommandSink.h"
#include "foundation/DateTime.h"
#include "foundation/MainCommands.h"

#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// At 48000 samples/s one turn feeds 1200 frames, so five turns make one 125 ms engine step.
constexpr int kTurnFrames = 1200; // 25 ms
// Filter codes the engine takes for A, C and Z; index w matches kLetters and the per-engine arrays
// in main.
constexpr qint32 kWeightings[3] = {1, 2, 4};
constexpr const char* kLetters[3] = {"A", "C", "Z"};

// One engine measures every measure in one weighting over the whole run.
struct SimHost : ICalcerHost {
    // Defaults to Z (code 4) and is overwritten per engine in main; assignment becomes 3 when the
    // source has two channels, otherwise 1.
    qint32 weighting = 4;
    qint32 assignment = 1;
    bool UseSecondIn() const override { return false; }
    // No correction and limit levels of 0: this host only needs energies, which are printed
    // relative to full scale.
    double GetKorr(int) const override { return 0.0; }
    qint32 GetPeakSamples() const override { return 2; }
    qint32 GetFilter(int) const override { return weighting; }
    // -2 is the same value that --leq whole selects, so each engine keeps one Leq over the whole
    // run.
    qint32 GetLeqSamples() const override { return -2; }
    qint32 GetSamplesLeqKurz() const override { return 1; }
    double GetLimitCorrected(int) const override { return 0.0; }
    double GetWarnCorrected(int) const override { return 0.0; }
    qint32 GetSaveIntervalSec() const override { return 10; }
    qint32 GetMessDauerMin() const override { return 0; }
    qint32 InputAssignment() const override { return assignment; }
};

// Used as the UTC-to-local conversion, so every printed stamp is the simulated UTC clock
// unchanged.
TDateTime Identity(TDateTime t) { return t; }

// The measurement of --events: a regulation given on the command line.
struct MeasureHost : ICalcerHost {
    double korr = 130.0;
    // Seconds; negative means a moving window, and -2 marks the whole measurement.
    qint32 leqSeconds = -1800;
    qint32 shortSeconds = 10;
    qint32 peakSamples = 2;
    // Per-measure filter codes in the order Leq, short Leq, peak, as --filter lists them.
    std::array<qint32, 3> filter{1, 1, 2};
    std::array<double, 3> limit{99.0, 99.0, 135.0};
    std::array<double, 3> warn{96.0, 96.0, 132.0};
    qint32 saveSeconds = 10;
    qint32 durationMin = 0;
    qint32 assignment = 1;

    bool UseSecondIn() const override { return false; }
    double GetKorr(int) const override { return korr; }
    qint32 GetPeakSamples() const override { return peakSamples; }
    qint32 GetFilter(int m) const override { return filter[m]; }
    // Converts seconds into 125 ms steps, 8 per second: -1800 becomes -14400, while -2 passes
    // through unchanged as the whole-measurement marker.
    qint32 GetLeqSamples() const override { return leqSeconds == -2 ? -2 : leqSeconds * 8; }
    // 10 s gives 80 steps.
    qint32 GetSamplesLeqKurz() const override { return shortSeconds * 8; }
    double GetLimitCorrected(int m) const override { return limit[m]; }
    double GetWarnCorrected(int m) const override { return warn[m]; }
    qint32 GetSaveIntervalSec() const override { return saveSeconds; }
    qint32 GetMessDauerMin() const override { return durationMin; }
    qint32 InputAssignment() const override { return assignment; }
};

// Stands in for the main window's message queue.
struct QueueSink : ICommandSink {
    struct Msg {
        int code;
        qint64 arg;
    };
    // Only command messages are kept, in arrival order; messages of any other kind are dropped.
    std::vector<Msg> queue;
    void post(int kind, int code, qint64 arg) override
    {
        if (kind == kMsgCommand)
            queue.push_back({code, arg});
    }
    // Sends go into the same queue as posts, so both print in the order the engine issued them.
    void send(int kind, int code, qint64 arg) override { post(kind, code, arg); }
};

QString Stamp(TDateTime t)
{
    return FormatDateTime(t, QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

QString Db(double v) { return QString::number(v, 'f', 2); }

void PrintBlock(const char* why, const TBlockDaten7& b)
{
    std::printf("  block %s id=%d count=%d start=%s end=%s next=%s leq=%s leqk=%s peak=%s peak_at=%s "
                "leq_over_at=%s valdif=%d remark=%s\n",
                why, b.id, b.currentCount, qPrintable(Stamp(b.start)), qPrintable(Stamp(b.ende)),
                qPrintable(Stamp(b.next)), qPrintable(Db(b.leq)), qPrintable(Db(b.leqK)), qPrintable(Db(b.dBCMax)),
                qPrintable(Stamp(b.PeakHighTime)), b.LeqHighTime > 0 ? qPrintable(Stamp(b.LeqHighTime)) : "-",
                b.valDif, qPrintable(b.remark));
}

// Prints the events of one turn as the main window would take them.
void PrintEvents(QueueSink& sink, const TWertCreate& wert, TDateTime now, qint32& lastRecord, bool allEvents)
{
    static const char* const kMeasure[3] = {"peak", "short_leq", "leq"};
    for (const QueueSink::Msg& m : sink.queue) {
        // Step done and a new maximum Leq come with nearly every step.
        if (!allEvents && (m.code == MainCmd::RefreshValues || m.code == MainCmd::FetchMaxLeq))
            continue;
        std::printf("%s event=%d arg=%lld\n", qPrintable(Stamp(now)), m.code, static_cast<long long>(m.arg));
        if (m.code == MainCmd::StoreValues) {
            // Every record up to the announced one.
            for (qint32 id = lastRecord + 1; id <= m.arg; ++id) {
                const TSaveIT6 r = wert.GetSaveData(id);
                // A negative id means the value layer no longer holds that record; it is reported
                // and skipped.
                if (r.id < 0) {
                    std::printf("  record id=%d lost\n", id);
                    continue;
                }
                std::printf("  record id=%d stamp=%s peak=%s leqk=%s leq=%s\n", r.id,
                            qPrintable(Stamp(r.TimeStamp)), qPrintable(Db(r.Peak)), qPrintable(Db(r.LeqK)),
                            qPrintable(Db(r.leq)));
            }
            // Never moves back, so a repeated or lower announcement prints no record twice:
            // lastRecord 3 and arg 5 print records 4 and 5, then lastRecord becomes 5.
            lastRecord = std::max<qint32>(lastRecord, static_cast<qint32>(m.arg));
        } else if (m.code == MainCmd::LeqBlockFinished && m.arg > 0) {
            // Only a positive arg leads to reading the block data.
            PrintBlock("ended", wert.GetBlockData());
        } else if (m.code >= MainCmd::StatusPeak && m.code <= MainCmd::StatusLeq) {
            // The offset from StatusPeak picks the measure's name from kMeasure.
            std::printf("  state %s=%lld\n", kMeasure[m.code - MainCmd::StatusPeak], static_cast<long long>(m.arg));
        }
    }
    // Cleared so the next turn prints only its own events.
    sink.queue.clear();
}

bool ParseTriple(const QString& text, std::array<double, 3>& out)
{
    // Needs exactly three comma-separated numbers; on a bad entry out may already hold the earlier
    // ones, but each caller then exits through Usage.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        out[i] = parts[i].toDouble(&ok);
        if (!ok)
            return false;
    }
    return true;
}

bool ParseInt(const QString& text, qint32& out)
{
    bool ok = false;
    out = text.toInt(&ok);
    return ok;
}

// The same running mean of step energies as the engine's whole-measurement Leq.
struct RunningMean {
    double mean = 0.0;
    qint64 n = 0;
    void add(double e)
    {
        // The first value is taken as is, after that mean = mean*n/(n+1) + e/(n+1): adding 2 then
        // 4 gives 2, then 3.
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
    // Written as !(energy > 0) so zero, negative and NaN energies all print -inf instead of
    // reaching EnergyToDb.
    if (!(energy > 0.0))
        return QStringLiteral("-inf");
    return QString::number(EnergyToDb(energy), 'f', 3);
}

int Usage()
{
    std::fprintf(stderr,
                 "usage: engine-sim [--steps] FILE.wav\n"
                 "       engine-sim [--steps] --gen pink:LEVEL_DBFS:SECONDS [--gen ...]\n"
                 "       engine-sim [--steps] --gen sine:FREQ:LEVEL_DBFS:SECONDS [--gen ...]\n"
                 "       engine-sim --events|--all-events [MEASUREMENT] (FILE.wav | --gen ...)\n"
                 "WAV at 48000 samples/s, mono = input 1, stereo = inputs 1 and 2;\n"
                 "generator levels are RMS relative to full scale 1.0; several --gen play in turn.\n"
                 "--events leaves out the events 45 (step done) and 48 (new maximum Leq);\n"
                 "--all-events prints them too.\n"
                 "MEASUREMENT (defaults in brackets):\n"
                 "  --korr DB             full-scale level of all measures [130]\n"
                 "  --leq SECONDS         Leq window: > 0 fixed grid, < 0 moving, whole [-1800]\n"
                 "  --short SECONDS       short-Leq window [10]\n"
                 "  --peak N              peak time weighting in samples: 2, 1680, 6000, 48000 [2]\n"
                 "  --filter L,S,P        weighting of Leq, short Leq, peak: 1 A, 2 C, 4 Z [1,1,2]\n"
                 "  --limit L,S,P         limits in dB [99,99,135]\n"
                 "  --warn L,S,P          warning levels in dB [96,96,132]\n"
                 "  --save SECONDS        stored-value interval [10]\n"
                 "  --duration MINUTES    measurement duration of a moving window [0 = none]\n"
                 "  --stop SECONDS        stop the measurement after this time [none]\n");
    // Exit code 2 for every command-line error.
    return 2;
}

bool ParseNumbers(const QStringList& parts, int from, std::vector<double>& out)
{
    // Stops at the first non-number; values parsed before it stay in out.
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
    // pink:LEVEL:SECONDS gives v = {level, seconds}; a duration of 0 or less is refused.
    if (parts.value(0) == QLatin1String("pink") && parts.size() == 3 && ParseNumbers(parts, 1, v) && v[1] > 0)
        return std::make_unique<PinkSource>(v[0], v[1]);
    // sine:FREQ:LEVEL:SECONDS needs 0 < FREQ < 24000, half the sample rate; sine:1000:-20:5 gives
    // a 1 kHz tone of 5 s at -20 dBFS RMS.
    if (parts.value(0) == QLatin1String("sine") && parts.size() == 4 && ParseNumbers(parts, 1, v) && v[2] > 0
        && v[0] > 0 && v[0] < 24000)
        return std::make_unique<SineSource>(v[0], v[1], v[2]);
    return nullptr;
}

} // namespace

namespace {

// --events: one engine measures as in a measurement; the events go to a queue that
// is printed after each turn.
int RunEvents(SimSource& source, MeasureHost& host, double stopSeconds, bool allEvents)
{
    const int inputs = source.channels();
    // Two channels use assignment 3, mono uses 1, as in main.
    host.assignment = inputs == 2 ? 3 : 1;
    // Ring and value store are declared before the engine and value layer that hold references to
    // them, so they are destroyed after both.
    auto rings = std::make_unique<SampleRings>();
    auto values = std::make_unique<EngineValues>();
    TCalcer engine(*rings, *values);
    TWertCreate wert(*values);
    wert.SetUtcToLocal(&Identity);
    engine.SetHost(&host);
    engine.SetValueLayer(&wert);
    engine.SetUtcToLocal(&Identity);
    QueueSink sink;
    SetCommandSink(&sink);
    MainWindowReady.store(true);

    const TDateTime start = EncodeDateTime(2024, 1, 1, 0, 0, 0);
    qint64 samples = 0;
    TDateTime now = start;
    // The set-up turn at 0 ms runs before any sample is written; ValidSetup is read only after it.
    engine.ResetCalculation(0);
    engine.turn(now, 0);
    if (!engine.ValidSetup()) {
        std::fprintf(stderr, "engine-sim: the engine refuses this measurement set-up\n");
        return 1;
    }
    std::printf("setup at %s leq_window_steps=%d short_steps=%d peak_n=%d save=%ds korr=%s\n",
                qPrintable(Stamp(now)), host.GetLeqSamples(), host.GetSamplesLeqKurz(), host.peakSamples,
                host.saveSeconds, qPrintable(Db(host.korr)));
    // Highest record id printed so far; 0 means none.
    qint32 lastRecord = 0;
    PrintEvents(sink, wert, now, lastRecord, allEvents);

    std::vector<double> in1(kTurnFrames), in2(kTurnFrames);
    bool stopAsked = false;
    bool stopped = false;
    while (!stopped) {
        // A short final read is still processed; the loop ends when the source gives 0 or the stop
        // is answered.
        const int n = source.read(in1.data(), inputs == 2 ? in2.data() : nullptr, kTurnFrames);
        if (n <= 0)
            break;
        rings->Write(in1.data(), inputs == 2 ? in2.data() : nullptr, n);
        samples += n;
        // The clocks (system and since boot) run with the samples, in whole milliseconds.
        const qint64 sinceStartMs = samples * 1000 / kEngineSampleRate;
        // Derived from the sample count each turn instead of being summed, so it does not drift:
        // 1200 samples give 25 ms, 48000 give 1000 ms.
        now = MsToTDateTime(TDateTimeToMs(start) + sinceStartMs);
        // The stop is asked in the first turn whose samples reach the time: --stop 60 fires at
        // 2880000 samples, --stop 0 on the first turn; the default -1 never fires.
        if (!stopAsked && stopSeconds >= 0 && samples >= static_cast<qint64>(stopSeconds * kEngineSampleRate)) {
            std::printf("%s stop asked\n", qPrintable(Stamp(now)));
            // StopIt comes before this turn, so the engine can answer in this turn or a later one.
            engine.StopIt();
            stopAsked = true;
        }
        engine.turn(now, sinceStartMs);
        PrintEvents(sink, wert, now, lastRecord, allEvents);
        // CalcStopEvent is polled with zero wait, so the loop never blocks, and only after a stop
        // was asked.
        if (stopAsked && CalcStopEvent.Wait(std::chrono::milliseconds(0))) {
            std::printf("%s stop answered\n", qPrintable(Stamp(now)));
            // A block still open when the stop is answered is printed as it stands.
            if (engine.IsLeqBlock())
                PrintBlock("stopped", wert.GetBlockData());
            stopped = true;
        }
    }
    MainWindowReady.store(false);
    SetCommandSink(nullptr);

    std::printf("end at %s samples=%lld records=%d blocks=%d\n", qPrintable(Stamp(now)),
                static_cast<long long>(samples), engine.SaveCount(), engine.BlockCount());
    std::printf("leq_full=%s max_leq=%s at %s max_short_leq=%s at %s max_peak=%s at %s\n",
                qPrintable(Db(wert.GetLeqFull())), qPrintable(Db(wert.GetMaxLeq())),
                qPrintable(Stamp(wert.GetMaxLeqTime())), qPrintable(Db(wert.GetMaxLeqK())),
                qPrintable(Stamp(wert.GetMaxLeqKTime())), qPrintable(Db(wert.GetMaxPeak())),
                qPrintable(Stamp(wert.GetMaxPeakTime())));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    bool steps = false;
    bool events = false;
    bool allEvents = false;
    QString file;
    QStringList gens;
    MeasureHost host;
    double stopSeconds = -1.0;
    // Flags without a value and a bare file name are handled first; every other -- option consumes
    // the next argument.
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        const bool hasValue = i + 1 < argc;
        const QString value = hasValue ? QString::fromLocal8Bit(argv[i + 1]) : QString();
        bool ok = true;
        if (a == QLatin1String("--steps")) {
            steps = true;
            continue;
        }
        if (a == QLatin1String("--events")) {
            events = true;
            continue;
        }
        if (a == QLatin1String("--all-events")) {
            events = true;
            allEvents = true;
            continue;
        }
        // A second file name is a usage error.
        if (!a.startsWith(QLatin1String("--"))) {
            if (!file.isEmpty())
                return Usage();
            file = a;
            continue;
        }
        // An option given last, without its value, is refused.
        if (!hasValue)
            return Usage();
        ++i;
        if (a == QLatin1String("--gen")) {
            gens << value;
        } else if (a == QLatin1String("--korr")) {
            host.korr = value.toDouble(&ok);
        } else if (a == QLatin1String("--leq")) {
            // An integer -2 is refused because GetLeqSamples would read it as the
            // whole-measurement marker; only the word whole selects that.
            if (value == QLatin1String("whole"))
                host.leqSeconds = -2;
            else
                ok = ParseInt(value, host.leqSeconds) && host.leqSeconds != -2;
        } else if (a == QLatin1String("--short")) {
            ok = ParseInt(value, host.shortSeconds);
        } else if (a == QLatin1String("--peak")) {
            ok = ParseInt(value, host.peakSamples);
        } else if (a == QLatin1String("--filter")) {
            std::array<double, 3> f{};
            ok = ParseTriple(value, f);
            // Filter codes are parsed as doubles and truncated, so 1.9 becomes 1.
            for (int k = 0; k < 3; ++k)
                host.filter[k] = static_cast<qint32>(f[k]);
        } else if (a == QLatin1String("--limit")) {
            ok = ParseTriple(value, host.limit);
        } else if (a == QLatin1String("--warn")) {
            ok = ParseTriple(value, host.warn);
        } else if (a == QLatin1String("--save")) {
            ok = ParseInt(value, host.saveSeconds);
        } else if (a == QLatin1String("--duration")) {
            ok = ParseInt(value, host.durationMin);
        } else if (a == QLatin1String("--stop")) {
            stopSeconds = value.toDouble(&ok);
            // Negative stop times are refused, so -1 remains the no-stop default.
            ok = ok && stopSeconds >= 0;
        } else {
            return Usage();
        }
        if (!ok)
            return Usage();
    }
    // Exactly one of a file and generators is required; both or neither is an error.
    if (file.isEmpty() == gens.isEmpty())
        return Usage();

    std::unique_ptr<SimSource> source;
    if (!gens.isEmpty()) {
        auto sequence = std::make_unique<SequenceSource>();
        for (const QString& gen : gens) {
            std::unique_ptr<SimSource> part = MakeGenerator(gen);
            if (!part) {
                std::fprintf(stderr, "engine-sim: bad generator '%s'\n", qPrintable(gen));
                return Usage();
            }
            // A single generator is used directly; several are wrapped in the sequence in
            // command-line order.
            if (gens.size() == 1)
                source = std::move(part);
            else
                sequence->append(std::move(part));
        }
        if (!source)
            source = std::move(sequence);
    } else {
        auto wav = std::make_unique<WavSource>(file);
        if (!wav->error().isEmpty()) {
            std::fprintf(stderr, "engine-sim: %s: %s\n", qPrintable(file), qPrintable(wav->error()));
            return 1;
        }
        source = std::move(wav);
    }
    // --events uses one engine with MeasureHost; otherwise three engines measure A, C and Z side
    // by side.
    if (events)
        return RunEvents(*source, host, stopSeconds, allEvents);
    const int inputs = source->channels();

    auto rings = std::make_unique<SampleRings>();
    // All three engines read the same SampleRings, each with its own host and value store, so one
    // write feeds every weighting.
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
        // Each engine is reset and given a set-up turn at 0 ms before any samples arrive.
        engines[w]->turn(now, 0);
    }

    std::array<std::array<RunningMean, 3>, 2> means; // [input][weighting]
    std::vector<double> in1(kTurnFrames), in2(kTurnFrames);
    qint64 stepNo = 0;
    qint64 sinceStartMs = 0;
    for (;;) {
        const int n = source->read(in1.data(), inputs == 2 ? in2.data() : nullptr, kTurnFrames);
        if (n <= 0)
            break;
        rings->Write(in1.data(), inputs == 2 ? in2.data() : nullptr, n);
        // Each turn advances the clock by 25 ms in day units, whatever the number of frames read.
        now += 25.0 / kMsPerDay;
        sinceStartMs += 25;
        for (auto& e : engines)
            e->turn(now, sinceStartMs);
        // Engine 0's count of finished steps serves all three, since they run on identical input
        // and times.
        const qint32 done = engines[0]->StepsInLastTurn();
        // Walks the new steps oldest first: k = done is the oldest, k = 1 the latest.
        for (qint32 k = done; k >= 1; --k) {
            ++stepNo;
            std::array<std::array<double, 3>, 2> step{};
            for (int w = 0; w < 3; ++w) {
                // LeqIndex - 1 is the latest step; the ring has kMaxLeqIndex + 1 slots, so
                // LeqIndex 1 with k = 2 gives -1, which wraps to kMaxLeqIndex.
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
    // No finished step means nothing to average, so no level is printed.
    if (stepNo == 0) {
        std::fprintf(stderr, "engine-sim: the input holds no complete 125 ms step\n");
        return 1;
    }
    for (int in = 0; in < inputs; ++in) {
        for (int w = 0; w < 3; ++w) {
            // Input 2 reports the running mean of its step energies; input 1 replaces it with the
            // engine's leqFullEnergy, read while EngineLock is held.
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
