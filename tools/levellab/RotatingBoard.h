#pragma once

#include <cstdint>
#include <string>

#include "levellab/Curve.h"
#include "levellab/Generator.h"

// Rotating boards (level type 3) as the lab draws them: one cluster around a single anchor
// bubble, where the kitty is held, on the 15-column grid. The board turns about the anchor and
// everything hangs from it, so the cluster is drawn in rings around it, symmetric under turns
// of the board (and mostly under a mirror too): discs, flowers, stars, snowflakes, wheels,
// hexagrams and pinwheel spirals.
namespace lab {

inline constexpr int kRotatingColumns = 15;
inline constexpr int kRotatingRows = 16;
// Where the hand-made rotating boards hold their anchor: the middle of the play area.
inline constexpr int kAnchorColumn = 9;
inline constexpr int kAnchorRow = 8;
// Farther out a cluster reaches the edge bands as soon as it turns a little, and bursts there
// before anyone has aimed at it.
inline constexpr int kMaxRotatingRadius = 4;

// Cells from the anchor, counted along the grid (its six neighbours are 1).
int anchorDistance(int column, int row);

// A rotating board for the slot (type 3) from the seed; the same slot and seed give the same
// board on every run.
LevelDraft generateRotating(const Slot& slot, uint64_t seed);

// Why a type-3 draft is not a playable rotating board (empty when it is one).
std::string checkRotating(const LevelDraft& draft);

}  // namespace lab
