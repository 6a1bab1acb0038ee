// The lab's rotating boards: one cluster round one anchor, drawn with the symmetry of a turning
// board, built and played by the game itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/Bubble.h"
#include "board/Level.h"
#include "board/LevelReadFromJson.h"
#include "bot/GameHarness.h"
#include "bot/LevelBot.h"
#include "engine/audio/AudioEngine.h"
#include "gameplay/RotateLevel.h"
#include "levellab/Curve.h"
#include "levellab/Generator.h"
#include "levellab/RotatingBoard.h"
#include "levellab/Runner.h"

namespace {

std::vector<int> rotatingLevels() {
    std::vector<int> out;
    for (int level = lab::kFirstGeneratedLevel; level <= lab::kLevelCount; ++level)
        if (lab::slotFor(level).type == 3)
            out.push_back(level);
    return out;
}

// The cell a turn of the board about the anchor by `sixths` sixths of a full turn carries
// (column, row) to; false when that lies off the grid.
bool turnedCell(int column, int row, int sixths, int& outColumn, int& outRow) {
    auto axial = [](int c, int r) { return c - (r - (r & 1)) / 2; };
    int q = axial(column, row) - axial(lab::kAnchorColumn, lab::kAnchorRow);
    int r = row - lab::kAnchorRow;
    for (int i = 0; i < sixths; ++i) {
        const int nq = -r, nr = q + r;
        q = nq;
        r = nr;
    }
    outRow = r + lab::kAnchorRow;
    if (outRow < 0 || outRow >= lab::kRotatingRows)
        return false;
    outColumn = q + axial(lab::kAnchorColumn, lab::kAnchorRow) + (outRow - (outRow & 1)) / 2;
    return outColumn >= 0 && outColumn < lab::kRotatingColumns;
}

// Whether the board looks the same after the turn: `colours` compares what is in each cell,
// otherwise only whether it is filled.
bool sameAfterTurn(const lab::LevelDraft& d, int sixths, bool colours) {
    for (int r = 0; r < d.rows; ++r)
        for (int c = 0; c < d.columns; ++c) {
            const int v = d.at(c, r);
            if (v == 0 || (colours && !(v >= 5 && v <= 9)))
                continue;
            int tc = 0, tr = 0;
            if (!turnedCell(c, r, sixths, tc, tr))
                return false;
            const int w = d.at(tc, tr);
            if (colours ? w != v : w == 0)
                return false;
        }
    return true;
}

TEST(RotatingBoardTest, EveryRotatingSlotGetsASymmetricBoardRoundOneAnchor) {
    const std::vector<int> levels = rotatingLevels();
    ASSERT_GE(levels.size(), 20u) << "a few rotating slots on every planet";
    std::set<uint64_t> boards;
    for (int level : levels) {
        for (uint64_t seed : {1u, 2u}) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            const lab::Slot slot = lab::slotFor(level);
            const lab::LevelDraft d = lab::generate(slot, seed);
            ASSERT_EQ(lab::checkDraft(d), "");
            EXPECT_EQ(lab::toFileText(lab::generate(slot, seed)), lab::toFileText(d));
            EXPECT_TRUE(boards.insert(lab::boardHash(d)).second) << "a board seen before";

            // The game's own reader takes it as a rotating board.
            const std::string text = lab::toFileText(d);
            ASSERT_TRUE(LevelReadFromJson::readFromText(text, "generated"));
            EXPECT_EQ(LevelReadFromJson::levelType, 3);
            EXPECT_EQ(LevelReadFromJson::total_row, lab::kRotatingRows);

            int anchors = 0, specials = 0;
            std::set<int> colours;
            for (int r = 0; r < d.rows; ++r)
                for (int c = 0; c < d.columns; ++c) {
                    const int v = d.at(c, r);
                    if (v == 0)
                        continue;
                    EXPECT_LE(lab::anchorDistance(c, r), lab::kMaxRotatingRadius)
                        << "(" << c << ", " << r << ") is out in the edge bands' reach";
                    if (v == 12) {
                        ++anchors;
                        EXPECT_EQ(c, lab::kAnchorColumn);
                        EXPECT_EQ(r, lab::kAnchorRow);
                    } else if (v >= 5 && v <= 9) {
                        colours.insert(v);
                    } else {
                        ++specials;
                        if (v >= 50 && v <= 54)
                            colours.insert(v - 45);
                        const int kind = v >= 50 && v <= 54 ? 50 : v;
                        EXPECT_TRUE(std::count(slot.specials.begin(), slot.specials.end(), kind))
                            << "kind " << v << " is not one the slot allows";
                        EXPECT_NE(kind, 24) << "bonus bubbles do nothing on a rotating board";
                        EXPECT_GE(lab::anchorDistance(c, r), 2) << "the kitty's ring pops plain";
                    }
                }
            EXPECT_EQ(anchors, 1);
            EXPECT_EQ(static_cast<int>(colours.size()), slot.colours);
            EXPECT_LE(specials, slot.specialCount);

            // Designed, not noise: the outline survives a third of a turn, and the colours a
            // half or a third.
            EXPECT_TRUE(sameAfterTurn(d, 2, false)) << d.shape;
            EXPECT_TRUE(sameAfterTurn(d, 3, true) || sameAfterTurn(d, 2, true)) << d.palette;
        }
    }
    LevelReadFromJson::clear();
}

struct ScreenShape {
    const char* name;
    float width, height;
};

// The board as the rotating level builds it, at rest, on phones and windows of every shape: no
// bubble starts in an edge band (it would burst at the first check) and none falls.
TEST(RotatingBoardTest, TheGameBuildsEveryBoardWithEveryBubbleHangingAtEveryScreenShape) {
    const ScreenShape shapes[] = {
        {"9:16 phone", 1080, 1920}, {"20:9 phone", 1080, 2400},       {"4:3 tablet", 1536, 2048},
        {"foldable", 1768, 2208},   {"landscape window", 1920, 1080},
    };
    for (const ScreenShape& shape : shapes) {
        for (int level : rotatingLevels()) {
            SCOPED_TRACE(std::string(shape.name) + ", level " + std::to_string(level));
            const lab::LevelDraft d = lab::generate(lab::slotFor(level), 1);
            int cells = 0;
            for (int v : d.cells)
                cells += v != 0 ? 1 : 0;

            GameHarness::Options options;
            options.frameSize = {shape.width, shape.height};
            options.keepCaches = true;
            options.assetRoot = STARPOP_TEST_ASSET_DIR;
            GameHarness harness(options);
            engine::AudioEngine::getInstance()->setMuted(true);
            lab::loadGameSheets();
            ASSERT_TRUE(LevelReadFromJson::readFromText(lab::toFileText(d), "generated"));
            Bubble::resetStaticElements();
            harness.runScene(RotateLevel::createScene(Level::ROTATING, level));
            // Long enough for several edge checks.
            harness.stepSeconds(1.0f);
            auto* layer = dynamic_cast<RotateLevel*>(LevelBot::levelOnScreen(harness));
            ASSERT_NE(layer, nullptr) << "the rotating level did not start";
            const Level* lv = layer->level();
            ASSERT_NE(lv, nullptr);
            ASSERT_FALSE(lv->anchorList.empty());
            EXPECT_EQ(lv->anchorList.front(), (engine::Vec2{static_cast<float>(lab::kAnchorColumn),
                                                            static_cast<float>(lab::kAnchorRow)}));
            EXPECT_NE(layer->anchorBubble(), nullptr);
            EXPECT_TRUE(layer->find_floatingBubbles(lv->anchorList).empty());
            int onBoard = 0;
            for (const auto& row : lv->bubbleMatrix)
                for (const auto& b : row)
                    onBoard += b ? 1 : 0;
            EXPECT_EQ(onBoard, cells) << "bubbles burst or fell before the first shot";
            LevelReadFromJson::clear();
            Bubble::resetStaticElements();
        }
    }
}

// Both players play a generated rotating level to its end through the game's touches (the
// greedy bot plays a shipped one of every planet in LevelSampleTest).
TEST(RotatingBoardTest, BothPlayersPlayAGeneratedRotatingLevelToADecisionOnTwoSeeds) {
    struct Case {
        const char* name;
        int level;
        lab::Player player;
    } cases[] = {
        {"planet 1, greedy", 38, lab::Player::Greedy},
        {"planet 1, human-like", 38, lab::Player::HumanLike},
        {"planet 6, human-like", 338, lab::Player::HumanLike},
    };
    for (const Case& c : cases) {
        const std::string text = lab::toFileText(lab::generate(lab::slotFor(c.level), 1));
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run));
            const lab::RunResult r =
                lab::playOnce(text, c.level, lab::runSeed(c.level, run), c.player,
                              {STARPOP_TEST_ASSET_DIR, "", 540, 960});
            EXPECT_TRUE(r.decided) << "after " << r.frames << " frames and " << r.shots << " moves";
            EXPECT_GT(r.shots, 0);
        }
    }
}

// On a rotating board the human-like player aims with a shaky hand: the same board gets
// another touch from each of its seeds, near where the greedy bot aims; the greedy bot always
// aims the same.
TEST(RotatingBoardTest, TheHumanLikePlayerAimsShakilyAroundTheGreedyShot) {
    const int level = 98;
    GameHarness::Options options;
    options.keepCaches = true;
    options.assetRoot = STARPOP_TEST_ASSET_DIR;
    GameHarness harness(options);
    engine::AudioEngine::getInstance()->setMuted(true);
    lab::loadGameSheets();
    ASSERT_TRUE(LevelReadFromJson::readFromText(
        lab::toFileText(lab::generate(lab::slotFor(level), 1)), "generated"));
    Bubble::resetStaticElements();
    harness.runScene(RotateLevel::createScene(Level::ROTATING, level));
    harness.stepSeconds(1.0f);
    auto* layer = dynamic_cast<RotateLevel*>(LevelBot::levelOnScreen(harness));
    ASSERT_NE(layer, nullptr);
    const engine::Vec2 cannon = layer->bubbleCannon->getCannonPosition();
    auto angleOf = [&](const LevelBot::Shot& shot) {
        const engine::Vec2 d = shot.touch - cannon;
        return std::atan2(d.y, d.x) * 180.0 / 3.14159265358979;
    };

    const std::optional<LevelBot::Shot> greedy = LevelBot::chooseShot(*layer);
    ASSERT_TRUE(greedy);
    std::set<long> greedyAngles, humanAngles;
    int near = 0;
    constexpr int kSeeds = 16;
    for (uint64_t seed = 1; seed <= kSeeds; ++seed) {
        const std::optional<LevelBot::Shot> g = LevelBot(LevelBot::Style::greedy()).choose(*layer);
        ASSERT_TRUE(g);
        greedyAngles.insert(std::lround(angleOf(*g) * 1000));
        LevelBot human(LevelBot::Style::humanLike(seed));
        const std::optional<LevelBot::Shot> h = human.choose(*layer);
        ASSERT_TRUE(h) << "seed " << seed;
        humanAngles.insert(std::lround(angleOf(*h) * 1000));
        near += std::fabs(angleOf(*h) - angleOf(*greedy)) < 6.0 ? 1 : 0;
    }
    EXPECT_EQ(greedyAngles.size(), 1u) << "the greedy bot aims alike every time";
    EXPECT_GE(humanAngles.size(), static_cast<size_t>(kSeeds) * 3 / 4) << "a shaky hand";
    EXPECT_GE(near, kSeeds / 2) << "mostly near the best shot";
    LevelReadFromJson::clear();
    Bubble::resetStaticElements();
}

}  // namespace
