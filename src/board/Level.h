#pragma once

#include <array>
#include <vector>

#include "board/Bubble.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Sprite.h"

// The level matrix: the current level's board as rows of bubble slots, with its goal, move
// allowance, reference score and the lists of special slots other code searches. Built from
// the level reader's results; the board builder owns it for the life of the level scene.
//
// Grid positions are (column, row). The matrix holds references, so a bubble taken out of the
// scene elsewhere never dangles here; whoever takes a bubble off the board clears its slot.
// Every row has LevelReadFromJson::total_column slots and the row count always equals
// LevelReadFromJson::total_row.
class Level {
  public:
    // Equal to the level file's "leveltype".
    enum GAMETYPE : int {
        CLEAR_TOP = 1,
        FREE_KITTY = 2,
        ROTATING = 3,
    };

    // `levelNumber` plays no part in the fill.
    Level(int levelNumber, int gameType);

    // Appends `count` rows of empty slots at the bottom and updates the live row count.
    void addRow(int count);

    // The bubble in a slot; null for an empty slot or one outside the matrix.
    Bubble* bubbleAt(int row, int column) const;
    // Puts a bubble (or null) into a slot inside the matrix; false outside it.
    bool setBubbleAt(int row, int column, engine::RefPtr<Bubble> bubble);

    // How full the progress bar is for `score`, in per cent (may pass 100); star i (1-3) is
    // earned above 30 * i. With the level's own star scores each star sits at its score,
    // otherwise the bar is the score against the reference score.
    double progressPercent(int score) const;

    GAMETYPE gameType;
    // How many goal events win the level.
    int levelTarget = 0;
    int moves = 0;
    // 100 for every bubble the level file places.
    int maxScore = 0;
    // The file's scores for one, two and three stars; all zero when it has none.
    std::array<int, 3> starScores{};
    // Slots the board hangs from: anchor bubbles in file order, then (scroll boards) the whole
    // top row.
    std::vector<engine::Vec2> anchorList;
    // Reaper cells in file order; the floating check treats them as anchors too.
    std::vector<engine::Vec2> reaperCellList;
    // Clear-the-top levels: one entry per top-row column, the marker of a cleared cell or null.
    std::vector<engine::RefPtr<engine::Sprite>> topRowMarkers;
    // [row][column]; null is an empty slot.
    std::vector<std::vector<engine::RefPtr<Bubble>>> bubbleMatrix;
    // Anchor bubbles and big cages (hexagon, reaper, base) in file order.
    std::vector<engine::Vec2> bigCageList;
    // Gears, bottom row first and right to left within a row.
    std::vector<engine::Vec2> gearList;

  private:
    void fill_Bubble_Matrix(int levelNumber);
};
