#pragma once

#include <optional>
#include <vector>

#include "bot/LevelBot.h"

class RotateLevel;

// The bot's eye for the rotating board: the same trace of the shot as on the scroll board
// (walls and the top edge reflect it, the first bubble within reach stops it), through the
// board's current turn, and a model of what a landing there pops and drops, how far it turns
// the board and which bubbles the turn flings into the edge bands. It aims to clear the
// anchor's neighbours, since popping the last of them frees the kitty. It shoots only while
// the board is at rest, so the positions it traces are where the bubbles stay.
class RotatingBot {
  public:
    static std::optional<LevelBot::Shot> chooseShot(const RotateLevel& layer);

    // A slot worth aiming at: what a landing there is worth, and the unit shot direction
    // (world) through the middle of the widest run of angles that settle there.
    struct Option {
        double value = 0;
        engine::Vec2 direction;
    };
    // Whether a shot can be aimed now: a level with its anchor, a loaded cannon, a board at rest.
    static bool readyToAim(const RotateLevel& layer);
    // Every slot a bubble of `colour` can reach, best first (ties keep the sweep's order).
    static std::vector<Option> optionsFor(const RotateLevel& layer, int colour);
    // Where a finger ends a shot along `direction`, in the layer's coordinates.
    static engine::Vec2 touchAlong(const RotateLevel& layer, engine::Vec2 direction);
    // As LevelBot::predictedSlot, on the board as it stands (turned or not).
    static std::optional<engine::Vec2> predictedSlot(const RotateLevel& layer, engine::Vec2 touch);
};
