#pragma once

class HelloWorld;

// Shows the target count on the target panel with a bounce; when the bounce ends the score
// effect's handler checks whether the level's target has been reached. The caller has already
// changed the count. No data; create one per use.
class LevelTargetCountEffect {
  public:
    void createEffect(HelloWorld* layer);

    static constexpr float kBounceSeconds = 0.03f;
};
