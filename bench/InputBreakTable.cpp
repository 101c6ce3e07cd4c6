// What the program takes for a break of its input, measured on signals as
// interfaces of 16 and 24 bits deliver them (the virtual input's generators), through
// the writer of the sample rings that finds the breaks:
//
//   input-break-table [cuts]
//
// - gaps: signals with seven gaps of digital silence per 40-s loop (5 ms, 10 ms,
//   100 ms, 2 s and a cluster of three of 20 ms), two loops each: the breaks named
//   beside the real ones and the ones the rule must name (every gap of 100 ms or more);
// - rates: the share of 100-ms gaps cut at random points into pink noise that is
//   named, by level and bits (cuts per level: 1000 unless given);
// - quiet: breaks named in quiet sound, flat tops and fades (none is right);
// - runs: the longest run of exact zeros quiet sound holds, and the longest that
//   follows sound moving by a step of its converter (what the rule's length is chosen by).

#include "engine/InputBreaks.h"
#include "platform/audio/VirtualSignal.h"
#include "support/InputSignals.h"
#include "support/WrittenBreaks.h"

#include <QString>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

using namespace inputsignals;

namespace {

constexpr qint64 kRate = 48000;

struct Gap {
    qint64 at;
    qint64 samples;
};

// Seven gaps per 40-s loop: 5 ms, 10 ms, 100 ms, 2 s and three of 20 ms 50 ms apart.
std::vector<Gap> LoopGaps(qint64 loop)
{
    const qint64 base = loop * 40 * kRate;
    return {{base + 3 * kRate + 1111, 240},
            {base + 9 * kRate + 2222, 480},
            {base + 15 * kRate + 3333, 4800},
            {base + 21 * kRate + 4444, 96000},
            {base + 31 * kRate + 5555, 960},
            {base + 31 * kRate + 5555 + 3360, 960},
            {base + 31 * kRate + 5555 + 6720, 960}};
}

// Whether a gap is named: a break begins within 5 ms before it (quiet sound may hold
// zeros just before the cut) and ends where it ends or a little after.
bool Named(const Gap& g, const std::vector<WrittenBreak>& breaks)
{
    for (const WrittenBreak& b : breaks)
        if (b.start <= g.at && b.start >= g.at - InputBreaks::kSilentRun && b.start + b.length >= g.at + g.samples)
            return true;
    return false;
}

void GapsTable()
{
    struct Row {
        const char* name;
        QString spec;
        int bits;
        bool atCrossings; // cut where the tone crosses zero
    };
    const Row rows[] = {
        {"sine 1 kHz at -20 dBFS, 16 bit", QStringLiteral("sine:1000:-20"), 16, false},
        {"pink at -20 dBFS, 16 bit", QStringLiteral("pink:-20"), 16, false},
        {"sine 1 kHz at -60 dBFS cut at zero crossings, 16 bit", QStringLiteral("sine:1000:-60"), 16, true},
        {"pink at -60 dBFS, 16 bit", QStringLiteral("pink:-60"), 16, false},
        {"pink at -60 dBFS, 24 bit", QStringLiteral("pink:-60"), 24, false},
        {"sine 1 kHz at -80 dBFS, 16 bit", QStringLiteral("sine:1000:-80"), 16, false},
        {"pink at -80 dBFS, 16 bit", QStringLiteral("pink:-80"), 16, false},
        {"sine 1 kHz at -80 dBFS, 24 bit", QStringLiteral("sine:1000:-80"), 24, false},
    };
    std::printf("gaps: 7 a 40-s loop (5 ms, 10 ms, 100 ms, 2 s, three of 20 ms), two loops\n");
    std::printf("| input | real breaks | named | of them 100 ms or more (expected: all) |\n|---|---|---|---|\n");
    for (const Row& r : rows) {
        std::vector<double> v = Generated(r.spec, 80);
        std::vector<Gap> gaps;
        for (qint64 loop = 0; loop < 2; ++loop)
            for (Gap g : LoopGaps(loop)) {
                // A 1-kHz tone crosses zero every 24 samples: the cut falls on one.
                if (r.atCrossings)
                    g.at -= g.at % 24;
                Hold(v, size_t(g.at), size_t(g.samples), 0.0);
                gaps.push_back(g);
            }
        const std::vector<WrittenBreak> breaks = WrittenBreaks(Quantized(v, r.bits));
        int named = 0, long_ = 0, longNamed = 0;
        for (const Gap& g : gaps) {
            const bool n = Named(g, breaks);
            named += n ? 1 : 0;
            if (g.samples >= 4800) {
                ++long_;
                longNamed += n ? 1 : 0;
            }
        }
        std::printf("| %s | %zu | %d (%zu lines) | %d of %d |\n", r.name, gaps.size(), named, breaks.size(), longNamed,
                    long_);
    }
}

void RatesTable(int cuts)
{
    std::printf("\nrates: 100-ms gaps cut at random points into pink noise, %d per level\n", cuts);
    std::printf("| level | 16 bit named | 24 bit named |\n|---|---|---|\n");
    std::mt19937 gen(2027);
    for (const int level : {-50, -60, -65, -70, -75, -80, -85, -90, -95, -100}) {
        std::printf("| %d dBFS |", level);
        for (const int bits : {16, 24}) {
            // One gap in each second.
            std::vector<double> v = Generated(QStringLiteral("pink:%1").arg(level), cuts + 1);
            std::vector<Gap> gaps;
            for (qint64 k = 0; k < cuts; ++k) {
                const Gap g{k * kRate + 8000 + qint64(gen() % 30000), 4800};
                Hold(v, size_t(g.at), size_t(g.samples), 0.0);
                gaps.push_back(g);
            }
            const std::vector<WrittenBreak> breaks = WrittenBreaks(Quantized(v, bits));
            int named = 0;
            for (const Gap& g : gaps)
                named += Named(g, breaks) ? 1 : 0;
            std::printf(" %d of %d (%.1f %%) |", named, cuts, 100.0 * named / cuts);
        }
        std::printf("\n");
    }
}

void QuietTable()
{
    struct Row {
        const char* name;
        std::function<std::vector<double>()> signal;
    };
    const auto fade = [](const char* sound, double rate, int bits) {
        return Quantized(FadedThroughSilence(Generated(sound, 40), 2.0, rate, 10.0), bits);
    };
    const Row rows[] = {
        {"pink at -100 dBFS, 16 bit, 2 min", [] { return Converted("pink:-100", 120, 16); }},
        {"pink at -110 dBFS, 16 bit, 2 min", [] { return Converted("pink:-110", 120, 16); }},
        {"pink at -110 dBFS, 24 bit, 2 min", [] { return Converted("pink:-110", 120, 24); }},
        {"sine 20 Hz at -90 dBFS (1 LSB), 16 bit, 2 min", [] { return Converted("sine:20:-90", 120, 16); }},
        {"pink from -20 sinking to -104 dBFS at 20 dB/s, then 2 min, 16 bit",
         [] { return Quantized(Ramped(Generated("pink:-20", 125), 0, -84, 20), 16); }},
        {"pink fading into silence and out at 20 dB/s, 16 bit", [&] { return fade("pink:-20", 20, 16); }},
        {"pink fading into silence and out at 60 dB/s, 24 bit", [&] { return fade("pink:-20", 60, 24); }},
        {"sine 20 Hz fading into silence and out at 20 dB/s, 16 bit", [&] { return fade("sine:20:-20", 20, 16); }},
        {"sine 1 kHz fading into silence and out at 60 dB/s, 24 bit", [&] { return fade("sine:1000:-20", 60, 24); }},
        {"square wave 20 Hz at -20 dBFS, 25 s", [] { return Quantized(Square(20, -20, 25), 16); }},
        {"square wave 20 Hz at full scale, 25 s", [] { return Quantized(Square(20, 0, 25), 16); }},
        {"sine 20 Hz clipped at -1 dBFS, 25 s", [] { return Quantized(ClippedSine(20, -1, 25), 16); }},
        {"pink at -102 dBFS, 16 bit, through a sample-rate converter, 60 s",
         [] { return Resampled(Converted("pink:-102", 60, 16), 48); }},
    };
    std::printf("\nquiet: breaks named (expected: none)\n| input | named |\n|---|---|\n");
    for (const Row& r : rows)
        std::printf("| %s | %zu |\n", r.name, WrittenBreaks(r.signal()).size());
}

// The longest zero run, and the longest after sound that moved by at least a step
// of the converter (RMS over InputBreaks::kLevelSamples before it).
void RunsTable()
{
    std::printf("\nruns: exact zeros quiet pink noise holds in 5 min (not the generator's 10-s loop)\n");
    std::printf("| level, bits | zeros | longest run | runs of 50 ms or more | after sound moving by a step |\n"
                "|---|---|---|---|---|\n");
    for (const auto& [level, bits] : {std::pair{-96, 16}, {-100, 16}, {-101, 16}, {-102, 16}, {-104, 16}, {-106, 16},
                                      {-135, 24}, {-140, 24}, {-145, 24}}) {
        // Pink noise as the generator makes it, not its 10-s loop: 5 min of one seed.
        std::vector<double> v = VirtualSignal::PinkNoise(level, size_t(300 * kRate), 77);
        v = Quantized(v, bits);
        const double step = bits == 24 ? 256.0 / 2147483647.0 : 1.0 / 32767.0;
        const double weight = 1.0 / InputBreaks::kLevelSamples;
        double square = 0.0, atStart = 0.0;
        qint64 run = 0, longest = 0, zeros = 0, long_ = 0;
        double loudest = 0.0;
        for (size_t i = 0; i <= v.size(); ++i) {
            const double x = i < v.size() ? v[i] : 1.0;
            if (x == 0.0) {
                if (run == 0)
                    atStart = square;
                ++run;
                ++zeros;
            } else {
                if (run > InputBreaks::kHeldRun) {
                    ++long_;
                    loudest = std::max(loudest, std::sqrt(atStart) / step);
                }
                longest = std::max(longest, run);
                run = 0;
            }
            square += weight * (x * x - square);
        }
        std::printf("| %d dBFS, %d bit | %.1f %% | %.1f ms | %lld | RMS before them at most %.2f steps |\n", level,
                    bits, 100.0 * double(zeros) / double(v.size()), double(longest) * 1000.0 / kRate,
                    static_cast<long long>(long_), loudest);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int cuts = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    GapsTable();
    RatesTable(cuts);
    QuietTable();
    RunsTable();
    return 0;
}
