#pragma once

#include "engine/core/Geometry.h"

namespace engine {
class Node;
}
class HelloWorld;

// ScoreEffect is the only way points reach the score: it adds them, bounces the score label,
// shows the points as a short pop-up where they were earned and refreshes the progress bar.
// Its completion handler also ends a level whose target has been reached (the lightning and
// the board thrown off), bound by LevelTargetCountEffect. No data; create one per use.
class ScoreEffect {
  public:
    // `position` is in the coordinates of `target`, which receives the pop-up "popScore".
    void createEffect(HelloWorld* layer, engine::Vec2 position, int points, engine::Node* target);
    // Given the target label after its bounce: when the target count equals the level's target,
    // the level-complete sequence plays and every bubble left in the matrix falls.
    static void onEffectEnd(engine::Node* targetLabel);

    static constexpr const char* kPopUpName = "popScore";
    static constexpr const char* kSparkName = "finalspark";
    // Pop-up flight: rises this far, then fades.
    static constexpr float kPopUpRise = 30.f;
    static constexpr float kPopUpRiseSeconds = 0.2f;
    static constexpr float kPopUpFadeSeconds = 0.1f;
};
