// A real level frame: the golden replay of level 1 played headless to its busiest frame (the
// one tests/render/LevelBatchingTest names) in a 540 x 960 phone window, the size
// scripts/measure plays in, then drawn as the game draws it:
//
//   LevelFrame/software     a full redraw on the software renderer, drawn by the engine
//   LevelFrame/software-sdl the same, drawn by SDL's software renderer instead
//   LevelFrame/gpu          a full redraw on the desktop GL renderer, images packed into one
//                           page; needs a display (xvfb-run -a build/release/bench/starpop_bench
//                           --benchmark_filter=Level), skipped without one
//   LevelPlay/regions       one frame of play on the software renderer as a window draws it:
//                           a tick, then only the changed regions drawn (frames 600 to 900)
//   LevelPlay/whole         the same frames, each drawn whole: the difference is what partial
//                           drawing saves
//
// Counters: draw calls per frame, and for play the share of the frame the regions covered.
// Uses the generated assets (build the `assets` target first).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameOptions.h"
#include "app/ReplaySession.h"
#include "board/Bubble.h"
#include "board/LevelReadFromJson.h"
#include "bot/GameHarness.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "render/AcceleratedWindow.h"

using namespace engine;

namespace {

constexpr int kBusiestFrame = 742;
constexpr int kPlayFrom = 600;
constexpr int kPlayTo = 900;

void quietLog() {
    setLogSink(
        [](LogLevel level, const char* line, void*) {
            if (level >= LogLevel::Error)
                std::fprintf(stderr, "%s\n", line);
        },
        nullptr);
}

// The game started headless on the replay and stepped `frames` frames; null on failure.
std::unique_ptr<GameHarness> replayTo(int frames, std::string& error) {
    quietLog();
    GameHarness::Options options;
    options.frameSize = {540, 960};
    auto harness = std::make_unique<GameHarness>(options);
    GameOptions game;
    const std::vector<std::string_view> args = {
        "--headless",       "--assets", STARPOP_DEFAULT_ASSET_DIR, "--data",
        harness->dataDir(), "--replay", STARPOP_BENCH_REPLAY};
    const auto parsed = game.parseArguments(args);
    if (!parsed.run) {
        error = parsed.error;
        return nullptr;
    }
    game.apply();
    harness->launchGame();
    harness->step(frames);
    if (!harness->findNode("bubbleLayer")) {
        error = "the replay shows no level at that frame";
        return nullptr;
    }
    return harness;
}

void tearDown(std::unique_ptr<GameHarness>& harness) {
    harness.reset();
    ReplaySession::stop();
    LevelReadFromJson::clear();
    Bubble::resetStaticElements();
    setLogSink(nullptr, nullptr);
}

void levelFrameSoftware(benchmark::State& state, bool inMemory) {
    std::string error;
    auto harness = replayTo(kBusiestFrame, error);
    if (!harness) {
        state.SkipWithError(error.c_str());
        return;
    }
    Renderer* renderer = harness->director()->getRenderer();
    renderer->setDrawInMemory(inMemory);
    for (auto _ : state)
        renderer->drawFrame(*harness->scene());
    state.counters["draw_calls"] = static_cast<double>(renderer->getDrawCallCount());
    tearDown(harness);
}
BENCHMARK_CAPTURE(levelFrameSoftware, engine, true)
    ->Name("LevelFrame/software")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(levelFrameSoftware, sdl, false)
    ->Name("LevelFrame/software-sdl")
    ->Unit(benchmark::kMillisecond);

void BM_LevelFrameGpu(benchmark::State& state) {
    const AcceleratedWindow window(state, 540, 960);
    if (!window.sdl())
        return;
    std::string error;
    auto harness = replayTo(kBusiestFrame, error);
    if (harness) {
        Renderer renderer(window.sdl());
        for (auto _ : state)
            window.drawFrame(renderer, *harness->scene());
        state.counters["draw_calls"] = static_cast<double>(renderer.getDrawCallCount());
    } else {
        state.SkipWithError(error.c_str());
    }
    tearDown(harness);
}
BENCHMARK(BM_LevelFrameGpu)->Name("LevelFrame/gpu")->Unit(benchmark::kMillisecond);

// Frames kPlayFrom..kPlayTo of the replay, each a tick and a draw; the game starts again
// (untimed) when it reaches the end.
void levelPlay(benchmark::State& state, bool regions) {
    std::string error;
    std::unique_ptr<GameHarness> harness;
    int frame = kPlayTo;
    uint64_t partialPixels = 0, partialFrames = 0, frames = 0;
    for (auto _ : state) {
        if (frame >= kPlayTo) {
            state.PauseTiming();
            if (harness) {
                Renderer* r = harness->director()->getRenderer();
                partialPixels += r->getPartialPixels();
                partialFrames += r->getFramesDrawnPartially();
            }
            tearDown(harness);
            harness = replayTo(kPlayFrom, error);
            if (!harness) {
                state.SkipWithError(error.c_str());
                return;
            }
            Renderer* r = harness->director()->getRenderer();
            r->setSkipUnchangedFrames(true);
            r->setRedrawChangedRegions(regions);
            r->drawFrame(*harness->scene());
            frame = kPlayFrom;
            state.ResumeTiming();
        }
        harness->step();
        harness->director()->drawScene();
        ++frame;
        ++frames;
    }
    Renderer* r = harness->director()->getRenderer();
    partialPixels += r->getPartialPixels();
    partialFrames += r->getFramesDrawnPartially();
    state.counters["region_share"] =
        frames == 0
            ? 0.0
            : static_cast<double>(partialPixels) / (540.0 * 960.0 * static_cast<double>(frames));
    state.counters["partial_frames"] =
        frames == 0 ? 0.0 : static_cast<double>(partialFrames) / static_cast<double>(frames);
    tearDown(harness);
}
BENCHMARK_CAPTURE(levelPlay, regions, true)
    ->Name("LevelPlay/regions")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(levelPlay, whole, false)->Name("LevelPlay/whole")->Unit(benchmark::kMillisecond);

}  // namespace
