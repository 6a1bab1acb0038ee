#include "menus/LevelPage.h"

#include <algorithm>
#include <string>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "app/HostCalls.h"
#include "app/ScreenFlow.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "menus/PlanetPage.h"
#include "menus/ProgressStore.h"
#include "menus/ScreenLayout.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

constexpr float kIntroSeconds = 0.2f;
constexpr float kBackFadeSeconds = 1.f;
constexpr const char* kStarImages[] = {image::LevelStars1, image::LevelStars2, image::LevelStars3};

}  // namespace

RefPtr<engine::Scene> LevelPage::createScene() {
    RefPtr<engine::Scene> scene = engine::Scene::create();
    if (RefPtr<LevelPage> layer = create())
        scene->addChild(layer);
    return scene;
}

RefPtr<LevelPage> LevelPage::create() {
    RefPtr<LevelPage> layer(new LevelPage());
    return layer->init() ? layer : nullptr;
}

bool LevelPage::init() {
    setName(kLayerName);
    listenForKeys();

    const AppVisibleGameFrame& frame = g_visibleframeRect;
    const engine::Size visible{frame.width, frame.height};
    engine::PageView* pages = addPageView(kPageViewName, image::LevelsBackground);

    // Nothing chosen yet (a level opened from the command line) shows the first planet.
    planet_ = std::clamp(PlanetPage::currentPlanetNumber, 1, ProgressStore::kPlanetCount);
    firstLevel_ = ProgressStore::kLevelsPerPlanet * (planet_ - 1) + 1;
    int n = firstLevel_ - 1;
    int unlockedCount = 0;
    for (int p = 0; p < kPages; ++p) {
        RefPtr<engine::Layout> page = engine::Layout::create();
        page->setContentSize(visible);
        for (int r = 1; r <= kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                ++n;
                const bool unlocked = n <= PlanetPage::unlockedLevelNo;
                if (unlocked)
                    ++unlockedCount;
                RefPtr<engine::Button> button =
                    engine::Button::create(unlocked ? image::LevelUnlocked : image::LevelLocked);
                button->setName("button " + std::to_string(c));
                ScreenLayout::standInIfEmpty(button, {130, 130});
                // The grid of 4 x 5 buttons, shrunk to fit narrow and short screens and
                // centred a little above the middle, clear of the page dots.
                const engine::Size b = button->getContentSize();
                const engine::Size grid{kColumns * b.width + (kColumns - 1) * kColumnGap,
                                        kRows * b.height + (kRows - 1) * kRowGap};
                const float s = ScreenLayout::fitScale(grid, 0.92f, 0.78f);
                const float w = b.width * s;
                const float h = b.height * s;
                const float left = visible.width / 2 - grid.width * s / 2;
                const float top = visible.height * 0.53f + grid.height * s / 2;
                button->setScale(s);
                button->setPosition({left + w / 2 + static_cast<float>(c) * (w + kColumnGap * s),
                                     top - h / 2 - static_cast<float>(r - 1) * (h + kRowGap * s)});
                const int level = n;
                button->addClickEventListener(
                    [this, level](engine::Ref*) { onLevelTapped(level); });
                if (unlocked) {
                    RefPtr<engine::Label> number = engine::Label::createWithBitmapFont(
                        font::LevelButton, std::to_string(n), engine::TextHAlignment::Center);
                    number->setName(kNumberName);
                    number->setPosition(b.width / 2, b.height / 2);
                    button->addChild(number);
                    const int stars = PlanetPage::levelStars[static_cast<size_t>(n - 1)];
                    if (stars > 0) {
                        const char* file = kStarImages[std::min(stars, 3) - 1];
                        if (RefPtr<engine::Sprite> starSprite = engine::Sprite::create(file)) {
                            starSprite->setName(file);
                            starSprite->setPosition(b.width / 2, b.height / 2);
                            button->addChild(starSprite, 7);
                        }
                    }
                }
                buttons_.push_back(button.get());
                page->addChild(button);
            }
        }
        pages->addPage(page);
    }
    pages->setCurrentPageIndex(ProgressStore::pageForUnlockedCount(unlockedCount));
    return true;
}

engine::Button* LevelPage::buttonForLevel(int level) const {
    const int i = level - firstLevel_;
    if (i < 0 || i >= static_cast<int>(buttons_.size()))
        return nullptr;
    return buttons_[static_cast<size_t>(i)];
}

void LevelPage::onLevelTapped(int level) {
    if (level > PlanetPage::unlockedLevelNo || !startLeaving())
        return;
    ScreenFlow::showLevelIntro(level, ScreenFlow::Transition::moveInFromLeft(kIntroSeconds));
}

void LevelPage::onKeyReleased(engine::KeyCode key) {
    if (key != engine::KeyCode::Back)
        return;
    keepKey();
    if (!startLeaving())
        return;
    ScreenFlow::showPlanetPage(ScreenFlow::Transition::fade(kBackFadeSeconds));
    HostCalls::hideAd();
}
