// The logic of a frame while a shot is aimed and flown, on a full scroll board of 11 columns
// and 14 rows: the hit test (every slot of the matrix scanned, as when the shot is still far
// from the board), the whole per-frame step of the scroll level with a shot in flight, and the
// aim ray's layout of 50 dots for a changing angle. And the flood fill that finds a match group
// on a board of 150 bubbles of one colour. Compare the times with the frame budget of 16.7 ms,
// of which the game's logic should take well under 1 %. Uses the generated assets (build the
// `assets` target first).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "board/Bubble.h"
#include "board/LevelReadFromJson.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "gameplay/ScrollLevel.h"

using namespace engine;

namespace {

// A level text of `rows` rows whose first `filled` cells hold bubbles; `colours` colours
// alternate across the board.
std::string boardText(int rows, int filled, int colours) {
    std::string a;
    for (int i = 0; i < rows * 11; ++i) {
        a += i ? "," : "";
        a += i < filled ? std::to_string(5 + (i / 3 + i / 11) % colours) : "0";
    }
    return "{\"leveltype\": 1, \"target\": 1, \"move\": 30, \"a\": [" + a + "]}";
}

// A scroll level running in a fresh director at phone size, with the loading screen's caches.
struct Board {
    RefPtr<Scene> scene;
    ScrollLevel* layer = nullptr;

    explicit Board(const std::string& text) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setLogSink([](LogLevel, const char*, void*) {}, nullptr);
        Director::destroyInstance();
        SpriteFrameCache::destroyInstance();
        AnimationCache::destroyInstance();
        FileUtils::destroyInstance();
        FileUtils::getInstance()->setAssetRoot(STARPOP_BENCH_ASSET_DIR);
        Director* d = Director::getInstance();
        d->setFrameSize({1080, 1920});
        d->setDesignResolutionSize(768, 1165, ResolutionPolicy::NoBorder);
        g_visibleframeRect.initialize();
        g_visibleframeRect.setDesignRect({768, 1165});
        for (const char* sheet :
             {"animations/bubblenewbirst", "animations/newlightining", "animations/electric-ball",
              "animations/bubbleseteffect", "animations/boombastic-wh", "animations/blastcircular",
              "animations/Bubbles", "animations/glare-reveal", "Panel/Panels"}) {
            const std::string name(sheet);
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(name + ".plist",
                                                                     name + ".png");
        }
        AnimationCache::getInstance()->addAnimationsWithFile("animations/animations.plist");
        Bubble::resetStaticElements();
        LevelReadFromJson::readFromText(text, "bench");
        scene = ScrollLevel::createScene(1, 1);
        if (!scene)
            return;
        layer = dynamic_cast<ScrollLevel*>(scene->getChildByName("scrollLayer"));
        d->runWithScene(scene);
        // Let the start-up slide finish.
        for (int i = 0; i < 60; ++i)
            d->tick();
    }
    ~Board() {
        layer = nullptr;
        scene = nullptr;
        Director::destroyInstance();
        setLogSink(nullptr, nullptr);
    }
    Board(const Board&) = delete;
    Board& operator=(const Board&) = delete;

    // A shot in the open part of the screen between the cannon and the board.
    Bubble* shotInFlight() {
        RefPtr<Bubble> shot = Bubble::create();
        shot->init_Bubble(-1, -1, 2);
        shot->setPosition(390.f, 330.f);
        layer->addChild(shot);
        layer->flyingBubbles.push_back(shot);
        layer->shotDirection = Vec2{0.f, 1.f};
        return shot;
    }
};

void BM_HitTestFullBoard(benchmark::State& state) {
    Board board(boardText(14, 14 * 11, 4));
    if (!board.layer) {
        state.SkipWithError("the level did not build");
        return;
    }
    Bubble* shot = board.shotInFlight();
    int hits = 0;
    for (auto _ : state) {
        const auto hit = board.layer->chk_Bubblescollision(shot, {});
        hits += hit ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    if (hits)
        state.SkipWithError("the shot was meant to miss");
    state.counters["slots"] = 14 * 11;
}
BENCHMARK(BM_HitTestFullBoard)->Unit(benchmark::kMicrosecond);

// The scroll level's whole step with a shot in flight: position, cell, hit test, flight step.
// Two empty rows under the full board put the shot inside the grid, so the hit test runs.
void BM_FrameStepShotInFlight(benchmark::State& state) {
    Board board(boardText(14, 14 * 11, 4));
    if (!board.layer) {
        state.SkipWithError("the level did not build");
        return;
    }
    board.layer->level()->addRow(2);
    Bubble* shot = board.shotInFlight();
    for (auto _ : state) {
        shot->setPosition(390.f, 340.f);
        board.layer->update(1.f / 60.f);
    }
    if (board.layer->flyingBubbles.empty())
        state.SkipWithError("the shot landed");
}
BENCHMARK(BM_FrameStepShotInFlight)->Unit(benchmark::kMicrosecond);

void BM_AimRayLayoutFullBoard(benchmark::State& state) {
    Board board(boardText(14, 14 * 11, 4));
    if (!board.layer) {
        state.SkipWithError("the level did not build");
        return;
    }
    float angle = 30.f;
    for (auto _ : state) {
        board.layer->aimRay.update(board.layer, angle);
        // Sweep from one wall to the other, as a finger does.
        angle = angle >= 150.f ? 30.f : angle + 1.7f;
    }
    state.counters["dots"] = static_cast<double>(board.layer->aimRay.dots.size());
}
BENCHMARK(BM_AimRayLayoutFullBoard)->Unit(benchmark::kMicrosecond);

void BM_FindLinkedOneColour150(benchmark::State& state) {
    Board board(boardText(14, 150, 1));
    if (!board.layer) {
        state.SkipWithError("the level did not build");
        return;
    }
    Bubble* start = board.layer->level()->bubbleAt(13, 5);
    size_t found = 0;
    for (auto _ : state) {
        const auto group = board.layer->findLinked_Bubble(start, true, true);
        found = group.size();
        benchmark::DoNotOptimize(group.data());
    }
    if (found != 150)
        state.SkipWithError("the group is not the whole board");
    state.counters["group"] = static_cast<double>(found);
}
BENCHMARK(BM_FindLinkedOneColour150)->Unit(benchmark::kMicrosecond);

}  // namespace
