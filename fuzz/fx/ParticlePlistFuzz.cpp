// Particle plists: parsing, then a second of the effect simulated and drawn.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleConfig.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Renderer.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<Renderer> renderer = [] {
        setLogSink([](LogLevel, const char*, void*) {}, nullptr);
        Director::getInstance()->setFrameSize({64, 64});
        Director::getInstance()->setDesignResolutionSize(64, 64, ResolutionPolicy::NoBorder);
        return Renderer::createHeadless(64, 64);
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ParticleConfig config;
    std::string error;
    if (!ParticleConfig::parse(text, config, &error)) {
        if (error.empty())
            __builtin_trap();  // a refusal always says why
        return 0;
    }
    if (config.maxParticles < 0 || config.maxParticles > ParticleConfig::kMaxParticlesLimit ||
        !(config.emissionRate >= 0) || !std::isfinite(config.emissionRate))
        __builtin_trap();
    RefPtr<ParticleSystem> system = ParticleSystem::createWithConfig(config, nullptr);
    for (int frame = 0; frame < 60; ++frame) {
        system->update(1.f / 60);
        if (system->getParticleCount() > static_cast<size_t>(config.maxParticles))
            __builtin_trap();
    }
    if (renderer) {
        // Through a scene, so the frame is flushed and nothing piles up between inputs.
        RefPtr<Scene> scene = Scene::create();
        scene->addChild(system);
        renderer->drawFrame(*scene);
    }
    return 0;
}
