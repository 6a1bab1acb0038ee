#include "menus/WinLoose.h"

#include <string>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "app/ScreenBackground.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Label.h"
#include "menus/MainPage.h"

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

}  // namespace

RefPtr<engine::Scene> WinLoose::createScene(int level, int score, int state, int stars) {
    levelNumber = level;
    currentScore = score;
    gameState = state;
    currentlevelStar = stars;
    ++resultsShown;
    RefPtr<engine::Scene> scene = engine::Scene::create();
    RefPtr<WinLoose> layer(new WinLoose());
    if (!layer->init())
        return nullptr;
    layer->setName(kLayerName);
    scene->addChild(layer);
    return scene;
}

bool WinLoose::init() {
    const bool won = gameState == kWon;
    const Vec2 centre = g_visibleframeRect.center;
    if (RefPtr<ScreenBackground> bg = ScreenBackground::create(image::Background1)) {
        bg->setOpacity(100);
        addChild(bg, -5000);
    }

    RefPtr<engine::Sprite> panel = engine::Sprite::create(image::ResultPanel);
    if (!panel)
        panel = engine::Sprite::create();
    panel->setPosition(centre);
    addChild(panel);
    const engine::Size size = panel->getContentSize();

    RefPtr<engine::Label> number = engine::Label::createWithBitmapFont(
        font::LevelNumber, std::to_string(levelNumber), engine::TextHAlignment::Center);
    number->setPosition(size.width / 2 + 65, size.height - 95);
    panel->addChild(number, 4);

    RefPtr<engine::Sprite> picture =
        engine::Sprite::create(won ? image::ResultWon : image::ResultLost);
    if (!picture)
        picture = engine::Sprite::create();
    picture->setName(won ? "completed" : "failed");
    const float pictureHeight = picture->getContentSize().height;
    picture->setPosition(size.width / 2, size.height / 2 - 1.5f * pictureHeight);
    panel->addChild(picture);

    RefPtr<engine::Label> caption = engine::Label::createWithBitmapFont(
        font::TargetCaption, "score", engine::TextHAlignment::Center);
    caption->setPosition(picture->getPosition() - Vec2{0, pictureHeight / 2});
    panel->addChild(caption, 4);

    RefPtr<engine::Label> value = engine::Label::createWithBitmapFont(
        font::Score, std::to_string(currentScore), engine::TextHAlignment::Center);
    value->setName("score");
    value->setPosition(caption->getPosition() - Vec2{0, value->getContentSize().height});
    panel->addChild(value, 4);

    for (int i = 0; i < 3; ++i) {
        const char* file = i < currentlevelStar ? kStars[i] : kBlankStars[i];
        RefPtr<engine::Sprite> star = engine::Sprite::create(file);
        if (!star)
            continue;
        const engine::Size s = star->getContentSize();
        star->setName(file);
        star->setPosition((static_cast<float>(i) + 1) * s.width, size.height - s.height - 70);
        panel->addChild(star);
    }

    SoundManager::shared().PlaySound(won ? SoundId::LevelCleared : SoundId::LevelFailed);

    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    RefPtr<engine::EventListenerTouchOneByOne> touches =
        engine::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](engine::Touch*) { return true; };
    touches->onTouchEnded = [this](engine::Touch*) { restartGame(); };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    RefPtr<engine::EventListenerKeyboard> keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void WinLoose::restartGame() {
    if (leaving_)
        return;
    RefPtr<engine::Scene> next = MainPage::createLevelScene(levelNumber);
    if (!next)
        next = MainPage::createScene();
    if (!next)
        return;
    leaving_ = true;
    engine::Director::getInstance()->replaceScene(next);
}

void WinLoose::onKeyReleased(engine::KeyCode /*key*/) {
    // The results stay until the player taps; the back key does not skip past them.
}
