// One busy frame of the game's media: 300 bubble sprites from one sheet, 5 bitmap-font labels
// and a particle system of 200 live particles, at phone resolution (1080 x 1920 pixels for the
// 768 x 1165 design). Measured on the headless software renderer and on the desktop GL
// renderer; the GL case needs a display:
//
//   xvfb-run -a -s "-screen 0 1200x2000x24" build/release/bench/starpop_bench
//       --benchmark_filter=Media   (one command line)
//
// Counters: draw calls and triangles per frame after batching, live particles. Uses the
// generated assets (build the `assets` target first).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleConfig.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/View.h"
#include "engine/render/PlistReader.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Label.h"

using namespace engine;

namespace {

constexpr const char* kSheet = "animations/Bubbles.plist";
constexpr int kSprites = 300;
constexpr int kParticles = 200;
constexpr Size kFramePixels{1080, 1920};

double p99(const std::vector<double>& v) {
    std::vector<double> s(v);
    std::sort(s.begin(), s.end());
    return s[static_cast<size_t>(0.99 * static_cast<double>(s.size() - 1))];
}

struct MediaScene {
    RefPtr<Scene> scene;
    RefPtr<ParticleSystem> particles;
    std::string error;
};

// A fountain that keeps exactly kParticles alive once it has run for a second.
ParticleConfig fountain() {
    ParticleConfig c;
    c.maxParticles = kParticles;
    c.life = 1.f;
    c.emissionRate = 2.f * kParticles;  // the pool, not the rate, sets the count
    c.angle = 90.f;
    c.angleVariance = 30.f;
    c.speed = 220.f;
    c.speedVariance = 40.f;
    c.gravity = {0, -300};
    c.sourcePositionVariance = {20, 4};
    c.startSize = 24.f;
    c.startSizeVariance = 8.f;
    c.endSize = 6.f;
    c.startColor = {1.f, 0.8f, 0.3f, 1.f};
    c.endColor = {1.f, 0.3f, 0.1f, 0.f};
    c.startSpinVariance = 90.f;
    c.blend = BlendMode::Additive;
    return c;
}

// The board of bubbles, the labels of the playing screen's panels and one effect.
MediaScene buildScene() {
    MediaScene m;
    setLogSink([](LogLevel, const char*, void*) {}, nullptr);
    Director::destroyInstance();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    FileUtils::destroyInstance();
    FileUtils::getInstance()->setAssetRoot(STARPOP_BENCH_ASSET_DIR);
    Random::global().seed(1);
    Director* d = Director::getInstance();
    d->setFrameSize(kFramePixels);
    d->setDesignResolutionSize(768, 1165, ResolutionPolicy::NoBorder);

    const std::string sheetText = FileUtils::getInstance()->getStringFromFile(kSheet);
    const nlohmann::json sheet = PlistReader::parse(sheetText);
    std::vector<std::string> names;
    if (sheet.is_object() && sheet.contains("frames") && sheet["frames"].is_object()) {
        for (const auto& [name, frame] : sheet["frames"].items())
            names.push_back(name);
    }
    if (names.empty() || !SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet)) {
        m.error = std::string("no sprite sheet ") + kSheet +
                  " under " STARPOP_BENCH_ASSET_DIR " (build the assets target)";
        return m;
    }

    m.scene = Scene::create();
    for (int i = 0; i < kSprites; ++i) {
        RefPtr<Sprite> s =
            Sprite::createWithSpriteFrameName(names[static_cast<size_t>(i) % names.size()]);
        if (!s) {
            m.error = "a sheet frame cannot be drawn";
            return m;
        }
        const int row = i / 12, column = i % 12;
        s->setPosition(85.f + 50.f * static_cast<float>(column) + (row % 2 ? 25.f : 0.f),
                       1100.f - 40.f * static_cast<float>(row));
        m.scene->addChild(s);
    }

    const struct {
        const char* font;
        const char* text;
        Vec2 position;
    } labels[] = {
        {"Panel/newFont/panelscore.fnt", "12450", {134, 1120}},
        {"Panel/newFont/panelscore.fnt", " 3/5", {634, 1120}},
        {"Panel/newFont/score.fnt", "18", {384, 90}},
        {"Panel/newFont/score.fnt", "+20", {300, 600}},
        {"Panel/newFont/levelNo.fnt", "Level 27", {384, 700}},
    };
    for (const auto& l : labels) {
        RefPtr<Label> label = Label::createWithBitmapFont(l.font, l.text, TextHAlignment::Center);
        if (!label || !label->hasFont()) {
            m.error = std::string("no font ") + l.font;
            return m;
        }
        label->setPosition(l.position);
        m.scene->addChild(label);
    }

    RefPtr<Texture> dot = TextureCache::getInstance()->addImage("particle.png");
    m.particles = ParticleSystem::createWithConfig(
        fountain(), dot ? SpriteFrame::createWithTexture(dot) : nullptr);
    m.particles->setPosition(384, 300);
    m.scene->addChild(m.particles);
    for (int frame = 0; frame < 90; ++frame)
        m.particles->update(1.f / 60);
    if (m.particles->getParticleCount() != static_cast<size_t>(kParticles))
        m.error = "the effect did not reach its pool size";
    return m;
}

void tearDown(MediaScene& m) {
    m.particles.reset();
    m.scene.reset();
    SpriteFrameCache::destroyInstance();
    TextureCache::destroyInstance();
    Director::destroyInstance();
    setLogSink(nullptr, nullptr);
}

void report(benchmark::State& state, const Renderer& renderer, const MediaScene& m) {
    state.counters["draw_calls"] = static_cast<double>(renderer.getDrawCallCount());
    state.counters["triangles"] = static_cast<double>(renderer.getTriangleCount());
    state.counters["particles"] = static_cast<double>(m.particles->getParticleCount());
}

// The software renderer into an in-memory surface, as headless runs and screenshots draw.
void BM_MediaFrameSoftware(benchmark::State& state) {
    MediaScene m = buildScene();
    if (!m.error.empty()) {
        state.SkipWithError(m.error.c_str());
        tearDown(m);
        return;
    }
    auto renderer = Renderer::createHeadless(static_cast<int>(kFramePixels.width),
                                             static_cast<int>(kFramePixels.height));
    if (!renderer) {
        state.SkipWithError("no software renderer");
        tearDown(m);
        return;
    }
    for (auto _ : state)
        renderer->renderScene(*m.scene);
    report(state, *renderer, m);
    renderer.reset();
    tearDown(m);
}
BENCHMARK(BM_MediaFrameSoftware)->Unit(benchmark::kMillisecond)->ComputeStatistics("p99", p99);

// The desktop GL renderer in a real window. Each frame is finished on the GPU before the
// clock stops, so the figure is the whole frame, not just the commands queued.
void BM_MediaFrameGL(benchmark::State& state) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    MediaScene m = buildScene();
    if (!m.error.empty()) {
        state.SkipWithError(m.error.c_str());
        tearDown(m);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    View::WindowOptions options;
    options.width = static_cast<int>(kFramePixels.width);
    options.height = static_cast<int>(kFramePixels.height);
    options.vsync = false;
    std::unique_ptr<View> view = View::createWindow("media bench", options);
    SDL_RendererInfo info{};
    if (!view || SDL_GetRendererInfo(view->getSdlRenderer(), &info) != 0 ||
        std::string(info.name) != "opengl") {
        state.SkipWithError("no GL renderer in this session");
        view.reset();
        tearDown(m);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    view->attachToDirector();
    Director::getInstance()->setDesignResolutionSize(768, 1165, ResolutionPolicy::NoBorder);
    using FinishFn = void (*)();
    auto glFinish = reinterpret_cast<FinishFn>(SDL_GL_GetProcAddress("glFinish"));
    const char* (*glGetString)(unsigned) =
        reinterpret_cast<const char* (*)(unsigned)>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned kGlRenderer = 0x1F01;
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string label = std::string("video ") + (driver ? driver : "?");
    if (glGetString && glGetString(kGlRenderer))
        label += std::string(", GL ") + glGetString(kGlRenderer);
    state.SetLabel(label);
    for (auto _ : state) {
        view->getRenderer()->renderScene(*m.scene);
        if (glFinish)
            glFinish();
    }
    report(state, *view->getRenderer(), m);
    view.reset();
    tearDown(m);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_MediaFrameGL)->Unit(benchmark::kMillisecond)->ComputeStatistics("p99", p99);

// The logic side of the effect: one tick of 200 live particles (ageing, motion, re-emission).
void BM_ParticleTick200(benchmark::State& state) {
    Director::destroyInstance();
    Random::global().seed(1);
    RefPtr<ParticleSystem> system = ParticleSystem::createWithConfig(fountain(), nullptr);
    for (int frame = 0; frame < 90; ++frame)
        system->update(1.f / 60);
    for (auto _ : state)
        system->update(1.f / 60);
    state.counters["particles"] = static_cast<double>(system->getParticleCount());
    system.reset();
    TextureCache::destroyInstance();
    Director::destroyInstance();
}
BENCHMARK(BM_ParticleTick200)->Unit(benchmark::kMicrosecond);

// Making the kitty rig as a cage bubble does (files read and parsed; page image cached), and
// one tick of its looping animation.
void BM_KittyRigCreate(benchmark::State& state) {
    setLogSink([](LogLevel, const char*, void*) {}, nullptr);
    Director::destroyInstance();
    FileUtils::destroyInstance();
    FileUtils::getInstance()->setAssetRoot(STARPOP_BENCH_ASSET_DIR);
    if (!SkeletonAnimation::createWithFile("Chotacat/cat-chota.json", "Chotacat/cat-chota.atlas")) {
        state.SkipWithError("no kitty rig (build the assets target)");
        return;
    }
    for (auto _ : state) {
        RefPtr<SkeletonAnimation> rig = SkeletonAnimation::createWithFile(
            "Chotacat/cat-chota.json", "Chotacat/cat-chota.atlas");
        benchmark::DoNotOptimize(rig.get());
    }
    TextureCache::destroyInstance();
    Director::destroyInstance();
    setLogSink(nullptr, nullptr);
}
BENCHMARK(BM_KittyRigCreate)->Unit(benchmark::kMicrosecond);

void BM_KittyRigTick(benchmark::State& state) {
    setLogSink([](LogLevel, const char*, void*) {}, nullptr);
    Director::destroyInstance();
    FileUtils::destroyInstance();
    FileUtils::getInstance()->setAssetRoot(STARPOP_BENCH_ASSET_DIR);
    RefPtr<SkeletonAnimation> rig =
        SkeletonAnimation::createWithFile("Chotacat/cat-chota.json", "Chotacat/cat-chota.atlas");
    if (!rig) {
        state.SkipWithError("no kitty rig (build the assets target)");
        return;
    }
    rig->setAnimation(0, "animation", true);
    for (auto _ : state)
        rig->update(1.f / 60);
    rig.reset();
    TextureCache::destroyInstance();
    Director::destroyInstance();
    setLogSink(nullptr, nullptr);
}
BENCHMARK(BM_KittyRigTick)->Unit(benchmark::kMicrosecond);

}  // namespace
