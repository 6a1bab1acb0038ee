#pragma once

#include <string>
#include <vector>

#include "levellab/Curve.h"
#include "levellab/Runner.h"

namespace lab {

// One level's line in the report.
struct LevelRow {
    int level = 0;
    bool present = false;
    Slot slot;
    LevelDraft draft;
    int colours = 0;
    int specials = 0;   // special bubbles on the board, cages and goals not counted
    std::string kinds;  // special kinds, by name
    Figures human, greedy;
};

// Counts of the board's colours and special bubbles.
void describeBoard(LevelRow& row);

bool writeCsv(const std::vector<LevelRow>& rows, const std::string& path);
// Win rate per level over the designed band, shots used against the budget, stars, and colours
// and specials per level: four PNGs in `folder`.
bool writePlots(const std::vector<LevelRow>& rows, const std::string& folder);
// One PNG per planet: every level's board as it starts, ten to a row, with its number, type,
// moves and the human-like win rate.
bool writeContactSheets(const std::vector<LevelRow>& rows, const std::string& folder,
                        const PlaySettings& settings);

}  // namespace lab
