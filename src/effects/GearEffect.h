#pragma once

class Bubble;

// GearEffect turns a gear cluster: every cell on the ring around the touching gears moves one
// cell along the ring, gaps included, and the gears spin a sixth of a turn. The matrix changes
// at once; the moves take half a second. The callers clear the gears' rotated flags afterwards.
// No data; create one per use.
class GearEffect {
  public:
    void createRotationEffect(Bubble* gear);

    static constexpr float kTurnSeconds = 0.5f;
    static constexpr float kSpinDegrees = 60.f;
};
