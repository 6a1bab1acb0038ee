// Every hand-made level played from the game's own start-up to its end, by touches alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/GameOptions.h"
#include "app/Replay.h"
#include "app/ReplaySession.h"
#include "board/Bubble.h"
#include "board/LevelReadFromJson.h"
#include "bot/LevelBot.h"
#include "support/GameHarness.h"

namespace {

constexpr int kHandMadeLevels = 24;
// Far more than any level needs (about 90 frames a shot and some seconds for the end), so a
// level that never ends fails here instead of hanging the run.
constexpr uint64_t kFrameBudget = 60 * 60 * 6;

// Launches the game as `starpop --headless --level N --seed S` would, on the harness's frame.
void launchLevel(GameHarness& harness, int level, uint64_t seed) {
    GameOptions options;
    const auto parsed = options.parseArguments(
        {"--headless", "--level", std::to_string(level), "--seed", std::to_string(seed), "--assets",
         STARPOP_TEST_ASSET_DIR, "--data", harness.dataDir()});
    ASSERT_TRUE(parsed.run) << parsed.error;
    options.apply();
    harness.launchGame();
}

class WholeLevelTest : public ::testing::TestWithParam<int> {
  protected:
    void TearDown() override {
        ReplaySession::stop();
        LevelReadFromJson::clear();
        Bubble::resetStaticElements();
    }
};

// The bot aims at what the board shows; whatever it does, the level must end, won or lost,
// within the frame budget, and nothing on the way may crash.
TEST_P(WholeLevelTest, TheBotPlaysTheLevelToADecision) {
    const int level = GetParam();
    GameHarness harness;
    launchLevel(harness, level, 1000 + static_cast<uint64_t>(level));
    // STARPOP_BOT_SCREENSHOTS=folder keeps a picture of the board before every shot.
    const char* photos = std::getenv("STARPOP_BOT_SCREENSHOTS");
    const std::string prefix =
        photos ? std::string(photos) + "/level" + std::to_string(level) + "-" : std::string();
    const LevelBot::Outcome out = LevelBot::play(harness, kFrameBudget, 30, prefix);
    ASSERT_TRUE(out.decided) << "level " << level << " undecided after " << out.frames
                             << " frames and " << out.shots << " shots";
    EXPECT_GT(out.shots, 0);
    std::printf("level %2d: %s, score %d, %d shots, %llu frames\n", level,
                out.won ? "won " : "lost", out.score, out.shots,
                static_cast<unsigned long long>(out.frames));
}

INSTANTIATE_TEST_SUITE_P(HandMade, WholeLevelTest, ::testing::Range(1, kHandMadeLevels + 1),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return "Level" + std::to_string(param.param);
                         });

// For level design, not for CI: every level over many seeds, with the bot's win rate and the
// shots its wins took. Run with --gtest_also_run_disabled_tests; STARPOP_SWEEP_SEEDS sets the
// number of seeds (default 8) and STARPOP_SWEEP_LEVEL one level.
TEST(WholeLevelSweep, DISABLED_EveryLevelOverManySeeds) {
    const char* seedsText = std::getenv("STARPOP_SWEEP_SEEDS");
    const char* levelText = std::getenv("STARPOP_SWEEP_LEVEL");
    const int seeds = seedsText ? std::max(1, std::atoi(seedsText)) : 8;
    const int only = levelText ? std::atoi(levelText) : 0;
    for (int level = 1; level <= kHandMadeLevels; ++level) {
        if (only && level != only)
            continue;
        int wins = 0, winShots = 0, minShots = 1000, maxShots = 0;
        for (int s = 0; s < seeds; ++s) {
            GameHarness harness;
            launchLevel(harness, level, 7919 * static_cast<uint64_t>(s + 1) + level);
            const char* photos = std::getenv("STARPOP_BOT_SCREENSHOTS");
            const std::string prefix = photos ? std::string(photos) + "/level" +
                                                    std::to_string(level) + "-seed" +
                                                    std::to_string(s) + "-"
                                              : std::string();
            const LevelBot::Outcome out =
                LevelBot::play(harness, kFrameBudget, 30, prefix, 8 + 3 * s);
            ReplaySession::stop();
            if (out.won) {
                ++wins;
                winShots += out.shots;
                minShots = std::min(minShots, out.shots);
                maxShots = std::max(maxShots, out.shots);
            }
        }
        LevelReadFromJson::read_Json("levelData/levelData" + std::to_string(level) + ".json");
        std::printf("level %2d (%2d moves): won %d of %d, shots %d-%d, mean %.1f\n", level,
                    LevelReadFromJson::totalMoves, wins, seeds, wins ? minShots : 0, maxShots,
                    wins ? static_cast<double>(winShots) / wins : 0.0);
        LevelReadFromJson::clear();
        Bubble::resetStaticElements();
    }
}

}  // namespace
