#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "board/Level.h"
#include "board/LevelReadFromJson.h"
#include "engine/core/Random.h"

namespace {

// Loads a level whose cells are file values (0 empty, 5-9 colours 0-4, 10 and up kinds).
void loadLevel(int type, const std::vector<int>& cells) {
    std::string a = "[";
    for (size_t i = 0; i < cells.size(); ++i)
        a += (i ? "," : "") + std::to_string(cells[i]);
    a += "]";
    const std::string text = "{\"leveltype\": " + std::to_string(type) +
                             ", \"target\": 2, \"move\": 27, \"a\": " + a + "}";
    ASSERT_TRUE(LevelReadFromJson::readFromText(text, "test level"));
}

std::vector<int> emptyCells(int count) {
    return std::vector<int>(static_cast<size_t>(count), 0);
}

// Row-major index of (column, row) in an 11- or 15-column file.
size_t at(int columns, int column, int row) {
    return static_cast<size_t>(row * columns + column);
}

std::vector<engine::Vec2> topRow(int columns) {
    std::vector<engine::Vec2> out;
    for (int k = 0; k < columns; ++k)
        out.push_back({static_cast<float>(k), 0});
    return out;
}

class LevelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LevelReadFromJson::clear();
        engine::Random::global().seed(7);
    }
    void TearDown() override { LevelReadFromJson::clear(); }
};

TEST_F(LevelTest, MatrixFollowsTheFile) {
    std::vector<int> cells = emptyCells(33);
    cells[at(11, 0, 0)] = 5;   // colour 0
    cells[at(11, 4, 1)] = 13;  // bomb
    cells[at(11, 10, 2)] = 57;
    loadLevel(1, cells);
    Level level(1, Level::CLEAR_TOP);

    ASSERT_EQ(level.bubbleMatrix.size(), 3u);
    for (const auto& row : level.bubbleMatrix)
        EXPECT_EQ(row.size(), 11u);
    struct Case {
        const char* name;
        int column, row, imageId, category;
    } cases[] = {
        {"simple colour 0", 0, 0, 0, 0},
        {"bomb", 4, 1, 13, 1},
        {"freezed colour 7", 10, 2, 57, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bubble* b = level.bubbleAt(c.row, c.column);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->row, c.row);
        EXPECT_EQ(b->column, c.column);
        EXPECT_EQ(b->imageId, c.imageId);
        EXPECT_EQ(b->category, c.category);
    }
    int bubbles = 0;
    for (const auto& row : level.bubbleMatrix)
        for (const auto& b : row)
            bubbles += b ? 1 : 0;
    EXPECT_EQ(bubbles, 3);
    EXPECT_EQ(level.moves, 27);
    EXPECT_EQ(level.bubbleAt(3, 0), nullptr) << "outside the matrix";
    EXPECT_EQ(level.bubbleAt(0, 11), nullptr) << "outside the matrix";
}

TEST_F(LevelTest, ClearTheTopTargetIsDrawnAnewForEachBuildUnlessReaperCellsSetIt) {
    loadLevel(1, emptyCells(22));
    std::set<int> seen;
    for (int build = 0; build < 60; ++build) {
        Level level(1, Level::CLEAR_TOP);
        EXPECT_GE(level.levelTarget, 7);
        EXPECT_LE(level.levelTarget, 10);
        seen.insert(level.levelTarget);
    }
    EXPECT_GT(seen.size(), 1u) << "the same target on every build";

    std::vector<int> cells = emptyCells(44);
    cells[at(11, 1, 1)] = 32;
    cells[at(11, 5, 2)] = 32;
    cells[at(11, 9, 3)] = 32;
    loadLevel(1, cells);
    for (int build = 0; build < 10; ++build) {
        Level level(1, Level::CLEAR_TOP);
        EXPECT_EQ(level.levelTarget, 3);
        EXPECT_EQ(level.reaperCellList, (std::vector<engine::Vec2>{{1, 1}, {5, 2}, {9, 3}}));
    }
}

TEST_F(LevelTest, FreeTheKittyCountsEveryCageThatHoldsAKitty) {
    struct Case {
        const char* name;
        std::vector<int> cages;  // placed in row 1 from column 0
        bool extraBaseCagePastLastRow;
        int target;
    } cases[] = {
        {"two kitty cages, a hexagon cage, a reaper cell", {30, 30, 31, 32}, false, 3},
        {"a base cage counts", {33}, false, 1},
        {"a base cage in the cells past the last full row counts too", {30}, true, 2},
        {"reaper cells alone", {32, 32}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> cells = emptyCells(33);
        for (size_t i = 0; i < c.cages.size(); ++i)
            cells[11 + 2 * i] = c.cages[i];
        if (c.extraBaseCagePastLastRow)
            cells.push_back(33);
        loadLevel(2, cells);
        Level level(1, Level::FREE_KITTY);
        EXPECT_EQ(level.levelTarget, c.target);
        EXPECT_EQ(level.bubbleMatrix.size(), 3u);
    }
}

TEST_F(LevelTest, AnchorLists) {
    struct Case {
        const char* name;
        int type;
        std::vector<engine::Vec2> anchorBubbles;
        std::vector<engine::Vec2> expected;
    };
    std::vector<engine::Vec2> clearTop{{5, 3}};
    for (const engine::Vec2& p : topRow(11))
        clearTop.push_back(p);
    std::vector<engine::Vec2> freeKitty = topRow(11);
    const Case cases[] = {
        {"clear the top: the anchor bubble first, then the whole top row", 1, {{5, 3}}, clearTop},
        {"free the kitty without anchor bubbles: the top row", 2, {}, freeKitty},
        {"rotating: only the anchor bubble", 3, {{7, 4}}, {{7, 4}}},
        {"rotating without an anchor bubble: none", 3, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int columns = c.type == 3 ? 15 : 11;
        std::vector<int> cells = emptyCells(columns * 6);
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i] = 6;  // colour 1 everywhere but the anchors
        for (const engine::Vec2& p : c.anchorBubbles)
            cells[at(columns, static_cast<int>(p.x), static_cast<int>(p.y))] = 12;
        if (c.type == 3 && c.anchorBubbles.empty()) {
            // The reader refuses such a board; the matrix still copes with one.
            LevelReadFromJson::levelType = 3;
            LevelReadFromJson::total_column = columns;
            LevelReadFromJson::total_row = 6;
            LevelReadFromJson::image_Id_List.assign(cells.size(), 1);
        } else {
            loadLevel(c.type, cells);
        }
        Level level(1, c.type);
        EXPECT_EQ(level.anchorList, c.expected);
        if (c.type == 3) {
            EXPECT_EQ(level.levelTarget, 1);
        }
        // Anchor bubbles are also in the big-cage list, for the cage-part pass to skip.
        EXPECT_EQ(level.bigCageList, c.anchorBubbles);
    }
}

TEST_F(LevelTest, MaxScoreCountsTheBubblesOfTheFile) {
    std::vector<int> cells = emptyCells(121);
    for (int i = 0; i < 40; ++i)
        cells[static_cast<size_t>(i * 3)] = 5 + i % 5;
    loadLevel(1, cells);
    Level level(1, Level::CLEAR_TOP);
    EXPECT_EQ(level.maxScore, 4000);
}

// With star scores of its own a level's bar puts each star at its score: a score equal to a star
// score stays on the step (no star: stars need more than the step), one point more passes it.
TEST_F(LevelTest, StarScoresPlaceTheStarsOnTheProgressBar) {
    std::vector<int> cells = emptyCells(121);
    for (int i = 0; i < 40; ++i)
        cells[static_cast<size_t>(i * 3)] = 5 + i % 5;
    loadLevel(1, cells);
    Level plain(1, Level::CLEAR_TOP);
    EXPECT_EQ(plain.starScores, (std::array<int, 3>{0, 0, 0}));
    EXPECT_DOUBLE_EQ(plain.progressPercent(1200), 30.0);

    Level level(1, Level::CLEAR_TOP);
    level.starScores = {2000, 5000, 11000};
    struct Case {
        int score;
        double percent;
    } cases[] = {{0, 0},     {1000, 15}, {2000, 30},  {3500, 45},
                 {5000, 60}, {8000, 75}, {11000, 90}, {14000, 105}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        EXPECT_DOUBLE_EQ(level.progressPercent(c.score), c.percent);
    }
    EXPECT_GT(level.progressPercent(2001), 30.0);
    EXPECT_GT(level.progressPercent(11001), 90.0);
}

TEST_F(LevelTest, GearsAreListedBottomUpRightToLeft) {
    std::vector<int> cells = emptyCells(44);
    cells[at(11, 2, 0)] = 15;
    cells[at(11, 8, 0)] = 15;
    cells[at(11, 4, 3)] = 15;
    cells[at(11, 1, 3)] = 15;
    cells[at(11, 6, 1)] = 31;
    cells[at(11, 3, 2)] = 33;
    loadLevel(2, cells);
    Level level(1, Level::FREE_KITTY);
    EXPECT_EQ(level.gearList, (std::vector<engine::Vec2>{{4, 3}, {1, 3}, {8, 0}, {2, 0}}));
    EXPECT_EQ(level.bigCageList, (std::vector<engine::Vec2>{{6, 1}, {3, 2}}));
}

TEST_F(LevelTest, AddRowAppendsEmptyRowsAndKeepsTheRowCountLive) {
    std::vector<int> cells(132, 7);
    loadLevel(1, cells);
    Level level(1, Level::CLEAR_TOP);
    ASSERT_EQ(level.bubbleMatrix.size(), 12u);
    Bubble* topLeft = level.bubbleAt(0, 0);

    level.addRow(1);
    ASSERT_EQ(level.bubbleMatrix.size(), 13u);
    EXPECT_EQ(LevelReadFromJson::total_row, 13);
    ASSERT_EQ(level.bubbleMatrix[12].size(), 11u);
    for (const auto& slot : level.bubbleMatrix[12])
        EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(level.bubbleAt(0, 0), topLeft) << "rows above keep their bubbles";
    EXPECT_NE(level.bubbleAt(11, 10), nullptr);
}

TEST_F(LevelTest, ALiveRowCountBeyondTheFileGivesEmptyRows) {
    // A replay of a level whose rows grew during the last play, without reading the file again.
    loadLevel(1, std::vector<int>(22, 6));
    LevelReadFromJson::total_row = 5;
    Level level(1, Level::CLEAR_TOP);
    ASSERT_EQ(level.bubbleMatrix.size(), 5u);
    EXPECT_NE(level.bubbleAt(1, 10), nullptr);
    for (int r = 2; r < 5; ++r)
        for (int c = 0; c < 11; ++c)
            EXPECT_EQ(level.bubbleAt(r, c), nullptr);
}

}  // namespace
