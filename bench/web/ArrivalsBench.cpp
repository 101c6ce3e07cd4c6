// What one place given costs the bookkeeping of the connections that wait for the
// web server's pool (HttpArrivals), with 4,000 waiting from as many addresses as
// the argument (0: every connection from an address never used before): a
// newcomer arrives and speaks, the next in line is given its place, and the place
// is settled when its connection leaves the pool. The places go by standing, so
// the cost is flat from 10 addresses to 4,000.

#include "platform/net/HttpArrivals.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using std::chrono::milliseconds;

constexpr int kWaiting = 4000;
constexpr milliseconds kTurn {3000};

// The i-th connection's address: 250 to a /24 of 10.1.0.0/16, then on.
std::uint32_t Address(int i)
{
    return std::uint32_t(10 << 24 | (1 + i / 64000) << 16 | (i % 64000 / 250) << 8 | (1 + i % 250));
}

void PlaceGiven(benchmark::State& state)
{
    const int addresses = int(state.range(0));
    HttpArrivals room(2 * kWaiting);
    const auto now = HttpArrivals::Clock::now();
    std::uint64_t id = 0;
    int made = 0;
    const auto arrive = [&] {
        const int i = made++;
        room.Add(++id, 0, Address(addresses ? i % addresses : i), now + milliseconds(5000));
        room.Spoke(id);
    };
    for (int i = 0; i < kWaiting; ++i)
        arrive();
    for (auto _ : state) {
        arrive();
        const auto next = room.TakeNext(kTurn);
        room.Settle(next->second.peer, kTurn, kTurn, false);
        benchmark::DoNotOptimize(next);
    }
    state.counters["waiting"] = room.Size();
}

BENCHMARK(PlaceGiven)->ArgName("addresses")->Arg(10)->Arg(100)->Arg(1000)->Arg(4000)->Arg(0);

} // namespace

BENCHMARK_MAIN();
