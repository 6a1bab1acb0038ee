// A renderer that skips frames showing nothing new and redraws only the changed regions of the
// others must show exactly what a full redraw shows, on every frame. Real sessions drive this:
// the game's start-up through the loading screen into golden replays of a scrolling and a
// rotating level to their results, and the idle main page. Each frame is rendered that way; the
// pixels it leaves are then compared with a full redraw of the same frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameOptions.h"
#include "app/ReplaySession.h"
#include "board/Bubble.h"
#include "board/LevelReadFromJson.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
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
        const engine::Size out = renderer->getOutputSize();
        const double share = partial == 0
                                 ? 0.0
                                 : static_cast<double>(renderer->getPartialPixels()) /
                                       (static_cast<double>(partial) * out.width * out.height);
        std::printf(
            "[ %s: %d of %d frames skipped, %llu drawn in regions (%.0f %% of the frame each) ]\n",
            s.name, skipped, frames, static_cast<unsigned long long>(partial), share * 100);
        ReplaySession::stop();
    }
}

}  // namespace
