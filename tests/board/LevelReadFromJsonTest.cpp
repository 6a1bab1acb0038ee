#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "board/LevelReadFromJson.h"
#include "engine/platform/FileUtils.h"
#include "support/LogCapture.h"

namespace {

const std::string kFixtures = STARPOP_TEST_FIXTURE_DIR "/levels/";

struct Results {
    int levelType, target, totalMoves, total_column, total_row;
    std::vector<int> ids;
    bool operator==(const Results&) const = default;
};

Results current() {
    return {LevelReadFromJson::levelType,  LevelReadFromJson::target,
            LevelReadFromJson::totalMoves, LevelReadFromJson::total_column,
            LevelReadFromJson::total_row,  LevelReadFromJson::image_Id_List};
}

std::string cells(int count, int value) {
    std::string s = "[";
    for (int i = 0; i < count; ++i)
        s += (i ? "," : "") + std::to_string(value);
    return s + "]";
}

std::string level(int type, const std::string& a, long long moves = 30) {
    return "{\"leveltype\": " + std::to_string(type) +
           ", \"target\": 4, \"move\": " + std::to_string(moves) + ", \"a\": " + a + "}";
}

class LevelReadFromJsonTest : public ::testing::Test {
  protected:
    void SetUp() override { LevelReadFromJson::clear(); }
    void TearDown() override { LevelReadFromJson::clear(); }
};

TEST_F(LevelReadFromJsonTest, CellValuesBecomeImageIds) {
    ASSERT_TRUE(LevelReadFromJson::readFromText(level(1, "[0, 3, 5, 9, 13, 57, 1, 4, 6, 40, 33]"),
                                                "cells"));
    EXPECT_EQ(LevelReadFromJson::image_Id_List,
              (std::vector<int>{-1, 3, 0, 4, 13, 57, 1, 4, 1, 40, 33}));
    EXPECT_EQ(LevelReadFromJson::levelType, 1);
    EXPECT_EQ(LevelReadFromJson::target, 4);
    EXPECT_EQ(LevelReadFromJson::totalMoves, 30);
}

TEST_F(LevelReadFromJsonTest, RowsAndColumnsFollowTheLevelType) {
    struct Case {
        const char* name;
        int type, cellCount, columns, rows;
    } cases[] = {
        {"clear the top, 121 cells", 1, 121, 11, 11},
        {"clear the top, 125 cells: the last 4 are no row", 1, 125, 11, 11},
        {"free the kitty, 10 cells: no full row", 2, 10, 11, 0},
        {"rotating, 150 cells", 3, 150, 15, 10},
        {"clear the top, 1000 rows: the most a board holds", 1, 11 * 1000 + 10, 11, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        // A rotating board is refused without its anchor bubble, here the first cell.
        const std::string a =
            c.type == 3 ? "[12," + cells(c.cellCount - 1, 1).substr(1) : cells(c.cellCount, 1);
        ASSERT_TRUE(LevelReadFromJson::readFromText(level(c.type, a), c.name));
        // An empty board is readable but worth a line naming the file.
        EXPECT_EQ(log.countContaining("not one whole row"), c.rows == 0 ? 1 : 0);
        EXPECT_EQ(log.countContaining(c.name), c.rows == 0 ? 1 : 0);
        EXPECT_EQ(LevelReadFromJson::total_column, c.columns);
        EXPECT_EQ(LevelReadFromJson::total_row, c.rows);
        // Cells past the last full row stay in the list for the free-the-kitty count.
        EXPECT_EQ(LevelReadFromJson::image_Id_List.size(), static_cast<size_t>(c.cellCount));
    }
}

TEST_F(LevelReadFromJsonTest, TrailingTextAfterTheClosingBraceIsDropped) {
    // The fixture ends in a blank line, a note and two control bytes, one of them NUL.
    ASSERT_TRUE(LevelReadFromJson::read_Json(kFixtures + "trailing_text.json"));
    EXPECT_EQ(LevelReadFromJson::total_row, 1);
    EXPECT_EQ(LevelReadFromJson::totalMoves, 25);
    EXPECT_EQ(LevelReadFromJson::image_Id_List,
              (std::vector<int>{-1, 3, 0, 4, 13, 57, 1, 2, 4, 1, 2}));
}

// Every failure keeps the results of the level read before and reports one line naming the
// file and what is wrong with it.
TEST_F(LevelReadFromJsonTest, AnInvalidFileKeepsThePreviousLevel) {
    ASSERT_TRUE(
        LevelReadFromJson::readFromText(level(3, "[12," + cells(29, 7).substr(1)), "previous"));
    const Results before = current();

    struct Case {
        const char* name;
        std::string text;
        const char* fault;
    } cases[] = {
        {"empty", "", "empty"},
        {"no closing brace", "[1, 2, 3]", "no JSON object"},
        {"not JSON", "{leveltype: 1}", "not valid JSON"},
        {"the root is an array", "[{\"leveltype\": 1}]", "not valid JSON"},
        {"no leveltype", R"({"target": 1, "move": 3, "a": [1]})", "no \"leveltype\""},
        {"no target", R"({"leveltype": 1, "move": 3, "a": [1]})", "no \"target\""},
        {"no move", R"({"leveltype": 1, "target": 1, "a": [1]})", "no \"move\""},
        {"no a", R"({"leveltype": 1, "target": 1, "move": 3})", "no \"a\""},
        {"leveltype is a string", R"({"leveltype": "1", "target": 1, "move": 3, "a": [1]})",
         "\"leveltype\" is not an integer"},
        {"move is a fraction", R"({"leveltype": 1, "target": 1, "move": 3.5, "a": [1]})",
         "\"move\" is not an integer"},
        {"target is too big for an int",
         R"({"leveltype": 1, "target": 4294967296, "move": 3, "a": [1]})",
         "\"target\" is not an integer"},
        {"unknown level type", level(4, "[1]"), "\"leveltype\" 4"},
        {"a is an object", level(1, "{\"0\": 1}"), "\"a\" is not an array"},
        {"a holds a string", level(1, "[1, \"2\", 3]"), "cell 1 is not an integer"},
        {"a holds a null", level(1, "[1, 2, null]"), "cell 2 is not an integer"},
        {"a holds a fraction", level(1, "[1.5]"), "cell 0 is not an integer"},
        {"a holds a nested array", level(1, "[[1]]"), "cell 0 is not an integer"},
        {"negative cell", level(1, "[1, -1, 0]"), "cell 1 is -1"},
        {"cage part in a file", level(1, "[60]"), "cell 0 is 60"},
        {"kind without a picture or rule", level(1, "[1, 19]"), "cell 1 is 19"},
        {"more rows than a board holds", level(1, cells(11 * 1001, 5)),
         "1001 rows, more than 1000"},
        {"rotating, more rows than a board holds", level(3, cells(15 * 1001 + 14, 5)), "1001 rows"},
        {"no moves", level(1, "[1]", 0), "\"move\" 0 is not between 1 and 500"},
        {"negative moves", level(1, "[1]", -3), "\"move\" -3"},
        {"the smallest int as moves", level(1, "[1]", INT_MIN), "\"move\" -2147483648"},
        {"a million moves", level(1, "[1]", 1000000), "\"move\" 1000000"},
        {"a NUL byte before the last brace",
         level(1, "[1]") + std::string(1, '\0') + R"({"leveltype": 2})", "a NUL byte at offset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(LevelReadFromJson::readFromText(c.text, "levelData/levelData99.json"));
        EXPECT_EQ(current(), before);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("levelData/levelData99.json"), std::string::npos)
            << log.lines()[0];
        EXPECT_NE(log.lines()[0].find(c.fault), std::string::npos) << log.lines()[0];
    }
}

// "stars" is optional: three rising positive scores are taken, anything else leaves one log line
// and the level still reads, with no star scores of its own.
TEST_F(LevelReadFromJsonTest, StarScoresAreOptionalAndAnUnusableListIsIgnored) {
    struct Case {
        const char* name;
        const char* stars;  // the value of "stars", or null for no key
        std::array<int, 3> expected;
        bool logged;
    } cases[] = {
        {"no key", nullptr, {0, 0, 0}, false},
        {"three rising scores", "[1500, 2600, 4000]", {1500, 2600, 4000}, false},
        {"two scores", "[1500, 2600]", {0, 0, 0}, true},
        {"four scores", "[1, 2, 3, 4]", {0, 0, 0}, true},
        {"not rising", "[1500, 1500, 4000]", {0, 0, 0}, true},
        {"falling", "[3000, 2000, 1000]", {0, 0, 0}, true},
        {"zero first", "[0, 10, 20]", {0, 0, 0}, true},
        {"a fraction", "[1500.5, 2600, 4000]", {0, 0, 0}, true},
        {"a string", "[\"1500\", 2600, 4000]", {0, 0, 0}, true},
        {"an object", "{\"a\": 1}", {0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A previous level's scores never carry over.
        ASSERT_TRUE(LevelReadFromJson::readFromText(
            R"({"leveltype": 1, "target": 1, "move": 3, "stars": [7, 8, 9], "a": [1]})", "before"));
        std::string text = R"({"leveltype": 2, "target": 1, "move": 12, )";
        if (c.stars)
            text += std::string("\"stars\": ") + c.stars + ", ";
        text += "\"a\": " + cells(22, 6) + "}";
        LogCapture log;
        ASSERT_TRUE(LevelReadFromJson::readFromText(text, "levelData/levelData98.json"));
        EXPECT_EQ(LevelReadFromJson::totalMoves, 12);
        EXPECT_EQ(LevelReadFromJson::total_row, 2);
        EXPECT_EQ(LevelReadFromJson::starScores, c.expected);
        std::vector<std::string> warnings;
        for (const std::string& line : log.lines())
            if (line.find("\"stars\"") != std::string::npos)
                warnings.push_back(line);
        EXPECT_EQ(warnings.size(), c.logged ? 1u : 0u);
    }
    LevelReadFromJson::clear();
    EXPECT_EQ(LevelReadFromJson::starScores, (std::array<int, 3>{0, 0, 0}));
}

TEST_F(LevelReadFromJsonTest, BadFilesOnDiskKeepThePreviousLevel) {
    ASSERT_TRUE(LevelReadFromJson::readFromText(level(1, cells(22, 5)), "previous"));
    const Results before = current();
    struct Case {
        const char* name;
        std::string file;
    } cases[] = {
        // Cut after the "}" in the later string, the text no longer parses.
        {"a closing brace inside a later string", kFixtures + "brace_in_later_string.json"},
        {"a missing file", kFixtures + "no_such_level.json"},
        {"a missing asset", "levelData/levelData100000.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(LevelReadFromJson::read_Json(c.file));
        EXPECT_EQ(current(), before);
        EXPECT_EQ(log.countContaining(c.file), 1);
    }
}

}  // namespace

// The tick benchmark's board: as large as a scroll level gets on screen and holding every kind a
// level file can place, so that the figures it gives cover them all.
TEST_F(LevelReadFromJsonTest, TheHeaviestBoardHoldsEveryKindALevelCanPlace) {
    ASSERT_TRUE(LevelReadFromJson::read_Json(kFixtures + "heaviest_board.json"));
    EXPECT_EQ(LevelReadFromJson::total_column, 11);
    EXPECT_EQ(LevelReadFromJson::total_row, 20);
    const std::vector<int>& ids = LevelReadFromJson::image_Id_List;
    auto holds = [&](int low, int high) {
        return std::any_of(ids.begin(), ids.end(), [&](int id) { return id >= low && id <= high; });
    };
    std::vector<std::array<int, 2>> kinds = {{40, 48}, {50, 58}};
    for (int id : {0,  1,  2,  3,  4,  10, 11, 12, 13, 14, 15, 16,
                   17, 18, 20, 21, 22, 23, 24, 26, 30, 31, 32, 33})
        kinds.push_back({id, id});
    for (const auto& kind : kinds)
        EXPECT_TRUE(holds(kind[0], kind[1])) << "no image id " << kind[0] << "-" << kind[1];
}
