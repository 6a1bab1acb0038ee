#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "effects/BubbleExplode.h"
#include "effects/EffectSupport.h"
#include "effects/GearEffect.h"
#include "effects/ReaperCageExplode.h"
#include "effects/ReaperRotateEffect.h"
#include "effects/ScoreEffect.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "scroll/ScrollFixture.h"

namespace {

using engine::Vec2;

int kittiesOn(const engine::Node* node) {
    int n = 0;
    for (const auto& child : node->getChildren())
        n += dynamic_cast<const engine::SkeletonAnimation*>(child.get()) ? 1 : 0;
    return n;
}

std::map<std::pair<int, int>, const Bubble*> snapshot(const Level* level) {
    std::map<std::pair<int, int>, const Bubble*> cells;
    for (size_t r = 0; r < level->bubbleMatrix.size(); ++r)
        for (size_t c = 0; c < level->bubbleMatrix[r].size(); ++c)
            cells[{static_cast<int>(c), static_cast<int>(r)}] = level->bubbleMatrix[r][c].get();
    return cells;
}

class Cage : public ScrollFixture {};

TEST_F(Cage, BreakingAKittyCagePlaysBothSoundsCountsOneTargetAndTheKittyFades) {
    // (4, 2) hangs from the board through the cage alone.
    // A second target keeps the level-complete sequence from clearing the board.
    startBoard({"0 0 0 0 0 0 0 0 0 0 0", ". . . . 30", ". . . . 1"}, 2, 20, 2);
    engine::RefPtr<Bubble> hanging = at(4, 2);
    BubbleExplode().createExplosion(at(4, 1));
    EXPECT_EQ(at(4, 1), nullptr);
    EXPECT_EQ(layer->targetCount, 1);
    std::vector<int> ids = sounds();
    ids.erase(std::remove(ids.begin(), ids.end(), 9), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{6, 10})) << "rescue, then the cage blast";
    EXPECT_EQ(kittiesOn(board()), 1);
    harness->step(30);
    EXPECT_EQ(at(4, 2), hanging.get()) << "the floating search waits for the kitty";
    EXPECT_GE(stepUntil([&] { return kittiesOn(board()) == 0; }, 40), 0);
    EXPECT_LE(harness->framesStepped(), 3u + 30u + 40u);
    EXPECT_EQ(at(4, 2), nullptr) << "then what hung from the cage falls";
}

TEST_F(Cage, HexagonAndBaseCagesFreeAKittyTooWhenTheyComeLoose) {
    for (int kind : {Bubble::kHexagonCage, Bubble::kBaseCage}) {
        SCOPED_TRACE(kind == Bubble::kHexagonCage ? "hexagon cage" : "base cage");
        // Only (4, 1) links the cage to the top row.
        startBoard({"0 0 0 0 0 0 0 0 0 0 0", ". . . . 1", ". . . . . .",
                    ". . . . . " + std::to_string(kind)},
                   2);
        ASSERT_EQ(level()->levelTarget, 1);
        Bubble* cage = at(5, 3);
        ASSERT_TRUE(cage);
        EffectSupport::removeFromBoard(layer, at(4, 1));
        layer->findAndProcessFloatingBubbles(0);
        EXPECT_EQ(layer->targetCount, 1);
        EXPECT_EQ(kittiesOn(board()), 1);
        EXPECT_EQ(soundCount(6), 1);
        EXPECT_EQ(soundCount(10), 1);
    }
}

TEST_F(Cage, BreakingTheLastReaperCellReachesTheTargetAndStopsTouch) {
    startBoard({"0 0 0 0 0 0 0 0 0 0 0", ". . . . . . . . . . .", ". . . . . . . . . . .",
                ". . . . . . . . . . .", ". . . . 32 . 1"},
               1);
    ASSERT_EQ(level()->levelTarget, 1);
    Bubble* cell = at(4, 4);
    ReaperCageExplode().createExplosion(cell);
    EXPECT_EQ(layer->targetCount, 1);
    EXPECT_TRUE(level()->reaperCellList.empty());
    EXPECT_TRUE(engine::Director::getInstance()
                    ->getEventDispatcher()
                    ->getListeners(engine::EventListener::Type::TouchOneByOne)
                    .empty());
    for (const Vec2& n : HelloWorld::neighbour_BubblesPositionList(4, 4))
        EXPECT_EQ(at(static_cast<int>(n.x), static_cast<int>(n.y)), nullptr);
    EXPECT_EQ(panelText(layer->targetPanel, "targetLable"), "1/1");
    harness->step(6);
    EXPECT_NE(layer->getChildByName(ScoreEffect::kSparkName), nullptr) << "the level is complete";
}

// ---- reaper rotation ------------------------------------------------------------------------

class ReaperTurn : public ScrollFixture {
  protected:
    // A reaper cell at (4, 4); its ring is cage parts; `outer` fills the slots two steps away.
    void startAround(bool outerFilled) {
        std::vector<std::string> rows = {"0 0 0 0 0 0 0 0 0 0 0"};
        for (int r = 1; r < 8; ++r)
            rows.push_back(". . . . . . . . . . .");
        rows[4] = ". . . . 32";
        if (outerFilled) {
            rows[2] = ". . . 0 1 2";
            rows[3] = ". . 3 . . 4";
            rows[4] = ". . 0 . 32 . 1";
            rows[5] = ". . 2 . . 3";
            rows[6] = ". . . 4 0 1";
        }
        startBoard(rows, 1);
    }
};

TEST_F(ReaperTurn, TheWorkedExamplePathAndOneSlotClockwise) {
    startAround(true);
    Bubble* cell = at(4, 4);
    Level* lv = level();
    const std::vector<Vec2> path = ReaperRotateEffect::buildPath(*lv, *cell);
    const std::vector<Vec2> expected = {{6, 4}, {5, 3}, {5, 2}, {4, 2}, {3, 2}, {2, 3},
                                        {2, 4}, {2, 5}, {3, 6}, {4, 6}, {5, 6}, {5, 5}};
    EXPECT_EQ(path, expected);
    for (auto& row : lv->bubbleMatrix)
        for (auto& b : row)
            if (b) {
                b->rotated = false;
                b->reaperMarked = false;
            }

    std::vector<const Bubble*> before;
    for (const Vec2& p : expected)
        before.push_back(at(static_cast<int>(p.x), static_cast<int>(p.y)));
    ReaperRotateEffect().createEffect(cell);
    // The bubble at (6, 4) goes to (5, 5); every other to the slot before it on the path.
    for (size_t j = 0; j < expected.size(); ++j) {
        const Vec2 to = expected[j == 0 ? expected.size() - 1 : j - 1];
        SCOPED_TRACE("from (" + std::to_string(int(expected[j].x)) + ", " +
                     std::to_string(int(expected[j].y)) + ")");
        EXPECT_EQ(at(static_cast<int>(to.x), static_cast<int>(to.y)), before[j]);
    }
    EXPECT_TRUE(matrixAgrees());
    harness->step(35);
    for (const Vec2& p : expected) {
        const Bubble* b = at(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_EQ(b->getPosition(), Bubble::calculate_Spritepos(p));
        EXPECT_FALSE(b->rotated);
        EXPECT_FALSE(b->reaperMarked);
    }
}

TEST_F(ReaperTurn, WithTheOuterSlotsEmptyNothingChanges) {
    startAround(false);
    const auto before = snapshot(level());
    ReaperRotateEffect().createEffect(at(4, 4));
    EXPECT_EQ(snapshot(level()), before);
    EXPECT_TRUE(matrixAgrees());
}

TEST_F(ReaperTurn, APartlyFilledRingKeepsMatrixAndBubblesInStep) {
    startBoard({"0 0 0 0 0 0 0 0 0 0 0", ". . . . . . . . . . .", ". . . 0 . 2", ". . . . . 4",
                ". . 0 . 32", ". . . . . 3", ". . . . 0", ". . . . . . ."},
               1);
    ReaperRotateEffect().createEffect(at(4, 4));
    EXPECT_TRUE(matrixAgrees());
    harness->step(35);
    for (const auto& row : level()->bubbleMatrix) {
        for (const auto& b : row) {
            if (!b)
                continue;
            EXPECT_EQ(b->getPosition(), Bubble::calculate_Spritepos(cellOf(b)));
        }
    }
}

// ---- gears ----------------------------------------------------------------------------------

class Gear : public ScrollFixture {};

TEST_F(Gear, SixNeighboursMoveOneCellAroundTheGear) {
    // A gear at (4, 3); its neighbours in neighbour order hold A (an anchor) and B to F.
    startBoard({". . . . . . . . . . .", ". . . . . . . . . . .", ". . . . 2 1", ". . . 3 15 12",
                ". . . . 4 0"},
               2, 20, 5);
    const std::vector<Vec2> ring = HelloWorld::neighbour_BubblesPositionList(3, 4);
    std::vector<const Bubble*> before;
    for (const Vec2& p : ring)
        before.push_back(at(static_cast<int>(p.x), static_cast<int>(p.y)));
    ASSERT_EQ(before[0]->imageId, Bubble::kAnchor);
    Bubble* gear = at(4, 3);
    GearEffect().createRotationEffect(gear);
    for (size_t j = 0; j < ring.size(); ++j) {
        SCOPED_TRACE("ring cell " + std::to_string(j));
        EXPECT_EQ(at(static_cast<int>(ring[j].x), static_cast<int>(ring[j].y)),
                  before[(j + 1) % ring.size()]);
    }
    EXPECT_TRUE(matrixAgrees());
    harness->step(35);
    EXPECT_NEAR(gear->getRotation(), GearEffect::kSpinDegrees, 0.01f);
    for (const Vec2& p : ring) {
        const Bubble* b = at(static_cast<int>(p.x), static_cast<int>(p.y));
        EXPECT_EQ(b->getPosition(), Bubble::calculate_Spritepos(p));
        EXPECT_FALSE(b->rotated);
    }
}

TEST_F(Gear, AGearWithAnEmptyRingOnlySpins) {
    startBoard({". . . . . 15"}, 2, 20, 5);
    const auto before = snapshot(level());
    GearEffect().createRotationEffect(at(5, 0));
    EXPECT_EQ(snapshot(level()), before);
    harness->step(35);
    EXPECT_NEAR(at(5, 0)->getRotation(), GearEffect::kSpinDegrees, 0.01f);
}

TEST_F(Gear, TwoTouchingGearsTurnAsOne) {
    startBoard({". . . . . . . . . . .", ". . . 12 1 2", ". . . 3 15 15 4", ". . . 0 1 2"}, 2, 20,
               5);
    Bubble* left = at(4, 2);
    Bubble* right = at(5, 2);
    std::multiset<const Bubble*> around;
    for (const auto& row : level()->bubbleMatrix)
        for (const auto& b : row)
            if (b && b->imageId != Bubble::kGear)
                around.insert(b.get());
    GearEffect().createRotationEffect(left);
    std::multiset<const Bubble*> after;
    for (const auto& row : level()->bubbleMatrix)
        for (const auto& b : row)
            if (b && b->imageId != Bubble::kGear)
                after.insert(b.get());
    EXPECT_EQ(after, around) << "the ring's bubbles only move";
    EXPECT_TRUE(matrixAgrees());
    EXPECT_EQ(at(4, 2), left);
    EXPECT_EQ(at(5, 2), right);
    harness->step(35);
    EXPECT_NEAR(left->getRotation(), GearEffect::kSpinDegrees, 0.01f);
    EXPECT_NEAR(right->getRotation(), GearEffect::kSpinDegrees, 0.01f);
    // (6, 2) touches only the right gear; it moved along the one ring all the same.
    EXPECT_NE(at(6, 2) ? at(6, 2)->imageId : -1, 4);
}

}  // namespace
