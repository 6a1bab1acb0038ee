#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "render/AcceleratedWindow.h"

using namespace engine;

namespace {

// A 1024 x 1024 sheet of 64 bubble-sized frames (114 px, drawn at 57 design units).
RefPtr<Texture> sheetTexture() {
    constexpr int W = 1024, H = 1024;
    std::vector<Color4B> px(static_cast<size_t>(W * H));
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const int cx = x % 128 - 64, cy = y % 128 - 64;
            const bool inside = cx * cx + cy * cy < 57 * 57;
            px[static_cast<size_t>(y * W + x)] =
                inside ? Color4B{static_cast<uint8_t>(x / 4), static_cast<uint8_t>(y / 4), 180, 255}
                       : Color4B{0, 0, 0, 0};
        }
    }
    return Texture::createWithPixels(W, H, px.data(), Texture::PixelFormat::RGBA8888);
}

// 300 sprites, each at its own turn, over the 64 frames of one sheet, on a 1080 x 1920 view
// of the 768 x 1165 design area.
RefPtr<Scene> busyScene() {
    Director::destroyInstance();
    Director* d = Director::getInstance();
    d->setFrameSize({1080, 1920});
    d->setDesignResolutionSize(768, 1165, ResolutionPolicy::NoBorder);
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
        s->setRotation(float(i * 37 % 360 + 5));
        scene->addChild(s);
    }
    return scene;
}

// One rendered frame on the headless software renderer. Counters: draw calls and triangles
// after batching.
void BM_Render300RotatedSprites(benchmark::State& state) {
    RefPtr<Scene> scene = busyScene();
    auto renderer = Renderer::createHeadless(1080, 1920);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    for (auto _ : state)
        renderer->renderScene(*scene);
    state.counters["draw_calls"] = static_cast<double>(renderer->getDrawCallCount());
    state.counters["triangles"] = static_cast<double>(renderer->getTriangleCount());
    renderer.reset();
    scene.reset();
    Director::destroyInstance();
}
BENCHMARK(BM_Render300RotatedSprites)->Unit(benchmark::kMillisecond);

// The same frame with almost no pixels to fill (a 1 x 1 target clips everything): the cost
// of the scene walk, sorting, batching and handing geometry to SDL.
void BM_Render300RotatedSpritesNoFill(benchmark::State& state) {
    setLogSink([](LogLevel, const char*, void*) {}, nullptr);  // the size mismatch is meant
    RefPtr<Scene> scene = busyScene();
    auto renderer = Renderer::createHeadless(1, 1);
    for (auto _ : state)
        renderer->renderScene(*scene);
    state.counters["draw_calls"] = static_cast<double>(renderer->getDrawCallCount());
    renderer.reset();
    scene.reset();
    Director::destroyInstance();
    setLogSink(nullptr, nullptr);
}
BENCHMARK(BM_Render300RotatedSpritesNoFill)->Unit(benchmark::kMicrosecond);

// The same frame through a window's accelerated renderer; run under a virtual display
// (xvfb-run). Reading back one pixel waits for the frame to be finished.
void BM_Render300RotatedSpritesWindow(benchmark::State& state) {
    const AcceleratedWindow window(state, 1080, 1920);
    if (!window.sdl())
        return;
    {
        RefPtr<Scene> scene = busyScene();
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(window.sdl(), &w, &h);
        Director::getInstance()->setFrameSize({float(w), float(h)});
        Renderer renderer(window.sdl());
        for (auto _ : state)
            window.drawFrame(renderer, *scene);
        state.counters["draw_calls"] = static_cast<double>(renderer.getDrawCallCount());
        scene.reset();
        Director::destroyInstance();
    }
}
BENCHMARK(BM_Render300RotatedSpritesWindow)->Unit(benchmark::kMillisecond);

}  // namespace
