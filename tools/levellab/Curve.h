#pragma once

#include <string>
#include <vector>

// The designed difficulty curve of the whole set: for every level number (1-360) what kind of
// board it gets and how often the human-like player should win it. Six planets of 60; colours
// and special bubbles grow from planet to planet, every five levels rise to one peak with an
// easier level after it, and each special bubble first appears in a level that teaches it.
namespace lab {

inline constexpr int kLevelCount = 360;
inline constexpr int kLevelsPerPlanet = 60;
// Levels below this are hand-made; the lab measures them but never writes them.
inline constexpr int kFirstGeneratedLevel = 25;

struct Slot {
    int level = 0;
    int planet = 0;  // 1-6
    int index = 0;   // 1-60 within the planet
    int type = 1;    // level file "leveltype"
    int colours = 3;
    int minRows = 6, maxRows = 8;
    // File values of the special bubbles this level may use, and how many of them in all.
    std::vector<int> specials;
    int specialCount = 0;
    // The special this level introduces (0: none): placed where the obvious good move uses it.
    int teaches = 0;
    // Kitty cages (type 2) or reaper cells (type 1 with reapers): how many goals.
    int goals = 0;
    bool reapers = false;
    // Cages: 30 small, 31 hexagon, 33 base.
    std::vector<int> cageKinds;
    bool peak = false;
    // Target win rate of the human-like player, in [0, 1], and the band around it.
    double winRate = 0.8;
    double bandLow = 0.75, bandHigh = 0.85;
};

// The slot of level `level` (1-360).
Slot slotFor(int level);

// "bomb" for 13 and so on, for reports.
std::string specialName(int fileValue);

}  // namespace lab
