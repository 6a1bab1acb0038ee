// The limiter on the final mix: one mixer buffer (1024 stereo frames, 23 ms of sound) of a
// quiet mix that passes through and of a loud one that is held under the ceiling. It runs on
// the mixer's thread once a buffer, so its cost is a share of those 23 ms.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio/SoftLimiter.h"

using namespace engine;

namespace {

void BM_SoftLimiterBuffer(benchmark::State& state) {
    const double level = static_cast<double>(state.range(0)) / 100.0;  // of 16-bit full scale
    std::vector<int16_t> source;
    for (int i = 0; i < 1024; ++i) {
        const auto s = static_cast<int16_t>(std::lround(level * 32767 * std::sin(i * 0.0627)));
        source.push_back(s);
        source.push_back(s);
    }
    SoftLimiter limiter(44100, 2, 4.f);
    std::vector<int16_t> buffer;
    for (auto _ : state) {
        buffer = source;
        limiter.process(buffer.data(), 1024);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
// 10 %: the mix times four stays under the ceiling; 60 %: it is limited throughout.
BENCHMARK(BM_SoftLimiterBuffer)->Arg(10)->Arg(60);

}  // namespace
