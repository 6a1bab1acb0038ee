#include <functional>
#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "app/SoundId.h"
#include "effects/EffectSupport.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "scroll/ScrollFixture.h"

namespace {

using engine::Vec2;

const Vec2 kUp{0, 1};

class Landing : public ScrollFixture {
  protected:
    // A shot placed in flight on the centre of `column, row`, flying up: one frame later it is
    // within reach of the bubble above and sticks in that cell. The board must be at rest (no
    // nudge still pushing the bubble above away).
    engine::RefPtr<Bubble> shootInto(int column, int row, int colour) {
        engine::RefPtr<Bubble> shot = launchAt(cellInLayer(column, row), kUp, colour);
        harness->step(2);
        return shot;
    }
    engine::SkeletonAnimation* mother() const {
        return layer->getChildByName<engine::SkeletonAnimation>("bunnymother");
    }
};

TEST_F(Landing, MatchesOfEveryLengthPopAndBigOnesMakeTheCatCheer) {
    struct Case {
        const char* name;
        const char* row;
        int shotColumn;
        size_t popped;
        size_t cheers;  // animations the mother cat queues
    };
    const std::vector<Case> cases = {
        {"a match of 7: hit, then idle", "1 1 1 1 1 1", 6, 7, 2},
        {"a match of 5: idle-2, then idle", "1 1 1 1", 4, 5, 2},
        {"a match of 3: the cat stays as she is", "1 1", 2, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startBoard({"0 0 0 0 0 0 0 0 0 0 0", c.row, ". . . . . . . . . . ."}, 2, 20, 5);
        ASSERT_NE(mother(), nullptr);
        const size_t queued = mother()->getQueuedCount(0);
        std::vector<engine::RefPtr<Bubble>> row;
        for (int column = 0; column < c.shotColumn; ++column)
            row.push_back(at(column, 1));
        row.push_back(shootInto(c.shotColumn, 1, 1));
        size_t claimed = 0;
        for (const auto& b : row)
            claimed += b->destroyed ? 1 : 0;
        EXPECT_EQ(claimed, c.popped);
        EXPECT_EQ(mother()->getQueuedCount(0), queued + c.cheers);
        settle();
        harness->step(20);
        EXPECT_EQ(bubbleCount(), 11) << "only the top row is left";
        EXPECT_EQ(layer->score, static_cast<int>(c.popped) * 20);
    }
}

TEST_F(Landing, FreezedMembersOfAMatchThawInsteadOfPopping) {
    startBoard({"0 0 0 0 0 0 0 0 0 0 0", "2 52", ". . . . . . . . . . ."}, 2, 20, 5);
    engine::RefPtr<Bubble> ice = at(1, 1);
    shootInto(2, 1, 2);
    EXPECT_EQ(ice->category, Bubble::kSimple);
    EXPECT_EQ(ice->imageId, 2);
    EXPECT_FALSE(ice->destroyed);
    settle();
    harness->step(20);
    EXPECT_EQ(at(1, 1), ice.get()) << "the thawed bubble stays";
    EXPECT_EQ(at(0, 1), nullptr);
    EXPECT_EQ(at(2, 1), nullptr);
    EXPECT_EQ(layer->score, 40);
}

TEST_F(Landing, AShotBesideARainbowFillsItsEmptyCellsAndRecoloursIt) {
    startBoard({"0 0 0 0 0 0 0 0 0 0 0", ". . . . . 22", ". . . . . . . . . . ."}, 2, 20, 5);
    Bubble* rainbow = at(5, 1);
    shootInto(4, 1, 3);
    EXPECT_EQ(rainbow->imageId, 3);
    EXPECT_EQ(rainbow->category, Bubble::kSimple);
    for (const Vec2& cell : HelloWorld::neighbour_BubblesPositionList(1, 5)) {
        const Bubble* b = at(static_cast<int>(cell.x), static_cast<int>(cell.y));
        ASSERT_NE(b, nullptr) << "(" << cell.x << ", " << cell.y << ")";
        if (cell.y != 0) {
            EXPECT_EQ(b->imageId, 3) << "(" << cell.x << ", " << cell.y << ")";
        }
    }
    EXPECT_TRUE(matrixAgrees());
    EXPECT_TRUE(layer->matchQueue.empty()) << "they join at the next match, not this one";
}

TEST_F(Landing, ThreeShotsBesideABonusBubbleFreeItAndNoneStays) {
    startBoard({"0 0 0 0 0 0 0 0 0 0 0", ". . . . . 24", ". . . . . . . . . . ."}, 2, 20, 5);
    engine::RefPtr<Bubble> bonus = at(5, 1);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    for (int shot = 1; shot <= 3; ++shot) {
        SCOPED_TRACE("shot " + std::to_string(shot));
        harness->step(30);  // the last landing's nudge springs back
        engine::RefPtr<Bubble> b = shootInto(4, 1, 1);
        EXPECT_EQ(b->getParent(), nullptr) << "the bonus bubble swallowed it";
        EXPECT_EQ(at(4, 1), nullptr);
        EXPECT_TRUE(layer->flyingBubbles.empty());
        if (shot < 3) {
            auto* counter = dynamic_cast<engine::Sprite*>(bonus->getChildByTag(24));
            ASSERT_NE(counter, nullptr);
            const std::string name = "gabrizchild" + std::to_string(shot + 1) + ".png";
            EXPECT_EQ(counter->getName(), name);
            EXPECT_EQ(counter->getSpriteFrame(), frames->findSpriteFrame(name));
            EXPECT_EQ(at(5, 1), bonus.get());
        }
    }
    EXPECT_EQ(at(5, 1), nullptr) << "freed by the third";
    EXPECT_EQ(bonus->getParent(), nullptr);
    EXPECT_EQ(bubbleCount(), 11);
}

TEST_F(Landing, AShotThatJoinsAPoppingGroupSetsOffNoNeighbour) {
    startBoard({"0 0 0 0 0 0 0 0 0 0 0", "1 1 . 13", ". . . . . . . . . . ."}, 2, 20, 5);
    Bubble* bomb = at(3, 1);
    shootInto(2, 1, 1);
    harness->step(2);
    EXPECT_EQ(bomb->getChildrenCount(), 0u) << "no blast on the bomb";
    EXPECT_EQ(soundCount(8), 0);
    EXPECT_FALSE(bomb->destroyed);
}

TEST_F(Landing, TopRowMarkersGoOnlyWithShotsThatReachTheTopRow) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        Vec2 launch;  // layer offset from the cell below, added to its centre
        Vec2 cellBelow;
        Vec2 marked;
        bool markerGoes;
    };
    const std::vector<Case> cases = {
        {"straight up through a gap in the top row",
         {"0 0 0 . . . . . 0 0 0"},
         {0, 0},
         {5, 2},
         {5, 0},
         true},
        {"hits a row-1 bubble and settles into the marked cell above-left",
         {"0 0 0 0 . 0 0 0 0 0 0", "1 1 1 1 1"},
         {-5, 5},
         {4, 1},
         {4, 0},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startBoard(c.board, 1, 20, 10);
        const size_t column = static_cast<size_t>(c.marked.x);
        ASSERT_TRUE(level()->topRowMarkers[column]);
        const int count = layer->targetCount;
        launchAt(cellInLayer(static_cast<int>(c.cellBelow.x), static_cast<int>(c.cellBelow.y)) +
                     c.launch,
                 kUp, 2);
        ASSERT_GE(stepUntil([&] { return layer->flyingBubbles.empty(); }, 60), 0);
        ASSERT_NE(at(static_cast<int>(c.marked.x), 0), nullptr) << "the shot sits in the cell";
        EXPECT_EQ(level()->topRowMarkers[column] == nullptr, c.markerGoes);
        EXPECT_EQ(layer->targetCount, c.markerGoes ? count - 1 : count);
    }
}

// A shot fired while the last top cells were still popping can land in a marked cell after the
// target is reached and the cannon has ended the player's input: the level is won then, and
// taking the marker back would leave it undecided for ever, with moves left and no input.
TEST_F(Landing, AReachedTargetKeepsItsMarkersWhenALateShotLandsOnOne) {
    startBoard({"0 0 0 . . . . . 0 0 0"}, 1, 20, 5);
    ASSERT_TRUE(level()->topRowMarkers[5]);
    ASSERT_EQ(layer->targetCount, 5) << "five top cells start clear";
    launchAt(cellInLayer(5, 2), kUp, 2);
    ASSERT_GE(stepUntil([&] { return layer->flyingBubbles.empty(); }, 60), 0);
    ASSERT_NE(at(5, 0), nullptr) << "the shot sits in the cell";
    EXPECT_TRUE(level()->topRowMarkers[5]);
    EXPECT_EQ(layer->targetCount, 5);
}

TEST_F(Landing, AFilledBottomRowGrowsTheBoardAndMovesItUpOnlyWhenItFillsTheScreen) {
    struct Case {
        const char* name;
        int rows;
        bool moves;
    };
    const std::vector<Case> cases = {
        {"a board as tall as the usable screen", 13, true},
        {"a shorter board", 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A chain down column 5 to the second-last row; the last row is empty.
        std::vector<std::string> rows;
        for (int r = 0; r < c.rows - 1; ++r)
            rows.push_back(". . . . . " + std::to_string(r % 2));
        rows.push_back(". . . . . . . . . . .");
        startBoard(rows, 2, 20, 5);
        ASSERT_EQ(Bubble::usable_ScreenRows, 13);
        ASSERT_EQ(Bubble::rowOffset, 0);
        const float y = board()->getPositionY();
        shootInto(5, c.rows - 1, 2);
        ASSERT_NE(at(5, c.rows - 1), nullptr);
        EXPECT_EQ(level()->bubbleMatrix.size(), static_cast<size_t>(c.rows + 1));
        EXPECT_EQ(Bubble::rowOffset, c.moves ? 1 : 0);
        harness->step(8);
        EXPECT_NEAR(board()->getPositionY(), y + (c.moves ? 50.f : 0.f), 0.01f);
    }
}

}  // namespace

namespace {

TEST_F(Landing, EveryScreenShapeKeepsTheBoardUnderThePanelsAndShotsInTheirCells) {
    struct Case {
        const char* name;
        engine::Size frame;
    };
    const std::vector<Case> cases = {
        {"9:16 phone", {1080, 1920}},
        {"9:20 phone", {1080, 2400}},
        {"3:4 tablet, whose visible area starts 70.5 units up", {1536, 2048}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startHarness(c.frame);
        startBoard({"0 0 0 0 0 0 0 0 0 0 0", "1 2 3 4 1 2 3 4 1 2", ". . . . . . . . . . ."}, 2, 20,
                   5);
        const float top = g_visibleframeRect.originY + g_visibleframeRect.height;
        EXPECT_FLOAT_EQ(Bubble::calculate_Spritepos({0, 0}).y, top - 125.f);
        for (const Vec2 cell : {Vec2{0, 0}, Vec2{10, 0}, Vec2{3, 1}, Vec2{7, 2}, Vec2{5, 9}}) {
            EXPECT_EQ(Bubble::getPosition_InGrid(Bubble::calculate_Spritepos(cell), board()), cell);
        }
        engine::RefPtr<Bubble> shot = shootInto(4, 2, 0);
        EXPECT_EQ(at(4, 2), shot.get()) << "the shot stuck where it was aimed";
    }
}

}  // namespace

namespace {

TEST_F(Landing, SpecialNeighboursReactToAShotThatStays) {
    struct Case {
        const char* name;
        int kind;
        std::function<void(Bubble* neighbour, Bubble* shot)> check;
    };
    const std::vector<Case> cases = {
        {"a row eliminator is queued to go off", Bubble::kRowEliminator,
         [this](Bubble* n, Bubble*) {
             EXPECT_TRUE(n->activated);
             ASSERT_FALSE(layer->matchQueue.empty());
             EXPECT_EQ(layer->matchQueue.back(), n);
         }},
        {"a hidden bubble is revealed", Bubble::kHidden,
         [](Bubble* n, Bubble*) {
             EXPECT_EQ(n->category, Bubble::kSimple);
             EXPECT_FLOAT_EQ(n->getScale(), 1.3f);
         }},
        {"a bomb blasts", Bubble::kBomb,
         [this](Bubble* n, Bubble*) {
             EXPECT_EQ(n->getChildrenCount(), 1u) << "the blast sprite";
             EXPECT_EQ(soundCount(8), 1);
         }},
        {"a zombie turns the shot into a zombie", Bubble::kZombie,
         [this](Bubble*, Bubble* shot) {
             EXPECT_EQ(shot->imageId, Bubble::kZombie);
             EXPECT_EQ(shot->category, Bubble::kObstacle);
             EXPECT_EQ(soundCount(13), 1);
         }},
        {"wood cracks", Bubble::kWood,
         [this](Bubble* n, Bubble*) {
             EXPECT_EQ(n->imageId, Bubble::kCrackedWood);
             EXPECT_EQ(at(5, 1), n) << "cracked, not broken";
         }},
        {"cracked wood breaks", Bubble::kCrackedWood,
         [this](Bubble*, Bubble*) { EXPECT_EQ(at(5, 1), nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startBoard({"0 0 0 0 0 0 0 0 0 0 0", ". . . . . " + std::to_string(c.kind),
                    ". . . . . . . . . . ."},
                   2, 20, 5);
        engine::RefPtr<Bubble> n = at(5, 1);
        engine::RefPtr<Bubble> shot = shootInto(4, 1, 1);
        ASSERT_EQ(at(4, 1) ? at(4, 1) : shot.get(), shot.get());
        c.check(n, shot);
    }
}

TEST_F(Landing, AZombieGroupOfMoreThanFourMadeByTheShotGoesLazy) {
    for (int zombies : {3, 4}) {
        SCOPED_TRACE(std::to_string(zombies) + " zombies and the shot");
        std::string row;
        for (int i = 0; i < zombies; ++i)
            row += "14 ";
        startBoard({"0 0 0 0 0 0 0 0 0 0 0", row, ". . . . . . . . . . ."}, 2, 20, 5);
        shootInto(zombies, 1, 1);
        harness->step(16);
        const bool lazy = zombies + 1 > 4;
        for (int column = 0; column <= zombies; ++column)
            EXPECT_EQ(at(column, 1) == nullptr, lazy) << "column " << column;
    }
}

TEST_F(Landing, AShotOfTheCageColourBesideAReaperCagePartBreaksTheCell) {
    for (int colour : {0, 1}) {
        SCOPED_TRACE("shot colour " + std::to_string(colour));
        // The reaper cell at (4, 4) with its ring of cage parts; (6, 4) hangs beside the ring.
        startBoard({"0 0 0 0 0 0 0 0 0 0 0", ". . . . . . . . . . .", ". . . . . . . . . . .",
                    ". . . . . . . . . . .", ". . . . 32 . 3", ". . . . . . . . . . ."},
                   1, 20, 2);
        Bubble* cell = at(4, 4);
        launchAt(cellInLayer(5, 5), kUp, colour);  // beside two cage parts of its ring
        ASSERT_GE(stepUntil([&] { return layer->flyingBubbles.empty(); }, 30), 0);
        const bool broken = colour == 0;  // cage parts have colour 0
        EXPECT_EQ(at(4, 4) == nullptr, broken);
        EXPECT_EQ(layer->targetCount, broken ? 1 : 0);
        if (!broken) {
            EXPECT_EQ(at(4, 4), cell) << "the ring only turned";
        }
        EXPECT_TRUE(matrixAgrees());
    }
}

TEST_F(Landing, EveryShotTurnsTheGears) {
    startBoard({"0 0 0 0 0 0 0 0 0 0 0", ". . . . 1 2", ". . . . 15 3", ". . . . 4 0",
                ". . . . . . . . . . ."},
               2, 20, 5);
    Bubble* gear = at(4, 2);
    const std::vector<Vec2> ring = HelloWorld::neighbour_BubblesPositionList(2, 4);
    std::vector<const Bubble*> before;
    for (const Vec2& p : ring)
        before.push_back(at(static_cast<int>(p.x), static_cast<int>(p.y)));
    shootInto(9, 1, 1);  // far from the gear
    for (size_t j = 0; j < ring.size(); ++j) {
        EXPECT_EQ(at(static_cast<int>(ring[j].x), static_cast<int>(ring[j].y)),
                  before[(j + 1) % ring.size()])
            << "ring cell " << j;
    }
    EXPECT_FALSE(gear->rotated) << "ready for the next shot";
    harness->step(35);
    EXPECT_NEAR(gear->getRotation(), 60.f, 0.01f);
}

TEST_F(Landing, SpelledBubblesDrawFromTheColoursOfTheBoardIncludingTheGroupAboutToPop) {
    // Eight spelled bubbles of colour 0; the only other colour is the pair of 2s the shot joins.
    startBoard({"40 40 40 40 40 40 40 40 . 2 2", ". . . . . . . . . . ."}, 2, 20, 5);
    shootInto(10, 1, 2);
    ASSERT_TRUE(at(10, 0)->destroyed) << "the 2s pop";
    int took2 = 0;
    for (int column = 0; column < 8; ++column) {
        const Bubble* b = at(column, 0);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->category, Bubble::kSpelled);
        EXPECT_TRUE(b->imageId == 40 || b->imageId == 42) << "column " << column;
        took2 += b->imageId == 42 ? 1 : 0;
    }
    EXPECT_GT(took2, 0) << "the popping group's colour is still on the board when they recolour";
}

TEST_F(Landing, AMatchedSpelledBubblePopsWithItsGroup) {
    startBoard({"0 0 0 0 0 0 0 0 0 0 0", "1 41", ". . . . . . . . . . ."}, 2, 20, 5);
    engine::RefPtr<Bubble> spelled = at(1, 1);
    shootInto(2, 1, 1);
    EXPECT_TRUE(spelled->destroyed);
    settle();
    harness->step(30);
    EXPECT_EQ(at(1, 1), nullptr);
    EXPECT_EQ(spelled->getParent(), nullptr) << "no ghost left hanging";
    EXPECT_EQ(bubbleCount(), 11);
    EXPECT_EQ(layer->score, 60);
}

TEST_F(Landing, AShotThatHitsAHurdlePlaysTheStoneSound) {
    struct Case {
        const char* name;
        const char* top;
        int sounds;
    };
    const Case cases[] = {
        {"hurdles above", "0 0 0 0 10 10 0 0 0 0 0", 1},
        {"plain bubbles above", "0 0 0 0 0 0 0 0 0 0 0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startBoard({c.top, ". . . . . . . . . . ."}, 2, 20, 5);
        shootInto(4, 1, 3);
        ASSERT_NE(at(4, 1), nullptr) << "the shot stuck below";
        EXPECT_EQ(soundCount(static_cast<int>(SoundId::Hurdle)), c.sounds);
    }
}

TEST_F(Landing, TwoReaperCellsEachAnchorTheirOwnBubblesAndBreakApart) {
    // Reaper cells at (2, 4) and (7, 4), each ringed by cage parts of colour 0, and a bubble
    // hanging beside each ring: nothing else holds them up.
    startBoard({"0 0 0 0 0 0 0 0 0 0 0", ". . . . . . . . . . .", ". . . . . . . . . . .",
                ". . . . . . . . . . .", ". . 32 . 3 . . 32 . 3", ". . . . . . . . . . .",
                ". . . . . . . . . . ."},
               1, 20, 2);
    ASSERT_EQ(level()->reaperCellList.size(), 2u);
    engine::RefPtr<Bubble> first = at(4, 4);
    engine::RefPtr<Bubble> second = at(9, 4);
    layer->findAndProcessFloatingBubbles(0);
    EXPECT_EQ(first->getParent(), board()) << "held by the first cell";
    EXPECT_EQ(second->getParent(), board()) << "held by the second cell";

    // A shot of the cage colour under the first ring breaks the first cell only. (The last
    // cell's turn carries the bubbles around its ring to other cells.)
    launchAt(cellInLayer(2, 6), kUp, 0);
    ASSERT_GE(stepUntil([&] { return layer->flyingBubbles.empty(); }, 30), 0);
    harness->step(60);
    EXPECT_EQ(at(2, 4), nullptr);
    EXPECT_EQ(layer->targetCount, 1);
    ASSERT_EQ(level()->reaperCellList.size(), 1u);
    EXPECT_EQ(level()->reaperCellList[0].x, 7.f);
    EXPECT_EQ(level()->reaperCellList[0].y, 4.f);
    EXPECT_NE(first->getParent(), board()) << "its hanger fell with it";
    EXPECT_NE(at(7, 4), nullptr);
    EXPECT_EQ(second->getParent(), board()) << "the other cell still holds its own";
    EXPECT_TRUE(matrixAgrees());
}

}  // namespace
