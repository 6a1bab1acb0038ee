#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/SoundManager.h"
#include "board/BoardFixture.h"
#include "board/BoardGrid.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/SpriteFrameCache.h"
#include "support/SoundsPlayed.h"

namespace {

engine::SpriteFrame* frame(const std::string& name) {
    return engine::SpriteFrameCache::getInstance()->findSpriteFrame(name);
}

class BoardServicesTest : public BoardFixture {};

TEST_F(BoardServicesTest, ColourList) {
    struct Cell {
        int column, row, fileValue;
    };
    struct Case {
        const char* name;
        int rows;
        std::vector<Cell> cells;
        int rowOffset;
        std::vector<int> destroyedColumnsInRow0;
        std::vector<int> magazine;
        std::vector<int> expected;
    } cases[] = {
        {"bottom-up, left to right, freezed gives its colour",
         3,
         {{4, 2, 8}, {0, 1, 6}, {9, 1, 52}, {3, 0, 8}, {5, 0, 6}},
         0,
         {},
         {},
         {3, 1, 2}},
        {"spelled bubbles give their current colour",
         2,
         {{2, 1, 44}, {1, 0, 40}},
         0,
         {},
         {},
         {4, 0}},
        {"cage parts count as colour 0",
         5,
         {{4, 2, 31}, {0, 4, 10}, {8, 4, 17}},
         0,
         {},
         {6, 2},
         {0}},
        {"obstacles only: the magazine, duplicates kept",
         2,
         {{0, 1, 10}, {3, 1, 13}, {5, 0, 15}, {7, 0, 22}, {9, 0, 11}},
         0,
         {},
         {3, 3},
         {3, 3}},
        {"rows hidden above the screen do not count",
         4,
         {{0, 0, 9}, {1, 1, 9}, {2, 2, 6}, {3, 3, 7}},
         2,
         {},
         {},
         {2, 1}},
        {"destroyed bubbles do not count",
         1,
         {{0, 0, 6}, {1, 0, 7}, {2, 0, 6}},
         0,
         {0, 2},
         {},
         {2}},
        {"an empty board and an empty magazine", 2, {}, 0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> cells = emptyCells(2, c.rows);
        for (const Cell& cell : c.cells)
            put(cells, 2, cell.column, cell.row, cell.fileValue);
        buildBoard(2, cells);
        Bubble::rowOffset = c.rowOffset;
        for (int column : c.destroyedColumnsInRow0)
            at(column, 0)->destroyed = true;
        host->magazine = c.magazine;
        EXPECT_EQ(board->getBubbleTypeinMainbubbleMatrix(), c.expected);
        board.reset();
        host->removeAllChildren();
    }
}

TEST_F(BoardServicesTest, CannonBubblesDrawEveryColourEquallyOften) {
    // Colour 0 covers most of the board, colours 3 and 4 one bubble each.
    std::vector<int> cells = emptyCells(1, 4);
    for (int i = 0; i < 40; ++i)
        cells[static_cast<size_t>(i)] = 5;
    put(cells, 1, 0, 3, 8);
    put(cells, 1, 1, 3, 9);
    buildBoard(1, cells);
    const std::vector<int> colours = board->getBubbleTypeinMainbubbleMatrix();
    ASSERT_EQ(colours, (std::vector<int>{3, 4, 0}));

    std::map<int, int> counts;
    const int draws = 3000;
    for (int i = 0; i < draws; ++i) {
        // Two bubbles per frame, as the cannon's first fill makes them.
        if (i % 2 == 0)
            harness->step(1);
        engine::RefPtr<Bubble> b = board->createSimpleBubble(colours);
        ASSERT_EQ(b->row, -1);
        ASSERT_EQ(b->column, -1);
        ASSERT_EQ(b->category, 0);
        ASSERT_EQ(b->getParent(), nullptr);
        ASSERT_EQ(b->getSpriteFrame(), frame(std::to_string(b->imageId) + ".png"));
        ++counts[b->imageId];
    }
    ASSERT_EQ(counts.size(), 3u) << "only colours of the list";
    for (const auto& [colour, n] : counts) {
        SCOPED_TRACE(testing::Message() << "colour " << colour);
        EXPECT_GT(n, draws / 3 * 85 / 100);
        EXPECT_LT(n, draws / 3 * 115 / 100);
    }

    // Two bubbles made at one clock reading are independent draws, not twins.
    int twins = 0;
    for (int i = 0; i < 300; ++i) {
        harness->step(1);
        twins += board->createSimpleBubble(colours)->imageId ==
                         board->createSimpleBubble(colours)->imageId
                     ? 1
                     : 0;
    }
    EXPECT_LT(twins, 150) << "about a third of pairs match by chance";

    // On the real clock two bubbles made back to back are independent too.
    engine::Clock::instance().useRealTime();
    twins = 0;
    for (int i = 0; i < 300; ++i)
        twins += board->createSimpleBubble(colours)->imageId ==
                         board->createSimpleBubble(colours)->imageId
                     ? 1
                     : 0;
    engine::Clock::instance().useVirtualTime(engine::Clock::instance().now());
    EXPECT_LT(twins, 150) << "about a third of pairs match by chance";
}

TEST_F(BoardServicesTest, AnEmptyColourListFallsBackToTheFilePalette) {
    buildBoard(1, emptyCells(1, 2));
    ASSERT_TRUE(board->getBubbleTypeinMainbubbleMatrix().empty());
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        harness->step(1);
        const int id = board->createSimpleBubble({})->imageId;
        EXPECT_GE(id, 0);
        EXPECT_LE(id, 4);
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 5u);

    // A board left with only hidden and spelled bubbles and an empty magazine.
    std::vector<int> cells = emptyCells(1, 2);
    put(cells, 1, 2, 1, 11);
    put(cells, 1, 4, 1, 40);
    put(cells, 1, 6, 1, 40);
    board.reset();
    host->removeAllChildren();
    buildBoard(1, cells);
    ASSERT_EQ(board->getBubbleTypeinMainbubbleMatrix(), (std::vector<int>{0})) << "spelled 40";
    at(4, 1)->destroyed = true;
    at(6, 1)->destroyed = true;
    ASSERT_TRUE(board->getBubbleTypeinMainbubbleMatrix().empty());
    board->spelled();
    for (int column : {4, 6}) {
        EXPECT_GE(at(column, 1)->imageId, 40);
        EXPECT_LE(at(column, 1)->imageId, 44);
    }
    board->hiddenBubbleToSimpleBubble(at(2, 1));
    EXPECT_GE(at(2, 1)->imageId, 0);
    EXPECT_LE(at(2, 1)->imageId, 4);
    EXPECT_EQ(at(2, 1)->category, 0);
}

TEST_F(BoardServicesTest, HiddenAndQuestionBubblesTakeAColour) {
    std::vector<int> cells = emptyCells(1, 2);
    put(cells, 1, 0, 1, 7);  // colour 2
    put(cells, 1, 1, 1, 9);  // colour 4
    put(cells, 1, 3, 1, 11);
    put(cells, 1, 5, 1, 23);
    buildBoard(1, cells);

    SoundsPlayed::startRecording();
    const auto revealSounds = [] { return SoundsPlayed::count(12); };

    Bubble* hidden = at(3, 1);
    engine::Node* back = hidden->getChildren().empty() ? nullptr : hidden->getChildren()[0].get();
    ASSERT_NE(back, nullptr);
    board->hiddenBubbleToSimpleBubble(hidden);
    EXPECT_EQ(hidden->category, 0);
    EXPECT_TRUE(hidden->imageId == 2 || hidden->imageId == 4) << hidden->imageId;
    EXPECT_EQ(hidden->getSpriteFrame(), frame(std::to_string(hidden->imageId) + ".png"));
    ASSERT_EQ(hidden->getChildrenCount(), 1u) << "the spinning back stays";
    EXPECT_EQ(hidden->getChildren()[0].get(), back);
    EXPECT_EQ(revealSounds(), 1);

    Bubble* question = at(5, 1);
    board->hiddenBubbleToSimpleBubble(question, 4);
    EXPECT_EQ(question->category, 0);
    EXPECT_EQ(question->imageId, 4);
    EXPECT_EQ(question->getSpriteFrame(), frame("4.png"));
    EXPECT_EQ(revealSounds(), 2);
    engine::AudioEngine::getInstance()->setRecording(false);
}

TEST_F(BoardServicesTest, SpelledBubblesTakeColoursOfTheBoard) {
    std::vector<int> cells = emptyCells(1, 3);
    put(cells, 1, 0, 2, 7);  // colour 2
    put(cells, 1, 1, 2, 9);  // colour 4
    for (int k = 0; k < 11; ++k)
        put(cells, 1, k, 0, 40);
    buildBoard(1, cells);
    ASSERT_EQ(board->getBubbleTypeinMainbubbleMatrix(), (std::vector<int>{2, 4, 0}));
    // Spelled bubbles count with their colour; take the uncoloured ones out of the picture.
    for (int k = 0; k < 11; ++k)
        at(k, 0)->imageId = 42;
    ASSERT_EQ(board->getBubbleTypeinMainbubbleMatrix(), (std::vector<int>{2, 4}));

    std::set<int> seen;
    for (int round = 0; round < 5; ++round) {
        board->spelled();
        for (int k = 0; k < 11; ++k) {
            const Bubble* b = at(k, 0);
            EXPECT_TRUE(b->imageId == 42 || b->imageId == 44) << b->imageId;
            EXPECT_EQ(b->category, 4);
            EXPECT_EQ(b->getSpriteFrame(), frame(std::to_string(b->imageId - 40) + ".png"));
            seen.insert(b->imageId);
        }
    }
    EXPECT_EQ(seen, (std::set<int>{42, 44})) << "each bubble draws anew";
}

TEST_F(BoardServicesTest, FallingBubblesAreThrownUpAndTowardsTheMiddle) {
    std::vector<int> cells = emptyCells(1, 3);
    for (int k = 0; k < 11; ++k)
        put(cells, 1, k, 1, 6);
    buildBoard(1, cells);

    struct Case {
        const char* name;
        float x;
        float minX, maxX;
    } cases[] = {
        {"right of the centre: thrown left", 500, -15000, -7500},
        {"left of the centre: thrown right", 200, 7500, 15000},
        {"on the centre: thrown right", 384, 7500, 15000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::set<int> xs;
        for (int i = 0; i < 40; ++i) {
            engine::RefPtr<Bubble> b = board->createSimpleBubble({1});
            b->setPosition(c.x, 600);
            board->boardLayer->addChild(b);
            board->convert_ToPhysicsBubbles(b.get());
            auto* body = engine::PhysicsBody::fromNode(b);
            ASSERT_NE(body, nullptr);
            const engine::Vec2 impulse = body->getVelocity() * body->getMass();
            EXPECT_GE(impulse.x, c.minX - 1);
            EXPECT_LE(impulse.x, c.maxX + 1);
            EXPECT_GE(impulse.y, 30000 - 1);
            EXPECT_LE(impulse.y, 45000 + 1);
            // Whole numbers times 1500.
            EXPECT_NEAR(impulse.x / 1500, std::round(impulse.x / 1500), 1e-3);
            EXPECT_NEAR(impulse.y / 1500, std::round(impulse.y / 1500), 1e-3);
            xs.insert(static_cast<int>(std::lround(impulse.x / 1500)));
            EXPECT_FLOAT_EQ(body->getAngularVelocity(), -3.f);
            EXPECT_EQ(body->getContactTestBitmask(), 0x100);
            EXPECT_EQ(body->getName(), "fallingbubble");
            EXPECT_EQ(b->getName(), "fallingbubble");
            auto* circle = dynamic_cast<engine::PhysicsShapeCircle*>(body->getShapes()[0].get());
            ASSERT_NE(circle, nullptr);
            EXPECT_FLOAT_EQ(circle->getRadius(), 28.5f);
            EXPECT_EQ(circle->getMaterial(), (engine::PhysicsMaterial{0.1f, 1.0f, 5.0f}));
            b->removeFromParent();
        }
        EXPECT_EQ(xs.size(), 6u) << "a is drawn from 5 to 10";
    }

    // The list form names the bodies differently; the matrix is the caller's business.
    std::vector<engine::RefPtr<Bubble>> loose{at(2, 1), at(8, 1)};
    const float startY = at(2, 1)->getPositionY();
    board->convert_ToPhysicsBubbles(loose);
    for (const auto& b : loose) {
        EXPECT_EQ(engine::PhysicsBody::fromNode(b)->getName(), "physicsBubble");
        EXPECT_EQ(b->getName(), "fallingbubble");
    }
    EXPECT_EQ(at(2, 1), loose[0].get());
    // Under the world's gravity they rise first, then fall away below the screen.
    harness->step(10);
    EXPECT_GT(loose[0]->getPositionY(), startY);
    EXPECT_GT(loose[0]->getPositionX(), Bubble::calculate_Spritepos({2, 1}).x);
    EXPECT_LT(loose[1]->getPositionX(), Bubble::calculate_Spritepos({8, 1}).x);
    harness->step(240);
    EXPECT_LT(loose[0]->getPositionY(), 0);
}

TEST_F(BoardServicesTest, AGearClusterTurnsOneRing) {
    // Three gears side by side in an even row, with bubbles on three ring cells: (4, 1) and
    // (5, 3) each touch two of the gears.
    std::vector<int> cells = emptyCells(1, 5);
    put(cells, 1, 4, 2, 15);
    put(cells, 1, 5, 2, 15);
    put(cells, 1, 6, 2, 15);
    put(cells, 1, 4, 1, 6);   // upper right of (4, 2), upper left of (5, 2)
    put(cells, 1, 7, 2, 7);   // right of (6, 2)
    put(cells, 1, 5, 3, 22);  // lower left of (6, 2), lower right of (5, 2)
    buildBoard(1, cells);

    std::vector<engine::Vec2> ring, emptyRing, gears;
    board->processBubbleGear(at(5, 2), ring, emptyRing, gears);

    EXPECT_EQ(gears.size(), 3u);
    for (engine::Vec2 g : {engine::Vec2{4, 2}, engine::Vec2{5, 2}, engine::Vec2{6, 2}})
        EXPECT_EQ(std::count(gears.begin(), gears.end(), g), 1);
    EXPECT_EQ(gears.front(), (engine::Vec2{5, 2})) << "the gear it started from";

    // Every cell around the three gears, once.
    std::set<std::pair<int, int>> expectedRing;
    for (engine::Vec2 g : gears)
        for (engine::Vec2 n :
             BoardGrid::neighbourPositions(static_cast<int>(g.y), static_cast<int>(g.x)))
            if (n.x >= 0 && !(at(static_cast<int>(n.x), static_cast<int>(n.y)) &&
                              at(static_cast<int>(n.x), static_cast<int>(n.y))->imageId == 15))
                expectedRing.insert({static_cast<int>(n.x), static_cast<int>(n.y)});
    std::set<std::pair<int, int>> ringSet;
    for (engine::Vec2 p : ring)
        ringSet.insert({static_cast<int>(p.x), static_cast<int>(p.y)});
    EXPECT_EQ(ringSet, expectedRing);
    EXPECT_EQ(ring.size(), ringSet.size()) << "a cell touching two gears is listed once";
    EXPECT_EQ(std::count(ring.begin(), ring.end(), engine::Vec2{4, 1}), 1);
    EXPECT_EQ(std::count(ring.begin(), ring.end(), engine::Vec2{5, 3}), 1);

    std::set<std::pair<int, int>> emptySet;
    for (engine::Vec2 p : emptyRing) {
        EXPECT_EQ(at(static_cast<int>(p.x), static_cast<int>(p.y)), nullptr);
        emptySet.insert({static_cast<int>(p.x), static_cast<int>(p.y)});
    }
    EXPECT_EQ(emptySet.size(), ringSet.size() - 3) << "all but the three bubbles";

    for (engine::Vec2 p : {engine::Vec2{4, 2}, engine::Vec2{5, 2}, engine::Vec2{6, 2},
                           engine::Vec2{4, 1}, engine::Vec2{7, 2}, engine::Vec2{5, 3}})
        EXPECT_TRUE(at(static_cast<int>(p.x), static_cast<int>(p.y))->rotated);

    // A second call from another gear of the cluster finds everything already turned.
    std::vector<engine::Vec2> ring2, emptyRing2, gears2;
    board->processBubbleGear(at(4, 2), ring2, emptyRing2, gears2);
    EXPECT_EQ(gears2, (std::vector<engine::Vec2>{{4, 2}}));
}

}  // namespace
