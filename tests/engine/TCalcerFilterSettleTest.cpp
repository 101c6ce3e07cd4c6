// A measurement's first values are weighted as its later ones: the weighting
// filters follow the signal across every set-up, also over the samples that came
// between the last turn and the set-up, and the start of a new input stream only
// settles them. A C-weighted peak that rings over a jump in the signal would
// otherwise stand as the measurement's maximum.

#include "engine/EngineValues.h"
#include "engine/SampleRings.h"
#include "engine/TCalcer.h"
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace enginetest;

namespace {

constexpr double kFullScale = 120.0;
constexpr double kAmplitude = 0.031622776601683794; // -30 dBFS
constexpr qint32 kN = 2;                            // peak window in samples

// C weighting for all three measures, a short peak window.
FakeHost CHost()
{
    FakeHost host;
    host.korr = {kFullScale, kFullScale, kFullScale};
    host.filter = {2, 2, 2};
    host.peakSamples = kN;
    host.leqSamples = -8;
    host.leqKSamples = 8;
    host.saveInterval = 1;
    return host;
}

// Samples from..from+n-1 of a steady 1 kHz sine that started at sample 0.
std::vector<double> Sine(size_t from, size_t n)
{
    std::vector<double> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = kAmplitude * std::sin(2.0 * std::numbers::pi * 1000.0 * double(from + i) / 48000.0);
    return s;
}

double PeakDb(double sum) { return 10.0 * std::log10(sum / kN) + kFullScale; }

// The C-weighted peak of the sine once every filter has long settled.
double SteadyPeakDb()
{
    FakeHost host = CHost();
    Engine e(host);
    e.Setup();
    e.Feed(Sine(0, 48000));
    e.Setup(e.now + kTurn);
    e.Feed(Sine(48000, 24000));
    return PeakDb(e.Values().maxPeakSum);
}

} // namespace

TEST(TCalcerFilterSettle, ASetUpAfterAGapWeightsAsTheUnbrokenSignal)
{
    // The engine turned last before the gap; the set-up comes after it. The samples
    // of the gap count towards nothing, but the filters must have seen them: the
    // values after the set-up are those of an engine whose turns read every sample
    // up to the same set-up. Gaps longer than the filters' settle time put the
    // filters onto the signal's last samples instead, with the same values.
    const double steady = SteadyPeakDb();
    const size_t before = 2 * 6000 + 300;
    const size_t after = 8 * 6000; // past the first record, a second after the set-up
    for (const qint32 gap : {0, 1, 16, 24, 700, 1199, TCalcer::kFilterSettle, 30000}) {
        SCOPED_TRACE(testing::Message() << "gap " << gap);
        FakeHost host = CHost();
        const std::vector<double> head = Sine(0, before);
        const std::vector<double> skipped = Sine(before, gap);
        const std::vector<double> tail = Sine(before + gap, after);

        Engine e(host);
        e.Setup();
        e.Feed(head);
        e.rings->Write(skipped.data(), nullptr, gap);
        e.Setup(e.now + kTurn);
        e.Feed(tail);

        Engine ref(host);
        ref.Setup();
        ref.Feed(head);
        ref.Feed(skipped, nullptr, 600);
        ref.Setup(ref.now + kTurn);
        ref.Feed(tail);

        const EngineValues v = e.Values();
        const EngineValues r = ref.Values();
        ASSERT_EQ(e.calcer->LeqSamplesTotal(), 8);
        EXPECT_NEAR(PeakDb(v.maxPeakSum), steady, 0.05);
        EXPECT_NEAR(PeakDb(v.maxPeakSum), PeakDb(r.maxPeakSum), 1e-9);
        for (int step = 0; step < 8; ++step)
            EXPECT_NEAR(EnergyToDb(e.calcer->StepRing(0)[step]), EnergyToDb(ref.calcer->StepRing(0)[step]), 1e-9);
        // The first stored value holds the peak of the set-up's first second only.
        ASSERT_FALSE(e.layer.added.empty());
        EXPECT_NEAR(PeakDb(e.layer.added.front().Peak), steady, 0.05);
        if (gap <= TCalcer::kFilterSettle) {
            // The filters went on over the gap: the same bits as without one.
            EXPECT_EQ(v.maxPeakSum, r.maxPeakSum);
            for (int step = 0; step < 8; ++step)
                EXPECT_EQ(e.calcer->StepRing(0)[step], ref.calcer->StepRing(0)[step]);
        }
    }
}

TEST(TCalcerFilterSettle, NewFiltersStartOnTheSignalBeforeTheSetUp)
{
    // An engine made while the input runs (after a fault) has new filters: they run
    // over the samples before its first set-up, not from rest into the signal.
    const double steady = SteadyPeakDb();
    FakeHost host = CHost();
    Engine e(host);
    const std::vector<double> running = Sine(0, 20000);
    e.rings->Write(running.data(), nullptr, 20000);
    e.Setup();
    e.Feed(Sine(20000, 10 * 6000));
    EXPECT_NEAR(PeakDb(e.Values().maxPeakSum), steady, 0.05);
    ASSERT_FALSE(e.layer.added.empty());
    EXPECT_NEAR(PeakDb(e.layer.added.front().Peak), steady, 0.05);
}

TEST(TCalcerFilterSettle, TheStartOfANewInputStreamOnlySettlesTheFilters)
{
    // The input starts with a set-up close behind (a measurement started with the
    // program): the sine's first samples only settle the filters, whose start would
    // ring above the steady peak.
    const double steady = SteadyPeakDb();
    constexpr qint32 kAfter = 8 * 6000; // past the first record, a second after the set-up
    struct Case {
        const char* what;
        qint32 setUpAfter; // samples of the stream written before the set-up
        qint32 measured;   // samples counted of those written after it
    };
    const Case cases[] = {
        {"set-up before the first sample", 0, kAfter - TCalcer::kFilterSettle},
        {"set-up inside the settle time", 5000, kAfter - (TCalcer::kFilterSettle - 5000)},
        {"set-up after the settle time", TCalcer::kFilterSettle + 100, kAfter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeHost host = CHost();
        Engine e(host);
        e.Setup();
        e.Feed(Constant(0.0, 3000));
        e.rings->MarkStreamStart();
        e.Feed(Sine(0, c.setUpAfter));
        e.Setup(e.now + kTurn);
        e.Feed(Sine(c.setUpAfter, kAfter));
        const EngineValues v = e.Values();
        EXPECT_EQ(e.calcer->LeqSamplesTotal(), c.measured / 6000);
        EXPECT_NEAR(PeakDb(v.maxPeakSum), steady, 0.05);
        ASSERT_FALSE(e.layer.added.empty());
        EXPECT_NEAR(PeakDb(e.layer.added.front().Peak), steady, 0.05);
    }
}

TEST(TCalcerFilterSettle, AnInputRestartDuringAMeasurementRaisesNoPeak)
{
    // The device restarts while the measurement runs: the new stream begins with a
    // jump from the old signal, over which the filters settle before counting on.
    const double steady = SteadyPeakDb();
    FakeHost host = CHost();
    Engine e(host);
    e.rings->MarkStreamStart();
    e.Setup();
    e.Feed(Sine(0, 4 * 6000));
    const qint32 stepsBefore = e.calcer->LeqSamplesTotal();
    e.rings->MarkStreamStart();
    e.Feed(Sine(123457, 4 * 6000));
    EXPECT_NEAR(PeakDb(e.Values().maxPeakSum), steady, 0.05);
    EXPECT_EQ(e.calcer->LeqSamplesTotal() - stepsBefore, 2);
}
