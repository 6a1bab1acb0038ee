#pragma once

#include <vector>

// What the board needs of the gameplay layer that holds its board layer. The board reaches the
// layer as the board layer's parent; a parent that does not implement this gets no top-row
// targets counted and lends no magazine colours.
class BoardHost {
  public:
    // Cleared top-row cells count as collected targets.
    virtual void addTargetCount(int count) = 0;
    // Image ids of the cannon's magazine, loaded bubble first; empty before the cannon is filled.
    virtual std::vector<int> magazineImageIds() const = 0;

  protected:
    ~BoardHost() = default;
};
