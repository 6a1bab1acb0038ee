/*
 * Checks the game's own rig assets in two ways: by playing and drawing their animations through a
 * headless renderer, and by scanning the atlas pages pixel by pixel. The first test needs no
 * stored pictures, since it compares each drawn frame with the same scene while the rig is hidden.
 * Its scene, renderer and log capture are shared by both rigs, so a pass clears the log at its
 * start and takes its rig out at its end. The second test reads the atlas text line by line
 * itself, without the engine's atlas parser.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Image.h"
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
        // The check at the end of the pass wants an empty log, so lines left by the rig before
        // must go first.
        log.clear();
        RefPtr<SkeletonAnimation> rig = SkeletonAnimation::createWithFile(c.skeleton, c.atlas, 1);
        ASSERT_TRUE(rig) << (log.empty() ? std::string("no log line") : log.lines().front());
        rig->setScale(c.nodeScale);
        rig->setPosition(384, 500);
        scene->addChild(rig);
        // With the rig hidden the frame holds just the background, so a pixel that differs later
        // was drawn by the rig.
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
            // f counts frames already stepped, so it must grow by the number given to step().
            // Running 0.1 s past the duration takes the looping track through its wrap, so poses
            // after the restart are checked too.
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
            // One pixel in sixteen is sampled, so more than 50 changed samples stand for roughly
            // 800 changed pixels.
            int changed = 0;
            for (int y = 0; y < shown.getHeight(); y += 4) {
                for (int x = 0; x < shown.getWidth(); x += 4)
                    changed += shown.getPixel(x, y) != empty.getPixel(x, y);
            }
            EXPECT_GT(changed, 50) << "the rig draws almost nothing";
        }
        // The streamed message is evaluated only when the check fails, so front() is not called on
        // an empty log.
        EXPECT_TRUE(log.empty()) << log.lines().front();
        rig->removeFromParent();
    }
    renderer.reset();
    // The cache is a singleton that would outlive this test and carry its textures into the next
    // one.
    TextureCache::destroyInstance();
}

// A rig that plays for a whole level is drawn every frame it moves, and a transparent margin
// costs as much to blend as its picture: every region of the generated pages reaches each of
// its four edges.
TEST(GeneratedRigsTest, EveryRegionIsTrimmedToWhatItDraws) {
    for (const char* atlasName : {"Cat/cat.atlas", "Chotacat/cat-chota.atlas"}) {
        SCOPED_TRACE(atlasName);
        const std::string atlasPath = std::string(STARPOP_TEST_ASSET_DIR) + "/" + atlasName;
        // Page names in the atlas are relative to its own folder, so the path is cut just after
        // the last slash.
        const std::string folder = atlasPath.substr(0, atlasPath.find_last_of('/') + 1);
        std::ifstream in(atlasPath);
        ASSERT_TRUE(in) << atlasPath;
        Image page;
        int regions = 0;
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string kind, name;
            // Names must be single words here: a second word would be read as x and fail the
            // number check below.
            words >> kind >> name;
            if (kind == "page") {
                // The page stays current for the region lines after it, until another page line
                // replaces it.
                page = Image::loadFile(folder + name);
                ASSERT_GT(page.getWidth(), 0) << name;
                continue;
            }
            if (kind != "region")
                continue;
            SCOPED_TRACE(name);
            int x = 0, y = 0, w = 0, h = 0;
            ASSERT_TRUE(words >> x >> y >> w >> h);
            ASSERT_GT(w, 0);
            ASSERT_GT(h, 0);
            ++regions;
            auto shows = [&](int px, int py) { return page.getPixel(px, py).a > 0; };
            // One visible pixel on an edge is enough. The last column is x + w - 1: a region at x
            // 8 that is 16 wide covers 8 to 23.
            bool top = false, bottom = false, left = false, right = false;
            for (int i = 0; i < w; ++i) {
                top = top || shows(x + i, y);
                bottom = bottom || shows(x + i, y + h - 1);
            }
            for (int i = 0; i < h; ++i) {
                left = left || shows(x, y + i);
                right = right || shows(x + w - 1, y + i);
            }
            EXPECT_TRUE(top && bottom && left && right)
                << "a transparent edge (top " << top << ", bottom " << bottom << ", left " << left
                << ", right " << right << ")";
        }
        // Guards against a pass that checked next to nothing, for instance when no line reads as a
        // region.
        EXPECT_GT(regions, 5);
    }
}

}  // namespace
