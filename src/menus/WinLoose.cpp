#include "menus/WinLoose.h"

#include <algorithm>
#include <string>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "app/HostCalls.h"
#include "app/ScreenFlow.h"
#include "app/SoundManager.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "menus/PlanetPage.h"
#include "menus/ProgressStore.h"
#include "menus/ScreenLayout.h"

using engine::RefPtr;
using engine::Vec2;

int WinLoose::levelNumber = 0;
int WinLoose::currentScore = 0;
int WinLoose::gameState = WinLoose::kLost;
int WinLoose::currentlevelStar = 0;
int WinLoose::resultsShown = 0;

namespace {

constexpr const char* kStars[] = {image::ResultStar0, image::ResultStar1, image::ResultStar2};
constexpr const char* kBlankStars[] = {image::ResultStarBlank0, image::ResultStarBlank1,
                                       image::ResultStarBlank2};

RefPtr<engine::Sprite> spriteOrEmpty(const char* file) {
    RefPtr<engine::Sprite> sprite = engine::Sprite::create(file);
    return sprite ? sprite : engine::Sprite::create();
}

}  // namespace

std::string WinLoose::starValueToString(std::span<const int> list, int count) {
    return ProgressStore::formatList(list, count);
}

RefPtr<engine::Scene> WinLoose::createScene(int level, int score, int state, int stars) {
    levelNumber = level;
    currentScore = score;
    gameState = state;
    currentlevelStar = stars;
    ++resultsShown;
    RefPtr<engine::Scene> scene = engine::Scene::create();
    RefPtr<WinLoose> layer(new WinLoose());
    if (layer->init())
        scene->addChild(layer);
    return scene;
}

bool WinLoose::init() {
    setName(kLayerName);
    const bool won = gameState == kWon;
    SoundManager::shared().playBgmusic(false);

    engine::Sprite* panel = addPanel();
    const engine::Size size = panel->getContentSize();

    auto button = [this](const char* file, const char* name, bool home, engine::Size standIn) {
        RefPtr<engine::MenuItemImage> item =
            engine::MenuItemImage::create(file, file, [this, home](engine::Ref* s) {
                if (home)
                    goHome(s);
                else
                    restartGame(s);
            });
        item->setName(name);
        ScreenLayout::standInIfEmpty(item, standIn);
        return item;
    };
    RefPtr<engine::Menu> menu = engine::Menu::create();
    if (won) {
        RefPtr<engine::MenuItemImage> next =
            button(image::NextButton, kNextName, false, {240, 100});
        next->setPosition(size.width / 2, next->getContentSize().height / 2);
        menu->addChild(next);
    } else {
        RefPtr<engine::MenuItemImage> home = button(image::HomeButton, kHomeName, true, {110, 100});
        const engine::Size h = home->getContentSize();
        home->setPosition(size.width / 2 - h.width / 2, h.height / 2);
        menu->addChild(home);
        RefPtr<engine::MenuItemImage> reload =
            button(image::ReloadButton, kReloadName, false, {110, 100});
        const engine::Size r = reload->getContentSize();
        reload->setPosition(size.width / 2 + r.width / 2, r.height / 2);
        menu->addChild(reload);
    }
    menu->setPosition(Vec2(0, 0));
    panel->addChild(menu, 11);

    if (won) {
        ProgressStore::recordWin(levelNumber, currentScore, currentlevelStar);
        SoundManager::shared().PlaySound(SoundId::LevelCleared);
        ProgressStore::save();
    } else {
        SoundManager::shared().PlaySound(SoundId::LevelFailed);
    }

    RefPtr<engine::Label> number = engine::Label::createWithBitmapFont(
        font::LevelNumber, std::to_string(levelNumber), engine::TextHAlignment::Center);
    number->setName(kNumberName);
    ScreenLayout::placeAfterLevelWord(number, size);
    panel->addChild(number, 4);

    RefPtr<engine::Sprite> picture = spriteOrEmpty(won ? image::ResultWon : image::ResultLost);
    picture->setName(won ? "completed" : "failed");
    const float pictureHeight = picture->getContentSize().height;
    picture->setPosition(size.width / 2, size.height / 2 - 1.5f * pictureHeight);
    panel->addChild(picture);

    RefPtr<engine::Label> caption = engine::Label::createWithBitmapFont(
        font::TargetCaption, "score", engine::TextHAlignment::Center);
    caption->setPosition(picture->getPosition() - Vec2{0, pictureHeight / 2});
    panel->addChild(caption, 4);

    RefPtr<engine::Sprite> box = spriteOrEmpty(image::ScoreBox);
    const engine::Size boxSize = box->getContentSize();
    box->setPosition(caption->getPosition() - Vec2{0, boxSize.height});
    panel->addChild(box);

    RefPtr<engine::Label> value = engine::Label::createWithBitmapFont(
        font::Score, std::to_string(currentScore), engine::TextHAlignment::Center);
    value->setName("score");
    value->setPosition(boxSize.width / 2,
                       boxSize.height / 2 + value->getContentSize().height / 2 - 25);
    box->addChild(value, 4);

    // The level's best stars so far, which after a loss are those of earlier wins.
    const int stored = levelNumber >= 1 && levelNumber <= ProgressStore::kLevelCount
                           ? PlanetPage::levelStars[static_cast<size_t>(levelNumber - 1)]
                           : 0;
    for (int i = 0; i < 3; ++i) {
        for (const char* file : {kBlankStars[i], i < stored ? kStars[i] : nullptr}) {
            if (!file)
                continue;
            RefPtr<engine::Sprite> star = engine::Sprite::create(file);
            if (!star)
                continue;
            const engine::Size s = star->getContentSize();
            star->setName(file);
            star->setPosition((static_cast<float>(i) + 1) * s.width, size.height - s.height - 70);
            panel->addChild(star);
        }
    }

    listenForKeys();
    return true;
}

void WinLoose::goHome(engine::Ref* /*sender*/) {
    if (!startLeaving())
        return;
    ScreenFlow::showPlanetPage(ScreenFlow::Transition::moveInFromRight(kLeaveSeconds));
    if (SoundManager::shared().isBgMusicPlaying())
        SoundManager::shared().playBgmusic(true);
}

void WinLoose::restartGame(engine::Ref* /*sender*/) {
    if (!startLeaving())
        return;
    if (SoundManager::shared().isBgMusicPlaying())
        SoundManager::shared().playBgmusic(true);
    if (levelNumber % 2 == 0)
        callInterstitialAdd();
    const auto how = ScreenFlow::Transition::moveInFromRight(kLeaveSeconds);
    if (gameState == kWon && PlanetPage::unlockedLevelNo % ProgressStore::kLevelsPerPlanet == 1)
        ScreenFlow::showPlanetPage(how);
    else
        ScreenFlow::showLevelPage(how);
}

void WinLoose::callInterstitialAdd() {
    HostCalls::fullPageAd();
}

void WinLoose::onKeyReleased(engine::KeyCode key) {
    // The results stay until the player picks a way on; Back does not skip past them.
    if (key == engine::KeyCode::Back)
        keepKey();
}
