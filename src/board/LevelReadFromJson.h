#pragma once

#include <array>
#include <string_view>
#include <vector>

// The level-file reader. It is never instantiated: reading a level replaces the process-wide
// results below, which the level intro panel, the level matrix and the gameplay layer read.
// `total_row` then follows the live level matrix as rows are appended or erased.
//
// Cell values become image ids as the game uses them: 0 is an empty slot (-1), 5-9 are the
// colours 0-4, every other value is kept.
class LevelReadFromJson {
  public:
    LevelReadFromJson() = delete;

    // Reads the level file `fileName` (found through the asset search paths; an absolute path is
    // used as it is) and replaces every result. A file that is missing, is not JSON or is not a
    // valid level changes nothing and leaves one log line naming the file and the fault. Returns
    // whether the results were replaced.
    static bool read_Json(std::string_view fileName);

    // The same for a level text already in memory; `sourceName` names it in the log.
    static bool readFromText(std::string_view text, std::string_view sourceName);

    // Back to the values at program load (all zero, no cells).
    static void clear();

    // Level types 1 and 2 play on the 11-column scroll board, type 3 on the 15-column rotating one.
    static constexpr int kScrollColumns = 11;
    static constexpr int kRotatingColumns = 15;
    // The column count of a level type (Level::GAMETYPE).
    static int columnsFor(int type);
    // A file with more rows than this is not a valid level.
    static constexpr int kMaxRows = 1000;
    // A level is played with 1 to this many shots; no level needs more than a hundred.
    static constexpr int kMaxMoves = 500;

    static int levelType;
    // Stored only; the goal count is derived from the board.
    static int target;
    static int totalMoves;
    static int total_column;
    static int total_row;
    // One image id per cell in file order, including cells past the last full row.
    static std::vector<int> image_Id_List;
    // The file's own scores for one, two and three stars ("stars", optional, rising); all zero
    // when the file has none, and stars then come from the reference score.
    static std::array<int, 3> starScores;
};
