/*
 * Builds measurement data for the graph tests and a set of malformed inputs that the graph code
 * must survive. Configure sets the drawing limits, the Leq block length and the start time.
 * SawToothData then adds the values: Value builds each one from the time that TimeOf gives and the
 * levels that SawTooth gives, and it adds a block for each completed interval. Each entry of
 * kBadInputs writes one kind of broken data or setting into a TDaten. BadInputName turns an
 * entry's name into a gtest parameter name.
 */
#pragma once

#include "foundation/TDaten.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <memory>

// Measurement data for graph tests: values every `interval` seconds from 20:00:00
// on 2024-06-01, the Leq of 30-minute intervals rising within each interval from
// 80 dB and starting low again at every boundary; completed intervals stored as blocks.
namespace graphtest {

inline const TDateTime kStart = EncodeDateTime(2024, 6, 1, 20, 0, 0);

struct Levels {
    double leq;
    double leqK;
    double peak;
};

inline Levels SawTooth(int i, int interval, int block)
{
    // Values per block. With interval 1 and block 1800 that is 1800, so value 900 sits halfway and
    // gets an leq of 80 + 15 × 0.5 = 87.5. The leq resets to 80 at each multiple of perBlock. LeqK
    // and peak follow slow sines, giving 80 to 90 and 102 to 118.
    const int perBlock = block / interval;
    const double inBlock = double(i % perBlock) / perBlock;
    return {80.0 + 15.0 * inBlock, 85.0 + 5.0 * std::sin(i / 50.0), 110.0 + 8.0 * std::sin(i / 37.0)};
}

inline void Configure(TDaten& d, int interval = 1, int block = 1800)
{
    d.limits().SetDrawInterval(interval);
    d.limits().SetGraGap(140);
    d.limits().SetGraRange(100);
    d.limits().SetMaxLEQ(99);
    d.limits().SetMaxPeak(135);
    d.measures().SetLEQDauer(block);
    d.run().SetStartTime(kStart);
}

inline TSaveIT6 Value(int i, TDateTime t, const Levels& l)
{
    TSaveIT6 v;
    v.id = i;
    v.TimeStamp = t;
    v.leq = l.leq;
    v.LeqK = l.leqK;
    v.Peak = l.peak;
    return v;
}

inline TDateTime TimeOf(int i, int interval)
{
    // Value i lies (i + 1) × interval seconds after kStart, converted to days because a TDateTime
    // counts days. For example, value 0 with interval 1 lies at 20:00:01.
    return kStart + double(i + 1) * interval / kSecondsPerDay;
}

// n values of the saw-tooth; with blocks, every completed interval as a block.
inline std::unique_ptr<TDaten> SawToothData(int n, int interval = 1, int block = 1800, bool blocks = true)
{
    auto d = std::make_unique<TDaten>();
    Configure(*d, interval, block);
    for (int i = 0; i < n; ++i)
        d->lists().AddWert(Value(i, TimeOf(i, interval), SawTooth(i, interval, block)));
    if (blocks) {
        const int perBlock = block / interval;
        // Only completed intervals get a block. With n = 3600 and perBlock = 1800, blocks 0 and 1
        // are added; with n = 3599, only block 0.
        for (int b = 0; (b + 1) * perBlock <= n; ++b) {
            TBlockDaten7 bl;
            bl.id = b;
            // Block b spans b × block to (b + 1) × block seconds after kStart, so block 0 ends at
            // the time stamp of value 1799.
            bl.start = kStart + double(b) * block / kSecondsPerDay;
            bl.ende = kStart + double(b + 1) * block / kSecondsPerDay;
            d->lists().AddBlock(bl);
        }
    }
    return d;
}

// Data read from files: whatever is in them draws without a crash or a hang.
struct BadInput {
    const char* name;
    void (*spoil)(TDaten&);
};

inline const BadInput kBadInputs[] = {
    {"levels not finite",
     [](TDaten& d) {
         const double nan = std::numeric_limits<double>::quiet_NaN();
         const double inf = std::numeric_limits<double>::infinity();
         for (int i = 0; i < 40; ++i)
             d.lists().AddWert(Value(i, TimeOf(i, 1), {i % 2 ? nan : inf, -inf, nan}));
     }},
    {"time stamps out of order",
     [](TDaten& d) {
         // 7919 shares no factor with 900, so (i × 7919) % 900 visits each index 0 to 899 exactly
         // once in a scrambled order. Value 1, for example, takes the time of index 719. Every
         // time stamp is present; only the order is broken.
         for (int i = 0; i < 900; ++i)
             d.lists().AddWert(Value(i, TimeOf((i * 7919) % 900, 1), SawTooth(i, 1, 1800)));
         TBlockDaten7 b;
         // The block has only its end set, at 401 s after the start; its other fields keep their
         // defaults.
         b.ende = TimeOf(400, 1);
         d.lists().AddBlock(b);
     }},
    {"time stamps not valid",
     [](TDaten& d) {
         // The time stamps cycle through zero, a huge negative, a huge positive and a NaN. The
         // block ends at infinity and the start time is negative.
         const double times[] = {0.0, -1e300, 1e300, std::numeric_limits<double>::quiet_NaN()};
         for (int i = 0; i < 40; ++i)
             d.lists().AddWert(Value(i, times[i % 4], SawTooth(i, 1, 1800)));
         TBlockDaten7 b;
         b.ende = std::numeric_limits<double>::infinity();
         d.lists().AddBlock(b);
         d.run().SetStartTime(-5.0);
     }},
    {"draw interval 0",
     [](TDaten& d) {
         d.limits().SetDrawInterval(0);
         for (int i = 0; i < 800; ++i)
             d.lists().AddWert(Value(i, TimeOf(i, 1), SawTooth(i, 1, 1800)));
     }},
    {"draw interval negative",
     [](TDaten& d) {
         d.limits().SetDrawInterval(-30);
         for (int i = 0; i < 50; ++i)
             d.lists().AddWert(Value(i, TimeOf(i, 1), SawTooth(i, 1, 1800)));
     }},
    {"draw interval huge",
     [](TDaten& d) {
         d.limits().SetDrawInterval(2000000000);
         for (int i = 0; i < 50; ++i)
             d.lists().AddWert(Value(i, TimeOf(i, 1), SawTooth(i, 1, 1800)));
     }},
    {"range 0",
     [](TDaten& d) {
         d.limits().SetGraRange(0);
         d.lists().AddWert(Value(0, TimeOf(0, 1), SawTooth(0, 1, 1800)));
         d.lists().AddWert(Value(1, TimeOf(1, 1), SawTooth(1, 1, 1800)));
     }},
    {"range 255",
     [](TDaten& d) {
         d.limits().SetGraRange(255);
         for (int i = 0; i < 50; ++i)
             d.lists().AddWert(Value(i, TimeOf(i, 1), SawTooth(i, 1, 1800)));
     }},
    {"Leq duration 1 s",
     [](TDaten& d) {
         d.measures().SetLEQDauer(1);
         for (int i = 0; i < 50; ++i)
             d.lists().AddWert(Value(i, TimeOf(i, 1), SawTooth(i, 1, 1800)));
     }},
    {"no values", [](TDaten&) {}},
    {"one value", [](TDaten& d) { d.lists().AddWert(Value(0, TimeOf(0, 1), SawTooth(0, 1, 1800))); }},
};

// gtest accepts only letters, digits and underscores in parameter names, so spaces become
// underscores. For example, "Leq duration 1 s" becomes "Leq_duration_1_s".
inline std::string BadInputName(const ::testing::TestParamInfo<BadInput>& info)
{
    std::string n = info.param.name;
    for (char& c : n)
        if (c == ' ')
            c = '_';
    return n;
}

} // namespace graphtest
