#include "app/DemoScene.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "support/GameHarness.h"

using namespace engine;

namespace {

std::vector<Vec2> positionsOf(const std::vector<Node*>& nodes) {
    std::vector<Vec2> out;
    for (Node* n : nodes)
        out.push_back(n->getPosition());
    return out;
}

TEST(DemoScene, BubblesDriftInsideTheVisibleFrame) {
    GameHarness h;
    h.runScene(DemoScene::createScene());
    const std::vector<Node*> bubbles = h.findNodes(DemoScene::kBubbleName);
    ASSERT_EQ(bubbles.size(), static_cast<size_t>(DemoScene::kDriftingBubbles));
    const std::vector<Vec2> start = positionsOf(bubbles);
    for (Vec2 p : start) {
        EXPECT_GE(p.x, g_visibleframeRect.originX);
        EXPECT_LE(p.x, g_visibleframeRect.originX + g_visibleframeRect.width);
    }
    h.step(30);
    const std::vector<Vec2> later = positionsOf(bubbles);
    int moved = 0;
    for (size_t i = 0; i < start.size(); ++i)
        moved += !(later[i] == start[i]);
    EXPECT_EQ(moved, DemoScene::kDriftingBubbles) << "every bubble runs its drift";
}

TEST(DemoScene, TheSameSeedBuildsTheSameScreen) {
    std::vector<Vec2> first;
    for (int run = 0; run < 2; ++run) {
        GameHarness h;
        h.runScene(DemoScene::createScene());
        h.step(45);
        const std::vector<Vec2> now = positionsOf(h.findNodes(DemoScene::kBubbleName));
        if (run == 0) {
            first = now;
        } else {
            EXPECT_EQ(now, first);
        }
    }
}

TEST(DemoScene, ATapDropsABubbleThatBouncesFadesAndGoes) {
    GameHarness h;
    h.runScene(DemoScene::createScene());
    h.step();
    const int64_t liveBefore = Ref::liveObjectCount();

    h.touchBegan({300, 400});
    h.touchEnded({300, 400});
    Node* dropped = h.findNode(DemoScene::kTapBubbleName);
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->getPosition(), Vec2(300, 400));

    // It hops: up, down, up, down, then fades where it started.
    float highest = 0;
    uint8_t lowestOpacity = 255;
    for (int i = 0; i < 120 && h.findNode(DemoScene::kTapBubbleName); ++i) {
        h.step();
        if (Node* n = h.findNode(DemoScene::kTapBubbleName)) {
            highest = std::max(highest, n->getPositionY());
            lowestOpacity = std::min(lowestOpacity, n->getOpacity());
        }
    }
    EXPECT_NEAR(highest, 460.f, 0.5f);
    EXPECT_LT(lowestOpacity, 64);
    EXPECT_EQ(h.findNode(DemoScene::kTapBubbleName), nullptr) << "the bubble removes itself";
    EXPECT_EQ(Ref::liveObjectCount(), liveBefore) << "nothing of the dropped bubble is left";
}

TEST(DemoScene, ScreenshotShowsTheBubbles) {
    GameHarness::Options options;
    options.frameSize = {360, 640};
    GameHarness h(options);
    h.runScene(DemoScene::createScene());
    h.step(10);
    const std::string path = h.dataDir() + "demo.png";
    ASSERT_TRUE(h.screenshot(path));
    SDL_Surface* png = IMG_Load(path.c_str());
    ASSERT_NE(png, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(png);
    ASSERT_NE(rgba, nullptr);
    // Look under each bubble's centre: something other than the clear colour is drawn there.
    int drawn = 0;
    for (Node* n : h.findNodes(DemoScene::kBubbleName)) {
        const Vec2 px = h.director()->designToFrame(n->getPosition());
        const int x = static_cast<int>(px.x);
        const int y = static_cast<int>(px.y);
        if (x < 0 || y < 0 || x >= rgba->w || y >= rgba->h)
            continue;
        const uint8_t* p = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch + x * 4;
        drawn += (p[0] + p[1] + p[2]) > 60;
    }
    SDL_FreeSurface(rgba);
    EXPECT_GE(drawn, DemoScene::kDriftingBubbles / 2);
}

}  // namespace
