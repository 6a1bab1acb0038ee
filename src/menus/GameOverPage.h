#pragma once

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/events/KeyCode.h"
#include "menus/MenuScreen.h"

// GameOverPage is the level intro panel, shown after the player picks a level and before it
// starts (despite its name it is not shown at the end of a level): the level number, the
// level's goal with its icon, and Play, which starts the level on the board its type asks
// for. A level that cannot be played (its file cannot be read, or its board is not in this
// build) shows why instead of Play. Back returns to the level page.
class GameOverPage : public MenuScreen {
  public:
    // The level being introduced, set by the scene factory.
    static int levelNumber;

    static constexpr const char* kLayerName = "GameOverPage";
    static constexpr const char* kPlayName = "play";
    static constexpr const char* kNumberName = "levelNumber";
    static constexpr const char* kGoalName = "goal";
    static constexpr const char* kMessageName = "message";
    static constexpr const char* kGoalIconName = "targeticon";
    static constexpr float kPlayFadeSeconds = 0.5f;
    static constexpr float kBackFadeSeconds = 1.f;

    // Reads level `level`'s file and builds the panel for it. The second number plays no part.
    static engine::RefPtr<engine::Scene> createScene(int level, int unused);

    // Whether Play is offered; otherwise the panel says why not.
    bool playable() const { return playable_; }
    // The goal text for a level type.
    static std::string goalText(int levelType);

    // Play: starts the level through a fade and the music when it is switched on.
    void restartGame(engine::Ref* sender);

  private:
    GameOverPage() = default;
    bool init();
    void onKeyReleased(engine::KeyCode key) override;
    bool playable_ = false;
};
