#include "menus/MainPage.h"

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "app/HostCalls.h"
#include "app/ScreenBackground.h"
#include "app/ScreenFlow.h"
#include "engine/events/KeyCode.h"
#include "engine/platform/Application.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "menus/MainPageMotion.h"

using namespace engine;

SoundManager& MainPage::soundManager = SoundManager::shared();

namespace {
// From the screen's right edge to the middle of the small buttons.
constexpr float kSideButtonInset = 100.f;
constexpr float kSoundSwitchBelowCentre = 174.75f;
constexpr float kMoreGamesBelowCentre = 349.5f;
constexpr float kPolicyScale = 0.4f;
// From the screen's top-left corner to the policy button.
constexpr float kCornerMargin = 16.f;
}  // namespace

RefPtr<Scene> MainPage::createScene() {
    auto scene = Scene::create();
    if (auto layer = create())
        scene->addChild(layer);
    return scene;
}

std::vector<std::string> MainPage::imageFiles() {
    return {image::MainBackground, image::Title,  image::MainPlay, image::Like,
            image::MoreGames,      image::Policy, image::MusicOn,  image::MusicOff};
}

RefPtr<MainPage> MainPage::create() {
    RefPtr<MainPage> layer(new MainPage());
    return layer->init() ? layer : nullptr;
}

void MainPage::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    if (engine::Application* app = engine::Application::getInstance())
        app->markInteractive();
}

bool MainPage::init() {
    setName(kLayerName);
    const Vec2 centre = g_visibleframeRect.center;
    const engine::Rect& column = g_visibleframeRect.column;
    if (auto background = ScreenBackground::create(image::MainBackground))
        addChild(background);
    RefPtr<Sprite> title = Sprite::create(image::Title);
    if (title) {
        title->setName("title");
        title->setPosition(centre + Vec2(0, 300));
        addChild(title);
    }
    MainPageMotion::addRisingBubbles(this);

    auto playItem = MenuItemImage::create(image::MainPlay, image::MainPlay,
                                          [this](Ref* sender) { goToPlanetPage(sender); });
    playItem->setName(kPlayName);
    // Without its picture the play button has no size: nothing to see or tap, and no way into
    // the game at all. A plain panel of the picture's size stands in.
    if (playItem->getContentSize().width <= 0 || playItem->getContentSize().height <= 0) {
        constexpr float kStandInSize = 240.f;
        playItem->setContentSize({kStandInSize, kStandInSize});
        if (auto face = LayerColor::create(Color4B(255, 196, 64, 230), kStandInSize, kStandInSize))
            playItem->addChild(face);
    }
    playItem->setAnchorPoint({0.5f, 0.5f});
    playItem->setPosition(centre);
    auto likeItem =
        MenuItemImage::create(image::Like, image::Like, [this](Ref* sender) { like(sender); });
    likeItem->setName("like");
    likeItem->setAnchorPoint({0.5f, 0.5f});
    // The small buttons stand in a column near the right edge of the screen.
    const float sideX = column.getMaxX() - kSideButtonInset;
    likeItem->setPosition(sideX, centre.y);
    auto moreItem = MenuItemImage::create(image::MoreGames, image::MoreGames,
                                          [this](Ref* sender) { moregames(sender); });
    moreItem->setName("moregames");
    moreItem->setAnchorPoint({0.5f, 0.5f});
    moreItem->setPosition(sideX, centre.y - kMoreGamesBelowCentre);

    auto policyButton = Button::create(image::Policy);
    policyButton->setName("policy");
    policyButton->setSwallowTouches(true);
    policyButton->setScale(kPolicyScale);
    const engine::Size policySize = policyButton->getContentSize() * kPolicyScale;
    policyButton->setPosition(column.getMinX() + kCornerMargin + policySize.width / 2,
                              column.getMaxY() - kCornerMargin - policySize.height / 2);
    policyButton->addClickEventListener([this](Ref* sender) { policy(sender); });
    addChild(policyButton);

    auto soundSwitch =
        Button::create(soundManager.isBgMusicPlaying() ? image::MusicOn : image::MusicOff);
    soundSwitch->setName(kSoundSwitchName);
    soundSwitch->setSwallowTouches(true);
    soundSwitch->setPosition(sideX, centre.y - kSoundSwitchBelowCentre);
    soundSwitch->addClickEventListener([this](Ref*) { switchSound(); });
    addChild(soundSwitch);

    listenForKeys();

    auto menu = Menu::create({playItem.get(), likeItem.get(), moreItem.get()});
    menu->setName(kMenuName);
    menu->setPosition(Vec2(0, 0));
    addChild(menu);
    MainPageMotion::start(title.get(), playItem.get());
    return true;
}

void MainPage::goToPlanetPage(Ref*) {
    // One tap turns one page, even if a second lands before the turn begins.
    if (!startLeaving())
        return;
    ScreenFlow::showPlanetPage(ScreenFlow::Transition::pageTurn(kPageTurnSeconds));
}

void MainPage::onKeyReleased(KeyCode key) {
    if (key != KeyCode::Back)
        return;
    keepKey();
    ScreenFlow::quit();
}

void MainPage::like(Ref*) {
    HostCalls::rateMe();
}

void MainPage::moregames(Ref*) {
    HostCalls::moreGames();
}

void MainPage::policy(Ref*) {
    HostCalls::policy();
}

void MainPage::switchSound() {
    auto* soundSwitch = getChildByName<Button>(kSoundSwitchName);
    if (soundManager.musicOn) {
        soundManager.playBgmusic(false);
        soundManager.musicOn = false;
        soundManager.soundOn = false;
        if (soundSwitch)
            soundSwitch->loadTextureNormal(image::MusicOff);
    } else {
        soundManager.playBgmusic(true);
        soundManager.musicOn = true;
        soundManager.soundOn = true;
        if (soundSwitch)
            soundSwitch->loadTextureNormal(image::MusicOn);
    }
}
