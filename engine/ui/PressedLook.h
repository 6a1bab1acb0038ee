#pragma once

#include "engine/core/Geometry.h"

namespace engine {

class Node;

// The look of a control under a finger: a short ease to a slightly smaller, darker picture
// while held, and back on release or when the finger slides off. Drawing only: the node's own
// scale, colour and hit area never change, so a finger near the edge does not fall off the
// shrinking picture, and whatever the game set on the node stays as it was.
//
// The owner calls setHeld from its touch handling and step(dt) every frame while animating()
// is true, and draws through transformFor / tint.
class PressedLook {
  public:
    // Fully held: this much of the size, and the colour times this.
    static constexpr float kHeldScale = 0.92f;
    static constexpr float kHeldBrightness = 0.72f;
    // Seconds to press fully down and to come back up.
    static constexpr float kPressSeconds = 0.06f;
    static constexpr float kReleaseSeconds = 0.12f;

    void setHeld(bool held) { held_ = held; }
    bool isHeld() const { return held_; }
    // Moves towards the held or the rest look; true while still on the way.
    bool step(float dt);
    bool animating() const { return held_ ? amount_ < 1.f : amount_ > 0.f; }
    // 0 at rest, 1 fully pressed.
    float amount() const { return amount_; }
    // Jumps to rest (a control leaving the screen).
    void reset() {
        held_ = false;
        amount_ = 0.f;
    }

    // The parent-to-world transform to draw `node` with: its picture scaled about its middle.
    AffineTransform transformFor(const Node& node, const AffineTransform& parentToWorld) const;
    Color3B tint(Color3B color) const;

  private:
    bool held_ = false;
    float amount_ = 0.f;
};

}  // namespace engine
