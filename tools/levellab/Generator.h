#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "levellab/Curve.h"

namespace lab {

// A level as the lab makes it: the file's fields, cells as file values (0 empty, 5-9 the five
// colours, 10 and up the special kinds), row by row.
struct LevelDraft {
    int level = 0;
    int type = 1;
    int moves = 30;
    int columns = 11;
    int rows = 0;
    std::vector<int> cells;
    // Three rising scores, or all zero for none.
    int stars[3] = {0, 0, 0};
    // What the board was drawn from, for the report.
    std::string shape;
    std::string palette;

    int& at(int column, int row) { return cells[static_cast<size_t>(row * columns + column)]; }
    int at(int column, int row) const { return cells[static_cast<size_t>(row * columns + column)]; }
};

// A board for the slot from the seed: symmetric, hanging from the ceiling, its goal reachable
// on the board as drawn, and read back cleanly by the game's own level reader. The same slot
// and seed give the same board on every run.
LevelDraft generate(const Slot& slot, uint64_t seed);

// Why a draft is not a playable level (empty when it is one): the game's reader refuses it, a
// bubble hangs from nothing, a cage covers what it may not, the goal cannot be reached.
std::string checkDraft(const LevelDraft& draft);

// The level file text: the four keys the game reads, "stars" when set, and the board one grid
// row per line, so files diff well.
std::string toFileText(const LevelDraft& draft);
// A level file's text back into a draft, through the game's reader; false when it refuses it.
bool fromFileText(const std::string& text, const std::string& sourceName, LevelDraft& out);

// A stable fingerprint of the board alone (type and cells), to keep boards distinct.
uint64_t boardHash(const LevelDraft& draft);

}  // namespace lab
