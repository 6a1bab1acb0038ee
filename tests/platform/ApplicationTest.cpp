#include "engine/platform/Application.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"

using namespace engine;

namespace {

// The smallest real application: a scene that records the input it hears.
class RecordingApp : public Application {
  public:
    bool applicationDidFinishLaunching() override {
        Director* d = Director::getInstance();
        d->setDesignResolutionSize(768, 1165, ResolutionPolicy::NoBorder);
        d->setAnimationInterval(1.0f / 60);
        scene = Scene::create();
        auto touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* t) {
            record("began", t);
            return true;
        };
        touches->onTouchMoved = [this](Touch* t) { record("moved", t); };
        touches->onTouchEnded = [this](Touch* t) { record("ended", t); };
        auto keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode k) {
            heard.push_back({"key", static_cast<int>(k), {}});
        };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene);
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
        d->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override { Director::getInstance()->startAnimation(); }

    struct Heard {
        std::string what;
        int id;
        Vec2 at;
    };
    void record(const char* what, Touch* t) {
        heard.push_back({what, t->getId(), t->getLocation()});
    }

    RefPtr<Scene> scene;
    std::vector<Heard> heard;
};

// A 540 x 960 window on SDL's dummy video driver, on virtual time.
class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        Director::destroyInstance();
        Clock::instance().useVirtualTime(0.0);
        Application::RunOptions options;
        options.window.width = 540;
        options.window.height = 960;
        ASSERT_TRUE(app_.startUp(options));
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        app_.scene.reset();
        app_.shutDown();
        Clock::instance().useRealTime();
    }
    void push(SDL_Event e) {
        SDL_PushEvent(&e);
        app_.frame();
    }
    static SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }

    RecordingApp app_;
};

TEST_F(ApplicationTest, MouseAndFingersBecomeTouchesInDesignUnits) {
    // 540 x 960 is scaled by 960 / 1165: the visible area is about 655.3 wide from x 56.3.
    push(mouse(SDL_MOUSEBUTTONDOWN, 270, 480));
    push(mouse(SDL_MOUSEMOTION, 0, 0));
    push(mouse(SDL_MOUSEBUTTONUP, 540, 960));
    push(mouse(SDL_MOUSEMOTION, 10, 10));  // no button held: no touch
    push(finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    push(finger(SDL_FINGERDOWN, 78, 0.f, 1.f));
    push(finger(SDL_FINGERUP, 77, 0.5f, 0.5f));
    push(finger(SDL_FINGERUP, 78, 0.f, 1.f));

    struct Want {
        const char* what;
        int id;
        Vec2 at;
    };
    const Want want[] = {
        {"began", 0, {384, 582.5f}}, {"moved", 0, {56.34f, 1165}}, {"ended", 0, {711.66f, 0}},
        {"began", 1, {384, 582.5f}}, {"began", 2, {56.34f, 0}},    {"ended", 1, {384, 582.5f}},
        {"ended", 2, {56.34f, 0}},
    };
    ASSERT_EQ(app_.heard.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(app_.heard[i].what, want[i].what);
        EXPECT_EQ(app_.heard[i].id, want[i].id);
        EXPECT_TRUE(app_.heard[i].at.fuzzyEquals(want[i].at, 0.05f))
            << app_.heard[i].at.x << ", " << app_.heard[i].at.y;
    }
}

TEST_F(ApplicationTest, EscapeAndTheAndroidBackKeyAreBack) {
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    push(key(SDL_KEYDOWN, SDLK_ESCAPE, 1));  // held down: repeats are not new presses
    push(key(SDL_KEYDOWN, SDLK_AC_BACK));
    push(key(SDL_KEYDOWN, SDLK_a));
    ASSERT_EQ(app_.heard.size(), 3u);
    EXPECT_EQ(app_.heard[0].id, 6);
    EXPECT_EQ(app_.heard[1].id, 6);
    EXPECT_EQ(app_.heard[2].id, static_cast<int>(KeyCode::Other));
}

TEST_F(ApplicationTest, FramesRunTheTicksRealTimeHasAccumulatedAtMostFour) {
    const double tick = 1.0f / 60;
    struct Case {
        const char* name;
        double elapsed;
        int ticks;
    };
    // In order: each case starts from what the previous one left over.
    const Case cases[] = {
        {"one interval", tick, 1},
        {"vsync jitter counts as one interval", tick * 0.95, 1},
        {"half an interval", tick * 0.5, 0},
        {"the other half", tick * 0.5, 1},
        {"two and a half", tick * 2.5, 2},
        {"leftover half plus a half", tick * 0.5, 1},
        {"a long stall runs four", 0.5, 4},
        {"and drops the rest", tick, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint64_t before = Director::getInstance()->getTotalTicks();
        Clock::instance().advance(c.elapsed);
        ASSERT_TRUE(app_.frame());
        EXPECT_EQ(app_.getLastFrameTicks(), c.ticks);
        EXPECT_EQ(Director::getInstance()->getTotalTicks() - before,
                  static_cast<uint64_t>(c.ticks));
    }
}

TEST_F(ApplicationTest, ResizingTheWindowRefitsTheView) {
    SDL_SetWindowSize(app_.getView()->getWindow(), 768, 1024);
    app_.frame();
    EXPECT_EQ(Director::getInstance()->getFrameSize(), Size(768, 1024));
    EXPECT_NEAR(Director::getInstance()->getVisibleSize().height, 1024, 0.01f);
    // A click in the window's middle is still the design area's middle.
    push(mouse(SDL_MOUSEBUTTONDOWN, 384, 512));
    ASSERT_EQ(app_.heard.size(), 1u);
    EXPECT_TRUE(app_.heard[0].at.fuzzyEquals({384, 582.5f}, 0.01f));
}

TEST_F(ApplicationTest, InputInTheBackgroundIsDropped) {
    SDL_Event hide{};
    hide.type = SDL_APP_WILLENTERBACKGROUND;
    push(hide);
    push(mouse(SDL_MOUSEBUTTONDOWN, 10, 10));
    push(key(SDL_KEYDOWN, SDLK_ESCAPE));
    EXPECT_TRUE(app_.heard.empty());
}

TEST_F(ApplicationTest, QuitAndEndStopTheLoop) {
    EXPECT_TRUE(app_.frame());
    Director::getInstance()->end();
    EXPECT_FALSE(app_.frame());
}

TEST_F(ApplicationTest, QuitEventStopsTheLoop) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(app_.frame());
}

}  // namespace

// Recorded and replayed sessions: the engine clock shows game time (exactly one interval per
// tick) however long the frames really took, so whatever reads the clock replays the same.
TEST(ApplicationGameTime, TheClockMovesOneIntervalPerTick) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    Director::destroyInstance();
    RecordingApp app;
    Application::RunOptions options;
    options.window.width = 540;
    options.window.height = 960;
    options.gameTimeClock = true;
    ASSERT_TRUE(app.startUp(options));
    EXPECT_TRUE(Clock::instance().isVirtual());
    const double start = Clock::instance().now();
    Director* director = Director::getInstance();
    const uint64_t before = director->getTotalTicks();
    // The loop keeps pace with real time: a few frames pass before ticks have run.
    for (int i = 0; i < 200000 && director->getTotalTicks() - before < 5; ++i)
        ASSERT_TRUE(app.frame());
    const uint64_t ticks = director->getTotalTicks() - before;
    ASSERT_GE(ticks, 5u) << "real time should have run the loop's ticks";
    const double interval = director->getAnimationInterval();
    EXPECT_NEAR(Clock::instance().now() - start, static_cast<double>(ticks) * interval, 1e-9);
    app.scene.reset();
    app.shutDown();
    Clock::instance().useRealTime();
}

// A headless run touches no sound card, whatever the machine offers: the device the game's
// first sound opens is SDL's dummy one, without the game having to ask for it.
TEST(ApplicationHeadless, SoundGoesToTheDummyDriver) {
    AudioEngine::destroyInstance();
    if (SDL_WasInit(SDL_INIT_AUDIO))
        GTEST_SKIP() << "SDL audio is held open elsewhere in this process";
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous ? previous : "";
    unsetenv("SDL_AUDIODRIVER");
    Director::destroyInstance();
    RecordingApp app;
    Application::RunOptions options;
    options.headless = true;
    options.frames = 1;
    const bool started = app.startUp(options);
    AudioEngine* audio = AudioEngine::getInstance();
    const bool open = audio->isDeviceOpen();
    const std::string driver = audio->getDriverName();
    if (previous)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    AudioEngine::destroyInstance();
    app.scene.reset();
    app.shutDown();
    Clock::instance().useRealTime();
    ASSERT_TRUE(started);
    EXPECT_TRUE(open);
    EXPECT_EQ(driver, "dummy");
}
