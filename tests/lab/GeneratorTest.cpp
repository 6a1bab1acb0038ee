// The level generator: every board it makes is one the game reads and can play, drawn like a
// designed board, and the same seed makes the same bytes.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "board/LevelReadFromJson.h"
#include "levellab/Curve.h"
#include "levellab/Generator.h"
#include "levellab/Runner.h"

namespace {

int rowWidth(int row) {
    return row % 2 == 0 ? 11 : 10;
}

TEST(GeneratorTest, BoardsAreValidSymmetricDistinctAndRepeatable) {
    std::set<uint64_t> boards;
    for (int level = lab::kFirstGeneratedLevel; level <= lab::kLevelCount; level += 7) {
        for (uint64_t seed : {1u, 2u}) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            const lab::Slot slot = lab::slotFor(level);
            // Rotating boards have their own shapes and checks (RotatingBoardTest).
            if (slot.type == 3)
                continue;
            const lab::LevelDraft d = lab::generate(slot, seed);
            EXPECT_EQ(lab::checkDraft(d), "");
            EXPECT_EQ(lab::toFileText(lab::generate(slot, seed)), lab::toFileText(d));
            EXPECT_TRUE(boards.insert(lab::boardHash(d)).second) << "a board seen before";

            // Through the game's own reader, and back to the same board.
            const std::string text = lab::toFileText(d);
            ASSERT_TRUE(LevelReadFromJson::readFromText(text, "generated"));
            EXPECT_EQ(LevelReadFromJson::levelType, slot.type);
            lab::LevelDraft back;
            ASSERT_TRUE(lab::fromFileText(text, "generated", back));
            EXPECT_EQ(back.cells, d.cells);

            int kinds = 0, goals = 0;
            for (int r = 0; r < d.rows; ++r) {
                for (int c = 0; c < rowWidth(r); ++c) {
                    const int v = d.at(c, r), m = d.at(rowWidth(r) - 1 - c, r);
                    // Mirrored, but for the side a base cage hangs its parts on.
                    if (v != 33 && m != 33) {
                        EXPECT_EQ(v == 0, m == 0) << "(" << c << ", " << r << ")";
                    }
                    kinds += v >= 10 && v < 30 ? 1 : 0;
                    goals += v >= 30 && v <= 33 ? 1 : 0;
                }
            }
            if (slot.type == 2 || slot.reapers) {
                EXPECT_EQ(goals, slot.goals);
            }
            EXPECT_LE(kinds, slot.specialCount + 1);
        }
    }
    LevelReadFromJson::clear();
}

TEST(GeneratorTest, ATeachingLevelShowsItsNewBubbleWhereTheFirstShotsLand) {
    for (int level = 61; level <= lab::kLevelCount; ++level) {
        const lab::Slot slot = lab::slotFor(level);
        if (!slot.teaches)
            continue;
        SCOPED_TRACE("level " + std::to_string(level));
        const lab::LevelDraft d = lab::generate(slot, 1);
        int shown = 0, lowest = -1;
        for (int r = 0; r < d.rows; ++r)
            for (int c = 0; c < 11; ++c) {
                const int v = d.at(c, r);
                if (v == slot.teaches || (slot.teaches == 50 && v >= 50 && v <= 54)) {
                    ++shown;
                    lowest = std::max(lowest, r);
                }
            }
        EXPECT_GE(shown, 2);
        EXPECT_GE(lowest, d.rows - 3) << "the new bubble sits low, in reach";
    }
}

// Star scores from the human-like player's games: any win a star, the median win two, three
// only for the better games; rising, in tens, whatever the spread.
TEST(StarScoresTest, AnOrdinaryWinEarnsTwoStarsAndThreeNeedAGoodGame) {
    struct Case {
        const char* name;
        std::vector<int> wins, losses;
    } cases[] = {
        {"spread", {4000, 5200, 6100, 6900, 7400, 8000, 9100, 12000}, {2500, 3000}},
        {"all alike", {5000, 5000, 5000, 5000}, {}},
        {"one win", {3000}, {1000, 1200, 900}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lab::Figures f;
        for (int s : c.wins)
            f.results.push_back({true, true, 20, s, 0, 0});
        for (int s : c.losses)
            f.results.push_back({true, false, 30, s, 0, 0});
        int stars[3];
        ASSERT_TRUE(lab::starScoresFrom(f, stars));
        EXPECT_GT(stars[0], 0);
        EXPECT_GT(stars[1], stars[0]);
        EXPECT_GT(stars[2], stars[1]);
        for (int s : stars)
            EXPECT_EQ(s % 10, 0);
        std::vector<int> sorted = c.wins;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_LT(stars[0], sorted.front()) << "every win earns a star";
        if (sorted.size() > 2 && sorted.front() != sorted.back()) {
            const int median = sorted[sorted.size() / 2];
            EXPECT_GT(median, stars[1]) << "the median win earns two";
            EXPECT_LE(median, stars[2]) << "but not three";
        }
    }
    lab::Figures none;
    none.results.push_back({true, false, 30, 4000, 0, 0});
    int stars[3];
    EXPECT_FALSE(lab::starScoresFrom(none, stars)) << "no win, nothing to set stars from";
}

}  // namespace
