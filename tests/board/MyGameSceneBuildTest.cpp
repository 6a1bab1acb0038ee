#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "engine/actions/RepeatForever.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/skeleton/SkeletonAnimation.h"

namespace {

engine::SpriteFrame* frame(const char* name) {
    return engine::SpriteFrameCache::getInstance()->findSpriteFrame(name);
}

int childrenNamed(const engine::Node* node, const char* name) {
    int n = 0;
    for (const auto& child : node->getChildren())
        n += child->getName() == name ? 1 : 0;
    return n;
}

bool onBoardLayer(const MyGameScene& board, const Bubble* b) {
    return b && b->getParent() == board.boardLayer.get();
}

class MyGameSceneBuildTest : public BoardFixture {};

TEST_F(MyGameSceneBuildTest, TheBoardLayerHangsUnderTheGameplayLayer) {
    buildBoard(1, emptyCells(1, 2));
    EXPECT_EQ(board->boardLayer->getParent(), host.get());
    EXPECT_EQ(board->boardLayer->getName(), "bubbleLayer");
    EXPECT_EQ(board->boardLayer->getTag(), 10);
    EXPECT_EQ(host->getChildByName("bubbleLayer"), board->boardLayer.get());
}

TEST_F(MyGameSceneBuildTest, EveryKindGetsItsPictureAndPlace) {
    struct Case {
        const char* name;
        int fileValue;
        const char* picture;  // null: no picture of its own
    } cases[] = {
        {"colour 0 (file 5)", 5, "0.png"}, {"colour 4 (file 9)", 9, "4.png"},
        {"colour 3 (file 3)", 3, "3.png"}, {"hurdle", 10, "hurdlebubble.png"},
        {"hidden", 11, "emptybubble.png"}, {"anchor", 12, "emptybubble.png"},
        {"bomb", 13, "bomb1.png"},         {"zombie", 14, "zombie1.png"},
        {"gear", 15, "wheel1.png"},        {"burst", 16, "emptybubble.png"},
        {"wood", 17, "wood.png"},          {"cracked wood", 18, "wood_crack.png"},
        {"row eliminator", 20, "r1.png"},  {"cannon bomb", 21, "cannonbomb.png"},
        {"rainbow", 22, "rainbow.png"},    {"question", 23, "question.png"},
        {"bonus", 24, "gabriz.png"},       {"power without picture", 26, nullptr},
        {"kitty cage", 30, "blur.png"},    {"spelled", 45, "spelled.png"},
        {"freezed", 57, "freezed.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> cells = emptyCells(1, 3);
        put(cells, 1, 5, 1, c.fileValue);
        buildBoard(1, cells);
        const Bubble* b = at(5, 1);
        ASSERT_TRUE(onBoardLayer(*board, b));
        EXPECT_EQ(b->getPosition(), Bubble::calculate_Spritepos({5, 1}));
        if (c.picture) {
            ASSERT_NE(frame(c.picture), nullptr) << "the assets lack " << c.picture;
            EXPECT_EQ(b->getSpriteFrame(), frame(c.picture));
            EXPECT_FLOAT_EQ(b->getContentSize().width, 57.f);
        } else {
            EXPECT_EQ(b->getSpriteFrame(), nullptr);
        }
        board.reset();
        host->removeAllChildren();
    }
}

TEST_F(MyGameSceneBuildTest, Decorations) {
    std::vector<int> cells = emptyCells(1, 4);
    put(cells, 1, 1, 1, 24);  // bonus
    put(cells, 1, 3, 1, 20);  // row eliminator
    put(cells, 1, 5, 1, 14);  // zombie
    put(cells, 1, 7, 1, 13);  // bomb
    put(cells, 1, 9, 1, 11);  // hidden
    put(cells, 1, 2, 2, 30);  // kitty cage
    put(cells, 1, 4, 2, 30);  // another kitty cage
    put(cells, 1, 6, 2, 17);  // wood: no decoration
    buildBoard(1, cells);

    {
        SCOPED_TRACE("bonus: a spinning counter under a glass");
        const Bubble* b = at(1, 1);
        ASSERT_EQ(b->getChildrenCount(), 2u);
        engine::Node* counter = b->getChildByTag(24);
        ASSERT_NE(counter, nullptr);
        EXPECT_EQ(counter->getName(), "gabrizchild1.png");
        EXPECT_EQ(counter->getPosition(), (engine::Vec2{28, 28}));
        EXPECT_EQ(counter->getNumberOfRunningActions(), 1u);
        const float before = counter->getRotation();
        harness->step(3);
        EXPECT_GT(counter->getRotation(), before) << "it spins";
        EXPECT_EQ(b->getChildren()[0].get(), counter) << "the glass is added above it";
    }
    {
        SCOPED_TRACE("row eliminator: sparks above the picture");
        const Bubble* b = at(3, 1);
        ASSERT_EQ(b->getChildrenCount(), 1u);
        const engine::Node* spark = b->getChildren()[0].get();
        EXPECT_EQ(spark->getLocalZOrder(), 1);
        EXPECT_FLOAT_EQ(spark->getScale(), 1.3f);
        EXPECT_EQ(spark->getPosition(), (engine::Vec2{28.5f, 28.5f}));
        EXPECT_EQ(spark->getNumberOfRunningActions(), 1u);
    }
    {
        SCOPED_TRACE("zombie and bomb animate themselves");
        EXPECT_EQ(at(5, 1)->getNumberOfRunningActions(), 1u);
        EXPECT_EQ(at(7, 1)->getNumberOfRunningActions(), 1u);
        EXPECT_EQ(at(5, 1)->getChildrenCount(), 0u);
    }
    {
        SCOPED_TRACE("hidden: a spinning back drawn behind the bubble");
        const Bubble* b = at(9, 1);
        ASSERT_EQ(b->getChildrenCount(), 1u);
        const engine::Node* back = b->getChildren()[0].get();
        EXPECT_LT(back->getLocalZOrder(), b->getLocalZOrder());
        EXPECT_EQ(back->getPosition(), (engine::Vec2{28, 28}));
        EXPECT_EQ(back->getNumberOfRunningActions(), 1u);
    }
    {
        SCOPED_TRACE("every kitty cage holds one kitty and one glass");
        for (int column : {2, 4}) {
            const Bubble* b = at(column, 2);
            EXPECT_EQ(childrenNamed(b, "pikaachoo"), 1);
            EXPECT_EQ(childrenNamed(b, "emptyBubble"), 1);
            auto* kitty = b->getChildByName<engine::SkeletonAnimation>("pikaachoo");
            ASSERT_NE(kitty, nullptr);
            EXPECT_FLOAT_EQ(kitty->getScale(), 0.35f);
            // The glass is drawn above the kitty.
            EXPECT_EQ(b->getChildren().back()->getName(), "emptyBubble");
        }
    }
    EXPECT_EQ(at(6, 2)->getChildrenCount(), 0u);
    EXPECT_EQ(at(6, 2)->getNumberOfRunningActions(), 0u);
}

TEST_F(MyGameSceneBuildTest, AReaperCellTurnsItsSixNeighboursIntoCageParts) {
    std::vector<int> cells = emptyCells(1, 5);
    for (int i = 0; i < 55; ++i)
        cells[static_cast<size_t>(i)] = 6;  // colour 1 everywhere
    put(cells, 1, 4, 2, 32);
    buildBoard(1, cells);

    const std::vector<engine::Vec2> ring{{5, 2}, {4, 1}, {3, 1}, {3, 2}, {3, 3}, {4, 3}};
    EXPECT_EQ(board->getGroupBubblesPos_CageBubble(at(4, 2)), ring);
    for (const engine::Vec2& p : ring) {
        SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
        const Bubble* part = at(static_cast<int>(p.x), static_cast<int>(p.y));
        ASSERT_TRUE(onBoardLayer(*board, part));
        EXPECT_EQ(part->imageId, 60);
        EXPECT_EQ(part->category, 6);
        EXPECT_EQ(part->getSpriteFrame(), nullptr) << "cage parts show no picture";
        EXPECT_EQ(part->getPosition(), Bubble::calculate_Spritepos(p));
    }
    EXPECT_EQ(at(4, 2)->getSpriteFrame(), frame("reapercell.png"));
    EXPECT_EQ(at(5, 1)->imageId, 1) << "outside the ring nothing changes";
    EXPECT_EQ(board->boardLayer->getChildrenCount(), 55u);
}

TEST_F(MyGameSceneBuildTest, ACageAtTheEdgeConvertsOnlyInsideTheGrid) {
    struct Case {
        const char* name;
        int cage, column, row;
        std::vector<engine::Vec2> converted;
    } cases[] = {
        {"reaper cell in column 0", 32, 0, 2, {{1, 2}, {0, 1}, {0, 3}}},
        {"hexagon cage in the last column of an odd row", 31, 10, 1, {{10, 0}, {9, 1}, {10, 2}}},
        {"hexagon cage in the top row", 31, 3, 0, {{4, 0}, {2, 0}, {2, 1}, {3, 1}}},
        {"base cage in column 0 of an even row", 33, 0, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> cells = emptyCells(1, 4);
        put(cells, 1, c.column, c.row, c.cage);
        put(cells, 1, 6, 3, 7);  // a bystander
        buildBoard(1, cells);
        int bubbles = 0;
        for (int r = 0; r < 4; ++r)
            for (int col = 0; col < 11; ++col) {
                const Bubble* b = at(col, r);
                if (!b)
                    continue;
                ++bubbles;
                EXPECT_EQ(b->row, r);
                EXPECT_EQ(b->column, col);
            }
        // The cage, the bystander and one new cage part per covered cell inside the grid.
        EXPECT_EQ(bubbles, 2 + static_cast<int>(c.converted.size()));
        for (const engine::Vec2& p : c.converted) {
            const Bubble* part = at(static_cast<int>(p.x), static_cast<int>(p.y));
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->imageId, 60);
            EXPECT_TRUE(onBoardLayer(*board, part));
        }
        EXPECT_EQ(at(6, 3)->imageId, 2);
        EXPECT_EQ(board->level->bubbleMatrix.size(), 4u);
        for (const auto& row : board->level->bubbleMatrix)
            EXPECT_EQ(row.size(), 11u);
        board.reset();
        host->removeAllChildren();
    }
}

TEST_F(MyGameSceneBuildTest, ABaseCageCoversThreeCellsOnOneSide) {
    struct Case {
        const char* name;
        int column, row;
        std::vector<engine::Vec2> covered;
    } cases[] = {
        {"even row: up-left, left, down-left", 5, 4, {{4, 3}, {4, 4}, {4, 5}}},
        {"odd row: up-right, right, down-right", 5, 3, {{6, 2}, {6, 3}, {6, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> cells = emptyCells(1, 7);
        put(cells, 1, c.column, c.row, 33);
        put(cells, 1, static_cast<int>(c.covered[1].x), static_cast<int>(c.covered[1].y), 22);
        buildBoard(1, cells);
        EXPECT_EQ(board->getGroupBubblesPos_CageBubble(at(c.column, c.row)), c.covered);
        for (const engine::Vec2& p : c.covered) {
            const Bubble* part = at(static_cast<int>(p.x), static_cast<int>(p.y));
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->imageId, 60) << "whatever was there becomes a cage part";
            EXPECT_EQ(part->getSpriteFrame(), nullptr);
        }
        EXPECT_EQ(at(c.column, c.row)->getSpriteFrame(), frame("base.png"));
        board.reset();
        host->removeAllChildren();
    }
    // Anything else covers nothing, an anchor bubble in the big-cage list included.
    std::vector<int> cells = emptyCells(1, 3);
    put(cells, 1, 5, 1, 12);
    put(cells, 1, 7, 1, 30);
    buildBoard(1, cells);
    EXPECT_TRUE(board->getGroupBubblesPos_CageBubble(at(5, 1)).empty());
    EXPECT_TRUE(board->getGroupBubblesPos_CageBubble(at(7, 1)).empty());
    EXPECT_EQ(at(4, 1), nullptr);
}

TEST_F(MyGameSceneBuildTest, TopRowMarkers) {
    struct Case {
        const char* name;
        int type;
        std::vector<int> emptyTopColumns;
    } cases[] = {
        {"clear the top, three empty top cells", 1, {0, 4, 10}},
        {"clear the top, a full top row", 1, {}},
        {"free the kitty", 2, {0, 4, 10}},
        {"rotating", 3, {0, 4, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int columns = columnsFor(c.type);
        std::vector<int> cells = emptyCells(c.type, 3);
        for (int k = 0; k < columns; ++k)
            put(cells, c.type, k, 0, 8);
        for (int k : c.emptyTopColumns)
            put(cells, c.type, k, 0, 0);
        if (c.type == 3)
            put(cells, c.type, 7, 2, 12);
        host->targetCount = 0;
        buildBoard(c.type, cells);
        const auto& markers = board->level->topRowMarkers;
        if (c.type != 1) {
            EXPECT_TRUE(markers.empty());
            EXPECT_EQ(host->targetCount, 0);
        } else {
            ASSERT_EQ(markers.size(), 11u);
            EXPECT_EQ(host->targetCount, static_cast<int>(c.emptyTopColumns.size()));
            int shown = 0;
            for (int k = 0; k < 11; ++k) {
                const bool empty = board->level->bubbleAt(0, k) == nullptr;
                ASSERT_EQ(markers[static_cast<size_t>(k)] != nullptr, empty) << "column " << k;
                if (!empty)
                    continue;
                ++shown;
                const engine::Sprite* m = markers[static_cast<size_t>(k)].get();
                EXPECT_EQ(m->getParent(), board->boardLayer.get());
                EXPECT_EQ(m->getPosition(),
                          Bubble::calculate_Spritepos({static_cast<float>(k), 0}));
                EXPECT_FLOAT_EQ(m->getScale(), 0.6f);
                EXPECT_EQ(m->getSpriteFrame(), frame("atomic0.png"));
                EXPECT_EQ(m->getNumberOfRunningActions(), 1u) << "the atomic animation";
            }
            EXPECT_EQ(shown, static_cast<int>(c.emptyTopColumns.size()));
        }
        board.reset();
        host->removeAllChildren();
    }
}

}  // namespace
