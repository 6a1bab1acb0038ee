#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "levellab/Curve.h"
#include "levellab/Generator.h"

namespace lab {

enum class Player { Greedy, HumanLike };

const char* playerName(Player player);

// The sheets and animations the loading screen loads, into the engine's caches once per process.
void loadGameSheets();

struct RunResult {
    bool decided = false;
    bool won = false;
    int shots = 0;
    int score = 0;
    int stars = 0;
    uint64_t frames = 0;
};

struct PlaySettings {
    // The generated asset folder the game reads its sheets from.
    std::string assetDir;
    // With a folder, the board before every shot and at the end as PNGs.
    std::string screenshotDir;
    // Render the frames a screenshot wants at this size (pixels).
    int screenshotWidth = 540, screenshotHeight = 960;
};

// One game of the level in `text` (a level file's text) as level number `level`, headless,
// played to a decision through the game's touches. The seed picks the game's random draws, the
// player's own choices and its pace.
RunResult playOnce(const std::string& text, int level, uint64_t seed, Player player,
                   const PlaySettings& settings);

// The seed of run `run` of level `level`: the same on every machine.
uint64_t runSeed(int level, int run);

struct Figures {
    int runs = 0;
    int wins = 0;
    int undecided = 0;
    double meanShots = 0;  // over every run
    double meanWinShots = 0;
    double meanStars = 0;
    double meanWinScore = 0;
    std::vector<RunResult> results;
    double winRate() const { return runs ? static_cast<double>(wins) / runs : 0.0; }
};

Figures playMany(const std::string& text, int level, int runs, Player player,
                 const PlaySettings& settings, int firstRun = 0);

struct Calibration {
    bool ok = false;
    std::string why;  // when not ok
    int moves = 0;
    int stars[3] = {0, 0, 0};
    Figures human;  // at the chosen budget
};

// The move budget that puts the human-like player's win rate into the slot's band, found from
// the shots its wins take with a generous budget and checked by playing it; then star scores
// from its scores: an ordinary win earns two stars, three need one of the better games.
Calibration calibrate(LevelDraft draft, const Slot& slot, int runs, const PlaySettings& settings,
                      bool verbose);

// Star scores from a set of games: rising, rounded to tens.
bool starScoresFrom(const Figures& figures, int out[3]);

}  // namespace lab
