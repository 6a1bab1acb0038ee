#pragma once

#include <array>

#include "engine/core/Geometry.h"

// The size of a board's grid: rows and columns of slots. The rules take it explicitly; the
// live level's is live().
struct GridBounds {
    int rows = 0;
    int columns = 0;

    // The current level's (LevelReadFromJson's row and column counts).
    static GridBounds live();
    bool contains(int row, int column) const {
        return row >= 0 && row < rows && column >= 0 && column < columns;
    }
    // A cell (column, row) inside the grid.
    bool contains(engine::Vec2 cell) const {
        return cell.x >= 0.f && cell.x <= static_cast<float>(columns - 1) && cell.y >= 0.f &&
               cell.y <= static_cast<float>(rows - 1);
    }
};

// The offset grid's neighbourhood: odd rows sit half a cell to the right, so every slot has six
// neighbours, numbered 0 right, 1 upper right, 2 upper left, 3 left, 4 lower left, 5 lower
// right. Grid positions are (column, row) vectors; bounds are the level's live row and column
// counts (LevelReadFromJson).
class BoardGrid {
  public:
    BoardGrid() = delete;

    // (column step, row step) per neighbour number; table 0 for even rows, 1 for odd rows.
    static const std::array<std::array<engine::Vec2, 6>, 2> kNeighbourSteps;

    // Inside the live level's grid.
    static bool isInside(int row, int column);
    // One entry per neighbour number; (-1, -1) for a neighbour outside the grid.
    static std::array<engine::Vec2, 6> neighbourPositions(int row, int column);
    static std::array<engine::Vec2, 6> neighbourPositions(GridBounds bounds, int row, int column);
};
