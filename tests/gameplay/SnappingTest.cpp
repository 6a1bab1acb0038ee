#include <optional>
#include <string>
#include <vector>

#include "app/PhysicsTags.h"
#include "board/LevelReadFromJson.h"
#include "engine/physics/PhysicsBody.h"
#include "gameplay/GameplayFixture.h"

namespace {

using engine::Vec2;

Vec2 cell(int column, int row) {
    return {static_cast<float>(column), static_cast<float>(row)};
}

class SnappingTest : public GameplayFixture {
  protected:
    // A board with bubbles of colour 0 at the given cells of an 11 x rows matrix.
    void startWith(const std::vector<Vec2>& cells, int rows = 10, int value = 5) {
        std::vector<int> a = emptyCells(rows);
        for (const Vec2& c : cells)
            put(a, static_cast<int>(c.x), static_cast<int>(c.y), value);
        startLevel(levelText(1, a));
    }
    // Fills or empties slots without touching the scene; the slot queries only look at the matrix.
    void occupy(Vec2 c) {
        level()->setBubbleAt(static_cast<int>(c.y), static_cast<int>(c.x), Bubble::create());
    }
    void vacate(Vec2 c) {
        level()->setBubbleAt(static_cast<int>(c.y), static_cast<int>(c.x), nullptr);
    }
    Vec2 centre(Vec2 c) const { return Bubble::calculate_Spritepos(c); }
};

TEST_F(SnappingTest, AHitCountsAtFiftyUnitsAndNotBeyond) {
    startWith({cell(5, 4), cell(0, 0)});
    const Vec2 target = at(5, 4)->getPosition();
    struct Case {
        const char* name;
        Vec2 offset;
        bool hits;
    };
    const Case cases[] = {
        {"exactly 50 to the right", {50.f, 0.f}, true},
        {"50.01 to the right", {50.01f, 0.f}, false},
        {"exactly 50 below", {0.f, -50.f}, true},
        {"30-40 diagonal, 50 away", {-30.f, -40.f}, true},
        {"50.01 below", {0.f, -50.01f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bubble* shot = launchAt(target + c.offset, {0.f, 1.f});
        const std::optional<Vec2> hit = layer->chk_Bubblescollision(shot, {});
        ASSERT_EQ(hit.has_value(), c.hits);
        if (hit) {
            EXPECT_EQ(*hit, cell(5, 4));
        }
        layer->flyingBubbles.clear();
        shot->removeFromParent();
    }
}

TEST_F(SnappingTest, ABurstBubbleInReachPopsAndTheShotFliesOn) {
    // A burst bubble right under a normal one: both in reach of the shot.
    std::vector<int> a = emptyCells(10);
    put(a, 0, 0, 5);
    put(a, 5, 4, 6);
    put(a, 5, 5, 16);
    startLevel(levelText(1, a));
    Bubble* burst = at(5, 5);
    ASSERT_NE(burst, nullptr);
    const Vec2 between = (at(5, 4)->getPosition() + burst->getPosition()) * 0.5f;
    Bubble* shot = launchAt(between, {0.f, 1.f});
    const std::optional<Vec2> hit = layer->chk_Bubblescollision(shot, {});
    ASSERT_TRUE(hit);
    EXPECT_EQ(*hit, cell(5, 4));
    EXPECT_TRUE(burst->destroyed);
    EXPECT_EQ(at(5, 5), nullptr);

    // Alone in reach, a burst bubble never stops the shot.
    layer->flyingBubbles.clear();
    shot->removeFromParent();
    startHarness();
    a = emptyCells(10);
    put(a, 0, 0, 5);
    put(a, 5, 5, 16);
    startLevel(levelText(1, a));
    Bubble* lone = at(5, 5);
    shot = launchAt(lone->getPosition() + Vec2{0.f, -30.f}, {0.f, 1.f});
    EXPECT_FALSE(layer->chk_Bubblescollision(shot, {}));
    EXPECT_TRUE(lone->destroyed);
    harness->step(2);
    EXPECT_EQ(layer->flyingBubbles.size(), 1u);
}

TEST_F(SnappingTest, TheSlotSearchFollowsTheSideTheShotCameFrom) {
    // (5, 3) is an odd row: neighbours 0 (6,3), 1 (6,2), 2 (5,2), 3 (4,3), 4 (5,4), 5 (6,4).
    startWith({cell(5, 3)});
    struct Case {
        const char* name;
        bool left;
        bool above;
        std::vector<Vec2> order;
    };
    const Case cases[] = {
        {"from the upper left", true, true, {cell(4, 3), cell(5, 2), cell(6, 2)}},
        {"from the lower left", true, false, {cell(5, 4), cell(4, 3), cell(6, 4)}},
        {"from the upper right", false, true, {cell(6, 2), cell(6, 3), cell(5, 2)}},
        {"from the lower right", false, false, {cell(6, 4), cell(6, 3), cell(5, 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (size_t taken = 0; taken <= c.order.size(); ++taken) {
            SCOPED_TRACE(taken);
            const Vec2 found = layer->find_NearestSlot(3, 5, c.left, c.above);
            if (taken < c.order.size()) {
                EXPECT_EQ(found, c.order[taken]);
                occupy(c.order[taken]);
            } else {
                EXPECT_EQ(found, cell(-1, -1));
            }
        }
        for (const Vec2& v : c.order)
            vacate(v);
    }
    // Cells outside the grid are never offered: the top-left corner from the upper left.
    vacate(cell(5, 3));
    occupy(cell(0, 0));
    EXPECT_EQ(layer->find_NearestSlot(0, 0, true, true), cell(-1, -1));
    EXPECT_EQ(layer->find_NearestSlot(0, 0, true, false), cell(0, 1));
}

TEST_F(SnappingTest, CellsJustOutsideTheGridAreBroughtBackOneStep) {
    startWith({cell(0, 0)}, 6);
    ASSERT_EQ(LevelReadFromJson::total_column, 11);
    ASSERT_EQ(LevelReadFromJson::total_row, 6);
    struct Case {
        const char* name;
        Vec2 in;
        Vec2 out;
        bool valid;
    };
    const Case cases[] = {
        {"one left", cell(-1, 3), cell(0, 3), true},
        {"one right", cell(11, 3), cell(10, 3), true},
        {"one above", cell(4, -1), cell(4, 0), true},
        {"one left and one above", cell(-1, -1), cell(0, 0), true},
        {"two left", cell(-2, 3), cell(-1, 3), false},
        {"two right", cell(12, 3), cell(11, 3), false},
        {"below the last row", cell(4, 6), cell(4, 6), false},
        {"inside", cell(4, 5), cell(4, 5), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 out = HelloWorld::correct_If_Invalid_Position(c.in);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(HelloWorld::check_IsvalidPosition(out), c.valid);
    }
}

TEST_F(SnappingTest, AShotTakesItsOwnCellWhenFreeAndOtherwiseTheSlotSearch) {
    startWith({cell(5, 3), cell(0, 0)});
    Bubble* hit = at(5, 3);
    // Below and left of the hit bubble, inside the free cell (5, 4).
    Bubble* shot = launchAt(centre(cell(5, 4)) + Vec2{-3.f, 2.f}, {0.f, 1.f});
    ASSERT_TRUE(layer->setPosition_InGrid(cell(5, 3), shot));
    EXPECT_EQ(shot->row, 4);
    EXPECT_EQ(shot->column, 5);
    EXPECT_EQ(at(5, 4), shot);
    EXPECT_EQ(shot->getParent(), board());
    EXPECT_TRUE(layer->flyingBubbles.empty());
    EXPECT_FALSE(engine::PhysicsBody::fromNode(shot)->isEnabled());
    // It settles on its slot's centre, without a jump at the start.
    harness->stepSeconds(0.35f);
    EXPECT_NEAR(shot->getPosition().distance(centre(cell(5, 4))), 0.f, 1e-3f);

    // A shot overlapping the hit bubble from its lower left: its own cell is taken.
    Bubble* second = launchAt(hit->getPosition() + Vec2{-10.f, -10.f}, {0.f, 1.f});
    ASSERT_TRUE(layer->setPosition_InGrid(cell(5, 3), second));
    // Lower left (5,4) is taken by the first shot: the left neighbour is next.
    EXPECT_EQ(at(4, 3), second);
}

TEST_F(SnappingTest, WithNoFreeCandidateTheShotStillFindsTheNearestFreeCell) {
    // Every neighbour of (5, 3) and the hit bubble itself on a 10-row board.
    const std::vector<Vec2> ring = {cell(6, 3), cell(6, 2), cell(5, 2),
                                    cell(4, 3), cell(5, 4), cell(6, 4)};
    struct Case {
        const char* name;
        std::vector<Vec2> free;
        Vec2 expected;
    };
    const Case cases[] = {
        {"only the upper right neighbour is free", {cell(6, 2)}, cell(6, 2)},
        {"of two free neighbours the nearer", {cell(5, 2), cell(6, 3)}, cell(5, 2)},
        {"the first ring is full, the second has room", {cell(5, 1)}, cell(5, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startHarness();
        // Rows 1 to 5 full around the hit, everything else empty but one cell of row 0.
        std::vector<Vec2> cells = {cell(0, 0)};
        for (int row = 1; row <= 5; ++row)
            for (int col = 2; col <= 8; ++col)
                cells.push_back(cell(col, row));
        startWith(cells);
        for (const Vec2& f : c.free) {
            at(static_cast<int>(f.x), static_cast<int>(f.y))->removeFromParent();
            vacate(f);
        }
        const int before = bubbleCount();
        // Just below-left of the hit bubble's centre, inside its (taken) cell.
        Bubble* shot = launchAt(at(5, 3)->getPosition() + Vec2{-5.f, -5.f}, {0.f, 1.f});
        ASSERT_TRUE(layer->setPosition_InGrid(cell(5, 3), shot));
        EXPECT_EQ(shot->column, static_cast<int>(c.expected.x));
        EXPECT_EQ(shot->row, static_cast<int>(c.expected.y));
        EXPECT_EQ(at(shot->column, shot->row), shot);
        EXPECT_EQ(bubbleCount(), before + 1);
    }
}

TEST_F(SnappingTest, AShotUnderAFullLastRowGrowsTheMatrixFirst) {
    struct Case {
        const char* name;
        // Where the shot is, relative to the hit bubble in the last row.
        Vec2 offset;
    };
    const Case cases[] = {
        {"its own cell lies under the last row", {0.f, -45.f}},
        {"it overlaps the hit bubble, every side cell taken", {-4.f, -4.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startHarness();
        std::vector<Vec2> cells;
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 11; ++col)
                cells.push_back(cell(col, row));
        startWith(cells, 4);
        ASSERT_EQ(LevelReadFromJson::total_row, 4);
        Bubble* shot = launchAt(at(5, 3)->getPosition() + c.offset, {0.f, 1.f});
        ASSERT_TRUE(layer->setPosition_InGrid(cell(5, 3), shot));
        EXPECT_EQ(LevelReadFromJson::total_row, 5);
        EXPECT_EQ(level()->bubbleMatrix.size(), 5u);
        EXPECT_EQ(level()->bubbleMatrix.back().size(), 11u);
        EXPECT_EQ(shot->row, 4);
        EXPECT_EQ(at(shot->column, 4), shot);
        EXPECT_EQ(bubbleCount(), 45);
    }
}

TEST_F(SnappingTest, AShotWithNowhereToStickFallsOffTheBoard) {
    // A full four-row board; the shot touches the top row inside a taken cell. The ring around
    // it and the ring after that are full and the row under the board is out of reach.
    std::vector<Vec2> cells;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 11; ++col)
            cells.push_back(cell(col, row));
    startWith(cells, 4);
    Bubble* shot = launchAt(at(5, 0)->getPosition() + Vec2{3.f, -3.f}, {0.f, 1.f});
    const int before = bubbleCount();
    harness->step(1);
    EXPECT_TRUE(layer->flyingBubbles.empty());
    EXPECT_EQ(bubbleCount(), before);
    EXPECT_EQ(LevelReadFromJson::total_row, 4);
    EXPECT_EQ(shot->getParent(), layer);
    engine::PhysicsBody* body = engine::PhysicsBody::fromNode(shot);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getContactTestBitmask(), bodytag::kBoardBubble);
    EXPECT_TRUE(body->isDynamic());
    // Nothing of it is left on the board: the match search never sees it.
    EXPECT_TRUE(layer->matchQueue.empty());
    const float y = shot->getPositionY();
    harness->stepSeconds(0.5f);
    EXPECT_LT(shot->getPositionY(), y);
    // The next shot may be fired.
    EXPECT_TRUE(layer->flyingBubbles.empty());
}

}  // namespace
