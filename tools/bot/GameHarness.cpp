#include "bot/GameHarness.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/AppVisibleGameFrame.h"
#include "app/GameApp.h"
#include "app/GameOptions.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/platform/View.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/BitmapFontCache.h"
#include "menus/ProgressStore.h"

using namespace engine;

namespace {

GameHarness::FailureHandler& failureHandler() {
    static GameHarness::FailureHandler handler = [](const std::string& what) {
        std::fprintf(stderr, "harness: %s\n", what.c_str());
    };
    return handler;
}

void fail(const std::string& what) {
    failureHandler()(what);
}

// Caches outlive scenes; each harness starts with them empty so tests cannot lean on each other.
void resetEngineSingletons(bool keepCaches) {
    Director::destroyInstance();
    if (!keepCaches) {
        AnimationCache::destroyInstance();
        SpriteFrameCache::destroyInstance();
        BitmapFontCache::destroyInstance();
        TextureCache::destroyInstance();
    }
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
    // The progress held in memory belongs to the settings just dropped.
    ProgressStore::reset();
}

void collect(Node* node, std::string_view name, std::vector<Node*>& out, bool firstOnly) {
    if (node->getName() == name) {
        out.push_back(node);
        if (firstOnly)
            return;
    }
    for (const RefPtr<Node>& child : node->getChildren()) {
        collect(child.get(), name, out, firstOnly);
        if (firstOnly && !out.empty())
            return;
    }
}

std::string makeDataDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "starpop-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        fail("cannot create a temporary data folder");
        return "/tmp/";
    }
    return pattern + "/";
}

}  // namespace

GameHarness::GameHarness() : GameHarness(Options{}) {}

void GameHarness::setFailureHandler(FailureHandler handler) {
    failureHandler() = std::move(handler);
}

GameHarness::GameHarness(const Options& options) : keepCaches_(options.keepCaches) {
    resetEngineSingletons(keepCaches_);

    Clock::instance().useVirtualTime(0.0);
    Random::global().seed(options.seed);

    ownsDataDir_ = options.dataDir.empty();
    dataDir_ = ownsDataDir_ ? makeDataDir() : options.dataDir;
    if (dataDir_.back() != '/')
        dataDir_ += '/';
    FileUtils* files = FileUtils::getInstance();
    files->setAssetRoot(options.assetRoot);
    files->addSearchPath("spine");
    files->addSearchPath("Locked");
    files->setWritablePath(dataDir_);

    view_ = View::createHeadless(options.frameSize);
    if (!view_)
        fail("cannot create the headless view");

    Director* d = director();
    if (view_)
        view_->attachToDirector();
    d->setFrameSize(options.frameSize);
    GameApp::fitScreen();
    d->setAnimationInterval(kFrameSeconds);

    g_visibleframeRect = AppVisibleGameFrame{};
    g_visibleframeRect.initialize();
    g_visibleframeRect.setDesignRect({768, 1165});
}

GameHarness::~GameHarness() {
    // The app tears down the director and the view it was given.
    app_.reset();
    Director::destroyInstance();
    view_.reset();
    resetEngineSingletons(keepCaches_);
    Clock::instance().useRealTime();
    g_visibleframeRect = AppVisibleGameFrame{};
    GameOptions::forgetCurrent();
    if (ownsDataDir_) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
}

void GameHarness::runScene(RefPtr<Scene> scene) {
    if (!director()->getRunningScene()) {
        director()->runWithScene(std::move(scene));
    } else {
        director()->replaceScene(std::move(scene));
    }
}

void GameHarness::launchGame() {
    if (app_) {
        fail("launchGame() called twice");
        return;
    }
    app_ = std::make_unique<GameApp>();
    app_->setView(std::move(view_));
    // Start-up appends the game's search paths itself.
    FileUtils::getInstance()->setSearchPaths({});
    g_visibleframeRect = AppVisibleGameFrame{};
    if (!app_->applicationDidFinishLaunching())
        fail("the game's start-up reported failure");
}

void GameHarness::enterBackground() {
    if (app_) {
        app_->applicationDidEnterBackground();
    } else {
        director()->stopAnimation();
    }
}

void GameHarness::enterForeground() {
    if (app_) {
        app_->applicationWillEnterForeground();
    } else {
        director()->startAnimation();
    }
}

void GameHarness::resizeWindow(Size pixels) {
    director()->setFrameSize(pixels);
    if (app_)
        app_->applicationScreenSizeChanged(pixels);
}

View* GameHarness::view() const {
    return app_ ? app_->getView() : view_.get();
}

void GameHarness::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        Clock::instance().advance(kFrameSeconds);
        director()->tick();
        ++framesStepped_;
    }
}

void GameHarness::stepSeconds(float seconds) {
    step(static_cast<int>(std::ceil(seconds / kFrameSeconds - 1e-4f)));
}

void GameHarness::touchBegan(Vec2 p, int id) {
    director()->getEventDispatcher()->dispatchTouchBegan(id, p);
}
void GameHarness::touchMoved(Vec2 p, int id) {
    director()->getEventDispatcher()->dispatchTouchMoved(id, p);
}
void GameHarness::touchEnded(Vec2 p, int id) {
    director()->getEventDispatcher()->dispatchTouchEnded(id, p);
}

void GameHarness::tap(Vec2 p, int id) {
    touchBegan(p, id);
    touchEnded(p, id);
}

void GameHarness::keyPressed(KeyCode key) {
    director()->getEventDispatcher()->dispatchKeyPressed(key);
}
void GameHarness::keyReleased(KeyCode key) {
    director()->getEventDispatcher()->dispatchKeyReleased(key);
}

void GameHarness::pressKey(KeyCode key) {
    keyPressed(key);
    keyReleased(key);
}

Node* GameHarness::findNode(std::string_view name) const {
    std::vector<Node*> found;
    if (Scene* s = scene())
        collect(s, name, found, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<Node*> GameHarness::findNodes(std::string_view name) const {
    std::vector<Node*> found;
    if (Scene* s = scene())
        collect(s, name, found, false);
    return found;
}

bool GameHarness::screenshot(const std::string& pngPath) {
    View* v = view();
    if (!v)
        return false;
    director()->setRenderer(v->getRenderer());
    director()->drawScene();
    return v->saveScreenshot(pngPath);
}
