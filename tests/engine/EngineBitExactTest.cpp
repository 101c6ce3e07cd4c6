// The engine's numbers are evidence: the same samples must give the same bits on
// every build and machine. The fixed signal (loud, quiet, exactly silent and
// subnormal passages) runs through each set-up in turns of uneven size, and every
// value the engine publishes after every turn, and every step energy, is compared
// bit for bit with the numbers recorded from the engine: the stored records, the
// blocks and the values at the end as hexadecimal floats, and everything else
// folded into a 64-bit digest per record interval. A contraction into fused
// multiply-adds or any reordering of the sums changes bits and fails here, where a
// tolerance in dB would let it pass. Both energy paths (scalar and AVX2) run.
//
// ORBALEN_ENGINE_BITS_DUMP=1 prints EngineBitExactReference.h from the engine as it
// is (for a deliberate change of the levels only).

#include "EngineBitExactReference.h"
#include "EngineExactnessSignal.h"

#include "engine/EngineTime.h"
#include "engine/LevelEnergy.h"
#include "foundation/SharedTools.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

using namespace enginetest;
using namespace exactness;

namespace {

// Turn sizes in samples, used in this order over and over: a turn of nothing, of
// one sample, across step and ring ends, and longer than a step.
constexpr qint32 kTurnSizes[] = {1200, 1, 4799, 0, 37, 6000, 613, 2401, 12000, 96, 1199, 7};

// Running 64-bit hash of the published values. Each value is split into eight bytes, low byte
// first; each byte is xored in and the state is multiplied by a fixed odd constant. The bytes are
// taken by shifting, so the result does not depend on the host's byte order.
class Digest {
public:
    // Hashes the bit pattern, so 0.0 and -0.0, or two NaNs with different payloads, give different
    // digests.
    void add(double v) { add(std::bit_cast<std::uint64_t>(v)); }
    // Goes through uint32 first so a negative value is zero-extended: -1 is hashed as
    // 0x00000000ffffffff, not as all ones.
    void add(qint32 v) { add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(v))); }
    void add(std::uint64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            h_ ^= (v >> (8 * i)) & 0xffu;
            h_ *= 0x100000001b3ull;
        }
    }
    // Returns the hash and restarts from kStart, so each take covers only the values added since
    // the previous one.
    std::uint64_t take()
    {
        const std::uint64_t h = h_;
        h_ = kStart;
        return h;
    }

private:
    // The reference end digests equal this value, which is what take() returns when nothing was
    // added after the last record.
    static constexpr std::uint64_t kStart = 0xcbf29ce484222325ull;
    std::uint64_t h_ = kStart;
};

// Folds in every field of a block, then its remark one UTF-16 code unit at a time; an empty remark
// adds nothing. The field order is part of the digest, so reordering these lines changes every
// recorded digest.
void AddBlock(Digest& d, const TBlockDaten7& b)
{
    d.add(b.id);
    d.add(b.valDif);
    d.add(b.dBCMax);
    d.add(b.currentCount);
    d.add(b.PeakHighTime);
    d.add(b.leq);
    d.add(b.leqK);
    d.add(b.start);
    d.add(b.ende);
    d.add(b.next);
    d.add(b.LeqHighTime);
    d.add(b.LeqKHighTime);
    d.add(b.clipCount);
    for (QChar ch : b.remark)
        d.add(static_cast<qint32>(ch.unicode()));
}

// Everything the engine published with a turn.
void AddPublished(Digest& d, const EngineValues& v, TCalcer& calcer)
{
    // The order of this list fixes the digest. Time values such as maxLeqTime are hashed as
    // doubles too, so a drift of one bit in a time also fails.
    for (double x : {v.leqEnergy, v.leqProgress, v.leqKEnergy, v.leqK2Energy, v.leq120Energy, v.leqFullEnergy,
                     v.peakSum1, v.peakSum2, v.rmsSlow1, v.rmsFast1, v.rmsSlow2, v.rmsSlowP, v.rmsFastP,
                     v.rmsSlowMax1, v.rmsSlowMaxP, v.maxLeq, v.maxLeqTime, v.maxLeqK, v.maxLeqKTime, v.maxPeakSum,
                     v.maxPeakSumTime, v.blockPeakSum, v.blockPeakTime, v.nextBlockTimeUtc, v.dbFactor,
                     v.fullScale[0], v.fullScale[1], v.fullScale[2]})
        d.add(x);
    for (qint32 n : {v.leqSteps, v.leqWindowSteps, v.leqKSteps, v.peakSamples})
        d.add(n);
    AddBlock(d, v.lastBlock);
    const TSaveIT6& r = v.lastSaveRecord;
    d.add(r.id);
    d.add(r.valDif);
    d.add(r.TimeStamp);
    d.add(r.clipCount);
    d.add(r.Peak);
    d.add(r.LeqK);
    d.add(r.leq);
    // Six correction values, read in the same order as the last six entries of EndBits::v.
    double k[6] = {};
    calcer.correction().GetKorrVal(k[0], k[1], k[2]);
    calcer.correction().GetKorrVgl(k[3], k[4], k[5]);
    for (double x : k)
        d.add(x);
    d.add(calcer.limits().GetLeqHighTime());
    // The open block is hashed as well as the last finished one, so a change inside a block is
    // caught before the block closes.
    AddBlock(d, calcer.RunningBlock());
    // The step energies completed by the turn.
    const qint32 ring = TCalcer::kMaxLeqIndex + 1;
    // Walks the steps finished by this turn, oldest first; the last index read is LeqIndex()-1.
    // The double modulo maps negative indices back into the ring, because % keeps the sign of the
    // dividend. With ring size R, LeqIndex() 1 and three steps, the indices are R-2, R-1 and 0.
    for (qint32 s = calcer.StepsInLastTurn(); s > 0; --s) {
        const qint32 at = ((calcer.LeqIndex() - s) % ring + ring) % ring;
        d.add(calcer.StepRing(0)[at]);
        // Ring 1 is read only when DoTwo() is set, so one-input set-ups hash two energies per
        // step.
        if (calcer.DoTwo())
            d.add(calcer.StepRing(1)[at]);
        d.add(calcer.StepRing(2)[at]);
    }
}

struct Outcome {
    std::vector<RecordBits> records;
    std::vector<BlockBits> blocks;
    EndBits end{};
};

// Runs one set-up over the whole fixed signal and collects records, blocks and end values as the
// engine produces them. The same result serves both the comparison and the dump.
Outcome RunSetup(const Setup& c)
{
    SetTimeOffset(0);
    FakeHost host;
    ApplySetup(host, c);
    Engine e(host);
    const TDateTime start = EncodeDateTime(2024, 5, 1, 12, 0, c.startSecond);
    const qint64 startMs = Ms(start);
    e.Setup(start);
    // Boot clock value after Setup; the loop advances it by the duration of the samples written so
    // far.
    const qint64 boot0 = e.boot;
    EXPECT_TRUE(e.calcer->ValidSetup());

    Outcome run;
    Digest digest;
    const std::vector<double>& in1 = Input(1);
    const std::vector<double>& in2 = Input(2);
    const qint32 total = static_cast<qint32>(in1.size());
    // Sample index from which correction starts; a negative korrFromSecond gives -1, and
    // correction never starts.
    const qint32 korrAt = c.korrFromSecond >= 0 ? c.korrFromSecond * kRate : -1;
    size_t seenRecords = 0;
    qint32 seenBlocks = 0;
    qint32 pos = 0;
    bool korrStarted = false;
    for (size_t t = 0; pos < total; ++t) {
        // Cycles through kTurnSizes and clips the last turn to the samples left. A size of 0 still
        // calls Turn().
        qint32 n = std::min(kTurnSizes[t % std::size(kTurnSizes)], total - pos);
        // This is checked before the turn's samples are written, so correction begins with the
        // first turn that starts at or after korrAt, not at that exact sample.
        if (!korrStarted && korrAt >= 0 && pos >= korrAt) {
            e.calcer->correction().StartGetKorr();
            korrStarted = true;
        }
        const bool last = pos + n >= total;
        // StopIt is called before the final samples are written, so the last turn runs with the
        // engine already told to stop.
        if (last)
            e.calcer->StopIt();
        e.rings->Write(in1.data() + pos, in2.data() + pos, n);
        pos += n;
        // Both clocks run with the samples.
        e.now = MsToTDateTime(startMs + static_cast<qint64>(pos) * 1000 / kRate);
        e.boot = boot0 + static_cast<qint64>(pos) * 1000 / kRate;
        e.Turn();
        const EngineValues v = e.Values();
        // Hashed before new records are taken, so a record's digest includes the values of the
        // turn that produced it.
        AddPublished(digest, v, *e.calcer);
        ++run.end.turns;
        run.end.steps += e.calcer->StepsInLastTurn();
        // Takes every record added since the last turn. If a turn adds two, the second gets the
        // digest's start value.
        while (seenRecords < e.layer.added.size()) {
            const TSaveIT6& r = e.layer.added[seenRecords++];
            run.records.push_back({r.id, Ms(r.TimeStamp) - startMs, r.Peak, r.LeqK, r.leq, digest.take()});
        }
        // A block is recorded when the block count changes, or in the last turn if a block is
        // still open. Only v.lastBlock is read, so if two blocks ended in one turn, only the later
        // one would be recorded.
        if (e.calcer->BlockCount() != seenBlocks || (last && e.calcer->IsLeqBlock())) {
            seenBlocks = e.calcer->BlockCount();
            const TBlockDaten7& b = v.lastBlock;
            run.blocks.push_back({b.id, b.valDif, Ms(b.ende) - startMs, b.dBCMax, b.leqK, b.leq});
        }
    }
    const EngineValues v = e.Values();
    EndBits& end = run.end;
    double ka = 0, kc = 0, kz = 0, kva = 0, kvc = 0, kvz = 0;
    e.calcer->correction().GetKorrVal(ka, kc, kz);
    e.calcer->correction().GetKorrVgl(kva, kvc, kvz);
    end.v = {v.leqEnergy,    v.leqKEnergy, v.leqK2Energy, v.leq120Energy, v.leqFullEnergy, v.maxLeq,
             v.maxLeqK,      v.maxPeakSum, v.peakSum1,    v.peakSum2,     v.rmsSlow1,      v.rmsFast1,
             v.rmsSlow2,     v.rmsSlowP,   v.rmsFastP,    v.rmsSlowMax1,  v.rmsSlowMaxP,   ka,
             kc,             kz,           kva,           kvc,            kvz};
    // Hash of whatever was folded in after the last record's take.
    end.digest = digest.take();
    return run;
}

std::string Hex(double v)
{
    // %a prints the exact binary value; the longest double fits easily in 40 characters.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%a", v);
    return buf;
}

// Prints the three tables of one set-up in the header's layout. An empty block list is written as
// {} so the array is never empty.
void Dump(const Setup& c, const Outcome& r)
{
    std::printf("inline constexpr RecordBits kRecordBits%s[] = {\n", c.name);
    for (const RecordBits& x : r.records)
        std::printf("    {%d, %lld, %s, %s, %s, 0x%016llxull},\n", x.id, static_cast<long long>(x.ms),
                    Hex(x.peak).c_str(), Hex(x.leqK).c_str(), Hex(x.leq).c_str(),
                    static_cast<unsigned long long>(x.digest));
    std::printf("};\n");
    std::printf("inline constexpr BlockBits kBlockBits%s[] = {\n", c.name);
    for (const BlockBits& b : r.blocks)
        std::printf("    {%d, %d, %lld, %s, %s, %s},\n", b.id, b.valDif, static_cast<long long>(b.endMs),
                    Hex(b.dBCMax).c_str(), Hex(b.leqK).c_str(), Hex(b.leq).c_str());
    if (r.blocks.empty())
        std::printf("    {},\n");
    std::printf("};\n");
    std::printf("inline constexpr EndBits kEndBits%s = {%d, %d, 0x%016llxull, {\n", c.name, r.end.turns,
                r.end.steps, static_cast<unsigned long long>(r.end.digest));
    for (double x : r.end.v)
        std::printf("    %s,\n", Hex(x).c_str());
    std::printf("}};\n\n");
}

// Compares the 64-bit patterns, so the check fails on any last-bit difference and on a change in
// the sign of zero. On failure it shows both values in %a form.
#define EXPECT_BITS(actual, expected, what)                                                                 \
    EXPECT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected))                \
        << what << ": " << Hex(actual) << " instead of " << Hex(expected)

struct Case {
    const Setup* setup;
    EnergyPath path;
    const RecordBits* records;
    size_t recordCount;
    const BlockBits* blocks;
    size_t blockCount;
    const EndBits* end;
};

// Gives gtest a readable name for a case in its failure output.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.setup->name << (c.path == EnergyPath::Avx2 ? " (AVX2)" : " (scalar)");
}

class EngineBitExact : public testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        // AVX2 cases are skipped, not failed, on processors without AVX2.
        if (GetParam().path == EnergyPath::Avx2 && !Avx2EnergyAvailable())
            GTEST_SKIP() << "this processor has no AVX2";
        SetEnergyPath(GetParam().path);
    }
    // Restores automatic path choice so later tests are unaffected.
    void TearDown() override { SetEnergyPath(EnergyPath::Auto); }
};

TEST_P(EngineBitExact, EveryPublishedValueAndStepEnergyKeepsItsBits)
{
    const Case& c = GetParam();
    const Outcome run = RunSetup(*c.setup);
    // Dump mode prints only from the scalar run, so each set-up is written once, and it skips all
    // checks.
    if (std::getenv("ORBALEN_ENGINE_BITS_DUMP")) {
        if (c.path == EnergyPath::Scalar)
            Dump(*c.setup, run);
        return;
    }
    // ASSERT stops the test before the loop could index past a shorter result.
    ASSERT_EQ(run.records.size(), c.recordCount);
    for (size_t i = 0; i < c.recordCount; ++i) {
        SCOPED_TRACE(testing::Message() << "record " << i);
        const RecordBits& a = run.records[i];
        const RecordBits& x = c.records[i];
        EXPECT_EQ(a.id, x.id);
        EXPECT_EQ(a.ms, x.ms);
        EXPECT_BITS(a.peak, x.peak, "Peak");
        EXPECT_BITS(a.leqK, x.leqK, "LeqK");
        EXPECT_BITS(a.leq, x.leq, "leq");
        EXPECT_EQ(a.digest, x.digest) << "a value published since the record before differs";
    }
    // A first entry with id 0 means no blocks are expected.
    const size_t blocks = c.blocks[0].id == 0 ? 0 : c.blockCount;
    ASSERT_EQ(run.blocks.size(), blocks);
    for (size_t i = 0; i < blocks; ++i) {
        SCOPED_TRACE(testing::Message() << "block " << i);
        const BlockBits& a = run.blocks[i];
        const BlockBits& x = c.blocks[i];
        EXPECT_EQ(a.id, x.id);
        EXPECT_EQ(a.valDif, x.valDif);
        EXPECT_EQ(a.endMs, x.endMs);
        EXPECT_BITS(a.dBCMax, x.dBCMax, "dBCMax");
        EXPECT_BITS(a.leqK, x.leqK, "leqK");
        EXPECT_BITS(a.leq, x.leq, "leq");
    }
    static constexpr const char* kEndFields[] = {
        "leqEnergy", "leqKEnergy", "leqK2Energy", "leq120Energy", "leqFullEnergy", "maxLeq", "maxLeqK", "maxPeakSum",
        "peakSum1", "peakSum2", "rmsSlow1", "rmsFast1", "rmsSlow2", "rmsSlowP", "rmsFastP", "rmsSlowMax1",
        "rmsSlowMaxP", "korrA", "korrC", "korrZ", "korrVA", "korrVC", "korrVZ"};
    // Keeps the name list and EndBits::v the same length.
    static_assert(std::size(kEndFields) == std::tuple_size_v<decltype(EndBits::v)>);
    for (size_t k = 0; k < std::size(kEndFields); ++k)
        EXPECT_BITS(run.end.v[k], c.end->v[k], kEndFields[k]);
    EXPECT_EQ(run.end.turns, c.end->turns);
    EXPECT_EQ(run.end.steps, c.end->steps);
    EXPECT_EQ(run.end.digest, c.end->digest) << "a value published after the last record differs";
}

// Pairs set-up index i with the tables named by name; the index must match the order of kSetups.
#define ORBALEN_CASE(i, name, path)                                                                          \
    Case{&kSetups[i], path, kRecordBits##name, std::size(kRecordBits##name), kBlockBits##name,              \
         std::size(kBlockBits##name), &kEndBits##name}
#define ORBALEN_CASES(path)                                                                                  \
    ORBALEN_CASE(0, OneInputGridACZ, path), ORBALEN_CASE(1, TwoInputsMovingCAA, path),                      \
        ORBALEN_CASE(2, TwoInputsGridSharedAAC, path), ORBALEN_CASE(3, SecondInputAloneZZZ, path),          \
        ORBALEN_CASE(4, TwoInputsMovingZCA, path)

// Every set-up runs once on each energy path, ten cases in all.
const Case kCases[] = {ORBALEN_CASES(EnergyPath::Scalar), ORBALEN_CASES(EnergyPath::Avx2)};

// Test names end in _Scalar or _Avx2, so the two paths of a set-up can be told apart.
INSTANTIATE_TEST_SUITE_P(UnevenTurns, EngineBitExact, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.setup->name)
                                 + (info.param.path == EnergyPath::Avx2 ? "_Avx2" : "_Scalar");
                         });

} // namespace
