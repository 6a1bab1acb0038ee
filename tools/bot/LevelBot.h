#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

class GameHarness;
class HelloWorld;
class RotateLevel;

// A player for scroll levels that knows only what is on screen: for both magazine colours it
// traces the shot at many angles (walls reflect it, the first bubble within reach stops it),
// predicts where the bubble settles and what a landing there pops and drops, and fires the
// angle that does the most for the level's goal. No search ahead; the game decides what really
// happens, so a wrong guess costs a move, nothing more.
//
// It plays only through touches: a release away from the cannon to fire, a tap on the waiting
// bubble to swap.
//
// The greedy player fires the best shot it finds exactly. The human-like player (a `Style` with
// noise) aims with a shaky hand, now and then takes a good shot that is not the best, and does
// not always think of swapping: its figures say something about people, not only about a
// perfect aimer.
class LevelBot {
  public:
    struct Style {
        // Standard deviation of the aim error, in degrees.
        double aimNoiseDegrees = 0;
        // Chance of taking one of the next-best landings instead of the best one.
        double slip = 0;
        // Chance of looking at the waiting bubble's colour at all before a shot.
        double swapAwareness = 1;
        // Seeds the player's own choices (never the game's random generator).
        uint64_t seed = 1;

        static Style greedy() { return {}; }
        static Style humanLike(uint64_t seed) { return {1.4, 0.3, 0.5, seed}; }
    };

    struct Shot {
        // Where the touch ends, in the layer's (design) coordinates.
        engine::Vec2 touch;
        // Swap the magazine first: the waiting bubble's colour does more.
        bool swapFirst = false;
        double value = 0;
    };

    struct Outcome {
        bool decided = false;
        bool won = false;
        int score = 0;
        // Fire touches given (some may not fire: a shaky release below the firing line).
        int shots = 0;
        // Moves the level counted before it was won or lost.
        int movesUsed = 0;
        int stars = 0;
        uint64_t frames = 0;
    };

    LevelBot();
    explicit LevelBot(Style style);

    // The shot this player takes on the layer's board now, or none when no angle reaches a slot.
    std::optional<Shot> choose(const HelloWorld& layer);
    // As the greedy player sees it.
    static std::optional<Shot> chooseShot(const HelloWorld& layer);
    // The slot (column, row) this player expects a shot released at `touch` (the layer's
    // coordinates) to settle in on the board as it is now, or none when it expects no landing.
    static std::optional<engine::Vec2> predictedSlot(const HelloWorld& layer, engine::Vec2 touch);

    // Steps the harness and plays whatever level is on screen as `play` below does, as this
    // player.
    Outcome run(GameHarness& harness, uint64_t frameBudget, int tailFrames = 30,
                const std::string& screenshotPrefix = "", int patience = 12);

    // Steps the harness and plays whatever level is on screen until one is decided and
    // `tailFrames` more have passed, or `frameBudget` frames have been stepped. With a
    // `screenshotPrefix`, the screen before every shot and at the end goes to numbered PNGs.
    // `patience` is how many frames the board must be ready before the bot shoots; other
    // values give other games (shots land at other frames, so other draws follow).
    // As the greedy player.
    static Outcome play(GameHarness& harness, uint64_t frameBudget, int tailFrames = 30,
                        const std::string& screenshotPrefix = "", int patience = 12);

    // The gameplay layer of the running scene, if a level is on screen.
    static HelloWorld* levelOnScreen(GameHarness& harness);

  private:
    double uniform();
    double gaussian();
    bool isGreedy() const;
    // Which of `values` (best first) this player takes: the best, or now and then one of the
    // next few that is not plainly worse.
    size_t slipPick(const std::vector<double>& values);
    std::optional<Shot> chooseOnRotatingBoard(const RotateLevel& layer);

    Style style_;
    uint64_t state_;
};
