// A renderer that skips frames showing nothing new and redraws only the changed regions of the
// others must show exactly what a full redraw shows, on every frame. Real sessions drive this:
// the game's start-up through the loading screen into golden replays of a scrolling and a
// rotating level to their results, and the idle main page. Each frame is rendered that way; the
// pixels it leaves are then compared with a full redraw of the same frame.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/GameOptions.h"
#include "app/ReplaySession.h"
#include "board/Bubble.h"
#include "board/LevelReadFromJson.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "render/RenderFixture.h"
#include "support/GameHarness.h"

namespace {

struct Session {
    const char* name;
    std::vector<std::string> args;
    int frames;  // 0: the replay's own length
};

class FrameSkipTest : public ::testing::Test {
  protected:
    void TearDown() override {
        ReplaySession::stop();
        LevelReadFromJson::clear();
        Bubble::resetStaticElements();
    }
};

TEST_F(FrameSkipTest, SkippedFramesArePixelIdenticalToAFullRedraw) {
    const std::string replays = std::string(STARPOP_TEST_FIXTURE_DIR) + "/../replays/";
    const Session sessions[] = {
        {"golden replay of level 1", {"--replay", replays + "level1.json"}, 0},
        {"golden replay of level 13, a rotating board", {"--replay", replays + "level13.json"}, 0},
        {"idle main page", {}, 240},
    };
    for (const Session& s : sessions) {
        SCOPED_TRACE(s.name);
        int frames = s.frames;
        if (frames == 0) {
            Replay golden;
            std::string error;
            ASSERT_TRUE(golden.readFromFile(s.args[1], error)) << error;
            frames = static_cast<int>(golden.frames);
        }
        // A small phone-shaped frame keeps the comparison fast; the game fits it as any other.
        GameHarness::Options options;
        options.frameSize = {270, 480};
        GameHarness harness(options);
        GameOptions game;
        std::vector<std::string_view> args = {"--headless", "--assets", STARPOP_TEST_ASSET_DIR,
                                              "--data", harness.dataDir()};
        for (const std::string& a : s.args)
            args.push_back(a);
        const auto parsed = game.parseArguments(args);
        ASSERT_TRUE(parsed.run) << parsed.error;
        game.apply();
        harness.launchGame();

        engine::Renderer* renderer = harness.director()->getRenderer();
        ASSERT_NE(renderer, nullptr);
        renderer->setSkipUnchangedFrames(true);
        renderer->setRedrawChangedRegions(true);
        int skipped = 0;
        int mismatches = 0;
        for (int frame = 0; frame < frames; ++frame) {
            harness.step();
            const bool drawn = harness.director()->drawScene();
            const engine::Image kept = renderer->readPixels();
            renderer->drawFrame(*harness.scene());
            const engine::Image redrawn = renderer->readPixels();
            ASSERT_FALSE(redrawn.empty());
            if (!drawn)
                ++skipped;
            if (kept.getPixels() != redrawn.getPixels()) {
                if (++mismatches <= 5) {
                    ADD_FAILURE() << "frame " << frame << (drawn ? " (drawn)" : " (skipped)")
                                  << " differs from a full redraw";
                }
            }
        }
        EXPECT_EQ(mismatches, 0);
        // The check means something only if frames were skipped, and the session moved.
        EXPECT_GT(skipped, 0);
        EXPECT_LT(skipped, frames);
        const uint64_t partial = renderer->getFramesDrawnPartially();
        EXPECT_GT(partial, 0u) << "no frame was drawn in regions";
        // The background, the board and the panels keep still while the cat and the lights move.
        EXPECT_GT(renderer->getRegionsFromBackdrop(), 0u) << "no region began as the backdrop";
        const engine::Size out = renderer->getOutputSize();
        const double share = partial == 0
                                 ? 0.0
                                 : static_cast<double>(renderer->getPartialPixels()) /
                                       (static_cast<double>(partial) * out.width * out.height);
        std::printf(
            "[ %s: %d of %d frames skipped, %llu drawn in regions (%.0f %% of the frame "
            "each), %llu regions from the backdrop ]\n",
            s.name, skipped, frames, static_cast<unsigned long long>(partial), share * 100,
            static_cast<unsigned long long>(renderer->getRegionsFromBackdrop()));
        ReplaySession::stop();
    }
}

// The engine draws software frames itself; SDL drawing the same frame must look the same. The
// two round and sample differently (SDL's blend keeps 8 bits where it can, its triangles and
// stretches pick texels their own way), so pixels may differ a little, and at the edges of
// turned and scaled pictures by a texel; a wrong channel, flip, turn, tint or blend would
// differ over whole pictures.
TEST_F(FrameSkipTest, FramesDrawnInMemoryLookLikeFramesSdlDraws) {
    const std::string replay = std::string(STARPOP_TEST_FIXTURE_DIR) + "/../replays/level13.json";
    Replay golden;
    std::string error;
    ASSERT_TRUE(golden.readFromFile(replay, error)) << error;
    GameHarness::Options options;
    options.frameSize = {360, 640};
    GameHarness harness(options);
    GameOptions game;
    const std::vector<std::string_view> args = {
        "--headless", "--assets", STARPOP_TEST_ASSET_DIR, "--data", harness.dataDir(),
        "--replay",   replay};
    const auto parsed = game.parseArguments(args);
    ASSERT_TRUE(parsed.run) << parsed.error;
    game.apply();
    harness.launchGame();
    engine::Renderer* renderer = harness.director()->getRenderer();
    ASSERT_NE(renderer, nullptr);
    ASSERT_TRUE(renderer->drawsInMemory());
    int compared = 0;
    for (int frame = 0; frame < static_cast<int>(golden.frames); ++frame) {
        harness.step();
        if (frame % 97 != 40)
            continue;
        renderer->setDrawInMemory(true);
        renderer->drawFrame(*harness.scene());
        const engine::Image ours = renderer->readPixels();
        renderer->setDrawInMemory(false);
        renderer->drawFrame(*harness.scene());
        const engine::Image sdl = renderer->readPixels();
        renderer->setDrawInMemory(true);
        ASSERT_EQ(ours.getPixels().size(), sdl.getPixels().size());
        size_t close = 0, far = 0;
        for (size_t i = 0; i < ours.getPixels().size(); ++i) {
            const engine::Color4B a = ours.getPixels()[i], b = sdl.getPixels()[i];
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
            close += d <= 3;
            far += d > 48;
        }
        const double n = static_cast<double>(ours.getPixels().size());
        // Measured: at least 93 % within 3, at most 2.2 % far apart (edges of turned pictures).
        EXPECT_GT(static_cast<double>(close) / n, 0.90) << "frame " << frame;
        EXPECT_LT(static_cast<double>(far) / n, 0.03) << "frame " << frame;
        ++compared;
    }
    EXPECT_GT(compared, 5);
    ReplaySession::stop();
}

// A region that an opaque picture hides is drawn from that picture on, without the clear or
// what lies under it; one it hides only in part, or through which something shows, is drawn
// whole. Either way the frame is the one a fresh full redraw makes over a scribbled target.
class RegionCoverTest : public render_test::RenderFixture {};

TEST_F(RegionCoverTest, RegionsUnderAnOpaqueCopyStartThere) {
    using namespace engine;
    auto texture = [](int side, auto colourAt) {
        std::vector<Color4B> px(static_cast<size_t>(side * side));
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                px[static_cast<size_t>(y * side + x)] = colourAt(x, y);
        return Texture::createWithPixels(side, side, px.data(), Texture::PixelFormat::RGBA8888);
    };
    // 200 pixels: a picture is as many design units as it has pixels at half that, so this
    // one is copied one to one over the whole 200-pixel frame.
    const RefPtr<Texture> wall = texture(200, [](int x, int y) {
        return Color4B{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 90, 255};
    });
    const RefPtr<Texture> below = texture(16, [](int, int) { return Color4B{0, 255, 0, 255}; });
    const RefPtr<Texture> mover = texture(16, [](int x, int y) {
        return Color4B{255, static_cast<uint8_t>(y * 15), 0, static_cast<uint8_t>(60 + x * 10)};
    });
    struct Case {
        const char* name;
        float wallX;  // design x of the wall's left edge; it is 100 units wide
        uint8_t wallOpacity = 255;
        BlendMode wallBlend = BlendMode::Normal;
        float clipWidth;   // the wall is clipped to this many units from the left; 0: not
        size_t drawCalls;  // of the frame drawn in regions (the mover's, x 50-78 pixels)
    };
    const Case cases[] = {
        {"a region wholly under the wall: only the wall and what is above", 0, 255,
         BlendMode::Normal, 0, 2},
        {"a region half under the wall: cleared and drawn whole", -68, 255, BlendMode::Normal, 0,
         3},
        {"a wall at partial opacity hides nothing", 0, 128, BlendMode::Normal, 0, 3},
        {"an additive wall hides nothing", 0, 255, BlendMode::Additive, 0, 3},
        {"a wall clipped short of the region hides nothing", 0, 255, BlendMode::Normal, 30, 3},
        {"a wall clipped around the region hides it", 0, 255, BlendMode::Normal, 50, 2},
    };
    setUpView({100, 100}, {200, 200});
    renderer_->setClearColor({20, 40, 60, 255});
    renderer_->setSkipUnchangedFrames(true);
    renderer_->setRedrawChangedRegions(true);
    auto fresh = Renderer::createHeadless(200, 200);
    ASSERT_TRUE(fresh);
    fresh->setClearColor({20, 40, 60, 255});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_->removeAllChildren();
        RefPtr<Sprite> under = Sprite::createWithTexture(below);
        under->setPosition(36, 50);
        under->setGlobalZOrder(-1);
        scene_->addChild(under);
        RefPtr<Sprite> front = Sprite::createWithTexture(wall);
        front->setAnchorPoint({0, 0});
        front->setPosition(c.wallX, 0);
        front->setOpacity(c.wallOpacity);
        front->setBlendMode(c.wallBlend);
        if (c.clipWidth > 0) {
            RefPtr<render_test::ClipNode> clip =
                render_test::ClipNode::create({0, 0, c.clipWidth, 100});
            clip->addChild(front);
            scene_->addChild(clip);
        } else {
            scene_->addChild(front);
        }
        RefPtr<Sprite> moving = Sprite::createWithTexture(mover);
        moving->setPosition(30, 50);
        moving->setGlobalZOrder(1);
        scene_->addChild(moving);
        renderer_->invalidateLastFrame();
        frame();
        moving->setPosition(34, 50);
        const uint64_t partialBefore = renderer_->getFramesDrawnPartially();
        const Image kept = frame();
        ASSERT_EQ(renderer_->getFramesDrawnPartially(), partialBefore + 1);
        EXPECT_EQ(renderer_->getDrawCallCount(), c.drawCalls);

        SDL_SetRenderDrawColor(fresh->getSdlRenderer(), 255, 0, 255, 255);
        SDL_RenderClear(fresh->getSdlRenderer());
        fresh->drawFrame(*scene_);
        const Image whole = fresh->readPixels();
        ASSERT_FALSE(whole.empty());
        EXPECT_EQ(kept.getPixels(), whole.getPixels());
        // The scribble is gone wherever the wall stands or not.
        for (const Color4B& p : whole.getPixels())
            ASSERT_FALSE(p.r == 255 && p.g == 0 && p.b == 255);
    }
}

}  // namespace
