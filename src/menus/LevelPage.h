#pragma once

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/events/KeyCode.h"
#include "menus/MenuScreen.h"

namespace engine {
class Button;
}

// LevelPage shows the 60 levels of the planet chosen last (PlanetPage::currentPlanetNumber)
// on three swiped pages of 5 rows of 4 buttons, each unlocked level with its number and its
// best stars, opening on the page of the planet's highest unlocked level. An unlocked level
// leads to its intro panel; Back to the planet page.
class LevelPage : public MenuScreen {
  public:
    static constexpr int kPages = 3;
    static constexpr int kRows = 5;
    static constexpr int kColumns = 4;
    static constexpr float kColumnGap = 20.f;
    static constexpr float kRowGap = 30.f;

    static constexpr const char* kLayerName = "LevelPage";
    static constexpr const char* kPageViewName = "levelPages";
    static constexpr const char* kNumberName = "movesLable";

    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<LevelPage> create();

    // The planet shown, 1 to 6.
    int planet() const { return planet_; }
    // The button of level `level` of this planet, or null. An unlocked level's button holds its
    // number (kNumberName) and, once won, its stars (named by their image, "star2.png").
    engine::Button* buttonForLevel(int level) const;
    // A tap on level `level`'s button: its intro panel when unlocked, nothing otherwise.
    void onLevelTapped(int level);

  private:
    LevelPage() = default;
    bool init();
    void onKeyReleased(engine::KeyCode key) override;

    int planet_ = 1;
    int firstLevel_ = 1;
    // Owned by the pages, which live as long as this layer.
    std::vector<engine::Button*> buttons_;
};
