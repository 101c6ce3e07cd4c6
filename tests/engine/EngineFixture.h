#pragma once

#include "engine/EngineGlobals.h"
#include "engine/EngineTime.h"
#include "engine/EngineValues.h"
#include "engine/ICalcerHost.h"
#include "engine/IValueLayer.h"
#include "engine/RecordRing.h"
#include "engine/SampleRings.h"
#include "engine/TCalcer.h"
#include "foundation/TSaveIT6.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <random>
#include <vector>

// One calculation engine on its own rings with a manual clock, for the engine tests.
namespace enginetest {

struct FakeHost : ICalcerHost {
    bool useSecond = false;
    std::array<double, 3> korr{0.0, 0.0, 0.0};
    qint32 peakSamples = 2;
    std::array<qint32, 3> filter{4, 4, 4};
    qint32 leqSamples = -8;
    qint32 leqKSamples = 8;
    std::array<double, 3> limit{0, 0, 0};
    std::array<double, 3> warn{0, 0, 0};
    qint32 saveInterval = 10;
    qint32 dauerMin = 0;
    qint32 assignment = 1;

    bool UseSecondIn() const override { return useSecond; }
    double GetKorr(int m) const override { return m >= 0 && m < 3 ? korr[m] : -1.0; }
    qint32 GetPeakSamples() const override { return peakSamples; }
    qint32 GetFilter(int m) const override { return m >= 0 && m < 3 ? filter[m] : 4; }
    qint32 GetLeqSamples() const override { return leqSamples; }
    qint32 GetSamplesLeqKurz() const override { return leqKSamples; }
    double GetLimitCorrected(int m) const override { return m >= 0 && m < 3 ? limit[m] : 0.0; }
    double GetWarnCorrected(int m) const override { return m >= 0 && m < 3 ? warn[m] : 0.0; }
    qint32 GetSaveIntervalSec() const override { return saveInterval; }
    qint32 GetMessDauerMin() const override { return dauerMin; }
    qint32 InputAssignment() const override { return assignment; }
};

struct CountingValueLayer : IValueLayer {
    int resets = 0;
    std::vector<TSaveIT6> added;
    void resetIt(quint32) override { ++resets; }
    void AddValue(const TSaveIT6& r) override { added.push_back(r); }
};

inline TDateTime Identity(TDateTime t) { return t; }

constexpr double kTurn = 25.0 / kMsPerDay;

// One engine on its own rings with a manual clock: the system clock in UTC (now)
// and the time since boot (boot), which run together unless a test sets the system
// clock (moves now alone).
class Engine {
public:
    explicit Engine(FakeHost& host, bool withRecordRing = false)
        : rings(std::make_unique<SampleRings>())
        , values(std::make_unique<EngineValues>())
        , calcer(std::make_unique<TCalcer>(*rings, *values, withRecordRing ? &record : nullptr))
    {
        if (withRecordRing)
            record.Allocate();
        calcer->SetHost(&host);
        calcer->SetValueLayer(&layer);
        calcer->SetUtcToLocal(&Identity);
    }
    // Set-up at the given UTC time.
    void Setup(TDateTime utc = EncodeDateTime(2024, 5, 1, 12, 0, 0), qint32 offsetMs = 0)
    {
        now = utc;
        calcer->ResetCalculation(offsetMs);
        Turn();
    }
    // A turn at the clocks as they stand.
    void Turn() { calcer->turn(now, boot); }
    // A turn ms later on both clocks.
    void TurnAfter(qint64 ms)
    {
        now = MsToTDateTime(TDateTimeToMs(now) + ms);
        boot += ms;
        Turn();
    }
    // Writes the samples and runs turns of at most perTurn samples each.
    void Feed(const std::vector<double>& in1, const std::vector<double>* in2 = nullptr, size_t perTurn = 1200)
    {
        for (size_t pos = 0; pos < in1.size(); pos += perTurn) {
            const size_t n = std::min(perTurn, in1.size() - pos);
            rings->Write(in1.data() + pos, in2 ? in2->data() + pos : nullptr, static_cast<qint32>(n));
            now += kTurn;
            boot += 25;
            Turn();
        }
    }
    // The same with a clock that runs with the samples: each turn is as long as
    // the samples it takes (in whole milliseconds, the rest carried to the next).
    void FeedTimed(const std::vector<double>& in1, size_t perTurn = 1200, const std::vector<double>* in2 = nullptr)
    {
        for (size_t pos = 0; pos < in1.size(); pos += perTurn) {
            const size_t n = std::min(perTurn, in1.size() - pos);
            rings->Write(in1.data() + pos, in2 ? in2->data() + pos : nullptr, static_cast<qint32>(n));
            timedSamples += static_cast<qint64>(n);
            TurnAfter(timedSamples / 48);
            timedSamples %= 48;
        }
    }
    // A turn without new samples, later by ms.
    void EmptyTurn(double ms = 25.0)
    {
        now += ms / kMsPerDay;
        boot += static_cast<qint64>(ms);
        Turn();
    }
    EngineValues Values() const
    {
        std::lock_guard<std::mutex> lock(EngineLock);
        return *values;
    }

    RecordRing record;
    CountingValueLayer layer;
    std::unique_ptr<SampleRings> rings;
    std::unique_ptr<EngineValues> values;
    std::unique_ptr<TCalcer> calcer;
    TDateTime now = 0.0;
    qint64 boot = 1000000;
    qint64 timedSamples = 0; // fed samples not yet a whole millisecond of the clocks
};

inline std::vector<double> Constant(double c, size_t n) { return std::vector<double>(n, c); }

inline std::vector<double> Noise(size_t n, unsigned seed, double amp = 0.5)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> d(0.0, amp);
    std::vector<double> v(n);
    for (double& x : v)
        x = d(gen);
    return v;
}

inline qint64 Ms(TDateTime t) { return TDateTimeToMs(t); }

// A signal whose every second tells where its samples lie: within each second it
// rises from quiet to loud, its last sample the loudest, and falls back where the
// next second begins, each second to a height of its own. The sample ending `end`
// samples after a whole second (of the clock the test runs) has this amplitude; so a
// record holds exactly its second's samples when its peak over N = 2 is that of the
// second's last two samples.
inline double SawtoothAt(qint64 end)
{
    const qint64 second = (end - 1 >= 0 ? end - 1 : end - 48000) / 48000;
    const qint64 inSecond = end - 48000 * second;
    const double height = 0.35 + 0.06 * static_cast<double>(((second * 7) % 11 + 11) % 11);
    return height * (0.02 + static_cast<double>(inSecond) / 48000.0);
}
// The peak (N = 2) of the samples of the second that ends `end` samples in: the
// first one's window takes the sample before it, the last of the second before.
inline double SawtoothPeak(qint64 end)
{
    double peak = 0.0;
    for (qint64 e = end - 47999; e <= end; ++e) {
        const double a = SawtoothAt(e - 1), b = SawtoothAt(e);
        peak = std::max(peak, a * a + b * b);
    }
    return peak;
}

} // namespace enginetest
