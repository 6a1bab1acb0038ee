#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"

using namespace engine;

namespace {

// A 1024 x 1024 sheet of 64 bubble-sized frames (114 px, drawn at 57 design units).
RefPtr<Texture> sheetTexture() {
    constexpr int W = 1024, H = 1024;
    std::vector<Color4B> px(static_cast<size_t>(W * H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int cx = x % 128 - 64, cy = y % 128 - 64;
            const bool inside = cx * cx + cy * cy < 57 * 57;
            px[static_cast<size_t>(y * W + x)] =
                inside ? Color4B{static_cast<uint8_t>(x / 4), static_cast<uint8_t>(y / 4), 180, 255}
                       : Color4B{0, 0, 0, 0};
        }
    return Texture::createWithPixels(W, H, px.data(), Texture::PixelFormat::RGBA8888);
}

// One rendered frame of 300 rotated sprites from one sheet on the headless software
// renderer at phone resolution. Counters: draw calls and triangles after batching.
void BM_Render300RotatedSprites(benchmark::State& state) {
    Director::destroyInstance();
    Director* d = Director::getInstance();
    d->setFrameSize({1080, 1920});
    d->setDesignResolutionSize(768, 1165, ResolutionPolicy::NoBorder);
    auto renderer = Renderer::createHeadless(1080, 1920);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    RefPtr<Texture> texture = sheetTexture();
    RefPtr<Scene> scene = Scene::create();
    std::vector<RefPtr<SpriteFrame>> frames;
    for (int i = 0; i < 64; ++i) {
        frames.push_back(
            SpriteFrame::create(texture, {float(i % 8 * 128 + 7), float(i / 8 * 128 + 7), 114, 114},
                                false, {}, {114, 114}));
    }
    for (int i = 0; i < 300; ++i) {
        RefPtr<Sprite> s =
            Sprite::createWithSpriteFrame(frames[static_cast<size_t>(i) % frames.size()]);
        s->setPosition(60.f + float(i % 12) * 57.f, 80.f + float(i / 12) * 42.f);
        s->setRotation(float(i * 37 % 360));
        scene->addChild(s);
    }
    for (auto _ : state) {
        renderer->renderScene(*scene);
    }
    state.counters["draw_calls"] = static_cast<double>(renderer->getDrawCallCount());
    state.counters["triangles"] = static_cast<double>(renderer->getTriangleCount());
    scene.reset();
    Director::destroyInstance();
}
BENCHMARK(BM_Render300RotatedSprites)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("p99", [](const std::vector<double>& v) {
        std::vector<double> s(v);
        std::sort(s.begin(), s.end());
        return s[static_cast<size_t>(0.99 * static_cast<double>(s.size() - 1))];
    });

// The same frame's scene walk and batching alone, with no pixels filled: what the engine
// costs on top of the rasteriser.
void BM_Batch300RotatedSpritesNoFill(benchmark::State& state) {
    Director::destroyInstance();
    Director* d = Director::getInstance();
    d->setFrameSize({1080, 1920});
    d->setDesignResolutionSize(768, 1165, ResolutionPolicy::NoBorder);
    Renderer renderer(nullptr);
    RefPtr<Texture> texture = sheetTexture();
    RefPtr<Scene> scene = Scene::create();
    RefPtr<SpriteFrame> frame =
        SpriteFrame::create(texture, {7, 7, 114, 114}, false, {}, {114, 114});
    for (int i = 0; i < 300; ++i) {
        RefPtr<Sprite> s = Sprite::createWithSpriteFrame(frame);
        s->setPosition(60.f + float(i % 12) * 57.f, 80.f + float(i / 12) * 42.f);
        s->setRotation(float(i * 37 % 360));
        scene->addChild(s);
    }
    for (auto _ : state)
        renderer.renderScene(*scene);
    scene.reset();
    Director::destroyInstance();
}
BENCHMARK(BM_Batch300RotatedSpritesNoFill)->Unit(benchmark::kMicrosecond);

}  // namespace
