#include <algorithm>
#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "effects/BombExlodeEffect.h"
#include "effects/BubbleExplode.h"
#include "effects/RowElimanator.h"
#include "engine/physics/PhysicsBody.h"
#include "scroll/ScrollFixture.h"

namespace {

constexpr int kBombSound = 8;
constexpr int kRowSound = 7;
// The blast's three animations last 0.75 s.
constexpr int kBlastFrames = 50;

class Bomb : public ScrollFixture {};

TEST_F(Bomb, ALoneBombDarkensTheBackgroundAndIsRemovedAfterItsAnimations) {
    // Its only neighbours in the grid are empty.
    startBoard({". . . . . 13"}, 2, 20, 5);
    engine::RefPtr<Bubble> bomb = at(5, 0);
    BombExlodeEffect().createExplosion(bomb);
    EXPECT_EQ(soundCount(kBombSound), 1);
    harness->step(1);
    EXPECT_NE(layer->getChildByName("bf"), nullptr);
    EXPECT_EQ(at(5, 0), bomb.get()) << "the bomb stays while its animations play";
    harness->step(kBlastFrames);
    EXPECT_EQ(bomb->getParent(), nullptr);
    EXPECT_EQ(at(5, 0), nullptr);
    EXPECT_EQ(layer->getChildByName("bf"), nullptr);
}

TEST_F(Bomb, TwoAdjacentBombsBothBlastTheSecondOneStepLater) {
    startBoard({"0 0 0 0 13 13 0 0 0 0 0"}, 2, 20, 5);
    engine::RefPtr<Bubble> first = at(4, 0);
    engine::RefPtr<Bubble> second = at(5, 0);
    BombExlodeEffect().createExplosion(first);
    harness->step(1);
    EXPECT_TRUE(second->destroyed) << "the first blast set off the second";
    EXPECT_FALSE(first->destroyed);
    EXPECT_EQ(at(3, 0), nullptr) << "the simple neighbour popped";
    harness->step(1);
    // The second blast found the first bomb still in its slot and set it off again.
    EXPECT_TRUE(first->destroyed);
    EXPECT_EQ(first->getChildrenCount(), 2u) << "two blast sprites on the first bomb";
    harness->step(kBlastFrames + 2);
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_EQ(second->getParent(), nullptr);
    EXPECT_EQ(at(4, 0), nullptr);
    EXPECT_EQ(at(5, 0), nullptr);
    EXPECT_EQ(at(6, 0), nullptr);
    EXPECT_EQ(soundCount(kBombSound), 3);
    EXPECT_EQ(layer->getChildByName("bf"), nullptr);
}

TEST_F(Bomb, OnlyTheKittyCageBesideABombBreaks) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        engine::Vec2 cage;
        bool breaks;
    };
    const std::vector<Case> cases = {
        // (5, 1) is the bomb's lower right neighbour.
        {"kitty cage", {"0 0 0 0 0 13 0 0 0 0 0", ". . . . . 30"}, {5, 1}, true},
        // A base cage on an even row covers the cells on its left; the bomb is on its right.
        {"base cage", {"0 0 0 0 0 0 0 0 0 0 0", ". . . . . . 1", ". . . . . 33 13"}, {5, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startBoard(c.board, 2, 20, 5);
        engine::RefPtr<Bubble> cage = at(static_cast<int>(c.cage.x), static_cast<int>(c.cage.y));
        Bubble* bomb = nullptr;
        for (const auto& row : level()->bubbleMatrix)
            for (const auto& b : row)
                if (b && b->imageId == Bubble::kBomb)
                    bomb = b;
        ASSERT_TRUE(cage && bomb);
        const int targets = layer->targetCount;
        BombExlodeEffect().createExplosion(bomb);
        harness->step(2);
        if (c.breaks) {
            EXPECT_EQ(at(static_cast<int>(c.cage.x), static_cast<int>(c.cage.y)), nullptr);
            EXPECT_TRUE(cage->destroyed);
            EXPECT_NE(engine::PhysicsBody::fromNode(cage), nullptr) << "it falls as a body";
            EXPECT_EQ(layer->targetCount, targets + 1);
            EXPECT_EQ(soundCount(6), 1);
            EXPECT_EQ(soundCount(10), 1);
        } else {
            EXPECT_EQ(at(static_cast<int>(c.cage.x), static_cast<int>(c.cage.y)), cage.get());
            EXPECT_FALSE(cage->destroyed);
            EXPECT_EQ(layer->targetCount, targets);
        }
    }
}

TEST_F(Bomb, TheShakeReachesThreeStepsAndNotTheBombItself) {
    // Anchor bubbles take no harm from a blast, so they show the shake alone.
    startBoard({". . . . . . . . . . .", ". 13 12 12 12 12"}, 2, 20, 5);
    std::vector<engine::RefPtr<Bubble>> line;
    for (int column = 1; column <= 5; ++column)
        line.push_back(at(column, 1));
    std::vector<engine::Vec2> start;
    for (const auto& b : line)
        start.push_back(b->getPosition());
    BombExlodeEffect().createExplosion(line[0]);
    harness->step(20);  // 0.3 s out
    EXPECT_EQ(line[0]->getPosition(), start[0]) << "the bomb's own slot has no direction";
    for (size_t i = 1; i < 4; ++i) {
        SCOPED_TRACE("anchor " + std::to_string(i) + " steps away");
        EXPECT_GT(line[i]->getPositionX(), start[i].x + 1.f) << "pushed away from the bomb";
    }
    EXPECT_EQ(line[4]->getPosition(), start[4]) << "four steps away: untouched";
    harness->step(100);  // and 1.5 s back
    for (size_t i = 1; i < line.size(); ++i)
        EXPECT_NEAR(line[i]->getPositionX(), start[i].x, 0.01f);
}

TEST_F(Bomb, ABubbleListedSeveralTimesInTheShakeIsPushedThatManyTimesAsFar) {
    // Anchors all round: the blast harms none of them, and every ring cell adds to the shake.
    startBoard({"12 12 12 12 12 12 12", "12 12 12 12 12 12 12", "12 12 12 13 12 12 12",
                "12 12 12 12 12 12 12", "12 12 12 12 12 12 12"},
               2, 20, 5);
    struct Case {
        const char* name;
        int column, row;
        float pushes;  // times the shake lists the cell
    };
    const std::vector<Case> cases = {
        {"beside the bomb, same row", 2, 2, 17}, {"beside the bomb, above", 3, 1, 17},
        {"two steps, same row", 1, 2, 7},        {"two steps, two rows up", 3, 0, 8},
        {"two steps, corner", 1, 1, 8},          {"three steps, two rows up", 1, 0, 3},
        {"three steps, same row", 0, 2, 1},      {"out of reach", 6, 0, 0},
    };
    std::vector<engine::Vec2> start;
    for (const Case& c : cases)
        start.push_back(at(c.column, c.row)->getPosition());
    BombExlodeEffect().createExplosion(at(3, 2));
    // The blast's logic runs in the first frame, the shake's 0.3 s out in the next 18.
    harness->step(19);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const engine::Vec2 moved = at(cases[i].column, cases[i].row)->getPosition() - start[i];
        EXPECT_NEAR(moved.length(), cases[i].pushes * BombExlodeEffect::kShakeDistance, 0.05f);
    }
    harness->step(90);  // 1.5 s back
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const engine::Vec2 moved = at(cases[i].column, cases[i].row)->getPosition() - start[i];
        EXPECT_NEAR(moved.length(), 0.f, 0.01f) << "back where it started";
    }
}

// ---- row eliminator -------------------------------------------------------------------------

class RowEliminator : public ScrollFixture {};

TEST_F(RowEliminator, ARowOfSimpleBubblesPopsInColumnOrderForTwentyEach) {
    startBoard({"0 0 0 0 0 0 0 0 0 0 0", "20 1 2 3 4 1"}, 2, 20, 5);
    engine::RefPtr<Bubble> eliminator = at(0, 1);
    std::vector<engine::RefPtr<Bubble>> row;
    for (int column = 1; column <= 5; ++column)
        row.push_back(at(column, 1));
    RowElimanator().createExplosion(eliminator);
    EXPECT_EQ(soundCount(kRowSound), 1);
    std::vector<int> order;
    for (int frame = 0; frame < 60 && order.size() < row.size(); ++frame) {
        harness->step(1);
        for (size_t i = 0; i < row.size(); ++i) {
            if (row[i]->getName() == BubbleExplode::kPoppingName &&
                std::find(order.begin(), order.end(), static_cast<int>(i)) == order.end())
                order.push_back(static_cast<int>(i));
        }
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    harness->step(20);
    EXPECT_EQ(layer->score, 5 * 20);
    EXPECT_EQ(bubbleCount(), 11) << "the top row stays";
    EXPECT_EQ(eliminator->getPositionX(), g_visibleframeRect.center.x);
    harness->step(60);
    EXPECT_EQ(eliminator->getParent(), nullptr) << "gone after the lightning";
}

TEST_F(RowEliminator, SpecialBubblesInTheRowHaveTheirOwnOutcome) {
    // The second eliminator is already on its way; the bonus bubble pays 60; the gear is
    // missing from the gear list.
    startBoard({"0 0 0 0 0 0 0 0 0 0 0", "20 20 24 15 12"}, 2, 20, 5);
    engine::RefPtr<Bubble> queued = at(1, 1);
    queued->activated = true;
    engine::RefPtr<Bubble> bonus = at(2, 1);
    engine::RefPtr<Bubble> gear = at(3, 1);
    engine::RefPtr<Bubble> anchor = at(4, 1);
    level()->gearList.clear();
    RowElimanator().createExplosion(at(0, 1));
    harness->step(1);
    EXPECT_EQ(at(1, 1), queued.get()) << "an activated power bubble is left alone";
    EXPECT_EQ(queued->getParent(), board());
    EXPECT_EQ(bonus->getParent(), nullptr);
    EXPECT_EQ(layer->score, RowElimanator::kBonusPoints) << "the bonus pays at once";
    EXPECT_EQ(gear->getParent(), nullptr);
    EXPECT_EQ(at(3, 1), nullptr);
    EXPECT_EQ(at(4, 1), anchor.get()) << "the anchor stays";
    EXPECT_FALSE(anchor->destroyed) << "and is not queued to pop";
}

}  // namespace
