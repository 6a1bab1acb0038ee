#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"

using namespace engine;

namespace {

// The rigs the game loads, as the asset generator writes them, with the animations the
// game plays on them.
TEST(GeneratedRigsTest, LoadPlayAndDrawEveryAnimationTheGameAsksFor) {
    struct Case {
        const char* name;
        const char* skeleton;
        const char* atlas;
        std::vector<const char*> animations;
        float nodeScale;  // as the game shows it
    };
    const Case cases[] = {
        {"mother cat", "Cat/cat.json", "Cat/cat.atlas", {"idle", "hit", "idle-2"}, 0.2f},
        {"kitty",
         "Chotacat/cat-chota.json",
         "Chotacat/cat-chota.atlas",
         {"animation", "trapped"},
         0.6f},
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
        RefPtr<SkeletonAnimation> rig = SkeletonAnimation::createWithFile(c.skeleton, c.atlas, 1);
        ASSERT_TRUE(rig) << (log.empty() ? std::string("no log line") : log.lines().front());
        rig->setScale(c.nodeScale);
        rig->setPosition(384, 500);
        scene->addChild(rig);
        rig->setVisible(false);
        renderer->drawFrame(*scene);
        const Image empty = renderer->readPixels();
        rig->setVisible(true);
        for (const char* animation : c.animations) {
            SCOPED_TRACE(animation);
            ASSERT_TRUE(rig->setAnimation(0, animation, true));
            const SkeletonData::Animation* a = rig->getData().findAnimation(animation);
            ASSERT_NE(a, nullptr);
            EXPECT_GT(a->duration, 0.f) << "an animation that does not move";
            for (int f = 0; f * GameHarness::kFrameSeconds < a->duration + 0.1f; f += 4) {
                harness.step(4);
                for (const Skeleton::Bone& b : rig->getSkeleton().getBones()) {
                    ASSERT_TRUE(std::isfinite(b.world.a) && std::isfinite(b.world.d) &&
                                std::isfinite(b.world.tx) && std::isfinite(b.world.ty));
                }
            }
            renderer->drawFrame(*scene);
            EXPECT_EQ(renderer->getDrawCallCount(), 1u) << "a one-page rig in one batch";
            const Image shown = renderer->readPixels();
            int changed = 0;
            for (int y = 0; y < shown.getHeight(); y += 4) {
                for (int x = 0; x < shown.getWidth(); x += 4)
                    changed += shown.getPixel(x, y) != empty.getPixel(x, y);
            }
            EXPECT_GT(changed, 50) << "the rig draws almost nothing";
        }
        EXPECT_TRUE(log.empty()) << log.lines().front();
        rig->removeFromParent();
    }
    renderer.reset();
    TextureCache::destroyInstance();
}

}  // namespace
