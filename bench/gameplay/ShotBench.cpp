// The logic of a frame while a shot is aimed and flown, on a full scroll board of 11 columns
// and 14 rows: the hit test (every slot of the matrix scanned, as when the shot is still far
// from the board), the whole per-frame step of the scroll level with a shot in flight, and the
// aim ray's layout of 50 dots for a changing angle. And the flood fill that finds a match group
// on a board of 150 bubbles of one colour. The rotating board's step with a shot in flight and
// its edge check, on a board of 100 bubbles. Compare the times with the frame budget of
// 16.7 ms, of which the game's logic should take well under 1 %. Uses the generated assets
// (build the `assets` target first).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "app/Loading.h"
#include "board/Bubble.h"
#include "board/LevelReadFromJson.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "gameplay/RotateLevel.h"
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

// A rotating board of 16 rows: every cell clear of the edge bands at rest (rows 5 to 14,
// columns 4 to 13, 100 bubbles) holds a bubble, the anchor in the middle.
std::string rotatingBoardText(int colours) {
    std::string a;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 15; ++c) {
            a += r || c ? "," : "";
            if (r == 9 && c == 8)
                a += "12";
            else if (r >= 5 && r <= 14 && c >= 4 && c <= 13)
                a += std::to_string(5 + (c / 3 + r) % colours);
            else
                a += "0";
        }
    return "{\"leveltype\": 3, \"target\": 1, \"move\": 30, \"a\": [" + a + "]}";
}

// A scroll or rotating level running in a fresh director at phone size, with the loading
// screen's caches.
struct Board {
    RefPtr<Scene> scene;
    HelloWorld* layer = nullptr;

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
        for (const Loading::SpriteSheet& sheet : Loading::kSpriteSheets)
            SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.frames, sheet.image);
        AnimationCache::getInstance()->addAnimationsWithFile(Loading::kAnimationFile);
        Bubble::resetStaticElements();
        LevelReadFromJson::readFromText(text, "bench");
        const int type = LevelReadFromJson::levelType;
        scene = type == 3 ? RotateLevel::createScene(type, 1) : ScrollLevel::createScene(type, 1);
        if (!scene)
            return;
        for (const auto& child : scene->getChildren())
            if (auto* found = dynamic_cast<HelloWorld*>(child.get()))
                layer = found;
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

// The rotating level's whole step with a shot in flight, beside the scroll level's above: the
// hit test through the board's turn, the flight step, the check for a shot that left the play
// area and the physics step the rotating scene does itself.
void BM_RotateFrameStepShotInFlight(benchmark::State& state) {
    Board board(rotatingBoardText(4));
    if (!board.layer) {
        state.SkipWithError("the level did not build");
        return;
    }
    board.layer->boardLayer()->setRotation(30.f);
    Bubble* shot = board.shotInFlight();
    for (auto _ : state) {
        shot->setPosition(390.f, 330.f);
        board.layer->update(1.f / 60.f);
    }
    if (board.layer->flyingBubbles.empty())
        state.SkipWithError("the shot landed");
}
BENCHMARK(BM_RotateFrameStepShotInFlight)->Unit(benchmark::kMicrosecond);

// One edge check over the whole board (every slot's screen position, through the board's turn,
// against the four bands, then the floating search), with nothing in a band: what it costs
// every 0.2 s. A turn only changes the numbers in the transform, so the board stays at rest.
void BM_RotateEdgeCheckFullBoard(benchmark::State& state) {
    Board board(rotatingBoardText(4));
    auto* rotating = dynamic_cast<RotateLevel*>(board.layer);
    if (!rotating) {
        state.SkipWithError("the level did not build");
        return;
    }
    const size_t before = rotating->boardLayer()->getChildrenCount();
    for (auto _ : state)
        rotating->chkWallCollision(0.f);
    if (rotating->boardLayer()->getChildrenCount() != before)
        state.SkipWithError("a bubble burst");
    state.counters["slots"] = 16 * 15;
}
BENCHMARK(BM_RotateEdgeCheckFullBoard)->Unit(benchmark::kMicrosecond);
