#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/events/KeyCode.h"
#include "menus/MenuScreen.h"
#include "menus/ProgressStore.h"

namespace engine {
class Node;
class PageView;
}  // namespace engine

// PlanetPage is the world-selection screen between the main page and the level page: one
// planet of 60 levels per page of a swiped page view, opening on the newest unlocked planet.
// An unlocked planet leads to its level page; a locked one shows a short message. Back goes
// to the main page. Creating the page reloads the stored progress.
//
// Its statics hold the player's progress in memory for every menu screen and the results
// page (ProgressStore reads and writes them).
class PlanetPage : public MenuScreen {
  public:
    // The highest level the player may play (1 to 360 once loaded).
    static int unlockedLevelNo;
    // Entry i is level i + 1.
    static ProgressStore::LevelList levelStars;
    static ProgressStore::LevelList levelBestScores;
    // Planets that hold an unlocked level, recomputed whenever the page is built.
    static int totalunlockedPlanets;
    // The planet, 1 to 6, whose levels the level page shows: the one tapped last.
    static int currentPlanetNumber;

    // The stored text of stars and of best scores into levelStars and levelBestScores.
    static void stringtoarrayforstars(const std::string& text);
    static void stringtoarrayforscores(const std::string& text);

    static constexpr const char* kLayerName = "PlanetPage";
    static constexpr const char* kPageViewName = "planetPages";
    static constexpr const char* kLockedMessageName = "lockedPlanet";
    static constexpr float kFadeSeconds = 1.f;
    // "planet 0" ... "planet 5": the planet buttons.
    static std::string planetButtonName(int index);

    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<PlanetPage> create();

    // Builds the page view: six planets, the finished ones marked, the newest unlocked shown.
    void addPlanetsToScence();
    // A tap on planet `index` (0 to 5) on `page`.
    void onPlanetTapped(int index, engine::Node* page);

  private:
    PlanetPage();
    bool init();
    void onKeyReleased(engine::KeyCode key) override;
};
