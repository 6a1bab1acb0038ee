#pragma once

#include <optional>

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
};
