#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "gameplay/GameplayFixture.h"

namespace {

using engine::Vec2;

Vec2 cell(int column, int row) {
    return {static_cast<float>(column), static_cast<float>(row)};
}

struct Placed {
    int column;
    int row;
    int value;  // level file value
};

class MatchGroupTest : public GameplayFixture {
  protected:
    void startWith(const std::vector<Placed>& placed, int rows = 10) {
        std::vector<int> a = emptyCells(rows);
        for (const Placed& p : placed)
            put(a, p.column, p.row, p.value);
        startLevel(levelText(1, a));
    }
    static bool holds(const std::vector<engine::RefPtr<Bubble>>& list, const Bubble* b) {
        return std::find(list.begin(), list.end(), b) != list.end();
    }
};

TEST_F(MatchGroupTest, NeighbourListsFollowTheRowParity) {
    std::vector<Placed> full;
    for (int row = 0; row < 6; ++row)
        for (int col = 0; col < 11; ++col)
            full.push_back({col, row, 5});
    startWith(full, 6);

    // The top-left slot has two neighbours in the grid: right and lower right.
    const auto corner = layer->neighbour_BubblesList(0, 0);
    ASSERT_EQ(corner.size(), 2u);
    EXPECT_EQ(corner[0].get(), at(1, 0));
    EXPECT_EQ(corner[1].get(), at(0, 1));
    const auto cornerCells = HelloWorld::neighbour_BubblesPositionList(0, 0);
    ASSERT_EQ(cornerCells.size(), 6u);
    EXPECT_EQ(std::count(cornerCells.begin(), cornerCells.end(), cell(-1, -1)), 4);
    EXPECT_EQ(cornerCells[0], cell(1, 0));
    EXPECT_EQ(cornerCells[5], cell(0, 1));

    struct Case {
        const char* name;
        int row;
        int column;
        std::vector<Vec2> expected;  // neighbours 0 to 5
    };
    const Case cases[] = {
        {"odd row: upper neighbours are columns c and c + 1",
         3,
         4,
         {cell(5, 3), cell(5, 2), cell(4, 2), cell(3, 3), cell(4, 4), cell(5, 4)}},
        {"even row: upper neighbours are columns c - 1 and c",
         2,
         4,
         {cell(5, 2), cell(4, 1), cell(3, 1), cell(3, 2), cell(3, 3), cell(4, 3)}},
        {"right edge of an odd row",
         1,
         10,
         {cell(-1, -1), cell(-1, -1), cell(10, 0), cell(9, 1), cell(10, 2), cell(-1, -1)}},
        {"bottom row",
         5,
         0,
         {cell(1, 5), cell(1, 4), cell(0, 4), cell(-1, -1), cell(-1, -1), cell(-1, -1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto cells = HelloWorld::neighbour_BubblesPositionList(c.row, c.column);
        ASSERT_EQ(cells.size(), 6u);
        size_t inside = 0;
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(cells[i], c.expected[i]) << "neighbour " << i;
            inside += cells[i].x != -1.f ? 1 : 0;
        }
        const auto bubbles = layer->neighbour_BubblesList(c.row, c.column);
        ASSERT_EQ(bubbles.size(), inside);
        size_t k = 0;
        for (const Vec2& n : c.expected)
            if (n.x != -1.f) {
                EXPECT_EQ(bubbles[k++].get(), at(static_cast<int>(n.x), static_cast<int>(n.y)));
            }
    }
}

TEST_F(MatchGroupTest, GroupsJoinOnlyBubblesOfTheStartColour) {
    struct Case {
        const char* name;
        std::vector<Placed> placed;
        size_t groupSize;
    };
    // The start is (4, 3), colour 2 (value 7); its upper neighbours are (4, 2) and (5, 2).
    const Case cases[] = {
        {"three joined", {{4, 3, 7}, {4, 2, 7}, {5, 2, 7}}, 3},
        {"two are no group", {{4, 3, 7}, {4, 2, 7}, {5, 2, 6}}, 0},
        {"a freezed bubble of colour 2 joins", {{4, 3, 7}, {4, 2, 7}, {5, 2, 52}}, 3},
        {"a spelled bubble of colour 2 joins", {{4, 3, 7}, {4, 2, 42}, {5, 2, 7}}, 3},
        {"a cage part of colour 2 does not", {{4, 3, 7}, {4, 2, 7}, {5, 2, 62}}, 0},
        {"a chain through the board", {{4, 3, 7}, {4, 2, 7}, {3, 1, 7}, {3, 0, 7}, {9, 9, 7}}, 4},
        {"a rainbow does not join", {{4, 3, 7}, {4, 2, 7}, {5, 2, 22}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startHarness();
        // Cage parts are made by the board from a big cage's ring; a plain colour stands in
        // for one in the file and is dressed as a part afterwards.
        std::vector<Placed> inFile = c.placed;
        for (Placed& p : inFile)
            if (p.value == 62)
                p.value = 7;
        startWith(inFile);
        ASSERT_NE(layer, nullptr);
        for (const Placed& p : c.placed) {
            if (p.value == 62) {
                at(p.column, p.row)->imageId = 62;
                at(p.column, p.row)->category = Bubble::kCagePart;
            }
        }
        Bubble* start = at(4, 3);
        const auto group = layer->findLinked_Bubble(start, true, true);
        EXPECT_EQ(group.size(), c.groupSize);
        if (!group.empty()) {
            EXPECT_EQ(group.front().get(), start);
        }
        // Another colour is never marked by a same-colour search.
        for (const Placed& p : c.placed) {
            Bubble* b = at(p.column, p.row);
            const bool joined = holds(group, b);
            if (joined) {
                EXPECT_TRUE(b->visited);
            }
            if (b->imageId == 1 || b->imageId == 22 || b->imageId == 62) {
                EXPECT_FALSE(b->visited) << p.column << "," << p.row;
            }
        }
    }
}

TEST_F(MatchGroupTest, AConnectivitySearchReachesEveryKindAndKeepsItsMarksWhenAsked) {
    startWith({{4, 3, 7}, {4, 2, 13}, {5, 2, 30}, {5, 1, 6}, {9, 8, 5}});
    const auto joined = layer->findLinked_Bubble(at(4, 3), true, false);
    EXPECT_EQ(joined.size(), 4u);
    EXPECT_FALSE(at(9, 8)->visited);
    // Without a reset, a second search from a reached bubble stops at once.
    const auto again = layer->findLinked_Bubble(at(9, 8), false, false);
    EXPECT_EQ(again.size(), 1u);
    EXPECT_TRUE(at(4, 3)->visited);
    layer->reset_Bubbles();
    EXPECT_FALSE(at(4, 3)->visited);
    EXPECT_FALSE(at(9, 8)->visited);
}

TEST_F(MatchGroupTest, AQueuedGroupPopsOneBubbleEveryThirtyMilliseconds) {
    const std::vector<Placed> five = {{2, 5, 6}, {3, 5, 6}, {4, 5, 6}, {5, 5, 6}, {6, 5, 6}};
    std::vector<Placed> placed = five;
    for (int col = 0; col < 11; ++col)
        placed.push_back({col, 0, 5});
    startWith(placed);
    for (const Placed& p : five)
        layer->matchQueue.emplace_back(at(p.column, p.row));
    std::vector<int> leftAtFrame;
    int frame = 0;
    while (!layer->matchQueue.empty() && frame < 60) {
        harness->step(1);
        ++frame;
        const size_t popped = 5 - layer->matchQueue.size();
        while (leftAtFrame.size() < popped)
            leftAtFrame.push_back(frame);
    }
    ASSERT_EQ(leftAtFrame.size(), 5u);
    // One per tick of 0.03 s (1.8 frames), never two in one frame: five take 0.15 s, give or
    // take the frame the first tick falls in.
    for (size_t i = 1; i < leftAtFrame.size(); ++i) {
        const int gap = leftAtFrame[i] - leftAtFrame[i - 1];
        EXPECT_GE(gap, 1);
        EXPECT_LE(gap, 2);
    }
    EXPECT_GE(leftAtFrame[4] - leftAtFrame[0], 7);
    EXPECT_LE(leftAtFrame[4] - leftAtFrame[0], 8);
    EXPECT_LE(leftAtFrame.back(), 10);
    for (const Placed& p : five)
        EXPECT_EQ(at(p.column, p.row), nullptr);
}

TEST_F(MatchGroupTest, APopRevealsOnlyTheFirstHiddenOrQuestionNeighbour) {
    // The popped bubble (4, 3) sits in an odd row: neighbour 1 is (5, 2), neighbour 4 is (4, 4).
    // Both hang from the top row through other bubbles, so nothing drops meanwhile.
    std::vector<Placed> placed = {{4, 3, 6}, {5, 2, 11}, {4, 4, 23}, {5, 1, 5},
                                  {3, 3, 5}, {4, 2, 5},  {4, 1, 5}};
    for (int col = 0; col < 11; ++col)
        placed.push_back({col, 0, 5});
    struct Case {
        const char* name;
        bool hiddenPresent;
    };
    for (const Case& c : {Case{"hidden before question", true}, Case{"question alone", false}}) {
        SCOPED_TRACE(c.name);
        startHarness();
        std::vector<Placed> board = placed;
        if (!c.hiddenPresent)
            board.erase(board.begin() + 1);
        startWith(board);
        Bubble* hidden = at(5, 2);
        Bubble* question = at(4, 4);
        layer->matchQueue.emplace_back(at(4, 3));
        harness->stepSeconds(0.1f);
        if (c.hiddenPresent) {
            EXPECT_EQ(hidden->category, Bubble::kSimple);
            EXPECT_LT(hidden->imageId, Bubble::kColourCount);
            EXPECT_EQ(question->imageId, Bubble::kQuestion);
        } else {
            // A question bubble takes the popped bubble's colour.
            EXPECT_EQ(question->imageId, 1);
            EXPECT_EQ(question->category, Bubble::kSimple);
        }
    }
}

TEST_F(MatchGroupTest, TheBoardGivesWayAroundALandingAndSpringsBack) {
    // b = (5, 4), even row. First ring: (5, 3) and (4, 3). (5, 2) touches both of them and not b.
    startWith({{5, 4, 5}, {5, 3, 6}, {4, 3, 7}, {5, 2, 8}, {0, 0, 5}, {10, 9, 5}});
    std::map<const Bubble*, Vec2> start;
    for (const auto& slots : level()->bubbleMatrix)
        for (const auto& b : slots)
            if (b)
                start[b.get()] = b->getPosition();
    Bubble* landed = at(5, 4);
    Bubble* second = at(5, 2);
    layer->shotDirection = Vec2{0.6f, 0.8f};
    layer->addEffect_NeighbourBubbles(landed);

    harness->stepSeconds(0.2f);
    const Vec2 away = (second->getPosition() - start[second]);
    // Listed once through each of its two first-ring neighbours: twice 5 units.
    EXPECT_NEAR(away.length(), 10.f, 0.2f);
    const Vec2 fromLanded = (start[second] - start[landed]).getNormalized();
    EXPECT_NEAR(away.getNormalized().dot(fromLanded), 1.f, 1e-3f);
    EXPECT_NEAR((landed->getPosition() - start[landed]).length(), 3.f, 0.1f);
    // Far bubbles do not move.
    EXPECT_EQ(at(0, 0)->getPosition(), start[at(0, 0)]);
    EXPECT_EQ(at(10, 9)->getPosition(), start[at(10, 9)]);

    harness->stepSeconds(0.21f);
    for (const auto& [bubble, position] : start)
        EXPECT_NEAR(bubble->getPosition().distance(position), 0.f, 1e-3f)
            << bubble->column << "," << bubble->row;

    // Alone, a landing only nudges itself, along the shot.
    startHarness();
    startWith({{5, 6, 5}, {0, 0, 5}});
    Bubble* lone = at(5, 6);
    const Vec2 lonePosition = lone->getPosition();
    layer->shotDirection = Vec2{-0.6f, 0.8f};
    layer->addEffect_NeighbourBubbles(lone);
    harness->stepSeconds(0.2f);
    const Vec2 moved = lone->getPosition() - lonePosition;
    EXPECT_NEAR(moved.x, -1.8f, 0.05f);
    EXPECT_NEAR(moved.y, 2.4f, 0.05f);
    harness->stepSeconds(0.21f);
    EXPECT_NEAR(lone->getPosition().distance(lonePosition), 0.f, 1e-3f);
}

}  // namespace
