#include "menus/PlanetPage.h"

#include <climits>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "app/ScreenFlow.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "menus/ScreenLayout.h"

using engine::RefPtr;
using engine::Vec2;

int PlanetPage::unlockedLevelNo = 0;
ProgressStore::LevelList PlanetPage::levelStars{};
ProgressStore::LevelList PlanetPage::levelBestScores{};
int PlanetPage::totalunlockedPlanets = 1;
int PlanetPage::currentPlanetNumber = 0;

namespace {

constexpr const char* kPlanetImages[ProgressStore::kPlanetCount] = {
    image::Planet0, image::Planet1, image::Planet2, image::Planet3, image::Planet4, image::Planet5};
// The "complete" badge of planets 1 to 5; the sixth is the last and is never passed.
constexpr const char* kDoneBadges[ProgressStore::kPlanetCount - 1] = {
    image::PlanetDone1, image::PlanetDone2, image::PlanetDone3, image::PlanetDone4,
    image::PlanetDone5};

}  // namespace

void PlanetPage::stringtoarrayforstars(const std::string& text) {
    ProgressStore::parseList(text, levelStars, 0, ProgressStore::kMaxStars);
}

void PlanetPage::stringtoarrayforscores(const std::string& text) {
    ProgressStore::parseList(text, levelBestScores, 0, INT_MAX);
}

std::string PlanetPage::planetButtonName(int index) {
    return "planet " + std::to_string(index);
}

PlanetPage::PlanetPage() {
    ProgressStore::load();
}

RefPtr<engine::Scene> PlanetPage::createScene() {
    RefPtr<engine::Scene> scene = engine::Scene::create();
    if (RefPtr<PlanetPage> layer = create())
        scene->addChild(layer);
    return scene;
}

RefPtr<PlanetPage> PlanetPage::create() {
    RefPtr<PlanetPage> layer(new PlanetPage());
    return layer->init() ? layer : nullptr;
}

bool PlanetPage::init() {
    setName(kLayerName);
    listenForKeys();
    addPlanetsToScence();
    return true;
}

void PlanetPage::addPlanetsToScence() {
    totalunlockedPlanets = ProgressStore::unlockedPlanetsFor(unlockedLevelNo);
    const AppVisibleGameFrame& frame = g_visibleframeRect;
    const engine::Size visible{frame.width, frame.height};

    engine::PageView* pages = addPageView(kPageViewName, image::LoadingBackground);

    for (int i = 0; i < ProgressStore::kPlanetCount; ++i) {
        RefPtr<engine::Layout> page = engine::Layout::create();
        page->setContentSize(visible);
        RefPtr<engine::Button> planet = engine::Button::create(kPlanetImages[i]);
        planet->setName(planetButtonName(i));
        planet->setSwallowTouches(true);
        ScreenLayout::standInIfEmpty(planet, {460, 460});
        const engine::Size size = planet->getContentSize();
        planet->setScale(ScreenLayout::fitScale(size, 0.86f, 0.6f));
        planet->setPosition({visible.width / 2, visible.height / 2});
        engine::Node* pageNode = page.get();
        planet->addClickEventListener(
            [this, i, pageNode](engine::Ref*) { onPlanetTapped(i, pageNode); });
        if (i + 1 < totalunlockedPlanets) {
            if (RefPtr<engine::Sprite> badge = engine::Sprite::create(kDoneBadges[i])) {
                badge->setName(kDoneBadges[i]);
                badge->setPosition(size.width / 2, -0.1f * size.height);
                planet->addChild(badge, 2);
            }
        }
        page->addChild(planet);
        pages->addPage(page);
    }
    pages->setCurrentPageIndex(totalunlockedPlanets - 1);
}

void PlanetPage::onPlanetTapped(int index, engine::Node* page) {
    currentPlanetNumber = index + 1;
    if (currentPlanetNumber <= totalunlockedPlanets) {
        if (!startLeaving())
            return;
        ScreenFlow::showLevelPage(ScreenFlow::Transition::fade(kFadeSeconds));
        return;
    }
    RefPtr<engine::Sprite> message = engine::Sprite::create(image::LockedPlanet);
    if (!message || !page)
        return;
    message->setName(kLockedMessageName);
    // The page's own coordinates: the middle of what is on screen.
    message->setPosition(page->getContentSize().width / 2, page->getContentSize().height / 2);
    const float scale = ScreenLayout::fitScale(message->getContentSize(), 0.94f, 1.f);
    message->setScale(scale);
    page->addChild(message, 2);
    message->runAction(engine::Sequence::create({
        engine::ScaleTo::create(1.f, scale),
        engine::DelayTime::create(0.5f),
        engine::FadeOut::create(0.5f),
        engine::RemoveSelf::create(),
    }));
}

void PlanetPage::onKeyReleased(engine::KeyCode key) {
    if (key != engine::KeyCode::Back)
        return;
    keepKey();
    if (!startLeaving())
        return;
    ScreenFlow::showMainPage(ScreenFlow::Transition::fade(kFadeSeconds));
}
