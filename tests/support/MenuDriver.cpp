#include "support/MenuDriver.h"

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "menus/GameOverPage.h"
#include "menus/LevelPage.h"
#include "menus/MainPage.h"
#include "menus/PlanetPage.h"
#include "menus/ProgressStore.h"

engine::Node* MenuDriver::settled(std::string_view layerName) const {
    engine::Scene* s = h_.scene();
    if (!s || s->isTransition())
        return nullptr;
    return s->getChildByName(layerName);
}

bool MenuDriver::waitFor(std::string_view layerName, int frameBudget) {
    for (int i = 0; i < frameBudget && !settled(layerName); ++i)
        h_.step();
    return settled(layerName) != nullptr;
}

void MenuDriver::tap(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    h_.tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
    h_.step();
}

bool MenuDriver::tapNamed(std::string_view name) {
    engine::Node* node = h_.findNode(name);
    if (!node)
        return false;
    tap(node);
    return true;
}

void MenuDriver::back() {
    h_.pressKey(engine::KeyCode::Back);
    h_.step();
}

bool MenuDriver::mainPageToIntro(int level) {
    if (!waitFor(MainPage::kLayerName)) {
        ADD_FAILURE() << "no main page";
        return false;
    }
    tapNamed(MainPage::kPlayName);
    if (!waitFor(PlanetPage::kLayerName)) {
        ADD_FAILURE() << "Play did not lead to the planet page";
        return false;
    }
    const int planet = ProgressStore::planetOf(level);
    auto* planets = h_.find<engine::PageView>(PlanetPage::kPageViewName);
    if (!planets || planets->getCurrentPageIndex() != planet - 1) {
        ADD_FAILURE() << "the planet page does not show planet " << planet;
        return false;
    }
    tapNamed(PlanetPage::planetButtonName(planet - 1));
    if (!waitFor(LevelPage::kLayerName)) {
        ADD_FAILURE() << "planet " << planet << " did not lead to its level page";
        return false;
    }
    auto* page = settledAs<LevelPage>(LevelPage::kLayerName);
    engine::Button* button = page->buttonForLevel(level);
    auto* levels = h_.find<engine::PageView>(LevelPage::kPageViewName);
    const int wanted = (level - 1) % ProgressStore::kLevelsPerPlanet / 20;
    if (!button || !levels || levels->getCurrentPageIndex() != wanted) {
        ADD_FAILURE() << "the level page does not show level " << level;
        return false;
    }
    tap(button);
    if (!waitFor(GameOverPage::kLayerName)) {
        ADD_FAILURE() << "level " << level << "'s button did not open its intro panel";
        return false;
    }
    return true;
}
