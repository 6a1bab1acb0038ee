#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

// The player's progress on disk: how far they have unlocked, the stars and the best score of
// every level, under three keys of the engine's settings store. In memory the same data lives
// in PlanetPage's statics, which the menus and the results page share; this class is the only
// code that reads or writes either.
//
// Stored lists are the values of all 360 levels in decimal, joined by single commas.
class ProgressStore {
  public:
    static constexpr int kLevelCount = 360;
    static constexpr int kLevelsPerPlanet = 60;
    static constexpr int kPlanetCount = kLevelCount / kLevelsPerPlanet;
    static constexpr int kMaxStars = 3;

    static constexpr const char* kUnlockedKey = "unlockedLevels";
    static constexpr const char* kStarsKey = "StarValues";
    static constexpr const char* kScoresKey = "BestScores";

    using LevelList = std::array<int, kLevelCount>;

    ProgressStore() = delete;

    // Reads the three keys into PlanetPage's statics. A missing key leaves level 1 unlocked
    // and no stars or scores; damaged or out-of-range values are clamped (stars 0 to 3,
    // scores from 0, unlocked level 1 to 360).
    static void load();
    // Whether load() has run since program start (or the last reset()).
    static bool loaded() { return loaded_; }
    // Back to the values at program start, as if nothing had been loaded; for a fresh run
    // inside one process (tests).
    static void reset();

    // A won level in memory: unlocks the next level and keeps the better score and stars.
    // Loads the store first if nothing has yet, so a level played straight from the command
    // line never saves over progress it has not seen. Levels outside 1-360 change nothing.
    static void recordWin(int level, int score, int stars);
    // Writes the in-memory progress as one change of the settings store: after a crash at any
    // moment it holds either all three old values or all three new ones. False when the write
    // could not be made durable (logged); the progress is still held in memory.
    static bool save();

    // Reads comma-separated decimal numbers into `list`, piece i into entry i: leading spaces
    // are skipped, a piece that does not start with a number gives 0, entries past the last
    // piece keep their values and pieces past the 360th are ignored. Each value read is
    // clamped to [low, high].
    static void parseList(std::string_view text, LevelList& list, int low, int high);
    // The first `count` entries of `list` (at most its size) in decimal, comma-separated.
    static std::string formatList(std::span<const int> list, int count);

    // The planet (1 to 6) that holds `level`; levels outside 1-360 go to the nearest planet.
    static int planetOf(int level);
    // Planets that hold an unlocked level: ceil(unlocked / 60).
    static int unlockedPlanetsFor(int unlockedLevel);
    // The level-page page (0 to 2) that shows the last of `unlockedCount` unlocked levels of
    // a planet; 0 when none is.
    static int pageForUnlockedCount(int unlockedCount);

  private:
    static inline bool loaded_ = false;
};
