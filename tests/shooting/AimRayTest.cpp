#include <cmath>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "board/Bubble.h"
#include "gameplay/GameplayFixture.h"
#include "shooting/MyRay.h"

namespace {

using engine::Vec2;

class AimRayTest : public GameplayFixture {
  protected:
    void startWith(const std::vector<std::pair<int, int>>& cells, int rows = 10) {
        std::vector<int> a = emptyCells(rows);
        for (const auto& [column, row] : cells)
            put(a, column, row, 6);
        startLevel(levelText(1, a));
    }
    MyRay& ray() { return layer->aimRay; }
    int visibleDots() {
        int n = 0;
        for (const auto& dot : ray().dots)
            n += dot->getOpacity() == 255 ? 1 : 0;
        return n;
    }
    // Visible dots come first, then hidden ones: the path is cut, never holed.
    void expectCutAfter(int visible) {
        for (int i = 0; i < static_cast<int>(ray().dots.size()); ++i)
            EXPECT_EQ(ray().dots[static_cast<size_t>(i)]->getOpacity(), i < visible ? 255 : 0)
                << "dot " << i;
    }
};

TEST_F(AimRayTest, StraightUpIntoAGapEveryDotShows) {
    startWith({{0, 0}, {1, 0}, {9, 0}, {10, 0}, {0, 1}, {10, 1}});
    const Vec2 origin = layer->bubbleCannon->getCannonPosition();
    EXPECT_EQ(ray().origin, origin);
    ray().update(layer, 90.f);
    ASSERT_EQ(ray().dots.size(), 50u);
    for (size_t i = 0; i < ray().dots.size(); ++i) {
        const Vec2 p = ray().dots[i]->getPosition();
        // The game's own degree-to-radian factor leaves cos(90) a hair above zero.
        EXPECT_NEAR(p.x, origin.x, 0.01f) << i;
        EXPECT_NEAR(p.y, origin.y + 50.f * static_cast<float>(i), 1e-2f) << i;
    }
    // Dots past the top of the board show too.
    EXPECT_EQ(visibleDots(), 50);
    ray().hideRay();
    EXPECT_EQ(visibleDots(), 0);
    ray().unhideRay();
    EXPECT_EQ(visibleDots(), 50);
}

TEST_F(AimRayTest, TheGuideBouncesOnceOffEitherWall) {
    startWith({{0, 0}});
    const engine::Rect walls = g_visibleframeRect.getDesignRect();
    const float minX = walls.getMinX();
    const float maxX = walls.getMaxX();
    const Vec2 origin = ray().origin;
    struct Case {
        const char* name;
        float angle;
    };
    const Case cases[] = {{"shallow left", 150.f},
                          {"shallow right", 30.f},
                          {"flat left", 175.f},
                          {"flat right", 5.f},
                          {"steep left", 110.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ray().update(layer, c.angle);
        int mirrored = 0;
        for (size_t i = 0; i < ray().dots.size(); ++i) {
            const float reach = 50.f * static_cast<float>(i);
            const float radians = c.angle * 0.0174533f;
            const Vec2 raw{origin.x + reach * std::cos(radians),
                           origin.y + reach * std::sin(radians)};
            Vec2 expected = raw;
            if (raw.x < minX + 28.f) {
                expected.x = 2.f * minX + 57.f - raw.x;
                ++mirrored;
            } else if (raw.x > maxX - 28.f) {
                expected.x = 2.f * maxX - 57.f - raw.x;
                ++mirrored;
            }
            const Vec2 p = ray().dots[i]->getPosition();
            EXPECT_NEAR(p.x, expected.x, 1e-2f) << "dot " << i;
            EXPECT_NEAR(p.y, expected.y, 1e-2f) << "dot " << i;
            // The mirror lines are the centres of a bubble touching each wall.
            if (p.x != raw.x) {
                const float line = raw.x < origin.x ? minX + 28.5f : maxX - 28.5f;
                EXPECT_NEAR((p.x + raw.x) / 2.f, line, 1e-2f);
            }
        }
        EXPECT_GT(mirrored, 0);
    }
    // A flat path crosses the whole board after its bounce and is not turned back again.
    ray().update(layer, 175.f);
    EXPECT_GT(ray().dots.back()->getPositionX(), maxX);
    ray().update(layer, 5.f);
    EXPECT_LT(ray().dots.back()->getPositionX(), minX);
}

TEST_F(AimRayTest, ThePathEndsNearTheFirstBubbleInTheWay) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> cells;
        int rows;
        int visible;
    };
    // Straight up from the cannon (x 384, y 315 on a 9:16 phone): dot i is at y 315 + 50 i.
    const Case cases[] = {
        // Dot 10 (y 815) is in the empty cell (5, 5), 28.5 units from the bubble at (5, 4).
        {"within 55 units of a neighbouring bubble", {{5, 4}, {0, 0}}, 10, 10},
        // Dots up to 12 are below the three-row grid; dot 13 falls into the taken cell (5, 2).
        {"the first dot inside the grid is in a taken cell",
         {{0, 0}, {1, 0}, {5, 2}, {6, 2}, {4, 2}},
         3,
         13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startHarness();
        startWith(c.cells, c.rows);
        ASSERT_NEAR(ray().origin.y, 315.f, 1e-3f);
        ray().update(layer, 90.f);
        expectCutAfter(c.visible);
    }
}

TEST_F(AimRayTest, ADotEndsThePathWithinFiftyFiveUnitsOfANeighbourNotBeyond) {
    // One bubble in cell (5, 4). Straight up, dot 10 falls in the empty cell (5, 5) below it
    // and dot 11 in the bubble's own cell. The board is slid down so that dot 10 lies a chosen
    // distance from the bubble: closer than 55 units the path ends before dot 10, farther it
    // goes on to the taken cell.
    struct Case {
        const char* name;
        float distance;
        int visible;
    };
    const Case cases[] = {
        {"54.5 units from the bubble", 54.5f, 10},
        {"55.5 units from the bubble", 55.5f, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startHarness();
        startWith({{5, 4}});
        engine::Layer* board = layer->boardLayer();
        const Vec2 bubble = layer->level()->bubbleAt(4, 5)->getPosition();
        const Vec2 dot = MyRay::dotPosition(ray().origin, 90.f, 10, 0.f, 768.f);
        const float across = std::abs(dot.x - bubble.x);
        ASSERT_LT(across, c.distance);
        // The dot, in board space, sits `distance` from the bubble's centre, below it.
        const float wantY = bubble.y - std::sqrt(c.distance * c.distance - across * across);
        board->setPositionY(board->getPositionY() + dot.y - wantY);
        const Vec2 q = board->convertToNodeSpace(layer->convertToWorldSpace(dot));
        ASSERT_NEAR(q.distance(bubble), c.distance, 1e-2f);
        ASSERT_EQ(Bubble::getPosition_InGrid(q, board), Vec2(5, 5));
        ray().update(layer, 90.f);
        expectCutAfter(c.visible);
    }
}

TEST_F(AimRayTest, TheFingerShowsMovesAndHidesTheGuide) {
    startWith({{0, 0}, {10, 0}});
    const Vec2 origin = ray().origin;
    const Vec2 aim{200.f, 700.f};
    harness->touchBegan(aim);
    const float angle = HelloWorld::getAngleOfTwoVectors(origin, aim);
    EXPECT_FLOAT_EQ(layer->aimAngle, angle);
    EXPECT_FLOAT_EQ(layer->bubbleCannon->barrel->getRotation(), 90.f - angle);
    EXPECT_GT(visibleDots(), 0);
    EXPECT_NEAR(ray().dots[3]->getPositionX(), origin.x + 150.f * std::cos(angle * 0.0174533f),
                1e-2f);

    const Vec2 elsewhere{600.f, 900.f};
    harness->touchMoved(elsewhere);
    EXPECT_FLOAT_EQ(layer->aimAngle, HelloWorld::getAngleOfTwoVectors(origin, elsewhere));
    EXPECT_GT(ray().dots[3]->getPositionX(), origin.x);

    // Below the firing line the barrel points up and the guide goes.
    harness->touchMoved({600.f, 200.f});
    EXPECT_FLOAT_EQ(layer->bubbleCannon->barrel->getRotation(), 0.f);
    EXPECT_EQ(visibleDots(), 0);
    EXPECT_NEAR(ray().dots[3]->getPositionX(), origin.x, 1e-3f);

    harness->touchMoved(aim);
    EXPECT_GT(visibleDots(), 0);
    harness->touchEnded(aim);
    EXPECT_EQ(visibleDots(), 0);
}

}  // namespace
