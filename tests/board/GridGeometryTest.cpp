#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "board/Bubble.h"
#include "board/LevelReadFromJson.h"
#include "board/MyGameScene.h"
#include "engine/core/Layer.h"
#include "support/GameHarness.h"

namespace {

void loadEmptyLevel(int type, int rows) {
    const int columns = type == 3 ? 15 : 11;
    const int cells = rows * columns;
    std::string a = "[";
    for (int i = 0; i < cells; ++i) {
        // A rotating board needs its anchor bubble: one in the last cell.
        const bool anchor = type == 3 && i == cells - 1;
        a += std::string(i ? "," : "") + (anchor ? "12" : "0");
    }
    a += "]";
    ASSERT_TRUE(LevelReadFromJson::readFromText("{\"leveltype\": " + std::to_string(type) +
                                                    ", \"target\": 1, \"move\": 1, \"a\": " + a +
                                                    "}",
                                                "geometry"));
}

// The offsets the two board modes set before they build their board.
void setModeOffsets(int type) {
    Bubble::resetStaticElements();
    if (type == 3) {
        Bubble::column_offset = 3;
        Bubble::rotateRowoffset = 3;
        Bubble::column_rightoffset = 1;
    }
}

// The harness's 1080 x 1920 phone: visible height 1165, origin y 0, centre x 384.
class GridGeometryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FLOAT_EQ(g_visibleframeRect.height, 1165.f);
        ASSERT_FLOAT_EQ(g_visibleframeRect.originY, 0.f);
        ASSERT_FLOAT_EQ(g_visibleframeRect.center.x, 384.f);
        parent = engine::Layer::create();
    }
    void TearDown() override {
        Bubble::resetStaticElements();
        LevelReadFromJson::clear();
    }

    GameHarness harness;
    engine::RefPtr<engine::Layer> parent;
};

TEST_F(GridGeometryTest, MetricsAndCellCentres) {
    struct Cell {
        engine::Vec2 grid, centre;
    };
    struct Case {
        const char* name;
        int type;
        float originX;
        std::vector<Cell> cells;
    } cases[] = {
        {"scroll board, 11 columns",
         1,
         56.75f,
         {{{0, 0}, {85.25f, 1040}},
          {{10, 0}, {655.25f, 1040}},
          {{0, 1}, {113.75f, 990}},
          {{10, 1}, {683.75f, 990}},
          {{0, 12}, {85.25f, 440}}}},
        {"rotating board, 15 columns",
         3,
         27.75f,
         {{{0, 0}, {-114.75f, 1211}}, {{14, 0}, {683.25f, 1211}}, {{14, 1}, {711.75f, 1161}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setModeOffsets(c.type);
        loadEmptyLevel(c.type, 4);
        MyGameScene board(parent, 1, c.type);
        EXPECT_EQ(Bubble::Total_ScreenRows, 23);
        EXPECT_EQ(Bubble::usable_ScreenRows, 13);
        EXPECT_FLOAT_EQ(Bubble::BubbleGrid_OriginX, c.originX);
        // The side walls: the play area is 655 wide on both boards.
        const engine::Rect walls = g_visibleframeRect.getDesignRect();
        EXPECT_FLOAT_EQ(walls.getMinX(), 56.5f);
        EXPECT_FLOAT_EQ(walls.getMaxX(), 711.5f);
        EXPECT_FLOAT_EQ(walls.size.height, 1165.f);
        for (const Cell& cell : c.cells) {
            SCOPED_TRACE(testing::Message()
                         << "cell (" << cell.grid.x << ", " << cell.grid.y << ")");
            const engine::Vec2 p = Bubble::calculate_Spritepos(cell.grid);
            EXPECT_FLOAT_EQ(p.x, cell.centre.x);
            EXPECT_FLOAT_EQ(p.y, cell.centre.y);
            // A bubble placed from its own slot lands on the same point.
            engine::RefPtr<Bubble> b = Bubble::create();
            b->init_Bubble(static_cast<int>(cell.grid.y), static_cast<int>(cell.grid.x), 1);
            b->set_BubblePosition();
            EXPECT_EQ(b->getPosition(), p);
        }
        // Every cell centre converts back to its own cell.
        for (int r = 0; r < 20; ++r)
            for (int col = 0; col < LevelReadFromJson::total_column; ++col) {
                const engine::Vec2 grid{static_cast<float>(col), static_cast<float>(r)};
                EXPECT_EQ(Bubble::getPosition_InGrid(Bubble::calculate_Spritepos(grid), parent),
                          grid);
            }
    }
}

TEST_F(GridGeometryTest, PositionToGrid) {
    setModeOffsets(1);
    loadEmptyLevel(1, 4);
    MyGameScene board(parent, 1, 1);
    struct Case {
        const char* name;
        engine::Vec2 position, grid;
    } cases[] = {
        {"inside the top-left cell, off centre", {85.25f + 20, 1040 - 20}, {0, 0}},
        {"centre of the first cell of row 1", {113.75f, 990}, {0, 1}},
        {"just above row 0 truncates to row 0", {85.25f, 1080}, {0, 0}},
        {"left of column 0 by less than a cell gives column 0", {40, 1040}, {0, 0}},
        {"odd rows are shifted by half a cell", {100, 990}, {0, 1}},
        {"past the right edge of an odd-row cell is the next cell", {150, 990}, {1, 1}},
        {"last column of row 1", {683.75f, 990}, {10, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Bubble::getPosition_InGrid(c.position, board.boardLayer), c.grid);
    }
}

TEST_F(GridGeometryTest, RowOffsetHidesRowsThatDoNotFit) {
    struct Case {
        const char* name;
        int rows, rowOffset;
    } cases[] = {
        {"20 rows: 7 hidden", 20, 7},
        {"13 rows fit", 13, 0},
        {"14 rows: 1 hidden", 14, 1},
        {"no rows", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setModeOffsets(1);
        loadEmptyLevel(1, c.rows);
        MyGameScene board(parent, 1, 1);
        board.set_Rowoffset();
        EXPECT_EQ(Bubble::rowOffset, c.rowOffset);
    }
}

TEST_F(GridGeometryTest, LoweringTheRowGapShowsOneMoreRow) {
    setModeOffsets(3);
    loadEmptyLevel(3, 6);
    MyGameScene board(parent, 1, 3);
    ASSERT_EQ(Bubble::usable_ScreenRows, 13);
    Bubble::ROW_GAP = 7;
    board.setGrid_Dimensions();
    EXPECT_EQ(Bubble::usable_ScreenRows, 14);
    EXPECT_FLOAT_EQ(g_visibleframeRect.getDesignRect().getMinX(), 56.5f);
}

TEST_F(GridGeometryTest, HiddenRowsComeBackIntoView) {
    struct Case {
        const char* name;
        int emptyRows, rowOffsetBefore, shift, rowOffsetAfter;
    } cases[] = {
        {"4 empty rows, 7 hidden: 3 come down", 4, 7, 3, 4},
        {"4 empty rows, 2 hidden: both come down", 4, 2, 2, 0},
        {"2 empty rows, 5 hidden: one comes down, one empty row stays", 2, 5, 1, 4},
        {"1 empty row never moves the board", 1, 5, 0, 5},
        {"nothing hidden", 6, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bubble::rowOffset = c.rowOffsetBefore;
        EXPECT_EQ(Bubble::shiftRowOffsetForEmptyRows(c.emptyRows), c.shift);
        EXPECT_EQ(Bubble::rowOffset, c.rowOffsetAfter);
    }
}

TEST_F(GridGeometryTest, ResetPutsEveryMetricBack) {
    Bubble::ROW_GAP = 5;
    Bubble::Total_ScreenRows = 23;
    Bubble::usable_ScreenRows = 13;
    Bubble::rowOffset = 4;
    Bubble::column_offset = 3;
    Bubble::column_rightoffset = 1;
    Bubble::rotateRowoffset = 3;
    Bubble::resetStaticElements();
    EXPECT_EQ(Bubble::ROW_GAP, 8);
    for (int v : {Bubble::Total_ScreenRows, Bubble::usable_ScreenRows, Bubble::rowOffset,
                  Bubble::column_offset, Bubble::column_rightoffset, Bubble::rotateRowoffset})
        EXPECT_EQ(v, 0);
}

}  // namespace
