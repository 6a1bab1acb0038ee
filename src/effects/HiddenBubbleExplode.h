#pragma once

namespace engine {
class Node;
}
class Bubble;

// HiddenBubbleExplode plays the reveal of a hidden or question bubble that is about to take a
// colour: its cover goes, it swells while a glare plays, and settles back. The caller changes
// the colour right after. The bubble stays on the board. No data; create one per use.
class HiddenBubbleExplode {
  public:
    void createExplosion(Bubble* bubble);
    // Given the glare: takes it away.
    static void onEffectEnd(engine::Node* glare);

    static constexpr float kRevealScale = 1.3f;
};
