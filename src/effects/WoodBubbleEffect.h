#pragma once

#include <array>

namespace engine {
class Node;
}
class Bubble;

// WoodBubbleEffect throws six debris pieces off a wood, cracked wood, hurdle or freezed bubble
// and, when asked, takes the bubble off the board. No sound and no score. No data; create one
// per use.
class WoodBubbleEffect {
  public:
    // remove: the bubble leaves the board after the debris; otherwise it stays in its slot (the
    // caller cracks wood or thaws ice).
    void createEffect(Bubble* bubble, bool remove);
    // Given the bubble: the debris, then the floating search except on the rotating board.
    static void onEffectEnd(engine::Node* bubble);

    // The six piece frames for a bubble's image id: wood, hurdle or (anything else) ice.
    static const std::array<const char*, 6>& pieceFrames(int imageId);
};
