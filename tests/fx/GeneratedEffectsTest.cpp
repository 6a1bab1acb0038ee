#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// The effects the game creates, as the asset generator writes them.
TEST(GeneratedEffectsTest, EffectsLoadWithTheirImagesAndPlayOutAsTheGameExpects) {
    struct Case {
        const char* name;
        const char* plist;
        const char* image;  // the image beside it
        bool forever;       // the portal lights shimmer until the screen goes
    };
    const Case cases[] = {
        {"portal light shimmer", "animations/portalparticle.plist", "portalparticle.png", true},
        {"bubble burst", "particle_texture.plist", "particle_texture.png", false},
    };
    GameHarness harness;
    RefPtr<Scene> scene = Scene::create();
    harness.runScene(scene);
    LogCapture log(LogLevel::Info);
    const Size frame = harness.director()->getFrameSize();
    auto renderer =
        Renderer::createHeadless(static_cast<int>(frame.width), static_cast<int>(frame.height));
    ASSERT_TRUE(renderer);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        RefPtr<ParticleSystem> effect = ParticleSystem::create(c.plist);
        ASSERT_TRUE(effect) << (log.empty() ? std::string("no log line") : log.lines().front());
        EXPECT_TRUE(log.empty()) << log.lines().front();
        ASSERT_NE(effect->getTexture(), nullptr);
        EXPECT_NE(effect->getTexture()->getPath().find(c.image), std::string::npos)
            << effect->getTexture()->getPath();
        EXPECT_EQ(effect->getBlendMode(), BlendMode::Additive);
        effect->setAutoRemoveOnFinish(true);
        effect->setPosition(384, 300);
        scene->addChild(effect);

        harness.step(6);
        ASSERT_GT(effect->getParticleCount(), 0u);
        renderer->drawFrame(*scene);
        EXPECT_EQ(renderer->getDrawCallCount(), 1u);

        const ParticleConfig& config = effect->getConfig();
        EXPECT_EQ(config.duration < 0, c.forever);
        harness.stepSeconds(std::max(0.f, config.duration) + config.life + config.lifeVariance +
                            0.1f);
        if (c.forever) {
            EXPECT_TRUE(effect->isActive());
            EXPECT_GT(effect->getParticleCount(), 0u);
            effect->removeFromParent();
        } else {
            EXPECT_EQ(effect->getParent(), nullptr) << "a finished burst stays in the scene";
        }
    }
    renderer.reset();
    TextureCache::destroyInstance();
}

}  // namespace
