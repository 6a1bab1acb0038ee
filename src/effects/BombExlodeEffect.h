#pragma once

namespace engine {
class Node;
}
class Bubble;

// BombExlodeEffect is the blast of a bomb bubble: it pops or damages the six bubbles around
// the bomb, sets off neighbouring bombs, shakes the bubbles up to three steps away, darkens the
// background while its animations play and finally takes the bomb off the board. No data;
// create one per use.
class BombExlodeEffect {
  public:
    void createExplosion(Bubble* bomb);
    // Given the blast sprite (a child of the bomb): the blast's board logic. It runs at the
    // start of the blast, in the sequence's first step after the backdrop.
    static void onEffectEnd(engine::Node* blast);

    static constexpr float kBlastScale = 3.f;
    static constexpr float kOverlayScale = 2.5f;
    // Shake: out this far in 0.3 s, back in 1.5 s.
    static constexpr float kShakeDistance = 15.f;
};
