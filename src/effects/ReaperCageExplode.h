#pragma once

class Bubble;

// ReaperCageExplode breaks a reaper cell together with the six cage parts around it: the
// bubbles hanging from it are pushed aside and spring back, and one target is counted. No data;
// create one per use.
class ReaperCageExplode {
  public:
    void createExplosion(Bubble* reaperCell);

    static constexpr float kPushDistance = 40.f;
    static constexpr float kPushSeconds = 0.2f;
};
