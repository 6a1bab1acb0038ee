#pragma once

namespace engine {
class Node;
class Sprite;
}  // namespace engine
class Bubble;

// BubbleExplode pops one board bubble, and is the dispatcher that hands special bubbles to
// their own effects: simple and burst bubbles play the burst animation and score, cages
// break, bombs blast, rainbow, question and spelled bubbles vanish at once, and anything else
// stays where it is. A pop can collect a clear-the-top target or free the rotating board's
// character. No data; create one per use, the handlers find everything from their node.
class BubbleExplode {
  public:
    void createExplosion(Bubble* bubble);
    // Bursts a bonus bubble of a won level (a child of the gameplay layer, not on the board)
    // for 200 points. The sprite itself is left to its caller.
    void createBubbleExplosion(engine::Sprite* sprite);
    // After a popped bubble's animation: score, target collection, the floating search.
    static void onEffectEnd(engine::Node* node);

    static constexpr const char* kPoppingName = "simplebubble";
    static constexpr const char* kFlyingTargetName = "leveltargetsprite";
    static constexpr int kPopPoints = 20;
    static constexpr int kBonusBurstPoints = 200;
};
