#pragma once

#include <array>

#include "engine/core/Geometry.h"

// The offset grid's neighbourhood: odd rows sit half a cell to the right, so every slot has six
// neighbours, numbered 0 right, 1 upper right, 2 upper left, 3 left, 4 lower left, 5 lower
// right. Grid positions are (column, row) vectors; bounds are the level's live row and column
// counts (LevelReadFromJson).
class BoardGrid {
  public:
    BoardGrid() = delete;

    // (column step, row step) per neighbour number; table 0 for even rows, 1 for odd rows.
    static const std::array<std::array<engine::Vec2, 6>, 2> kNeighbourSteps;

    static bool isInside(int row, int column);
    // One entry per neighbour number; (-1, -1) for a neighbour outside the grid.
    static std::array<engine::Vec2, 6> neighbourPositions(int row, int column);
};
