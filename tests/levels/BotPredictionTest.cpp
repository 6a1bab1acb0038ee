// The bots foresee a shot through the game's own board rules; on real boards, stepped frame by
// frame, every straight shot must settle in the slot the bot expected before it fired.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/GameOptions.h"
#include "app/ReplaySession.h"
#include "board/Bubble.h"
#include "board/LevelReadFromJson.h"
#include "bot/LevelBot.h"
#include "gameplay/HelloWorld.h"
#include "support/GameHarness.h"

namespace {

std::string cell(std::optional<engine::Vec2> c) {
    if (!c)
        return "none";
    return "(" + std::to_string(static_cast<int>(c->x)) + "," +
           std::to_string(static_cast<int>(c->y)) + ")";
}

bool quiet(const HelloWorld& layer) {
    if (!layer.canFire() || !layer.floatingQueue.empty() || !layer.matchQueue.empty() ||
        !layer.boardLayer() || layer.boardLayer()->getNumberOfRunningActions() > 0)
        return false;
    for (const auto& row : layer.level()->bubbleMatrix)
        for (const auto& b : row)
            if (b && b->destroyed)
                return false;
    return true;
}

class BotPredictionTest : public ::testing::Test {
  protected:
    void TearDown() override {
        ReplaySession::stop();
        LevelReadFromJson::clear();
        Bubble::resetStaticElements();
    }
};

}  // namespace

TEST_F(BotPredictionTest, EveryStraightShotSettlesWhereTheBotExpectedIt) {
    struct Case {
        const char* name;
        int level;
    };
    // No gears or reaper cells: they turn their ring after a landing and carry the shot on to
    // another slot, which is their rule, not the snap's.
    const Case cases[] = {
        {"clear the top in plain colours", 1},
        {"rainbow and spelled bubbles", 10},
        {"free the kitties past hidden and question bubbles", 5},
        {"bombs and row eliminators", 18},
        {"every special of the first planet", 24},
        {"a rotating board", 14},
        {"a rotating board with wood", 17},
    };
    constexpr int kShots = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness harness;
        GameOptions options;
        const auto parsed = options.parseArguments(
            {"--headless", "--level", std::to_string(c.level), "--seed", "7", "--assets",
             STARPOP_TEST_ASSET_DIR, "--data", harness.dataDir()});
        ASSERT_TRUE(parsed.run) << parsed.error;
        options.apply();
        harness.launchGame();

        int checked = 0;
        int banked = 0;
        int ready = 0;
        for (int frame = 0; frame < 60 * 60 && checked < kShots; ++frame) {
            harness.step(1);
            HelloWorld* layer = LevelBot::levelOnScreen(harness);
            if (!layer)
                continue;  // still starting up
            if (layer->levelOver)
                break;
            // A quiet board: nothing popping, falling or moving that could change it while the
            // shot flies, which no look at the board can foresee.
            if (!quiet(*layer) || ++ready < 30)
                continue;
            ready = 0;
            const std::optional<LevelBot::Shot> shot = LevelBot::chooseShot(*layer);
            if (!shot)
                continue;
            const std::optional<engine::Vec2> expected =
                LevelBot::predictedSlot(*layer, shot->touch);
            harness.touchBegan(shot->touch);
            harness.step(1);
            harness.touchEnded(shot->touch);
            if (layer->flyingBubbles.empty())
                continue;  // the touch did not fire
            const engine::RefPtr<Bubble> flying = layer->flyingBubbles.front();
            const float firedX = layer->shotDirection.x;
            for (int f = 0; f < 600 && !layer->flyingBubbles.empty(); ++f)
                harness.step(1);
            if ((firedX < 0.f) != (layer->shotDirection.x < 0.f)) {
                // Banked off a wall: the bounce is the physics world's, which the bot only
                // approximates.
                ++banked;
                continue;
            }
            ++checked;
            const std::optional<engine::Vec2> landed =
                flying->row >= 0 && flying->column >= 0
                    ? std::optional<engine::Vec2>(engine::Vec2{static_cast<float>(flying->column),
                                                               static_cast<float>(flying->row)})
                    : std::nullopt;
            EXPECT_EQ(cell(landed), cell(expected))
                << "level " << c.level << ", shot " << checked << " released at (" << shot->touch.x
                << ", " << shot->touch.y << ")";
        }
        EXPECT_GE(checked, 3) << "level " << c.level << ": too few straight shots to judge ("
                              << banked << " banked)";
    }
}
