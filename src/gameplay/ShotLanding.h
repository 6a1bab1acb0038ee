#pragma once

#include <vector>

#include "board/Bubble.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "gameplay/NeighbourReaction.h"

class HelloWorld;

// What a shot sets off once it sits in its slot, the same for every board mode: its match
// group goes to the match queue (freezed members thaw instead), the board gives way around
// it, spelled bubbles and the magazine change colour, its special neighbours react, gears
// turn. The mode's own steps come through HelloWorld's landing hooks. Main thread only.
class ShotLanding {
  public:
    ShotLanding() = delete;

    // The scrolling board's neighbour reactions; the rotating board's, which has no bonus
    // bubbles or cage parts to react.
    static NeighbourReactionTable scrollReactions();
    static NeighbourReactionTable rotatingReactions();
    // The rule for a neighbour, or null when it does not react.
    static const NeighbourReactionRule* ruleFor(NeighbourReactionTable table,
                                                const Bubble& neighbour);

    // Resolves a shot that has just been snapped into the matrix next to `hitCell`
    // (column, row).
    static void resolve(HelloWorld& layer, const engine::RefPtr<Bubble>& shot,
                        engine::Vec2 hitCell);

    // The steps, in the order resolve runs them.
    // The match group of the shot, freezed members thawed and left out, queued to pop first
    // (resolve flags the queue destroyed after the spelled bubbles have recoloured).
    // Returns the whole group as found.
    static std::vector<engine::RefPtr<Bubble>> queueMatch(HelloWorld& layer,
                                                          const engine::RefPtr<Bubble>& shot);
    // The shot's special neighbours react by the layer's table, in neighbour order.
    static void reactToNeighbours(HelloWorld& layer, const engine::RefPtr<Bubble>& shot,
                                  NeighbourReactionTable table);
    // Every gear not yet turned by this shot turns once.
    static void turnGears(HelloWorld& layer);
};
