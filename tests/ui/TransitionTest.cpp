#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Layer.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/BitmapFontCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/TransitionFade.h"
#include "engine/ui/TransitionMoveInB.h"
#include "engine/ui/TransitionMoveInL.h"
#include "engine/ui/TransitionMoveInR.h"
#include "engine/ui/TransitionPageTurn.h"
#include "support/LogCapture.h"
#include "ui/UiTestSupport.h"

using namespace engine;
using uitest::fixture;

namespace {

constexpr float kSeconds = 0.5f;
constexpr int kFrames = 30;  // 0.5 s of 1/60 s frames
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

using MakeTransition = std::function<RefPtr<Scene>(float, RefPtr<Scene>)>;

struct Kind {
    const char* name;
    MakeTransition make;
};

const Kind kKinds[] = {
    {"fade",
     [](float d, RefPtr<Scene> s) -> RefPtr<Scene> { return TransitionFade::create(d, s); }},
    {"move in from left",
     [](float d, RefPtr<Scene> s) -> RefPtr<Scene> { return TransitionMoveInL::create(d, s); }},
    {"move in from right",
     [](float d, RefPtr<Scene> s) -> RefPtr<Scene> { return TransitionMoveInR::create(d, s); }},
    {"move in from bottom",
     [](float d, RefPtr<Scene> s) -> RefPtr<Scene> { return TransitionMoveInB::create(d, s); }},
    {"page turn",
     [](float d, RefPtr<Scene> s) -> RefPtr<Scene> { return TransitionPageTurn::create(d, s); }},
    {"page turn backwards",
     [](float d, RefPtr<Scene> s) -> RefPtr<Scene> {
         return TransitionPageTurn::create(d, s, true);
     }},
};

// A node that counts its lifecycle calls.
class LifecycleProbe : public Node {
  public:
    static RefPtr<LifecycleProbe> create() { return RefPtr<LifecycleProbe>(new LifecycleProbe()); }
    void onEnter() override {
        Node::onEnter();
        ++enters;
    }
    void onExit() override {
        ++exits;
        Node::onExit();
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        ++enterFinished;
    }
    int enters = 0;
    int exits = 0;
    int enterFinished = 0;
};

// A screen like the game's: a full-screen colour, a label, a menu, a button and a timer.
struct Screen {
    RefPtr<Scene> scene;
    LifecycleProbe* probe = nullptr;
    Button* button = nullptr;
    int clicks = 0;
    int ticks = 0;
};

void buildScreen(Screen& s, Color4B colour) {
    s.scene = Scene::create();
    auto layer = Layer::create();
    s.scene->addChild(layer);
    layer->addChild(LayerColor::create(colour));
    layer->addChild(Label::createWithBitmapFont(fixture("fonts/blocks.fnt"), "AVB"));
    auto item =
        MenuItemImage::create(fixture("images/red.png"), fixture("images/green.png"), [](Ref*) {});
    item->setPosition(100, 100);
    layer->addChild(Menu::create({item}));
    auto button = Button::create(fixture("images/wide.png"));
    button->setPosition(384, 600);
    button->addClickEventListener([&s](Ref*) { ++s.clicks; });
    layer->addChild(button);
    s.button = button.get();
    auto probe = LifecycleProbe::create();
    probe->schedule([&s](float) { ++s.ticks; }, "tick");
    layer->addChild(probe);
    s.probe = probe.get();
}

class TransitionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Caches fill on first use; fill them first so they do not count as scene objects.
        Screen warm;
        buildScreen(warm, kRed);
    }
    void TearDown() override {
        BitmapFontCache::destroyInstance();
        TextureCache::destroyInstance();
    }
    GameHarness harness_{uitest::pixelPerUnit()};
};

TEST_F(TransitionTest, EndsWithTheNewSceneRunningAndTheOldOneReleased) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Screen oldScreen, newScreen;
        const int64_t beforeOld = Ref::liveObjectCount();
        buildScreen(oldScreen, kRed);
        const int64_t oldObjects = Ref::liveObjectCount() - beforeOld;
        harness_.runScene(oldScreen.scene);
        harness_.step();  // lets the previous case's scene go
        const int64_t withOld = Ref::liveObjectCount();
        const int64_t before = withOld - oldObjects;
        buildScreen(newScreen, kBlue);
        const int64_t newObjects = Ref::liveObjectCount() - withOld;
        Scene* newScene = newScreen.scene.get();

        harness_.director()->replaceScene(kind.make(kSeconds, newScreen.scene));
        oldScreen.scene.reset();
        newScreen.scene.reset();
        // A node the game still holds outlives its scene; its timers stop for good.
        RefPtr<LifecycleProbe> keptOld(oldScreen.probe);

        harness_.step(kFrames);
        EXPECT_NE(harness_.scene(), newScene) << "still turning after " << kFrames << " frames";
        EXPECT_TRUE(newScene->isRunning()) << "the new scene runs during the transition";
        EXPECT_GT(newScreen.ticks, 0) << "its timers run during the transition";
        EXPECT_GT(oldScreen.ticks, 1) << "the old scene's timers run on until the end";
        harness_.step();
        ASSERT_EQ(harness_.scene(), newScene) << "the director shows the new scene next frame";

        EXPECT_EQ(newScreen.probe->enters, 1);
        EXPECT_EQ(newScreen.probe->enterFinished, 1);
        EXPECT_EQ(newScreen.probe->exits, 0);
        EXPECT_EQ(newScene->getPosition(), Vec2(0, 0));
        EXPECT_EQ(newScene->getScale(), 1.f);
        EXPECT_TRUE(harness_.director()->getEventDispatcher()->isEnabled());
        EXPECT_EQ(Ref::liveObjectCount(), before + newObjects + 1)
            << "every object of the old scene (but the one held) and the transition is gone";
        EXPECT_EQ(keptOld->exits, 1);
        EXPECT_FALSE(keptOld->isRunning());
        const int oldTicks = oldScreen.ticks;

        const int ticks = newScreen.ticks;
        harness_.step(3);
        EXPECT_EQ(newScreen.ticks, ticks + 3);
        newScene->addChild(keptOld);  // even moved into the running scene
        harness_.step(3);
        EXPECT_EQ(oldScreen.ticks, oldTicks) << "the old scene was cleaned up, not just paused";
        keptOld->removeFromParent();
        keptOld.reset();

        harness_.director()->replaceScene(Scene::create());
        harness_.step();
    }
}

TEST_F(TransitionTest, InputIsOffWhileItRuns) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Screen oldScreen, newScreen;
        buildScreen(oldScreen, kRed);
        buildScreen(newScreen, kBlue);
        harness_.runScene(oldScreen.scene);
        harness_.step();
        harness_.director()->replaceScene(kind.make(kSeconds, newScreen.scene));
        const Vec2 onButton{384, 600};

        for (int frame = 0; frame <= kFrames; ++frame) {
            harness_.step();
            if (harness_.scene() == newScreen.scene.get())
                break;
            harness_.tap(onButton);
            int heard = 0;
            auto listener = EventListenerKeyboard::create();
            listener->onKeyReleased = [&](KeyCode) { ++heard; };
            harness_.director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener,
                                                                                         -1);
            harness_.pressKey(KeyCode::Back);
            harness_.director()->getEventDispatcher()->removeEventListener(listener.get());
            EXPECT_EQ(heard, 0) << "frame " << frame;
        }
        EXPECT_EQ(oldScreen.clicks + newScreen.clicks, 0);
        ASSERT_EQ(harness_.scene(), newScreen.scene.get());
        harness_.tap({384, 600});
        EXPECT_EQ(newScreen.clicks, 1) << "input is back once the new scene runs";
        harness_.director()->replaceScene(Scene::create());
        harness_.step();
    }
}

TEST_F(TransitionTest, ReplacedMidwayTheTransitionLetsBothScenesGo) {
    const int64_t before = Ref::liveObjectCount();
    {
        Screen oldScreen, newScreen;
        buildScreen(oldScreen, kRed);
        buildScreen(newScreen, kBlue);
        harness_.runScene(oldScreen.scene);
        harness_.step();
        harness_.director()->replaceScene(TransitionFade::create(kSeconds, newScreen.scene));
        harness_.step(5);
        harness_.director()->replaceScene(Scene::create());
        harness_.step();
        EXPECT_EQ(newScreen.probe->exits, 1) << "the scene that never arrived is exited";
    }
    harness_.step(kFrames);
    EXPECT_TRUE(harness_.director()->getEventDispatcher()->isEnabled());
    EXPECT_EQ(Ref::liveObjectCount(), before + 1) << "only the plain scene now running";
}

TEST_F(TransitionTest, NullSceneGivesNoTransition) {
    LogCapture log(engine::LogLevel::Info);
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(kind.make(1.f, nullptr), nullptr);
    }
    EXPECT_EQ(log.lines().size(), std::size(kKinds));
}

// What the screen shows part way through: the old scene is red, the new one blue.
TEST_F(TransitionTest, DrawsBothScenesOnTheWay) {
    struct Spot {
        Vec2 at;
        Color4B colour;
    };
    struct Case {
        const char* name;
        MakeTransition make;
        int frame;
        std::vector<Spot> spots;
    };
    auto fade = kKinds[0].make;
    auto moveL = kKinds[1].make;
    auto moveR = kKinds[2].make;
    auto moveB = kKinds[3].make;
    auto turn = kKinds[4].make;
    const Case cases[] = {
        {"fade, first half: the old scene darkens", fade, 8, {{{384, 900}, {118, 0, 0, 255}}}},
        {"fade, middle: black", fade, 15, {{{384, 900}, kBlack}}},
        {"fade, second half: the new scene brightens", fade, 23, {{{384, 900}, {0, 0, 136, 255}}}},
        // At a third, the eased slide has covered 5/9 of the way.
        {"move in from left", moveL, 10, {{{10, 900}, kBlue}, {{440, 900}, kRed}}},
        {"move in from right", moveR, 10, {{{758, 900}, kBlue}, {{300, 900}, kRed}}},
        {"move in from bottom", moveB, 10, {{{384, 10}, kBlue}, {{384, 1150}, kRed}}},
        // At a fifth, the crease is at 688: the front of the page left of it, the new scene right.
        {"page turn", turn, 6, {{{100, 900}, kRed}, {{760, 900}, kBlue}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen oldScreen, newScreen;
        buildScreen(oldScreen, kRed);
        buildScreen(newScreen, kBlue);
        harness_.runScene(oldScreen.scene);
        harness_.step();
        harness_.director()->replaceScene(c.make(kSeconds, newScreen.scene));
        harness_.step(c.frame);
        const Image shot = uitest::screenshot(harness_);
        for (const Spot& p : c.spots) {
            SCOPED_TRACE(testing::Message() << "at " << p.at.x << ", " << p.at.y);
            const Color4B px = uitest::pixelAt(shot, p.at);
            EXPECT_NEAR(px.r, p.colour.r, 12);
            EXPECT_NEAR(px.g, p.colour.g, 12);
            EXPECT_NEAR(px.b, p.colour.b, 12);
        }
        harness_.director()->replaceScene(Scene::create());
        harness_.step();
    }
}

TEST_F(TransitionTest, PageTurnShowsTheBackOfThePageLeftOfTheCrease) {
    Screen oldScreen, newScreen;
    buildScreen(oldScreen, kRed);
    buildScreen(newScreen, kBlue);
    harness_.runScene(oldScreen.scene);
    harness_.step();
    auto turn = TransitionPageTurn::create(kSeconds, newScreen.scene);
    harness_.director()->replaceScene(turn);
    harness_.step(6);
    const float fold = turn->getFoldX();
    EXPECT_GT(fold, 600.f);
    EXPECT_LT(fold, 768.f);
    const Image shot = uitest::screenshot(harness_);
    const Color4B back = uitest::pixelAt(shot, {fold - 40, 900});
    EXPECT_GT(back.g, 150) << "paper, not the red front nor the blue scene";
    EXPECT_GT(back.b, 150);
    const Color4B front = uitest::pixelAt(shot, {2 * fold - 768 - 20, 900});
    EXPECT_EQ(front, kRed) << "the front of the page left of its folded-over part";

    harness_.step(kFrames);
    EXPECT_EQ(turn->getFoldX(), 0.f);
}

}  // namespace
