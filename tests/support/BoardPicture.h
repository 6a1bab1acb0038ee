#pragma once

#include <string>
#include <vector>

#include "board/BoardGrid.h"
#include "board/BoardRules.h"

// A board drawn as text for tests: one string per row, top row first, of whitespace-separated
// cells. "." is an empty cell, any number an image id (0-4 the simple colours, 10 and up the
// special kinds). Rows shorter than the board are filled with empty cells.
class BoardPicture {
  public:
    static constexpr int kScrollColumns = 11;
    static constexpr int kRotatingColumns = 15;

    BoardPicture(std::vector<std::string> rows, int columns = kScrollColumns);

    // The cells as a level file holds them: 0 empty, colours 0-4 as 5-9, other kinds as they are.
    std::vector<int> levelCells() const;
    // Bubbles with only their grid fields (row, column, image id, category) set, for the board
    // rules without a scene.
    BoardRules::Matrix matrix() const;
    GridBounds bounds() const { return {static_cast<int>(rows_.size()), columns_}; }

    // A matrix in the same notation, one line per row, for failure messages.
    static std::string draw(const BoardRules::Matrix& matrix);

  private:
    // Image ids, -1 for an empty cell.
    std::vector<std::vector<int>> rows_;
    int columns_;
};
