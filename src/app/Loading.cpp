#include "app/Loading.h"

#include <string>
#include <string_view>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "app/GameOptions.h"
#include "app/ScreenBackground.h"
#include "app/ScreenFlow.h"
#include "app/SoundManager.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/PendingLoads.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/TransitionFade.h"
#include "menus/MainPage.h"

using namespace engine;

namespace {
// The sheet the main page itself shows (its rising bubbles); loaded before it appears.
constexpr size_t kMainPageSheet = 6;
static_assert(std::string_view(Loading::kSpriteSheets[kMainPageSheet].image) ==
              "animations/Bubbles.png");
}  // namespace

RefPtr<Scene> Loading::createScene() {
    auto scene = Scene::create();
    if (auto layer = create())
        scene->addChild(layer);
    return scene;
}

RefPtr<Loading> Loading::create() {
    RefPtr<Loading> layer(new Loading());
    return layer->init() ? layer : nullptr;
}

std::string Loading::planetImageName(int index) {
    return "res/planet_" + std::to_string(index) + ".png";
}

bool Loading::init() {
    setName("Loading");
    // The main page's sheet and its pictures decode on worker threads while this screen
    // decodes its own and shows. The sheet, the largest and the one the load waits for
    // first, goes first.
    std::vector<std::string> firstScreen{kSpriteSheets[kMainPageSheet].image};
    for (std::string& file : MainPage::imageFiles())
        firstScreen.push_back(std::move(file));
    TextureCache::getInstance()->addImagesInBackground(firstScreen);
    const Vec2 centre = g_visibleframeRect.center;
    if (auto background = ScreenBackground::create(image::LoadingBackground)) {
        background->setName("loadingBackground");
        addChild(background);
    }
    // Shown at twice its size: stored with every pixel of its file.
    TextureCache::getInstance()->addImage(image::Icon, Texture::Store::FileSize);
    if (auto icon = Sprite::create(image::Icon)) {
        icon->setName("loadingIcon");
        icon->setPosition(centre);
        icon->setScale(2.f);
        addChild(icon);
    }
    // A frame later, so the screen is up before the load holds the main thread.
    scheduleOnce([this](float) { loadResources(); }, kLoadDelay, kLoadKey);
    return true;
}

namespace {

// What is left of the load while the main page shows: pictures decoding on worker threads,
// then the frame lists of their sheets and the animations.
// Names the per-frame upload in the director's scheduler.
class RestOwner : public Ref {};

struct Rest {
    bool pending = false;
    Director* director = nullptr;
    RefPtr<Ref> owner;
};
Rest g_rest;

void addFramesOfSheets(bool mainPageSheet) {
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (size_t i = 0; i < Loading::kSpriteSheets.size(); ++i) {
        if ((i == kMainPageSheet) == mainPageSheet)
            frames->addSpriteFramesWithFile(Loading::kSpriteSheets[i].frames,
                                            Loading::kSpriteSheets[i].image);
    }
}

void logCaches(const char* what) {
    ENGINE_LOGI("Loading: %s: %zu textures, %zu sprite frames, %zu animations", what,
                TextureCache::getInstance()->getTextureCount(),
                SpriteFrameCache::getInstance()->getSpriteFrameCount(),
                AnimationCache::getInstance()->getAnimationCount());
}

}  // namespace

void Loading::loadResources() {
    TextureCache* textures = TextureCache::getInstance();
    textures->setDefaultPixelFormat(Texture::PixelFormat::RGBA8888);
    // Everything the main page does not show decodes on worker threads meanwhile, and is
    // finished while the main page shows, or at once when anything else is asked for.
    std::vector<std::string> rest;
    for (int i = 0; i < kPlanetImageCount; ++i)
        rest.push_back(planetImageName(i));
    for (size_t i = 0; i < kSpriteSheets.size(); ++i)
        if (i != kMainPageSheet)
            rest.emplace_back(kSpriteSheets[i].image);
    textures->addImage(kSpriteSheets[kMainPageSheet].image);
    textures->addImagesInBackground(rest);
    addFramesOfSheets(true);
    g_rest.pending = true;
    g_rest.director = Director::getInstance();

    SoundManager::PreloadAllSoundEffets();
    SoundManager& sounds = SoundManager::shared();
    sounds.playBgmusic(sounds.isBgMusicPlaying());

    if (!ScreenFlow::firstSceneIsMainPage()) {
        finishPreload();
    } else {
        PendingLoads::set([] { finishPreload(); });
        g_rest.owner = RefPtr<Ref>(new RestOwner());
        g_rest.director->getScheduler()->scheduleUpdate(
            g_rest.owner.get(),
            [](float) {
                if (TextureCache::getInstance()->uploadBackgroundImages())
                    finishPreload();
            },
            false);
        logCaches("the first screen's part loaded");
    }
    Director::getInstance()->replaceScene(TransitionFade::create(kFadeSeconds, createNextScene()));
}

bool Loading::isPreloadFinished() {
    return !g_rest.pending;
}

void Loading::finishPreload() {
    if (!g_rest.pending)
        return;
    g_rest.pending = false;
    PendingLoads::clear();
    // A load begun under a director since torn down (a test's harness) is not this run's.
    if (!Director::hasInstance() || Director::getInstance() != g_rest.director) {
        g_rest = Rest{};
        return;
    }
    if (g_rest.owner)
        g_rest.director->getScheduler()->unscheduleUpdate(g_rest.owner.get());
    TextureCache::getInstance()->finishBackgroundImages();
    addFramesOfSheets(false);
    // Animations name frames of every sheet, so they come after them.
    AnimationCache::getInstance()->addAnimationsWithFile(kAnimationFile);
    logCaches("everything loaded");
    g_rest = Rest{};
}

RefPtr<Scene> Loading::createNextScene() {
    return ScreenFlow::createFirstScene();
}
