#pragma once

#include <vector>

#include "engine/core/Geometry.h"

class Bubble;
class Level;

// ReaperRotateEffect turns the bubbles around a reaper cell one step after each shot: the
// slots two steps from the cell form a path, and every bubble on it moves one slot along. No
// data; create one per use.
class ReaperRotateEffect {
  public:
    void createEffect(Bubble* reaperCell);
    // The path of slots (column, row) around the cell, in the order the bubbles pass along it.
    // Sets and leaves the rotated and reaperMarked flags that build it; createEffect clears them.
    static std::vector<engine::Vec2> buildPath(Level& level, Bubble& reaperCell);

    static constexpr float kMoveSeconds = 0.5f;
};
