#include <string>
#include <vector>

#include "app/PhysicsTags.h"
#include "board/LevelReadFromJson.h"
#include "effects/EffectSupport.h"
#include "engine/physics/PhysicsBody.h"
#include "scroll/ScrollFixture.h"

namespace {

class Floating : public ScrollFixture {
  protected:
    // Takes a bubble off the board the way an effect does.
    void take(int column, int row) { EffectSupport::removeFromBoard(layer, at(column, row)); }
    bool falling(const Bubble* b) const {
        return b->getParent() == layer && engine::PhysicsBody::fromNode(b) != nullptr;
    }
};

TEST_F(Floating, AClusterWhoseOnlyLinkWasRemovedDropsWhole) {
    // (5, 1) holds the cluster of 2s below it up.
    startBoard({"0 0 0 0 0 0 0 0 0 0 0", ". . . . . 1", ". . . . 2 2", ". . . 2 2 2", ". . . 4"}, 2,
               20, 5);
    std::vector<engine::RefPtr<Bubble>> cluster;
    for (const auto& row : level()->bubbleMatrix)
        for (const auto& b : row)
            if (b && b->row >= 2)
                cluster.push_back(b);
    ASSERT_EQ(cluster.size(), 6u);
    take(5, 1);
    layer->findAndProcessFloatingBubbles(0);
    for (const auto& b : cluster) {
        SCOPED_TRACE("bubble from (" + std::to_string(b->column) + ", " + std::to_string(b->row) +
                     ")");
        EXPECT_EQ(at(b->column, b->row), nullptr);
        EXPECT_TRUE(falling(b));
        EXPECT_EQ(engine::PhysicsBody::fromNode(b)->getTag(), bodytag::kBoardBubble);
    }
    EXPECT_EQ(bubbleCount(), 11) << "the top row stays";

    const size_t children = layer->getChildrenCount();
    layer->findAndProcessFloatingBubbles(0);
    EXPECT_EQ(layer->getChildrenCount(), children) << "a second search drops nothing";
    EXPECT_EQ(bubbleCount(), 11);
}

TEST_F(Floating, SpecialBubblesThatComeLooseHaveTheirOwnOutcome) {
    struct Case {
        const char* name;
        int kind;
    };
    const std::vector<Case> cases = {
        {"row eliminator: leaves the matrix and waits in the floating queue",
         Bubble::kRowEliminator},
        {"bomb: blasts where it is", Bubble::kBomb},
        {"hidden bubble: revealed, then falls", Bubble::kHidden},
        {"cannon bomb: falls", Bubble::kCannonBomb},
        {"rainbow: falls", Bubble::kRainbow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startBoard({"0 0 0 0 0 0 0 0 0 0 0", ". . . . . 1", ". . . . . " + std::to_string(c.kind)},
                   2, 20, 5);
        engine::RefPtr<Bubble> loose = at(5, 2);
        ASSERT_TRUE(loose);
        take(5, 1);
        layer->findAndProcessFloatingBubbles(0);
        switch (c.kind) {
            case Bubble::kRowEliminator:
                EXPECT_EQ(at(5, 2), nullptr);
                EXPECT_TRUE(loose->activated);
                ASSERT_EQ(layer->floatingQueue.size(), 1u);
                EXPECT_EQ(layer->floatingQueue.front(), loose);
                EXPECT_EQ(loose->getParent(), board()) << "it does not fall";
                EXPECT_GE(stepUntil([&] { return layer->floatingQueue.empty(); }, 10), 0)
                    << "the floating task sets it off";
                EXPECT_GE(stepUntil([&] { return loose->getParent() == nullptr; }, 90), 0)
                    << "gone after its lightning";
                break;
            case Bubble::kBomb:
                EXPECT_TRUE(loose->destroyed);
                EXPECT_EQ(loose->getParent(), board()) << "it does not fall";
                EXPECT_EQ(at(5, 2), loose.get()) << "the blast empties the slot when it ends";
                EXPECT_GE(stepUntil([&] { return loose->getParent() == nullptr; }, 90), 0);
                EXPECT_EQ(at(5, 2), nullptr);
                break;
            case Bubble::kHidden:
                EXPECT_EQ(loose->category, Bubble::kSimple);
                EXPECT_LT(loose->imageId, Bubble::kColourCount);
                EXPECT_TRUE(falling(loose));
                EXPECT_EQ(at(5, 2), nullptr);
                break;
            default:
                EXPECT_TRUE(falling(loose));
                EXPECT_EQ(at(5, 2), nullptr);
                EXPECT_EQ(loose->imageId, c.kind);
                break;
        }
    }
}

// ---- rows --------------------------------------------------------------------------------------

class Rows : public ScrollFixture {
  protected:
    // The level with `empty` empty rows at the bottom of the matrix and `offset` rows hidden.
    void startWithEmptyRows(int empty, int offset) {
        startBoard({"0 1 2 3 4 0 1 2 3 4 0", "1 2"}, 2, 20, 5);
        while (!layer->islast_RowEmpty())
            level()->addRow(1);
        int have = 0;
        for (auto row = level()->bubbleMatrix.rbegin(); row != level()->bubbleMatrix.rend();
             ++row) {
            bool any = false;
            for (const auto& b : *row)
                any = any || b;
            if (any)
                break;
            ++have;
        }
        level()->addRow(empty - have);
        Bubble::rowOffset = offset;
    }
};

TEST_F(Rows, EmptyBottomRowsGoAndHiddenRowsComeBackIntoView) {
    struct Case {
        const char* name;
        int emptyRows;
        int rowOffset;
        int moved;
        int offsetAfter;
        int rowsLost;
    };
    const std::vector<Case> cases = {
        {"four empty rows, seven hidden", 4, 7, 3, 4, 3},
        {"four empty rows, two hidden", 4, 2, 2, 0, 3},
        {"one empty row changes nothing", 1, 7, 0, 7, 0},
        {"nothing hidden: rows still go, the board stays", 3, 0, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startWithEmptyRows(c.emptyRows, c.rowOffset);
        const size_t rows = level()->bubbleMatrix.size();
        const float y = board()->getPositionY();
        EXPECT_EQ(layer->remove_EmptyRows(), c.moved);
        EXPECT_EQ(Bubble::rowOffset, c.offsetAfter);
        EXPECT_EQ(level()->bubbleMatrix.size(), rows - static_cast<size_t>(c.rowsLost));
        EXPECT_EQ(LevelReadFromJson::total_row, static_cast<int>(level()->bubbleMatrix.size()));
        EXPECT_TRUE(layer->islast_RowEmpty()) << "one empty row stays at the bottom";
        harness->stepSeconds(0.2f * static_cast<float>(c.moved) + 0.05f);
        EXPECT_NEAR(board()->getPositionY(), y - 50.f * static_cast<float>(c.moved), 0.01f);
    }
}

TEST_F(Rows, AClearedMatrixKeepsOneRow) {
    startWithEmptyRows(1, 0);
    for (auto& row : level()->bubbleMatrix)
        for (auto& b : row)
            if (b) {
                b->removeFromParent();
                b = nullptr;
            }
    layer->remove_EmptyRows();
    EXPECT_EQ(level()->bubbleMatrix.size(), 1u);
    EXPECT_EQ(LevelReadFromJson::total_row, 1);
}

TEST_F(Rows, TouchIsOffDuringADownwardShiftWhichCarriesTagTwo) {
    startWithEmptyRows(3, 5);
    ASSERT_EQ(layer->remove_EmptyRows(), 2);
    harness->step(1);
    EXPECT_NE(board()->getActionByTag(2), nullptr);
    EXPECT_FALSE(layer->touchListener->isEnabled());
    // A release now neither aims nor fires.
    const int moves = level()->moves;
    release(cellInLayer(5, 3));
    EXPECT_TRUE(layer->flyingBubbles.empty());
    EXPECT_EQ(level()->moves, moves);
    harness->stepSeconds(0.45f);
    EXPECT_EQ(board()->getActionByTag(2), nullptr);
    EXPECT_TRUE(layer->touchListener->isEnabled());
}

}  // namespace
