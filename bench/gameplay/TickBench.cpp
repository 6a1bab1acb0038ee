// One tick of the game's logic on the heaviest board: 11 columns by 20 rows holding every special
// kind (tests/fixtures/levels/heaviest_board.json). A tick is what the director runs for each
// 1/60 s of game time: every action, the per-frame steps, the timers and the physics step, with
// no drawing. Each benchmark iteration is one tick, timed alone in this thread's processor time;
// the counters give the median and p99 of those ticks in µs (the time column is their mean). The
// goal is a median of at most 20 µs and a p99 of at most 100 µs.
//
//   build/release/bench/starpop_bench --benchmark_filter=TickHeaviest
//
// Idle: the board at rest, its animations and skeletons running. ShotInFlight: a real shot from
// the cannon up to and including the tick it lands in (landing_median_us: that tick alone).
// BombBlast: the two seconds after a bomb goes off the way a landing shot sets it off, a chain of
// five bombs with every kind a blast handles around them (pops, a freed kitty cage falling as a
// body, wood, freezed bubbles, a zombie, a hidden bubble, the shake, the floating search). Shot and
// blast restart the level untimed after each run, so every run starts from the same board. Uses the
// generated assets (build the `assets` target first).
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "board/Bubble.h"
#include "board/Level.h"
#include "board/LevelReadFromJson.h"
#include "bot/GameHarness.h"
#include "effects/BombExlodeEffect.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "gameplay/ScrollLevel.h"
#include "levellab/Runner.h"

namespace {

const std::string kBoardFile =
    std::string(STARPOP_BENCH_FIXTURE_DIR) + "/levels/heaviest_board.json";

// The bomb the blast starts from, (column, row): its chain reaches four more bombs.
constexpr int kBombColumn = 2;
constexpr int kBombRow = 12;
constexpr int kBlastTicks = 120;
// Where the finger lets go for the shot: up and to the left, into the lowest rows.
const engine::Vec2 kShotTarget{150.f, 560.f};
// Each case is this many ticks, enough for a steady p99.
constexpr int kTicks = 1200;

struct Level20 {
    std::unique_ptr<GameHarness> harness;
    ScrollLevel* layer = nullptr;
    std::string error;
};

// The heaviest board, running headless on a 9:16 phone with the start-up slide done and the
// cannon loaded.
Level20 start() {
    Level20 l;
    GameHarness::Options options;
    options.keepCaches = true;
    l.harness = std::make_unique<GameHarness>(options);
    engine::AudioEngine::getInstance()->setMuted(true);
    lab::loadGameSheets();
    if (!LevelReadFromJson::read_Json(kBoardFile)) {
        l.error = "cannot read " + kBoardFile;
        return l;
    }
    Bubble::resetStaticElements();
    engine::RefPtr<engine::Scene> scene = ScrollLevel::createScene(LevelReadFromJson::levelType, 1);
    if (!scene) {
        l.error = "the level did not build (build the assets target)";
        return l;
    }
    l.layer = dynamic_cast<ScrollLevel*>(scene->getChildByName("scrollLayer"));
    l.harness->runScene(scene);
    l.harness->step(120);
    if (!l.layer || !l.layer->canFire())
        l.error = "the level did not settle to a loaded cannon";
    return l;
}

void restart(Level20& l) {
    l.layer = nullptr;
    l.harness.reset();
    l = start();
}

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One timed tick, in the processor time of this thread: on a shared machine a tick that loses
// the processor half way would otherwise count the other program's time.
double tick(GameHarness& harness) {
    const double begin = threadSeconds();
    harness.step(1);
    return threadSeconds() - begin;
}

double percentile(std::vector<double> seconds, double p) {
    if (seconds.empty())
        return 0.0;
    std::sort(seconds.begin(), seconds.end());
    const size_t i = static_cast<size_t>(p * static_cast<double>(seconds.size() - 1) + 0.5);
    return seconds[i];
}

void report(benchmark::State& state, const std::vector<double>& seconds) {
    state.counters["median_us"] = percentile(seconds, 0.5) * 1e6;
    state.counters["p99_us"] = percentile(seconds, 0.99) * 1e6;
    state.counters["max_us"] = percentile(seconds, 1.0) * 1e6;
}

struct Quiet {
    Quiet() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::setLogSink([](engine::LogLevel, const char*, void*) {}, nullptr);
    }
    ~Quiet() { engine::setLogSink(nullptr, nullptr); }
};

void BM_TickHeaviestIdle(benchmark::State& state) {
    Quiet quiet;
    Level20 l = start();
    if (!l.error.empty()) {
        state.SkipWithError(l.error.c_str());
        return;
    }
    std::vector<double> samples;
    samples.reserve(kTicks);
    for (auto _ : state) {
        const double s = tick(*l.harness);
        samples.push_back(s);
        state.SetIterationTime(s);
    }
    report(state, samples);
}
BENCHMARK(BM_TickHeaviestIdle)->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(kTicks);

void BM_TickHeaviestShotInFlight(benchmark::State& state) {
    Quiet quiet;
    Level20 l = start();
    if (!l.error.empty()) {
        state.SkipWithError(l.error.c_str());
        return;
    }
    std::vector<double> samples;
    samples.reserve(kTicks);
    std::vector<double> landings;
    int shots = 0;
    for (auto _ : state) {
        if (l.layer->flyingBubbles.empty()) {
            state.PauseTiming();
            if (shots > 0)
                restart(l);
            if (l.error.empty()) {
                l.harness->touchBegan(kShotTarget);
                l.harness->touchEnded(kShotTarget);
                ++shots;
            }
            state.ResumeTiming();
            if (!l.error.empty() || l.layer->flyingBubbles.empty()) {
                state.SkipWithError(l.error.empty() ? "the cannon did not fire" : l.error.c_str());
                return;
            }
        }
        const double s = tick(*l.harness);
        samples.push_back(s);
        state.SetIterationTime(s);
        if (l.layer->flyingBubbles.empty())
            landings.push_back(s);
    }
    report(state, samples);
    state.counters["landing_median_us"] = percentile(landings, 0.5) * 1e6;
    state.counters["shots"] = shots;
}
BENCHMARK(BM_TickHeaviestShotInFlight)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(kTicks);

// Sets the bomb off as a shot landing beside it does.
bool setOffBomb(Level20& l) {
    Bubble* bomb = l.layer->level()->bubbleAt(kBombRow, kBombColumn);
    if (!bomb || bomb->imageId != Bubble::kBomb)
        return false;
    BombExlodeEffect().createExplosion(bomb);
    return true;
}

void BM_TickHeaviestBombBlast(benchmark::State& state) {
    Quiet quiet;
    Level20 l = start();
    if (!l.error.empty()) {
        state.SkipWithError(l.error.c_str());
        return;
    }
    std::vector<double> samples;
    samples.reserve(kTicks);
    int blasts = 0;
    int ticksLeft = 0;
    for (auto _ : state) {
        if (ticksLeft == 0) {
            state.PauseTiming();
            if (blasts > 0)
                restart(l);
            const bool started = l.error.empty() && setOffBomb(l);
            state.ResumeTiming();
            if (!started) {
                state.SkipWithError(l.error.empty() ? "no bomb at the blast's cell"
                                                    : l.error.c_str());
                return;
            }
            ++blasts;
            ticksLeft = kBlastTicks;
        }
        const double s = tick(*l.harness);
        samples.push_back(s);
        state.SetIterationTime(s);
        --ticksLeft;
    }
    report(state, samples);
    state.counters["blasts"] = blasts;
}
BENCHMARK(BM_TickHeaviestBombBlast)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(kTicks);

}  // namespace
