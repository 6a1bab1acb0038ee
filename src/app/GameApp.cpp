#include "app/GameApp.h"

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "app/GameOptions.h"
#include "app/Loading.h"
#include "app/Replay.h"
#include "app/ReplaySession.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/View.h"
#include "engine/render/ImageDecoder.h"

using engine::Director;
using engine::ResolutionPolicy;

void GameApp::initGLContextAttrs() {
    // The first call start-up makes, before the window exists: what GL runs on is asked, and
    // the loading screen's own background, the largest picture it waits for, decodes, while
    // the window is being made. Headless runs make no window to wait for.
    const GameOptions& options = GameOptions::current();
    if (!options.headless) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        if (options.renderer == engine::View::RendererChoice::Auto) {
            engine::View::rememberGlCheckIn(files->getWritablePath() + "glcheck.txt");
            engine::View::startGlCheck();
        }
        if (files->isFileExist(image::LoadingBackground))
            engine::ImageDecoder::prefetchFile(
                files->fullPathForFilename(image::LoadingBackground));
    }
    engine::View::ContextAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    engine::View::setContextAttributes(attributes);
}

bool GameApp::applicationDidFinishLaunching() {
    // 1. The platform normally supplies the view; make one if it did not.
    Director* director = Director::getInstance();
    if (!getView()) {
        auto view = engine::View::createWindow("My Game", {});
        if (!view)
            view = engine::View::createHeadless({1080, 1920});
        setView(std::move(view));
    }

    // 2. Files in these asset folders are found by their bare names.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->addSearchPath("spine");
    files->addSearchPath("Locked");

    // 3. The play area whole on every screen shape; longer screens show more around it.
    fitScreen();
    const engine::Size frame = director->getFrameSize();
    const engine::Size visible = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    ENGINE_LOGI(
        "GameApp: window %.0f x %.0f, visible %.1f x %.1f at (%.1f, %.1f), design %.0f x %.0f",
        frame.width, frame.height, visible.width, visible.height, origin.x, origin.y,
        kDesignSize.width, kDesignSize.height);

    // 4-5. The visible frame, with the whole design area as the design rectangle.
    g_visibleframeRect.initialize();
    g_visibleframeRect.setDesignRect(kDesignSize);

    // 6. 60 frames per second.
    director->setAnimationInterval(kFrameInterval);

    // 7. Once more; it changes nothing.
    fitScreen();

    // A session to record or play starts before the first screen: its ticks count from the
    // start, and its input comes ahead of every screen's.
    const GameOptions& options = GameOptions::current();
    if (options.replay) {
        ReplaySession::startPlayback(*options.replay);
    } else if (!options.recordPath.empty()) {
        ReplaySession::startRecording(options.recordPath, engine::Random::global().getSeed(),
                                      options.level, director->getFrameSize());
    }

    // 8. The first screen; the load ends on the main page, or on the level --level names.
    director->runWithScene(Loading::createScene());
    return true;
}

namespace {
// The window size the visible frame was last computed for.
engine::Size g_laidOutFor;
}  // namespace

void GameApp::fitScreen() {
    Director* director = Director::getInstance();
    director->setSafeAreaSize(kPlayAreaSize);
    director->setDesignResolutionSize(kDesignSize.width, kDesignSize.height,
                                      ResolutionPolicy::Expand);
    g_laidOutFor = director->getFrameSize();
}

void GameApp::layOutForNextScreen() {
    const engine::Size frame = Director::getInstance()->getFrameSize();
    if (frame.width == g_laidOutFor.width && frame.height == g_laidOutFor.height)
        return;
    fitScreen();
    g_visibleframeRect.initialize();
    g_visibleframeRect.setDesignRect(kDesignSize);
    ENGINE_LOGI("GameApp: next screen laid out for %.0f x %.0f", frame.width, frame.height);
}

void GameApp::applicationScreenSizeChanged(engine::Size framePixels) {
    // The running screen, and a level in it, were laid out in the visible frame's column and
    // keep reading that frame; fitting the column into the new window, rather than laying out
    // again, keeps every control and the board whole and in reach.
    Director* director = Director::getInstance();
    const engine::Rect& column = g_visibleframeRect.column;
    if (column.size.width > 0 && column.size.height > 0)
        director->setSafeAreaSize(column.size);
    const engine::Size visible = director->getVisibleSize();
    ENGINE_LOGI("GameApp: window now %.0f x %.0f, visible %.1f x %.1f", framePixels.width,
                framePixels.height, visible.width, visible.height);
}

void GameApp::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
}

void GameApp::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
}
