#include "support/GameHarness.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include "app/AppVisibleGameFrame.h"
#include "engine/core/Clock.h"
#include "engine/core/Layer.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"

using namespace engine;

namespace {

TEST(GameHarness, StepsExactFramesOnVirtualTime) {
    GameHarness h;
    EXPECT_TRUE(Clock::instance().isVirtual());
    auto scene = Scene::create();
    h.runScene(scene);
    std::vector<float> dts;
    scene->schedule([&](float dt) { dts.push_back(dt); }, "count");
    h.step(60);
    EXPECT_EQ(dts, std::vector<float>(60, GameHarness::kFrameSeconds));
    EXPECT_NEAR(Clock::instance().now(), 1.0, 1e-6);
    EXPECT_EQ(h.framesStepped(), 60u);
}

TEST(GameHarness, FillsTheVisibleFrameAsStartUpDoes) {
    GameHarness h;
    EXPECT_NEAR(g_visibleframeRect.width, 655.3f, 0.1f);
    EXPECT_FLOAT_EQ(g_visibleframeRect.height, 1165.f);
    ASSERT_TRUE(g_visibleframeRect.hasDesignRect());
    EXPECT_EQ(g_visibleframeRect.getDesignRect(), Rect(0, 0, 768, 1165));
}

TEST(GameHarness, InjectsTouchesAndKeysAtDesignPoints) {
    GameHarness h;
    auto scene = Scene::create();
    auto layer = Layer::create();
    layer->setName("input");
    scene->addChild(layer);
    h.runScene(scene);

    std::vector<std::string> seen;
    auto touch = EventListenerTouchOneByOne::create();
    touch->onTouchBegan = [&](Touch* t) {
        seen.push_back("began " + std::to_string(int(t->getLocation().x)) + "," +
                       std::to_string(int(t->getLocation().y)));
        return true;
    };
    touch->onTouchMoved = [&](Touch* t) {
        seen.push_back("moved " + std::to_string(int(t->getLocation().x)));
    };
    touch->onTouchEnded = [&](Touch*) { seen.push_back("ended"); };
    auto keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [&](KeyCode k) { seen.push_back("key " + std::to_string(int(k))); };
    h.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, layer);
    h.director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, layer);

    h.touchBegan({100, 200});
    h.step();
    h.touchMoved({150, 200});
    h.touchEnded({150, 200});
    h.pressKey(KeyCode::Back);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 100,200", "moved 150", "ended", "key 6"}));
    EXPECT_EQ(h.findNode("input"), layer.get());
    EXPECT_EQ(h.findNode("nothing"), nullptr);
}

TEST(GameHarness, WritesAScreenshotOfTheFrameSize) {
    GameHarness::Options options;
    options.frameSize = {90, 160};
    GameHarness h(options);
    h.runScene(Scene::create());
    h.step();
    const std::string path = h.dataDir() + "shot.png";
    ASSERT_TRUE(h.screenshot(path));
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 90);
    EXPECT_EQ(png->h, 160);
    SDL_FreeSurface(png);
}

}  // namespace
