#pragma once

#include <string_view>

#include "app/SoundId.h"
#include "board/Bubble.h"
#include "engine/actions/Animate.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"

namespace engine {
class Node;
}
class HelloWorld;
class Level;

// What every effect needs of the board around the node it acts on. Effects keep no state: a
// completion handler finds the gameplay layer from its node (a board bubble's parent is the
// board layer, whose parent is the gameplay layer) and works from there.
class EffectSupport {
  public:
    EffectSupport() = delete;

    // The gameplay layer above a board-layer child; null (logged once) when the node is not on
    // a board.
    static HelloWorld* layerOf(const engine::Node* boardChild);
    // The gameplay layer that holds `node` directly.
    static HelloWorld* layerAbove(const engine::Node* node);
    // The layer's level matrix, or null.
    static Level* levelOf(const HelloWorld* layer);

    // Empties the bubble's slot when the slot still holds this bubble. A bubble that was moved
    // or whose slot another bubble has since taken leaves the matrix as it is.
    static void clearSlot(HelloWorld* layer, const Bubble* bubble);
    // Takes the bubble off its parent with cleanup after emptying its slot.
    static void removeFromBoard(HelloWorld* layer, Bubble* bubble);
    // Stops whatever moves the bubble before a turn sends it to a new slot; bombs and zombies
    // get their idle animation back.
    static void stopMoving(Bubble* bubble);
    // The board mode's settling after bubbles left (HelloWorld::settleBoard).
    static void settleBoard(HelloWorld* layer);

    // One run of a cached animation; null (logged by the cache) when it is missing.
    static engine::RefPtr<engine::Animate> animateOnce(std::string_view name);
    static void playSound(SoundId id);
    // No more aiming or firing for the rest of the level.
    static void stopTouchInput();
    // The dark backdrop "bf" behind the board during a blast or a row clear; added once.
    static void overlayOn(HelloWorld* layer, float scale);
    static void overlayOff(HelloWorld* layer);
    // `node`'s position in the coordinates of `target`, through world space.
    static engine::Vec2 positionIn(const engine::Node* node, const engine::Node* target);
    // The unit vector from `from` to `to`; zero when they coincide.
    static engine::Vec2 direction(engine::Vec2 from, engine::Vec2 to);

    // Name of the backdrop node the win/lose check and the effects look for.
    static constexpr const char* kOverlayName = "bf";
};
