#pragma once

#include <span>

// How a special bubble beside a shot that stayed on the board reacts to it. A board mode
// gives its reactions as a table of rules; the landing walks the shot's six neighbours in
// neighbour order and applies the first rule that fits each one.
enum class NeighbourReaction {
    // A row eliminator goes off through the match queue.
    QueueRowEliminator,
    // The empty cells around a rainbow take the shot's colour, and so does the rainbow.
    FillRainbow,
    // A bonus bubble swallows the shot; the third one sets it free.
    FeedBonus,
    // A hidden bubble shows its colour.
    RevealHidden,
    Blast,
    // The shot turns into a zombie; a zombie group of more than four goes lazy.
    Zombify,
    // A wood bubble cracks; a cracked one shakes.
    CrackWood,
    ShakeCrackedWood,
    // A cage part of a reaper cell in the shot's colour breaks the cell and ends the walk.
    BreakReaperCage,
};

struct NeighbourReactionRule {
    // Any image id of the category.
    static constexpr int kAnyImage = -1;

    int category;
    int imageId;
    NeighbourReaction reaction;
};

using NeighbourReactionTable = std::span<const NeighbourReactionRule>;
