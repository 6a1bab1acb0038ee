#include "menus/GameOverPage.h"

#include <algorithm>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "app/ScreenFlow.h"
#include "app/SoundManager.h"
#include "board/Level.h"
#include "board/LevelReadFromJson.h"
#include "engine/actions/Animate.h"
#include "engine/actions/RepeatForever.h"
#include "engine/core/Log.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Sprite.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "engine/ui/Label.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "menus/ScreenLayout.h"

using engine::RefPtr;
using engine::Vec2;

int GameOverPage::levelNumber = 0;

namespace {

// Large enough to read at a glance on a phone: the atom is a bubble-sized frame, and the kitty
// at the 0.6 of old was a thumb's width on a 9:16 screen.
constexpr float kAtomIconScale = 3.f;
constexpr float kKittyScale = 1.f;

}  // namespace

RefPtr<engine::Scene> GameOverPage::createScene(int level, int /*unused*/) {
    levelNumber = level;
    RefPtr<engine::Scene> scene = engine::Scene::create();
    RefPtr<GameOverPage> layer(new GameOverPage());
    if (layer->init())
        scene->addChild(layer);
    return scene;
}

std::string GameOverPage::goalText(int levelType) {
    switch (levelType) {
        case Level::CLEAR_TOP:
            return "Clear The Top";
        case Level::FREE_KITTY:
            return "free the kitty";
        default:
            return " ";
    }
}

bool GameOverPage::init() {
    setName(kLayerName);
    listenForKeys();

    const std::string file = ScreenFlow::levelFileName(levelNumber);
    const bool read = LevelReadFromJson::read_Json(file);
    const int type = LevelReadFromJson::levelType;
    playable_ = read && ScreenFlow::hasBoardFor(type);
    std::string why;
    if (!read) {
        why = "Level " + std::to_string(levelNumber) + " cannot be loaded";
        ENGINE_LOGW("GameOverPage: level %d cannot be read from %s; it is not offered", levelNumber,
                    file.c_str());
    } else if (!playable_) {
        why = type == Level::ROTATING ? "The rotating board is not ready yet"
                                      : "This level cannot be played";
        ENGINE_LOGW("GameOverPage: level %d is of type %d, which has no board", levelNumber, type);
    }

    SoundManager::shared().playBgmusic(false);

    engine::Sprite* panel = addPanel();
    const engine::Size size = panel->getContentSize();

    if (playable_) {
        RefPtr<engine::MenuItemImage> play = engine::MenuItemImage::create(
            image::PlayButton, image::PlayButton, [this](engine::Ref* s) { restartGame(s); });
        play->setName(kPlayName);
        ScreenLayout::standInIfEmpty(play, {240, 100});
        play->setPosition(size.width / 2, play->getContentSize().height / 2);
        RefPtr<engine::Menu> menu = engine::Menu::create({play.get()});
        menu->setPosition(Vec2(0, 0));
        panel->addChild(menu, 11);
    }

    RefPtr<engine::Label> number = engine::Label::createWithBitmapFont(
        font::LevelNumber, std::to_string(levelNumber), engine::TextHAlignment::Center);
    number->setName(kNumberName);
    ScreenLayout::placeAfterLevelWord(number, size);
    panel->addChild(number, 4);

    if (!why.empty()) {
        RefPtr<engine::Label> message = engine::Label::createWithBitmapFont(
            font::TargetCaption, why, engine::TextHAlignment::Center);
        message->setName(kMessageName);
        const float width = message->getContentSize().width;
        message->setScale(width > 0 ? std::min(1.f, (size.width - 80) / width) : 1.f);
        message->setPosition(size.width / 2, size.height / 2);
        panel->addChild(message, 4);
        if (!read)
            return true;
    }

    RefPtr<engine::Sprite> goalFrame = engine::Sprite::create(image::GoalFrame);
    if (!goalFrame)
        goalFrame = engine::Sprite::create();
    const float frameHeight = goalFrame->getContentSize().height;
    goalFrame->setPosition(size.width / 2, size.height / 2 - frameHeight / 2);
    panel->addChild(goalFrame);

    RefPtr<engine::Label> goal = engine::Label::createWithBitmapFont(
        font::TargetCaption, goalText(type), engine::TextHAlignment::Center);
    goal->setName(kGoalName);
    goal->setScale(1.5f);
    goal->setPosition(goalFrame->getPosition() - Vec2{0, frameHeight});
    panel->addChild(goal, 4);

    // The goal's picture fills the panel's open space between the header and the goal.
    if (type == Level::CLEAR_TOP) {
        if (RefPtr<engine::Sprite> icon =
                engine::Sprite::createWithSpriteFrameName(frame::Atomic)) {
            icon->setName(kGoalIconName);
            icon->setScale(kAtomIconScale);
            icon->setPosition(size.width / 2, size.height / 2 + 150);
            if (engine::Animation* atomic =
                    engine::AnimationCache::getInstance()->getAnimation(animation::Atomic))
                icon->runAction(engine::RepeatForever::create(
                    engine::Animate::create(RefPtr<engine::Animation>(atomic))));
            panel->addChild(icon, 5);
        }
    } else if (RefPtr<engine::SkeletonAnimation> kitty = engine::SkeletonAnimation::createWithFile(
                   skeleton::KittyJson, skeleton::KittyAtlas, 1.f)) {
        kitty->setName(kGoalIconName);
        kitty->setPosition(size.width / 2, size.height / 2 + 90);
        kitty->setAnimation(0, "trapped", true);
        kitty->setScale(kKittyScale);
        panel->addChild(kitty, 5);
    }
    return true;
}

void GameOverPage::restartGame(engine::Ref* /*sender*/) {
    if (!playable_ || leaving())
        return;
    // Starting reads the level file again and resets the grid metrics; the level just shown
    // is the one that starts, or none.
    if (!ScreenFlow::startLevel(levelNumber, ScreenFlow::Transition::fade(kPlayFadeSeconds)))
        return;
    startLeaving();
    if (SoundManager::shared().isBgMusicPlaying())
        SoundManager::shared().playBgmusic(true);
}

void GameOverPage::onKeyReleased(engine::KeyCode key) {
    if (SoundManager::shared().isBgMusicPlaying())
        SoundManager::shared().playBgmusic(true);
    if (key != engine::KeyCode::Back)
        return;
    keepKey();
    if (!startLeaving())
        return;
    ScreenFlow::showLevelPage(ScreenFlow::Transition::fade(kBackFadeSeconds));
}
