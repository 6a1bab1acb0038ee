#include <string>
#include <vector>

#include "board/LevelReadFromJson.h"
#include "effects/EffectSupport.h"
#include "engine/ui/Label.h"
#include "menus/WinLoose.h"
#include "rotate/RotateFixture.h"
#include "support/LogCapture.h"

namespace {

using engine::Vec2;

// A small cluster round the anchor at (8, 8), in the middle of the screen.
const std::vector<std::string> kSmallCluster = {
    ".", ".", ".", ".", ".", ".", ".", ". . . . . . . 1 2", ". . . . . . . 3 A 3", ".", ".",
};

class RotateStallTest : public RotateFixture {
  protected:
    bool resultsOpened() const { return WinLoose::resultsShown > shown_; }
    void remember() { shown_ = WinLoose::resultsShown; }
    int shown_ = 0;
};

TEST_F(RotateStallTest, AShotThatMissesTheBoardComesBackFromTheWallsAndItsFlightEnds) {
    struct Case {
        const char* name;
        Vec2 from;
        Vec2 direction;
        bool wall;
        bool top;
    };
    const std::vector<Case> cases = {
        {"steep to the right wall, then the top edge, then down past the cluster",
         {600, 400},
         {1, 3},
         true,
         true},
        {"level into the left wall and back across", {150, 420}, {-1, 0.05f}, true, false},
        {"already past the top edge", {384, 1130}, {0.f, 1.f}, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        startBoard(kSmallCluster);
        launchAt(k.from, k.direction, 4);
        bool wall = false;
        bool top = false;
        const int frames = stepUntil(
            [&] {
                wall = wall || layer->shotDirection.x * k.direction.x < 0.f;
                top = top || layer->shotDirection.y < 0.f;
                return layer->flyingBubbles.empty();
            },
            4000);
        ASSERT_GE(frames, 0) << "the shot is still flying";
        EXPECT_EQ(wall, k.wall);
        EXPECT_EQ(top, k.top);
        EXPECT_EQ(at(8, 8)->getParent(), board());
        // The next shot may go.
        harness->stepSeconds(0.5f);
        EXPECT_TRUE(layer->canFire());
        fireAt(layer->convertToNodeSpace(worldOf(at(8, 8))));
        EXPECT_EQ(layer->flyingBubbles.size(), 1u) << "no second shot";
    }
}

TEST_F(RotateStallTest, TheLastMoveFiredPastTheBoardStillEndsTheLevel) {
    startBoard(kSmallCluster, 1);
    remember();
    // Up to the left wall, back across under the top edge and down past the cluster's right.
    fireAt(layer->bubbleCannon->getCannonPosition() + Vec2{-316.f, 385.f});
    ASSERT_EQ(layer->flyingBubbles.size(), 1u);
    EXPECT_EQ(level()->moves, 0);
    ASSERT_GE(stepUntil([&] { return layer->flyingBubbles.empty(); }, 2000), 0);
    EXPECT_EQ(at(8, 8)->getParent(), board());
    EXPECT_EQ(board()->getActionByTag(RotateLevel::kTurnActionTag), nullptr) << "it hit the board";
    EXPECT_GE(stepUntil([&] { return resultsOpened(); }, 600), 0) << "the level was not decided";
    EXPECT_EQ(WinLoose::gameState, WinLoose::kLost);
}

TEST_F(RotateStallTest, ALooseRowEliminatorGoesOffAndTheLevelIsStillDecided) {
    startBoard({".", ".", ".", ".", ".", ".", ".", ".", ". . . . . . . . A", ". . . . . . . 1",
                ". . . . . . . 20", "."},
               1);
    level()->moves = 0;  // the last shot is fired; a level file holds at least one
    remember();
    Bubble* eliminator = at(7, 10);
    ASSERT_NE(eliminator, nullptr);
    ASSERT_EQ(eliminator->imageId, Bubble::kRowEliminator);
    // Its only hold on the anchor goes.
    EffectSupport::removeFromBoard(layer, at(7, 9));
    const int queued = stepUntil([&] { return !layer->floatingQueue.empty(); }, 30);
    ASSERT_GE(queued, 0) << "the edge check did not find the eliminator loose";
    EXPECT_GE(stepUntil([&] { return layer->floatingQueue.empty(); }, 30), 0)
        << "the loose eliminator never went off";
    EXPECT_GE(stepUntil([&] { return resultsOpened(); }, 600), 0) << "the level was not decided";
    EXPECT_EQ(WinLoose::gameState, WinLoose::kLost);
}

TEST_F(RotateStallTest, ARotatingLevelWithoutAnAnchorBubbleIsRefused) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int extraCells;  // cells past the last whole row
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"an anchor bubble", {".", ". . . . . . 1 A 2"}, 0, true},
        {"no anchor bubble", {".", ". . . . . . 1 2 2", ". . . . . . . 3"}, 0, false},
        {"the anchor past the last whole row", {".", ". . . . . . 1 2 2"}, 5, false},
        {"no cells at all", {}, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<int> cells = cellsFor(k.rows);
        for (int i = 0; i < k.extraCells; ++i)
            cells.push_back(i == k.extraCells - 1 ? Bubble::kAnchor : 5);
        LevelReadFromJson::clear();
        LogCapture log;
        EXPECT_EQ(LevelReadFromJson::readFromText(levelText(cells, 10), "rotating level"),
                  k.accepted);
        EXPECT_EQ(log.countContaining("anchor"), k.accepted ? 0 : 1);
        EXPECT_EQ(LevelReadFromJson::levelType, k.accepted ? Level::ROTATING : 0);
    }
}

TEST_F(RotateStallTest, PoppingTheAnchorsLastNeighboursFreesTheKittyAndWins) {
    struct Case {
        const char* name;
        bool kittyAtAnchor;
        bool kittyOnPanel;
    };
    const std::vector<Case> cases = {
        {"both kitties there", true, true},
        {"no kitty at the anchor", false, true},
        {"no kitty on the target panel", true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The anchor's only neighbours are two bubbles of colour 0 above it.
        startBoard({".", ".", ".", ".", ".", ".", ".", ". . . . . . . 0 0", ". . . . . . . . A",
                    ".", "."});
        remember();
        engine::RefPtr<engine::Node> kitty = layer->getChildByName(RotateLevel::kCharacterName);
        engine::RefPtr<engine::Node> mark = layer->targetPanel->getChildByName("pikaachoo");
        ASSERT_NE(kitty, nullptr);
        ASSERT_NE(mark, nullptr);
        if (!k.kittyAtAnchor)
            kitty->removeFromParent();
        if (!k.kittyOnPanel)
            mark->removeFromParent();
        const Vec2 markAt = worldOf(mark);

        launchAt(layer->convertToNodeSpace(worldOf(at(7, 7)) + Vec2{-45.f, 15.f}), {1.f, -0.3f}, 0);
        level()->moves = 0;
        const int freed = stepUntil([&] { return layer->targetCount == 1; }, 120);
        ASSERT_GE(freed, 0) << "the kitty was not freed";
        EXPECT_EQ(at(8, 8), nullptr) << "the anchor bubble is still there";
        if (k.kittyAtAnchor) {
            // It flies to the panel's kitty, or to the panel, and is gone there.
            const Vec2 goal = k.kittyOnPanel ? markAt : worldOf(layer->targetPanel);
            Vec2 last = worldOf(kitty);
            ASSERT_GE(stepUntil(
                          [&] {
                              if (!kitty->getParent())
                                  return true;
                              last = worldOf(kitty);
                              return false;
                          },
                          120),
                      0)
                << "the kitty never arrived";
            EXPECT_LT((last - goal).length(), 30.f);
        }
        auto* label = layer->targetPanel->getChildByName<engine::Label>("targetLable");
        ASSERT_NE(label, nullptr);
        EXPECT_GE(stepUntil([&] { return label->getString() == "1/1"; }, 120), 0)
            << label->getString();
        EXPECT_GE(stepUntil([&] { return resultsOpened(); }, 600), 0) << "the level was not won";
        EXPECT_EQ(WinLoose::gameState, WinLoose::kWon);
    }
}

}  // namespace
