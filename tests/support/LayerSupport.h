#pragma once

#include "engine/core/Geometry.h"
#include "support/GameHarness.h"

class Bubble;
class HelloWorld;
class Level;

// What the level tests do to a gameplay layer of either board mode, as a player or the cannon
// would.
namespace LayerSupport {

// The centre of a cell in the layer's coordinates (where a finger aims at it), through the
// board layer's scroll or turn.
engine::Vec2 cellInLayer(const HelloWorld& layer, int column, int row);
// Bubbles in the level matrix.
int bubbleCount(const Level& level);
// Makes the loaded bubble this colour (the rest of the shot stays real).
void loadColour(HelloWorld& layer, int colour);
// A bubble put in flight at a layer position along `direction`, with the body the cannon gives
// a shot.
Bubble* launchAt(HelloWorld& layer, engine::Vec2 position, engine::Vec2 direction, int colour);
// Frames until no shot flies, the cannon is idle and the match queue is empty, at most
// `maxFrames`; the frames it took.
int settle(GameHarness& harness, const HelloWorld& layer, int maxFrames);

// Frames until `done` holds, at most `maxFrames`; the frames it took, or -1.
template <typename Pred>
int stepUntil(GameHarness& harness, Pred done, int maxFrames) {
    for (int frame = 0; frame <= maxFrames; ++frame) {
        if (done())
            return frame;
        harness.step(1);
    }
    return -1;
}

}  // namespace LayerSupport
