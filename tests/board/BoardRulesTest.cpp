// The board rules without a scene: pictures of boards, bare bubbles, explicit bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/BoardRules.h"
#include "support/BoardPicture.h"

namespace {

std::vector<engine::Vec2> topRow(int columns) {
    std::vector<engine::Vec2> cells;
    for (int c = 0; c < columns; ++c)
        cells.push_back({static_cast<float>(c), 0.f});
    return cells;
}

std::string cells(const std::vector<engine::RefPtr<Bubble>>& bubbles) {
    std::string out;
    for (const auto& b : bubbles)
        out += "(" + std::to_string(b->column) + "," + std::to_string(b->row) + ")";
    return out;
}

}  // namespace

TEST(BoardRulesTest, MatchGroupsJoinThreeOfAColourThroughCoatsAndTheOffsetRows) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int column;
        int row;
        size_t expected;
    };
    const Case cases[] = {
        {"three in a row", {"1 1 1 2"}, 0, 0, 3},
        {"two do not pop", {"1 1 2 1"}, 0, 0, 0},
        {"a spelled coat matches by the colour under it", {"1 41 1"}, 0, 0, 3},
        {"so does a freezed one", {"2 52 2"}, 2, 0, 3},
        {"an odd row is shifted right", {"1 . .", "1 1"}, 1, 1, 3},
        {"on an even row the lower right is straight below", {". 1 .", ". 1", "1 . ."}, 1, 0, 0},
        {"the group runs on through every same colour", {"3 3 . 3", ". 3 3 .", "3 . . ."}, 0, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardPicture picture(c.rows);
        const BoardRules::Matrix m = picture.matrix();
        Bubble* start = m[static_cast<size_t>(c.row)][static_cast<size_t>(c.column)].get();
        ASSERT_NE(start, nullptr);
        BoardRules::clearVisited(m);
        const auto group = BoardRules::linkedGroup(m, picture.bounds(), start, true);
        EXPECT_EQ(group.size(), c.expected) << BoardPicture::draw(m) << cells(group);
        if (!group.empty()) {
            EXPECT_EQ(group.front().get(), start);
        }
    }
}

TEST(BoardRulesTest, WhatHangsFromNoAnchorOrReaperCellFloats) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<engine::Vec2> reaperCells;
        std::string floating;
    };
    const Case cases[] = {
        {"a chain from the top row holds; an island falls",
         {"1 . . .", "2 . . .", ". . . .", ". . 3 4"},
         {},
         "(2,3)(3,3)"},
        {"a reaper cell anchors what hangs from it",
         {". . . .", ". . . .", ". 32 . .", ". 1 . ."},
         {{1, 2}},
         ""},
        {"two reaper cells each hold their own cluster",
         {". . . . . .", ". 32 . . 32 .", ". 1 . . . 2"},
         {{1, 1}, {4, 1}},
         ""},
        {"a reaper cell missing from the list anchors nothing",
         {". . . . . .", ". 32 . . 32 .", ". 1 . . . 2"},
         {{1, 1}},
         "(4,1)(5,2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardPicture picture(c.rows);
        const BoardRules::Matrix m = picture.matrix();
        const auto loose = BoardRules::floating(m, picture.bounds(),
                                                topRow(picture.bounds().columns), c.reaperCells);
        EXPECT_EQ(cells(loose), c.floating) << BoardPicture::draw(m);
    }
}

TEST(BoardRulesTest, NeighboursAndSlotsStayInsideTheBoundsGiven) {
    const BoardPicture picture({"1 1 1", ". 1 .", ". . ."}, 3);
    const BoardRules::Matrix m = picture.matrix();
    const GridBounds bounds = picture.bounds();

    // The top right corner of an even row: left, lower left and straight below; a one-row
    // grid leaves only the left.
    EXPECT_EQ(BoardRules::neighbours(m, bounds, 0, 2).size(), 3u);
    EXPECT_EQ(BoardRules::neighbours(m, {1, 3}, 0, 2).size(), 1u);

    struct Slot {
        const char* name;
        int row;
        int column;
        bool isLeft;
        bool isAbove;
        engine::Vec2 expected;
    };
    const Slot slots[] = {
        // Below (0, 0) from the right: lower right (0, 1) is free.
        {"below, from the right", 0, 0, false, false, {0.f, 1.f}},
        // Below (1, 1) from the left: lower left (1, 2) on an odd row.
        {"below an odd row, from the left", 1, 1, true, false, {1.f, 2.f}},
        // Above (0, 1): the top row is full and nothing is above it.
        {"above a full top row", 0, 1, false, true, {-1.f, -1.f}},
    };
    for (const Slot& s : slots) {
        SCOPED_TRACE(s.name);
        const engine::Vec2 got =
            BoardRules::nearestFreeSlot(m, bounds, s.row, s.column, s.isLeft, s.isAbove);
        EXPECT_EQ(got.x, s.expected.x);
        EXPECT_EQ(got.y, s.expected.y);
    }
    EXPECT_EQ(BoardRules::correctedCell(bounds, {3.f, -1.f}).x, 2.f);
    EXPECT_EQ(BoardRules::correctedCell(bounds, {3.f, -1.f}).y, 0.f);
    EXPECT_EQ(BoardRules::correctedCell(bounds, {-1.f, 1.f}).x, 0.f);
}

namespace {

// The searches as they were first written, over neighbour lists: what the in-place walk must
// match, bubble for bubble and in the same order.
std::vector<engine::RefPtr<Bubble>> listedGroup(const BoardRules::Matrix& m, GridBounds bounds,
                                                Bubble* start, bool sameColour) {
    std::vector<engine::RefPtr<Bubble>> result;
    const int colour = start->imageId;
    std::vector<engine::RefPtr<Bubble>> stack{engine::RefPtr<Bubble>(start)};
    start->visited = true;
    while (!stack.empty()) {
        engine::RefPtr<Bubble> b = std::move(stack.back());
        stack.pop_back();
        if (!sameColour || BoardRules::matchColour(*b) == colour)
            result.push_back(b);
        for (const auto& n : BoardRules::neighbours(m, bounds, b->row, b->column)) {
            if (!n || n->visited || (sameColour && BoardRules::matchColour(*n) != colour))
                continue;
            n->visited = true;
            stack.push_back(n);
        }
    }
    if (sameColour && result.size() < 3)
        result.clear();
    return result;
}

std::string listedFloating(const BoardRules::Matrix& m, GridBounds bounds,
                           const std::vector<engine::Vec2>& anchors) {
    BoardRules::clearVisited(m);
    for (const engine::Vec2& a : anchors) {
        Bubble* b = m[static_cast<size_t>(a.y)][static_cast<size_t>(a.x)].get();
        if (b && !b->visited)
            listedGroup(m, bounds, b, false);
    }
    std::vector<engine::RefPtr<Bubble>> loose;
    for (const auto& row : m)
        for (const auto& b : row)
            if (b && !b->visited)
                loose.push_back(b);
    return cells(loose);
}

// A board of `rows` x 11 from a fixed seed: empty cells, the five colours, coats, obstacles.
std::vector<std::string> seededBoard(unsigned seed, int rows) {
    static const char* kKinds[] = {".", ".",  "0",  "1",  "2",  "3",  "4", "0",
                                   "1", "41", "52", "10", "13", "22", "."};
    unsigned state = seed;
    std::vector<std::string> out;
    for (int r = 0; r < rows; ++r) {
        std::string line;
        for (int c = 0; c < 11; ++c) {
            state = state * 1664525u + 1013904223u;
            line += std::string(c ? " " : "") + kKinds[(state >> 16) % std::size(kKinds)];
        }
        out.push_back(line);
    }
    return out;
}

}  // namespace

TEST(BoardRulesTest, TheSearchesFindWhatTheListedWalkFoundInTheSameOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
    };
    const std::vector<Case> cases = {
        {"one colour everywhere", {"1 1 1 1", "1 1 1 1", "1 1 1 1"}},
        {"coats and an island", {"1 41 1 2", ". 51 2 .", ". . . 1", "1 1 . 1"}},
        {"a seeded board of 20 rows", seededBoard(7, 20)},
        {"another, sparser at the top", seededBoard(1234, 14)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardPicture picture(c.rows);
        const BoardRules::Matrix m = picture.matrix();
        const GridBounds bounds = picture.bounds();
        for (const auto& row : m) {
            for (const auto& start : row) {
                if (!start)
                    continue;
                for (const bool sameColour : {true, false}) {
                    BoardRules::clearVisited(m);
                    const std::string want = cells(listedGroup(m, bounds, start, sameColour));
                    BoardRules::clearVisited(m);
                    EXPECT_EQ(cells(BoardRules::linkedGroup(m, bounds, start, sameColour)), want)
                        << "from (" << start->column << "," << start->row << ")"
                        << (sameColour ? ", same colour\n" : ", joined\n") << BoardPicture::draw(m);
                }
            }
        }
        const std::vector<engine::Vec2> anchors = topRow(bounds.columns);
        const std::string want = listedFloating(m, bounds, anchors);
        EXPECT_EQ(cells(BoardRules::floating(m, bounds, anchors, {})), want)
            << BoardPicture::draw(m);
    }
}

namespace {

// The picture's bubbles, each at the centre of its slot.
BoardRules::Matrix placed(const BoardPicture& picture) {
    BoardRules::Matrix m = picture.matrix();
    for (const auto& row : m)
        for (const auto& b : row)
            if (b)
                b->setPosition(Bubble::calculate_Spritepos(
                    {static_cast<float>(b->column), static_cast<float>(b->row)}));
    return m;
}

engine::Vec2 centre(int column, int row) {
    return Bubble::calculate_Spritepos({static_cast<float>(column), static_cast<float>(row)});
}

engine::Vec2 between(engine::Vec2 a, engine::Vec2 b) {
    return (a + b) * 0.5f;
}

}  // namespace

TEST(BoardRulesTest, AShotStopsAtTheLowestThenLeftmostBubbleInReachAndFliesThroughBursts) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        engine::Vec2 shot;
        int firstRow;
        int lastRow;
        std::string hit;  // "(column,row)", or "" for none
        int burstsPassed;
    };
    const Case cases[] = {
        {"the lower of two in reach",
         {"1 . .", "2 . ."},
         between(centre(0, 0), centre(0, 1)),
         0,
         9,
         "(0,1)",
         0},
        {"in one row the left of two",
         {"1 2 ."},
         between(centre(0, 0), centre(1, 0)),
         0,
         9,
         "(0,0)",
         0},
        {"a burst bubble lets the shot on to the one above",
         {"1 . .", "16 . ."},
         between(centre(0, 0), centre(0, 1)),
         0,
         9,
         "(0,0)",
         1},
        {"nothing within reach", {"1 . ."}, centre(0, 0) + engine::Vec2{0.f, -120.f}, 0, 9, "", 0},
        {"rows outside the range are not looked at",
         {"1 . .", "2 . ."},
         between(centre(0, 0), centre(0, 1)),
         0,
         0,
         "(0,0)",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardRules::Matrix m = placed(BoardPicture(c.rows, 3));
        int bursts = 0;
        const auto hit =
            BoardRules::shotHit(m, c.shot, 50.f, c.firstRow, c.lastRow, [&](Bubble& b) {
                EXPECT_EQ(b.imageId, Bubble::kBurst);
                ++bursts;
            });
        const std::string got = hit ? "(" + std::to_string(static_cast<int>(hit->x)) + "," +
                                          std::to_string(static_cast<int>(hit->y)) + ")"
                                    : "";
        EXPECT_EQ(got, c.hit) << BoardPicture::draw(m);
        EXPECT_EQ(bursts, c.burstsPassed);
    }
}

TEST(BoardRulesTest, AShotSticksUnderItselfElseBesideTheBubbleItHitOnItsOwnSide) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        engine::Vec2 hitCell;
        engine::Vec2 shot;
        engine::Vec2 expected;
    };
    const Case cases[] = {
        {"the free cell under the shot", {"1 1 1", ". . ."}, {1.f, 0.f}, centre(1, 1), {1.f, 1.f}},
        // From the lower right of (1, 0): lower right and right are taken, lower left is next.
        {"under a taken cell, the hit's free neighbour on the shot's side",
         {"1 1 1", ". 1 1"},
         {1.f, 0.f},
         centre(1, 1) + engine::Vec2{-10.f, 0.f},
         {0.f, 1.f}},
        {"right under the last row: the board grows a row",
         {"1 1 1", "1 1 1"},
         {1.f, 1.f},
         centre(1, 2),
         {1.f, 2.f}},
        {"one step beyond the right edge comes back in",
         {"1 1 .", ". . ."},
         {1.f, 0.f},
         centre(1, 0) + engine::Vec2{57.f * 2.f, 0.f},
         {2.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardPicture picture(c.rows, 3);
        const BoardRules::Matrix m = placed(picture);
        const engine::Vec2 got = BoardRules::snapSlot(m, picture.bounds(), c.hitCell, c.shot);
        EXPECT_EQ(got.x, c.expected.x) << BoardPicture::draw(m);
        EXPECT_EQ(got.y, c.expected.y) << BoardPicture::draw(m);
    }
}
