#pragma once

namespace engine {
class Node;
}
class Bubble;

// RowElimanator is the row eliminator bubble going off: a lightning bolt runs along its grid
// row, every special bubble in the row gets its own outcome or is removed, and on the scroll
// board the row's ordinary bubbles are queued to pop one after another. No data; create one
// per use.
class RowElimanator {
  public:
    void createExplosion(Bubble* eliminator);
    // Given the eliminator: the row's board logic, the first step of its sequence.
    static void onEffectEnd(engine::Node* eliminator);

    static constexpr int kBonusPoints = 60;
    static constexpr float kOverlayScale = 4.f;
    static constexpr int kEliminatorZ = 200;
    // The downward row shift carries this tag; the board's actions pause while the bolt starts.
    static constexpr int kDownShiftTag = 2;
};
