// The loading screen's work on the real generated assets: the planet images and the sprite
// sheet images into the texture cache, then every frame list and the named animations. Two
// ways side by side: one image after another on the main thread, and the images decoded on
// worker threads (TextureCache::addImages), as the loading screen does. Each with no screen
// (pictures kept at their files' size) and with a 540x960 software-drawn screen (pictures
// resampled to the size it shows them and uploaded, as the game does). Then the loading
// screen's own background, the one picture its first frame waits for.
//
//   build/release/bench/starpop_bench --benchmark_filter=Loading
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Loading.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {

void loadEverything(bool parallel) {
    TextureCache* textures = TextureCache::getInstance();
    std::vector<std::string> images;
    for (int i = 0; i < Loading::kPlanetImageCount; ++i)
        images.push_back(Loading::planetImageName(i));
    for (const Loading::SpriteSheet& sheet : Loading::kSpriteSheets)
        images.emplace_back(sheet.image);
    if (parallel) {
        textures->addImages(images);
    } else {
        for (const std::string& image : images)
            textures->addImage(image);
    }
    for (const Loading::SpriteSheet& sheet : Loading::kSpriteSheets)
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.frames, sheet.image);
    AnimationCache::getInstance()->addAnimationsWithFile(Loading::kAnimationFile);
}

void BM_LoadingWork(benchmark::State& state) {
    const bool parallel = state.range(0) != 0;
    const bool screen = state.range(1) != 0;
    FileUtils::getInstance()->setAssetRoot(STARPOP_BENCH_ASSET_DIR);
    std::unique_ptr<Renderer> renderer;
    Director::destroyInstance();
    if (screen) {
        renderer = Renderer::createHeadless(540, 960);
        Director* d = Director::getInstance();
        d->setFrameSize({540, 960});
        d->setDesignResolutionSize(768, 1165, ResolutionPolicy::NoBorder);
        d->setRenderer(renderer.get());
    }
    for (auto _ : state) {
        loadEverything(parallel);
        state.PauseTiming();
        AnimationCache::destroyInstance();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        state.ResumeTiming();
    }
    Director::destroyInstance();
    state.SetLabel(std::string(parallel ? "decoded on worker threads" : "one image after another") +
                   (screen ? ", for a 540x960 screen" : ", at file size"));
}
BENCHMARK(BM_LoadingWork)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// What holds up the loading screen's first frame: its own background (a 1536x2330 JPEG)
// decoded and stored at the size a 540x960 screen shows it, on the main thread. Decoded there,
// or taken from a decode begun earlier on a thread of its own (as start-up begins it while
// the window is made; here it has had time to end).
void BM_LoadingScreenBackground(benchmark::State& state) {
    const bool prefetched = state.range(0) != 0;
    FileUtils::getInstance()->setAssetRoot(STARPOP_BENCH_ASSET_DIR);
    Director::destroyInstance();
    std::unique_ptr<Renderer> renderer = Renderer::createHeadless(540, 960);
    Director* d = Director::getInstance();
    d->setFrameSize({540, 960});
    d->setDesignResolutionSize(768, 1165, ResolutionPolicy::NoBorder);
    d->setRenderer(renderer.get());
    const std::string path = FileUtils::getInstance()->fullPathForFilename("res/planetpagebg.jpg");
    for (auto _ : state) {
        if (prefetched) {
            state.PauseTiming();
            ImageDecoder::prefetchFile(path);
            // Longer than the decode takes; busy, as start-up is meanwhile, so that the
            // processor has not slowed down for want of work when the store begins.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            while (std::chrono::steady_clock::now() < until) {
            }
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(TextureCache::getInstance()->addImage(path));
        state.PauseTiming();
        TextureCache::destroyInstance();
        state.ResumeTiming();
    }
    Director::destroyInstance();
    state.SetLabel(prefetched ? "decoded ahead, stored on the main thread"
                              : "decoded and stored on the main thread");
}
BENCHMARK(BM_LoadingScreenBackground)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
