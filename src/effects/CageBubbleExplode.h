#pragma once

namespace engine {
class Node;
}
class Bubble;

// CageBubbleExplode breaks a cage and sets its kitty free: a circular blast, the kitty grows
// out of the cage and fades, and one target is counted. Kitty, hexagon and base cages all free
// a kitty, since the free-the-kitty goal counts all three. The caller takes the cage bubble off
// the board. No data; create one per use.
class CageBubbleExplode {
  public:
    void createExplosion(Bubble* cage);
    // Given the freed kitty, once it has faded: the floating search.
    static void onEffectEnd(engine::Node* kitty);

    static constexpr const char* kKittyName = "pikaachoo";
    // The kitty waits, shrinks a little and fades: gone 1.1 s after the break.
    static constexpr float kKittyWaitSeconds = 0.2f;
    static constexpr float kKittyShrinkSeconds = 0.4f;
    static constexpr float kKittyFadeSeconds = 0.5f;
};
