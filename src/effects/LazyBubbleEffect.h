#pragma once

namespace engine {
class Node;
}
class Bubble;

// LazyBubbleEffect takes a zombie bubble off the board with a short swell. No score. No data;
// create one per use.
class LazyBubbleEffect {
  public:
    void createEffect(Bubble* zombie);
    // Given the zombie once swollen: the floating search, except on the rotating board.
    static void onEffectEnd(engine::Node* zombie);

    static constexpr float kSwellFactor = 1.5f;
    static constexpr float kSwellSeconds = 0.2f;
};
