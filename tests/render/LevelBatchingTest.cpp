// Batching on the game's own frames: the golden replay of level 1 played to its end at a
// phone's size, every frame drawn as a GPU renderer draws it (images packed into shared pages,
// batches reordered); the busiest level frame must stay within ten draw calls, and every
// sampled frame must equal the same frame drawn from the images themselves in plain z order.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/GameOptions.h"
#include "app/Replay.h"
#include "app/ReplaySession.h"
#include "board/Bubble.h"
#include "board/LevelReadFromJson.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "support/GameHarness.h"

namespace {

class LevelBatchingTest : public ::testing::Test {
  protected:
    void TearDown() override {
        ReplaySession::stop();
        LevelReadFromJson::clear();
        Bubble::resetStaticElements();
    }
};

TEST_F(LevelBatchingTest, BusiestLevelFrameTakesAtMostTenDrawCalls) {
    const std::string replay = std::string(STARPOP_TEST_FIXTURE_DIR) + "/../replays/level1.json";
    Replay golden;
    std::string error;
    ASSERT_TRUE(golden.readFromFile(replay, error)) << error;
    GameHarness::Options options;
    options.frameSize = {540, 960};
    GameHarness harness(options);
    GameOptions game;
    std::vector<std::string_view> args = {"--headless", "--assets",        STARPOP_TEST_ASSET_DIR,
                                          "--data",     harness.dataDir(), "--replay",
                                          replay};
    ASSERT_TRUE(game.parseArguments(args).run);
    game.apply();
    harness.launchGame();
    engine::Renderer* renderer = harness.director()->getRenderer();
    ASSERT_NE(renderer, nullptr);
    // Shared pages are SDL's render targets, which is how a GPU renderer batches: SDL draws here.
    renderer->setDrawInMemory(false);
    renderer->setRecordBatches(true);

    size_t busiest = 0;
    size_t busiestPlain = 0;  // the most any level frame takes without reordering
    int busiestFrame = -1;
    std::vector<engine::Renderer::BatchInfo> busiestBatches;
    int mismatches = 0;
    for (int frame = 0; frame < static_cast<int>(golden.frames); ++frame) {
        harness.step();
        renderer->setPackTextures(true);
        renderer->setReorderBatches(true);
        renderer->drawFrame(*harness.scene());
        // Only the level's own frames: the loading screen and the intro panel come first.
        if (!harness.findNode("bubbleLayer"))
            continue;
        if (renderer->getDrawCallCount() > busiest) {
            busiest = renderer->getDrawCallCount();
            busiestFrame = frame;
            busiestBatches = renderer->getLastBatches();
        }
        const bool compare = frame % 16 == 0;
        const engine::Image reordered = compare ? renderer->readPixels() : engine::Image();
        renderer->setPackTextures(false);
        renderer->setReorderBatches(false);
        renderer->drawFrame(*harness.scene());
        busiestPlain = std::max(busiestPlain, renderer->getDrawCallCount());
        if (compare && renderer->readPixels().getPixels() != reordered.getPixels() &&
            ++mismatches <= 3)
            ADD_FAILURE() << "frame " << frame << " differs when drawn unpacked in plain z order";
    }
    ASSERT_GE(busiestFrame, 0) << "the replay never reached its level";
    std::string batches;
    for (const auto& b : busiestBatches) {
        batches += "  " + (b.texture.empty() ? std::string("(untextured)") : b.texture) + " x" +
                   std::to_string(b.commands) + (b.clipped ? " clipped" : "") + "\n";
    }
    std::printf(
        "[ busiest level frame %d: %zu draw calls (%zu at most unpacked in plain z order) ]\n%s",
        busiestFrame, busiest, busiestPlain, batches.c_str());
    EXPECT_LE(busiest, 10u) << batches;
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
