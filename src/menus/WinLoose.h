#pragma once

#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/events/KeyCode.h"

// WinLoose is the screen shown when a level has been decided: the level number, whether it
// was completed or failed, the score and the stars of the game just played. A tap anywhere
// plays the level again. The outcome reaches it through the static members, set by the scene
// factory, which the gameplay layer calls.
class WinLoose : public engine::Layer {
  public:
    static constexpr int kLost = 0;
    static constexpr int kWon = 1;

    // Stores the outcome in the static members below, then builds the screen.
    static engine::RefPtr<engine::Scene> createScene(int level, int score, int state, int stars);

    // The level just played, counted from 1.
    static int levelNumber;
    static int currentScore;
    // kWon or kLost.
    static int gameState;
    // Stars earned in the game just played, 0 to 3.
    static int currentlevelStar;
    // Times the factory has been called in this run; tests and the replay tool read the
    // outcome after it changes.
    static int resultsShown;

    // Plays the level again; the first screen when it cannot be started.
    void restartGame();

    static constexpr const char* kLayerName = "WinLoose";

  private:
    WinLoose() = default;
    bool init();
    void onKeyReleased(engine::KeyCode key);
    bool leaving_ = false;
};
