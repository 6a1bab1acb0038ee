// How fast the level lab's games run: game ticks per second, headless and without drawing, on
// the heaviest shipped board (the level file with the most bubbles). "Ticks" plays shots
// straight from the cannon at a fixed pace, so it measures the game alone; "Games" is whole
// games of the greedy bot on the heaviest scroll (0) and rotating (1) boards, whose aiming
// counts too. The lab wants 50,000 ticks/s or more on one core. Uses the generated assets and
// the source tree's level files.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "board/Bubble.h"
#include "board/LevelReadFromJson.h"
#include "bot/GameHarness.h"
#include "bot/LevelBot.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "gameplay/HelloWorld.h"
#include "gameplay/RotateLevel.h"
#include "gameplay/ScrollLevel.h"
#include "levellab/Runner.h"

namespace {

struct Heaviest {
    std::string text;
    int level = 0;
    int bubbles = 0;
};

// The level with the most bubbles among the shipped files of one board kind.
Heaviest findHeaviest(bool rotating) {
    Heaviest best;
    for (const auto& entry : std::filesystem::directory_iterator(STARPOP_BENCH_LEVEL_DIR)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        if (!LevelReadFromJson::readFromText(s.str(), entry.path().string()) ||
            (LevelReadFromJson::levelType == 3) != rotating)
            continue;
        int n = 0;
        for (int id : LevelReadFromJson::image_Id_List)
            n += id >= 0 ? 1 : 0;
        if (n > best.bubbles) {
            best.bubbles = n;
            best.text = s.str();
            std::sscanf(entry.path().filename().c_str(), "levelData%d.json", &best.level);
        }
    }
    LevelReadFromJson::clear();
    return best;
}

const Heaviest& heaviest(bool rotating = false) {
    static const Heaviest scroll = findHeaviest(false);
    static const Heaviest turning = findHeaviest(true);
    return rotating ? turning : scroll;
}

std::unique_ptr<GameHarness> startLevel(uint64_t seed, bool rotating = false) {
    GameHarness::Options options;
    options.seed = seed;
    options.keepCaches = true;
    auto harness = std::make_unique<GameHarness>(options);
    engine::AudioEngine::getInstance()->setMuted(true);
    lab::loadGameSheets();
    const Heaviest& board = heaviest(rotating);
    LevelReadFromJson::readFromText(board.text, "heaviest");
    Bubble::resetStaticElements();
    harness->runScene(rotating
                          ? RotateLevel::createScene(LevelReadFromJson::levelType, board.level)
                          : ScrollLevel::createScene(LevelReadFromJson::levelType, board.level));
    harness->step(1);
    return harness;
}

void BM_HeadlessTicks(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::setLogSink([](engine::LogLevel, const char*, void*) {}, nullptr);
    uint64_t seed = 1;
    std::unique_ptr<GameHarness> harness = startLevel(seed);
    int frame = 0;
    for (auto _ : state) {
        HelloWorld* layer = LevelBot::levelOnScreen(*harness);
        if (!layer || layer->levelOver) {
            state.PauseTiming();
            harness.reset();
            harness = startLevel(++seed);
            state.ResumeTiming();
            continue;
        }
        // A shot a second, fanned across the board.
        if (++frame % 60 == 0 && layer->canFire()) {
            const float x = 384.f + static_cast<float>((frame / 60) % 9 - 4) * 60.f;
            harness->touchBegan({x, 700});
            harness->touchEnded({x, 700});
        }
        harness->step(1);
    }
    state.counters["ticks/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetLabel("level " + std::to_string(heaviest().level) + ", " +
                   std::to_string(heaviest().bubbles) + " bubbles");
    harness.reset();
    engine::setLogSink(nullptr, nullptr);
}
BENCHMARK(BM_HeadlessTicks)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Whole games of the greedy bot on the heaviest board of one kind (the argument: 1 rotating).
void BM_GreedyGames(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::setLogSink([](engine::LogLevel, const char*, void*) {}, nullptr);
    const bool rotating = state.range(0) != 0;
    uint64_t seed = 1;
    uint64_t ticks = 0;
    for (auto _ : state) {
        std::unique_ptr<GameHarness> harness = startLevel(seed++, rotating);
        const LevelBot::Outcome out = LevelBot::play(*harness, 60 * 60 * 10, 0);
        ticks += out.frames;
    }
    state.counters["ticks/s"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.SetLabel("level " + std::to_string(heaviest(rotating).level));
    engine::setLogSink(nullptr, nullptr);
}
BENCHMARK(BM_GreedyGames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
