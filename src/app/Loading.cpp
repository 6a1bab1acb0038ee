#include "app/Loading.h"

#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "app/GameOptions.h"
#include "app/ScreenBackground.h"
#include "app/ScreenFlow.h"
#include "app/SoundManager.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/TransitionFade.h"

using namespace engine;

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

void Loading::loadResources() {
    TextureCache* textures = TextureCache::getInstance();
    // The images are decoded side by side on worker threads; the frame lists then find
    // their sheets in the cache.
    std::vector<std::string> planets;
    for (int i = 0; i < kPlanetImageCount; ++i)
        planets.push_back(planetImageName(i));
    textures->addImages(planets);

    textures->setDefaultPixelFormat(Texture::PixelFormat::RGBA8888);
    std::vector<std::string> sheetImages;
    for (const SpriteSheet& sheet : kSpriteSheets)
        sheetImages.emplace_back(sheet.image);
    textures->addImages(sheetImages);
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    for (const SpriteSheet& sheet : kSpriteSheets)
        frames->addSpriteFramesWithFile(sheet.frames, sheet.image);
    // Animations name frames of the sheets, so they come after them.
    AnimationCache::getInstance()->addAnimationsWithFile(kAnimationFile);

    SoundManager::PreloadAllSoundEffets();
    SoundManager& sounds = SoundManager::shared();
    sounds.playBgmusic(sounds.isBgMusicPlaying());

    ENGINE_LOGI("Loading: %zu textures, %zu sprite frames, %zu animations",
                textures->getTextureCount(), frames->getSpriteFrameCount(),
                AnimationCache::getInstance()->getAnimationCount());
    Director::getInstance()->replaceScene(TransitionFade::create(kFadeSeconds, createNextScene()));
}

RefPtr<Scene> Loading::createNextScene() {
    return ScreenFlow::createFirstScene();
}
