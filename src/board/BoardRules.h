#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "board/BoardGrid.h"
#include "board/Bubble.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"

// The board's rules as plain functions over a bubble matrix ([row][column], null for an
// empty slot) and explicit grid bounds: neighbours, match groups, the floating search and the
// free slots a shot may snap into. They touch no scene and no process-wide state; only the
// searches use (and leave set) the bubbles' visited marks. The gameplay layer's historic
// methods (findLinked_Bubble, find_floatingBubbles, find_NearestSlot, ...) call these with
// the live level.
class BoardRules {
  public:
    using Matrix = std::vector<std::vector<engine::RefPtr<Bubble>>>;

    BoardRules() = delete;

    // Slot contents of the in-grid neighbours of (row, column), in neighbour order; entries
    // may be null.
    static std::vector<engine::RefPtr<Bubble>> neighbours(const Matrix& matrix, GridBounds bounds,
                                                          int row, int column);
    static void clearVisited(const Matrix& matrix);
    // The colour a bubble matches by: spelled and freezed bubbles by the colour under their
    // coat, everything else by its image id.
    static int matchColour(const Bubble& bubble);

    // sameColour: the match group of `start` (start first; empty below three bubbles);
    // otherwise every bubble joined to it. Bubbles already visited are not entered: clear the
    // marks first for a fresh search.
    static std::vector<engine::RefPtr<Bubble>> linkedGroup(const Matrix& matrix, GridBounds bounds,
                                                           Bubble* start, bool sameColour);
    // Every bubble not joined to an anchor or a reaper cell, top row first, left to right.
    static std::vector<engine::RefPtr<Bubble>> floating(
        const Matrix& matrix, GridBounds bounds, const std::vector<engine::Vec2>& anchors,
        const std::vector<engine::Vec2>& reaperCells);

    // A free neighbour of (row, column) on the side the shot came from, or (-1, -1): below the
    // hit, lower right or right first (from the right) or lower left or left (from the left);
    // above it, the upper ones.
    static engine::Vec2 nearestFreeSlot(const Matrix& matrix, GridBounds bounds, int row,
                                        int column, bool isLeft, bool isAbove);
    // The free cell nearest to `position` (board coordinates) among the neighbours of
    // (row, column), then theirs, counting the row just below the grid as free. (-1, -1) when
    // there is none; a cell in row bounds.rows means the matrix must grow a row for it.
    static engine::Vec2 fallbackSlot(const Matrix& matrix, GridBounds bounds, int row, int column,
                                     engine::Vec2 position);
    // The slot of the first bubble whose position is within `reach` of `position` (board
    // coordinates), rows from `lastRow` up to `firstRow` (clamped to the matrix), each left to
    // right: between two in reach the lower, then the left one stops the shot. A burst bubble
    // does not stop it: each one met on the way goes to `passedThrough` (if given) and the scan
    // goes on. A narrower row range is only a shortcut when no bubble in reach lies outside it.
    static std::optional<engine::Vec2> shotHit(
        const Matrix& matrix, engine::Vec2 position, float reach, int firstRow, int lastRow,
        const std::function<void(Bubble&)>& passedThrough = {});
    // The slot a shot at `position` (board coordinates) that hit the bubble in `hitCell` sticks
    // in: the cell under it when free (one step outside an edge brought back), else a free
    // neighbour of the hit on the side the shot came from, else the nearest free cell around.
    // A cell in row bounds.rows means the matrix must grow a row first; (-1, -1) when there is
    // no free cell at all.
    static engine::Vec2 snapSlot(const Matrix& matrix, GridBounds bounds, engine::Vec2 hitCell,
                                 engine::Vec2 position);
    // A fingerprint of the board: every slot's kind, colour and flags, row by row. Equal boards
    // hash equal on every run and machine.
    static uint64_t boardHash(const Matrix& matrix);
    // Moves a cell one step outside the left, right or top edge back inside.
    static engine::Vec2 correctedCell(GridBounds bounds, engine::Vec2 cell);
};
