// Every shipped level (hand-made and generated), read by the game's own reader and built by its
// own board builder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "board/BoardPreview.h"
#include "board/Bubble.h"
#include "board/Level.h"
#include "board/LevelReadFromJson.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"

namespace {

constexpr int kHandMadeLevels = 24;
constexpr int kLevelSlots = 360;

std::string levelFile(int n) {
    return "levelData/levelData" + std::to_string(n) + ".json";
}

// What a level file may place: empty, the five colours, and every special kind that has a
// picture. Spelled bubbles start uncoloured; freezed ones hide one of the five colours.
const std::set<int>& placeableIds() {
    static const std::set<int> ids = {-1, 0,  1,  2,  3,  4,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                      20, 21, 22, 23, 24, 30, 31, 32, 33, 40, 50, 51, 52, 53, 54};
    return ids;
}

struct LoadedLevel {
    int number = 0;
    int type = 0;
    int moves = 0;
    int rows = 0;
    int columns = 0;
    std::vector<int> cells;  // image ids, row by row
    int at(int column, int row) const { return cells[static_cast<size_t>(row * columns + column)]; }
};

LoadedLevel load(int n) {
    LoadedLevel level;
    level.number = n;
    if (!LevelReadFromJson::read_Json(levelFile(n)))
        return level;
    level.type = LevelReadFromJson::levelType;
    level.moves = LevelReadFromJson::totalMoves;
    level.rows = LevelReadFromJson::total_row;
    level.columns = LevelReadFromJson::total_column;
    level.cells = LevelReadFromJson::image_Id_List;
    return level;
}

// (column, row) of the cells a big cage covers, as the board builder converts them.
std::vector<std::pair<int, int>> coveredCells(int id, int column, int row) {
    std::vector<std::pair<int, int>> out;
    if (id == 31 || id == 32) {
        // The six neighbours; odd rows sit half a cell to the right.
        static const int kSteps[2][6][2] = {
            {{1, 0}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}},
            {{1, 0}, {1, -1}, {0, -1}, {-1, 0}, {0, 1}, {1, 1}},
        };
        for (const auto& step : kSteps[row & 1])
            out.emplace_back(column + step[0], row + step[1]);
    } else if (id == 33) {
        for (int i = -1; i <= 1; ++i)
            out.emplace_back(row % 2 == 0 ? column - 1 : column + 1, row + i);
    }
    return out;
}

class LevelFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        LevelReadFromJson::clear();
        for (int n = 1; n <= kHandMadeLevels; ++n)
            handMade.push_back(load(n));
        // Every file there is: a slot may be empty while its level is still being made.
        for (int n = 1; n <= kLevelSlots; ++n)
            if (engine::FileUtils::getInstance()->isFileExist(levelFile(n)))
                levels.push_back(load(n));
    }
    void TearDown() override { LevelReadFromJson::clear(); }

    std::vector<LoadedLevel> handMade;
    std::vector<LoadedLevel> levels;
    GameHarness harness;
};

// Every level reads cleanly through the game's reader, with a whole number of rows, cells the
// game can show, and a move count a player can plan with.
TEST_F(LevelFilesTest, EveryLevelReadsAsAPlayableLevel) {
    for (const LoadedLevel& level : levels) {
        SCOPED_TRACE("level " + std::to_string(level.number));
        ASSERT_TRUE(level.type == Level::CLEAR_TOP || level.type == Level::FREE_KITTY ||
                    level.type == Level::ROTATING)
            << "type " << level.type << " (the file may be missing)";
        const int columns = level.columns;
        EXPECT_EQ(level.cells.size() % static_cast<size_t>(columns), 0u)
            << "cells past the last full row";
        EXPECT_GE(level.rows, 5);
        EXPECT_LE(level.rows, 20);
        // A rotating board is one cluster round its anchor: a few shots can free the kitty.
        // The lab's budgets come from its players' games and may be tighter or longer.
        const bool generated = level.number > kHandMadeLevels;
        EXPECT_GE(level.moves, level.type == Level::ROTATING ? 6 : generated ? 8 : 10);
        EXPECT_LE(level.moves, generated ? 70 : 45);
        for (size_t i = 0; i < level.cells.size(); ++i) {
            EXPECT_EQ(placeableIds().count(level.cells[i]), 1u)
                << "cell " << i << " holds image id " << level.cells[i];
        }
        // The bottom row is where the first shots land; a board that starts flush with it
        // leaves no room to grow.
        const int lowest = level.rows - 1;
        int filled = 0;
        for (int c = 0; c < columns; ++c)
            filled += level.at(c, lowest) != -1 ? 1 : 0;
        EXPECT_LT(filled, columns) << "the bottom row is full";
    }
}

// The goal can be reached on the board as drawn: enough top cells can count in clear-the-top
// levels, reaper cells sit where their ring fits, and big cages cover cells of the grid and nothing
// else of note.
TEST_F(LevelFilesTest, EveryGoalCanBeReached) {
    for (const LoadedLevel& level : levels) {
        SCOPED_TRACE("level " + std::to_string(level.number));
        const int columns = level.columns;
        int reapers = 0, kitties = 0, anchors = 0;
        for (int id : level.cells) {
            reapers += id == 32 ? 1 : 0;
            kitties += (id == 30 || id == 31 || id == 33) ? 1 : 0;
            anchors += id == 12 ? 1 : 0;
        }
        if (level.type == Level::ROTATING) {
            // One kitty held at one anchor; the kitty cages belong to the scroll boards.
            EXPECT_EQ(anchors, 1);
            EXPECT_EQ(kitties + reapers, 0);
        }
        if (level.type == Level::CLEAR_TOP && reapers == 0) {
            // The target is drawn from 7 to 10; a top cell counts when it starts empty or holds a
            // bubble that ends in a pop: a colour, one frozen over a colour, a hidden or a question
            // bubble.
            int countable = 0;
            for (int c = 0; c < columns; ++c) {
                const int id = level.at(c, 0);
                countable += (id == -1 || (id >= 0 && id <= 4) || (id >= 50 && id <= 54) ||
                              id == 11 || id == 23)
                                 ? 1
                                 : 0;
            }
            EXPECT_GE(countable, 10);
        }
        if (level.type == Level::FREE_KITTY) {
            EXPECT_GE(kitties, 1);
            EXPECT_EQ(reapers, 0) << "reaper cells count for nothing when freeing kitties";
        }

        std::set<std::pair<int, int>> claimed;
        for (int r = 0; r < level.rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const int id = level.at(c, r);
                if (id == 32) {
                    EXPECT_TRUE(c >= 2 && c <= columns - 3 && r >= 2 && r <= level.rows - 3)
                        << "reaper cell at (" << c << ", " << r << ") is too near an edge";
                }
                const auto covered = coveredCells(id, c, r);
                for (const auto& [cc, cr] : covered) {
                    const std::string where = "cage at (" + std::to_string(c) + ", " +
                                              std::to_string(r) + ") covers (" +
                                              std::to_string(cc) + ", " + std::to_string(cr) + ")";
                    ASSERT_TRUE(cc >= 0 && cc < columns && cr >= 0 && cr < level.rows) << where;
                    const int under = level.at(cc, cr);
                    EXPECT_TRUE(under == -1 || (under >= 0 && under <= 4))
                        << where << ", which holds image id " << under;
                    EXPECT_TRUE(claimed.insert({cc, cr}).second) << where << " a second time";
                }
            }
        }
    }
}

// At the start every bubble hangs from the ceiling, an anchor bubble or a reaper cell, through
// its neighbours (big cages through the cells they cover): nothing falls before the first shot.
TEST_F(LevelFilesTest, EveryBubbleHangsAtTheStart) {
    for (const LoadedLevel& level : levels) {
        SCOPED_TRACE("level " + std::to_string(level.number));
        const int columns = level.columns;
        const bool rotating = level.type == Level::ROTATING;
        std::vector<int> cells = level.cells;
        auto cell = [&](int c, int r) -> int& {
            return cells[static_cast<size_t>(r * columns + c)];
        };
        for (int r = 0; r < level.rows; ++r)
            for (int c = 0; c < columns; ++c)
                for (const auto& [cc, cr] : coveredCells(level.at(c, r), c, r))
                    if (cc >= 0 && cc < columns && cr >= 0 && cr < level.rows)
                        cell(cc, cr) = 60;
        std::vector<std::pair<int, int>> stack;
        std::set<std::pair<int, int>> held;
        for (int r = 0; r < level.rows; ++r)
            for (int c = 0; c < columns; ++c)
                // Only the anchor bubble holds a rotating board.
                if (cell(c, r) != -1 &&
                    ((r == 0 && !rotating) || cell(c, r) == 12 || cell(c, r) == 32)) {
                    stack.emplace_back(c, r);
                    held.insert({c, r});
                }
        while (!stack.empty()) {
            const auto [c, r] = stack.back();
            stack.pop_back();
            for (const auto& [nc, nr] : coveredCells(31, c, r)) {
                if (nc >= 0 && nc < columns && nr >= 0 && nr < level.rows && cell(nc, nr) != -1 &&
                    held.insert({nc, nr}).second)
                    stack.emplace_back(nc, nr);
            }
        }
        for (int r = 0; r < level.rows; ++r)
            for (int c = 0; c < columns; ++c)
                if (cell(c, r) != -1) {
                    EXPECT_EQ(held.count({c, r}), 1u) << "image id " << cell(c, r) << " at (" << c
                                                      << ", " << r << ") hangs from nothing";
                }
    }
}

// Together the hand-made levels show every special bubble, the first ones teach before the later
// ones test, and the last one is taller than the screen.
TEST_F(LevelFilesTest, TheHandMadeSetShowsEveryKindAlongACurve) {
    std::set<int> seen;
    for (const LoadedLevel& level : handMade)
        for (int id : level.cells)
            seen.insert(id >= 50 && id <= 54 ? 50 : id);
    for (int id : {10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21, 22, 23, 24, 30, 31, 32, 33, 40, 50})
        EXPECT_EQ(seen.count(id), 1u) << "no level shows image id " << id;

    std::set<int> types;
    for (const LoadedLevel& level : handMade)
        types.insert(level.type);
    EXPECT_EQ(types, (std::set<int>{Level::CLEAR_TOP, Level::FREE_KITTY, Level::ROTATING}));

    auto colours = [](const LoadedLevel& level) {
        std::set<int> c;
        for (int id : level.cells)
            if (id >= 0 && id <= 4)
                c.insert(id);
        return c.size();
    };
    auto specials = [](const LoadedLevel& level) {
        return std::count_if(level.cells.begin(), level.cells.end(),
                             [](int id) { return id >= 10; });
    };
    ASSERT_EQ(handMade.size(), static_cast<size_t>(kHandMadeLevels));
    EXPECT_EQ(handMade[0].type, Level::CLEAR_TOP);
    EXPECT_LE(colours(handMade[0]), 3u) << "the first level is gentle";
    EXPECT_EQ(specials(handMade[0]), 0);
    for (const LoadedLevel& level : handMade) {
        SCOPED_TRACE("level " + std::to_string(level.number));
        EXPECT_GE(colours(level), colours(handMade[0]));
    }
    // 13 rows fit a phone's screen above the cannon.
    EXPECT_GT(handMade.back().rows, 13) << "the finale should scroll";
}

// No two shipped levels share a board.
TEST_F(LevelFilesTest, EveryBoardIsItsOwn) {
    std::map<std::pair<int, std::vector<int>>, int> seen;
    for (const LoadedLevel& level : levels) {
        const auto [it, fresh] =
            seen.emplace(std::make_pair(level.type, level.cells), level.number);
        EXPECT_TRUE(fresh) << "levels " << it->second << " and " << level.number
                           << " share one board";
    }
}

// Every shipped file builds into a dressed board through the game's board builder, with no
// complaint in the log; the preview is what `starpop --board` shows.
TEST(LevelBoardsTest, EveryShippedBoardBuilds) {
    GameHarness harness;
    BoardFixture::loadGameCaches();
    int built = 0;
    for (int n = 1; n <= kLevelSlots; ++n) {
        if (!engine::FileUtils::getInstance()->isFileExist(levelFile(n)))
            continue;
        SCOPED_TRACE("level " + std::to_string(n));
        LevelReadFromJson::clear();
        Bubble::resetStaticElements();
        LogCapture log;
        engine::RefPtr<BoardPreview> preview = BoardPreview::create(levelFile(n));
        ASSERT_NE(preview, nullptr);
        ASSERT_TRUE(preview->isLevelLoaded());
        const Level& level = *preview->getBoard()->level;
        size_t bubbles = 0;
        for (const auto& row : level.bubbleMatrix)
            for (const auto& b : row)
                bubbles += b ? 1 : 0;
        EXPECT_GT(bubbles, 20u);
        EXPECT_GE(level.levelTarget, 1);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        ++built;
    }
    EXPECT_GE(built, kHandMadeLevels);
    LevelReadFromJson::clear();
    Bubble::resetStaticElements();
}

// Every board is built by the game's board builder and dressed from the real sheets; its
// bubbles sit inside the play area and the board's screenshot is written next to the test
// binary for a person to look at (9:16, and 9:20 and 3:4 for two of them).
TEST(LevelBoardsTest, EveryBoardBuildsAndShows) {
    struct Frame {
        const char* name;
        engine::Size pixels;
        std::vector<int> levels;
    };
    const std::vector<Frame> frames = {
        {"9x16", {1080, 1920}, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
        {"9x20", {1080, 2400}, {1, 12, 13, 24}},
        {"3x4", {1536, 2048}, {3, 12, 13, 23}},
    };
    const std::filesystem::path out = std::filesystem::current_path() / "level-boards";
    std::filesystem::create_directories(out);
    for (const Frame& frame : frames) {
        for (int n : frame.levels) {
            SCOPED_TRACE(std::string(frame.name) + " level " + std::to_string(n));
            GameHarness::Options options;
            options.frameSize = frame.pixels;
            GameHarness harness(options);
            BoardFixture::loadGameCaches();
            LevelReadFromJson::clear();
            Bubble::resetStaticElements();
            LogCapture log;
            engine::RefPtr<engine::Scene> scene = BoardPreview::createScene(levelFile(n));
            ASSERT_NE(scene, nullptr);
            harness.runScene(scene);
            harness.step(40);
            BoardPreview* preview = nullptr;
            for (const auto& child : scene->getChildren())
                if (auto* p = dynamic_cast<BoardPreview*>(child.get()))
                    preview = p;
            ASSERT_NE(preview, nullptr);
            ASSERT_TRUE(preview->isLevelLoaded());
            EXPECT_TRUE(log.lines().empty()) << log.lines().front();

            const Level& level = *preview->getBoard()->level;
            int shown = 0;
            for (const auto& row : level.bubbleMatrix)
                for (const auto& b : row)
                    if (b && b->category != Bubble::kCagePart) {
                        EXPECT_NE(b->getSpriteFrame(), nullptr) << "image id " << b->imageId;
                        ++shown;
                    }
            EXPECT_GT(shown, 20);
            if (level.gameType == Level::FREE_KITTY) {
                EXPECT_GE(level.levelTarget, 1);
            }
            if (level.gameType == Level::ROTATING) {
                // The kitty the board holds, over its anchor bubble.
                const engine::Node* kitty = preview->getChildByName("GogoChar");
                ASSERT_NE(kitty, nullptr);
                const engine::Vec2 a = level.anchorList.front();
                const Bubble* anchor = level.bubbleAt(static_cast<int>(a.y), static_cast<int>(a.x));
                ASSERT_NE(anchor, nullptr);
                EXPECT_LT((preview->convertToWorldSpace(kitty->getPosition()) -
                           anchor->getParent()->convertToWorldSpace(anchor->getPosition()))
                              .length(),
                          0.5f);
            }

            const std::string file =
                (out / ("level" + std::to_string(n) + "-" + frame.name + ".png")).string();
            ASSERT_TRUE(harness.screenshot(file));
            EXPECT_GT(std::filesystem::file_size(file), 10000u);
            LevelReadFromJson::clear();
            Bubble::resetStaticElements();
        }
    }
    std::printf("level board screenshots: %s\n", out.string().c_str());
}

}  // namespace
