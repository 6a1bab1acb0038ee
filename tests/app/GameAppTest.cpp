#include "app/GameApp.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "engine/actions/Action.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/render/SpriteFrameCache.h"
#include "support/GameHarness.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A fresh engine for every run of the game, with its own data folder.
class GameAppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "starpop-app-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
        resetEngine();
    }
    void TearDown() override {
        resetEngine();
        Clock::instance().useRealTime();
        fs::remove_all(dataDir_);
    }
    void resetEngine() {
        Director::destroyInstance();
        UserDefault::destroyInstance();
        FileUtils::destroyInstance();
        g_visibleframeRect = AppVisibleGameFrame{};
        FileUtils::getInstance()->setAssetRoot(STARPOP_TEST_ASSET_DIR);
        FileUtils::getInstance()->setWritablePath(dataDir_.string());
    }
    static Application::RunOptions headless(Size frame) {
        Application::RunOptions o;
        o.headless = true;
        o.headlessFrameSize = frame;
        return o;
    }

    fs::path dataDir_;
};

TEST_F(GameAppTest, StartUpFitsTheDesignAreaToTheScreen) {
    struct Case {
        const char* name;
        Size frame;
        float width, height, originX, originY;
    };
    const Case cases[] = {
        // The board between its walls is exactly as wide as a 9:16 phone shows.
        {"9:16 phone", {1080, 1920}, 655.31f, 1165, 56.34f, 0},
        // Taller phones gain room above and below, never losing the sides.
        {"20:9 phone", {1080, 2400}, 655.31f, 1456.25f, 56.34f, -145.63f},
        // Wider screens keep the whole height and show more to either side.
        {"3:4 tablet", {1536, 2048}, 873.75f, 1165, -52.88f, 0},
        {"exactly the design shape", {768, 1165}, 768, 1165, 0, 0},
        {"landscape desktop", {1920, 1080}, 2071.11f, 1165, -651.56f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetEngine();
        GameApp app;
        ASSERT_TRUE(app.startUp(headless(c.frame)));
        const AppVisibleGameFrame& f = g_visibleframeRect;
        EXPECT_NEAR(f.width, c.width, 0.01f);
        EXPECT_NEAR(f.height, c.height, 0.01f);
        EXPECT_NEAR(f.originX, c.originX, 0.01f);
        EXPECT_NEAR(f.originY, c.originY, 0.01f);
        EXPECT_EQ(f.visibleRect, Director::getInstance()->getVisibleRect());
        // Whatever the screen, the centre is the middle of the design area.
        EXPECT_NEAR(f.center.x, 384.f, 1e-3f);
        EXPECT_NEAR(f.center.y, 582.5f, 1e-3f);
        const float l = f.originX, r = f.originX + f.width, b = f.originY, t = f.originY + f.height;
        EXPECT_EQ(f.left, Vec2(l, f.center.y));
        EXPECT_EQ(f.right, Vec2(r, f.center.y));
        EXPECT_EQ(f.top, Vec2(f.center.x, t));
        EXPECT_EQ(f.bottom, Vec2(f.center.x, b));
        EXPECT_EQ(f.topLeft, Vec2(l, t));
        EXPECT_EQ(f.topRight, Vec2(r, t));
        EXPECT_EQ(f.bottomLeft, Vec2(l, b));
        EXPECT_EQ(f.bottomRight, Vec2(r, b));
        // The portrait screens lay out in the middle, at most the design width.
        EXPECT_NEAR(f.column.size.width, std::min(f.width, 768.f), 1e-3f);
        EXPECT_NEAR(f.column.getMidX(), 384.f, 1e-3f);
        EXPECT_EQ(f.column.getMinY(), b);
        EXPECT_EQ(f.column.getMaxY(), t);
        // The whole design area, even where part of it is off screen.
        ASSERT_TRUE(f.hasDesignRect());
        EXPECT_EQ(f.getDesignRect(), Rect(0, 0, 768, 1165));
        app.shutDown();
    }
}

TEST_F(GameAppTest, StartUpSetsSearchPathsFrameRateAndTheFirstScene) {
    FileUtils::getInstance()->addSearchPath("already-there");
    GameApp app;
    ASSERT_TRUE(app.startUp(headless({1080, 1920})));
    Director* d = Director::getInstance();
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{"already-there", "spine", "Locked"}));
    EXPECT_EQ(d->getAnimationInterval(), 0.016666668f);
    EXPECT_EQ(d->getDesignResolutionSize(), Size(768, 1165));
    EXPECT_NE(d->getRunningScene(), nullptr);
    EXPECT_TRUE(d->isAnimating());
    app.shutDown();
}

// On a phone the process, and so the frame's global, outlives a launch: a second launch on
// another screen must not keep the first screen's numbers or the last level's narrower walls.
TEST_F(GameAppTest, ASecondLaunchInTheSameProcessTakesTheNewScreenWhole) {
    // What a launch on the tablet alone gives.
    AppVisibleGameFrame alone;
    {
        GameApp app;
        ASSERT_TRUE(app.startUp(headless({1536, 2048})));
        alone = g_visibleframeRect;
        app.shutDown();
    }
    resetEngine();
    {
        GameApp first;
        ASSERT_TRUE(first.startUp(headless({1080, 2400})));
        g_visibleframeRect.setDesignRect({655.f, 1165.f});  // as a level sets its walls
        first.shutDown();
    }
    const AppVisibleGameFrame left = g_visibleframeRect;
    Director::destroyInstance();
    GameApp second;
    ASSERT_TRUE(second.startUp(headless({1536, 2048})));
    const AppVisibleGameFrame& f = g_visibleframeRect;
    EXPECT_NE(f.visibleRect, left.visibleRect) << "the two screens should differ";
    EXPECT_EQ(f.visibleRect, alone.visibleRect);
    EXPECT_EQ(f.visibleRect, Director::getInstance()->getVisibleRect());
    EXPECT_EQ(f.width, alone.width);
    EXPECT_EQ(f.height, alone.height);
    EXPECT_EQ(f.center, alone.center);
    EXPECT_EQ(f.top, alone.top);
    EXPECT_EQ(f.bottomRight, alone.bottomRight);
    EXPECT_EQ(f.column, alone.column);
    EXPECT_EQ(f.getDesignRect(), alone.getDesignRect());
    EXPECT_NE(f.getDesignRect(), left.getDesignRect()) << "the level's walls stayed";
    second.shutDown();
}

// Counts what the frame loop drives: per-frame updates, a timer and an action.
class Probe : public Node {
  public:
    static RefPtr<Probe> create() { return RefPtr<Probe>(new Probe()); }
    void update(float) override { ++updates; }
    int updates = 0;
    int timerFirings = 0;
    int actionSteps = 0;
};

class CountingAction : public ActionInterval {
  public:
    CountingAction(float duration, int* steps) : ActionInterval(duration), steps_(steps) {}
    void update(float) override { ++*steps_; }
    RefPtr<Action> clone() const override { return makeRef<CountingAction>(duration_, steps_); }
    RefPtr<Action> reverse() const override { return clone(); }

  private:
    int* steps_;
};

struct Counts {
    int updates, timer, action;
    uint64_t ticks, rendered;
    bool operator==(const Counts&) const = default;
};

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void pushEvent(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_WINDOWEVENT)
        e.window.event = windowEvent;
    SDL_PushEvent(&e);
}

TEST_F(GameAppTest, BackgroundStopsEveryUpdateTimerAndActionAndForegroundResumesThem) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Clock::instance().useVirtualTime(0.0);
    const double frame = GameApp::kFrameInterval;

    struct Case {
        const char* name;
        Uint32 hide, hideWindowEvent, show, showWindowEvent;
    };
    const Case cases[] = {
        {"phone background", SDL_APP_WILLENTERBACKGROUND, 0, SDL_APP_DIDENTERFOREGROUND, 0},
        {"desktop minimise", SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT,
         SDL_WINDOWEVENT_RESTORED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetEngine();
        UserDefault::getInstance()->setIntegerForKey("unlockedLevels", 4);
        GameApp app;
        Application::RunOptions options;
        options.window.width = 540;
        options.window.height = 960;
        ASSERT_TRUE(app.startUp(options));
        Director* d = Director::getInstance();
        // The loading screen hands over to the main page first.
        for (int i = 0; i < 30; ++i) {
            Clock::instance().advance(frame);
            ASSERT_TRUE(app.frame());
        }
        Scene* scene = d->getRunningScene();
        ASSERT_NE(scene, nullptr);

        auto probe = Probe::create();
        probe->setPosition(100, 200);
        scene->addChild(probe);
        probe->scheduleUpdate();
        probe->schedule([p = probe.get()](float) { ++p->timerFirings; }, 0.05f, "timer");
        probe->runAction(makeRef<CountingAction>(100.f, &probe->actionSteps));

        auto counts = [&] {
            return Counts{probe->updates, probe->timerFirings, probe->actionSteps,
                          d->getTotalTicks(), app.getFramesRendered()};
        };
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                Clock::instance().advance(frame);
                ASSERT_TRUE(app.frame());
            }
        };

        frames(30);
        const Counts running = counts();
        EXPECT_EQ(running.updates, 30);
        EXPECT_GT(running.timer, 0);
        EXPECT_GT(running.action, 0);

        const std::string settingsBefore = fileText(dataDir_ / UserDefault::kFileName);
        const AppVisibleGameFrame frameBefore = g_visibleframeRect;
        const size_t childrenBefore = scene->getChildrenCount();

        pushEvent(c.hide, static_cast<Uint8>(c.hideWindowEvent));
        frames(120);  // two seconds in the background
        EXPECT_TRUE(app.isInBackground());
        EXPECT_FALSE(d->isAnimating());
        EXPECT_EQ(counts(), running) << "nothing may run or draw in the background";

        pushEvent(c.show, static_cast<Uint8>(c.showWindowEvent));
        frames(1);
        EXPECT_FALSE(app.isInBackground());
        EXPECT_TRUE(d->isAnimating());
        EXPECT_LE(app.getLastFrameTicks(), 1) << "time in the background is not caught up";
        frames(29);
        const Counts resumed = counts();
        const uint64_t ticksSince = resumed.ticks - running.ticks;
        EXPECT_GE(ticksSince, 29u);
        EXPECT_LE(ticksSince, 30u);
        EXPECT_EQ(resumed.updates, running.updates + static_cast<int>(ticksSince));
        EXPECT_GT(resumed.timer, running.timer);
        EXPECT_GT(resumed.action, running.action);
        EXPECT_GT(resumed.rendered, running.rendered);

        // Nothing else changed.
        EXPECT_EQ(d->getRunningScene(), scene);
        EXPECT_EQ(scene->getChildrenCount(), childrenBefore);
        EXPECT_EQ(probe->getPosition(), Vec2(100, 200));
        EXPECT_EQ(fileText(dataDir_ / UserDefault::kFileName), settingsBefore);
        EXPECT_EQ(g_visibleframeRect.getDesignRect(), frameBefore.getDesignRect());
        EXPECT_EQ(g_visibleframeRect.visibleRect, frameBefore.visibleRect);
        probe.reset();
        app.shutDown();
    }
}

}  // namespace

namespace {

// The same start-up inside the test harness, which other game tests build on.
TEST(GameAppInHarness, LaunchRunsTheFirstSceneAndBackgroundFreezesIt) {
    GameHarness h;
    h.launchGame();
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{"spine", "Locked"}));
    EXPECT_EQ(g_visibleframeRect.getDesignRect(), Rect(0, 0, 768, 1165));
    Scene* loading = h.scene();
    ASSERT_NE(loading, nullptr);
    ASSERT_NE(loading->getChildByName("Loading"), nullptr);
    h.step();
    const uint64_t ticks = h.director()->getTotalTicks();

    // The load, due 0.02 s after start-up, waits for the foreground.
    h.enterBackground();
    h.step(60);
    EXPECT_EQ(h.scene(), loading);
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
    EXPECT_EQ(h.director()->getTotalTicks(), ticks);

    h.enterForeground();
    h.step(20);
    EXPECT_EQ(h.director()->getTotalTicks(), ticks + 20);
    EXPECT_GT(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
    EXPECT_NE(h.scene(), loading);
    EXPECT_TRUE(h.screenshot(h.dataDir() + "launched.png"));
}

}  // namespace
