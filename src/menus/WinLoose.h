#pragma once

#include <span>
#include <string>

#include "app/ScreenFlow.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/events/KeyCode.h"
#include "menus/MenuScreen.h"

// WinLoose is the results page, shown when a level has been decided: the level number, a
// completed or failed picture, the score of the game just played and the level's best stars.
// A win is stored in the progress before anything is shown. After a win Next leads on (to the
// planet page when the win opened a new planet, else the level page); after a loss Home leads
// to the planet page and Reload to the level page. Back does nothing here.
//
// The outcome reaches it through the static members, set by the scene factory, which the
// gameplay layer calls.
class WinLoose : public MenuScreen {
  public:
    static constexpr int kLost = ScreenFlow::kLevelLost;
    static constexpr int kWon = ScreenFlow::kLevelWon;
    static constexpr float kLeaveSeconds = 0.2f;

    static constexpr const char* kLayerName = "WinLoose";
    static constexpr const char* kNumberName = "levelNumber";
    static constexpr const char* kNextName = "next";
    static constexpr const char* kHomeName = "home";
    static constexpr const char* kReloadName = "reload";

    // Stores the outcome in the static members below, then builds the page.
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

    // The first `count` entries of `list` as stored: decimal numbers joined by commas.
    static std::string starValueToString(std::span<const int> list, int count);

    // Home: the planet page.
    void goHome(engine::Ref* sender);
    // Next and Reload: the level page, or the planet page after a win that opened a planet;
    // an advert first after an even level.
    void restartGame(engine::Ref* sender);
    // Asks the host for a full-screen advert.
    static void callInterstitialAdd();

  private:
    WinLoose() = default;
    bool init();
    void onKeyReleased(engine::KeyCode key) override;
};
