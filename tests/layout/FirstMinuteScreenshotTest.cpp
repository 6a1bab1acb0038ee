// Pictures of what a first-time player sees in the first minute, at the phone shapes we ship
// for: the main page (at rest and with play held), a level's first second, a swap half way,
// the lost level's dimming and the results card. Set STARPOP_SCREENSHOT_DIR to keep them.
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "menus/MainPage.h"
#include "menus/WinLoose.h"
#include "scroll/ScrollFixture.h"
#include "shooting/BubbleCannon.h"

namespace {

using engine::Vec2;

class FirstMinuteScreenshots : public ScrollFixture {
  protected:
    void runScreen(engine::RefPtr<engine::Scene> screen, int frames) {
        layer = nullptr;
        scene = screen;
        harness->runScene(screen);
        harness->step(frames);
    }
};

const std::vector<engine::Size> kShapes = {{720, 1280},  {1080, 1920}, {1080, 2400}, {1440, 3200},
                                           {1536, 2048}, {1768, 2208}, {1920, 1080}};

TEST_F(FirstMinuteScreenshots, MainPageLevelSwapLossAndResults) {
    for (const engine::Size& shape : kShapes) {
        SCOPED_TRACE(std::to_string(int(shape.width)) + "x" + std::to_string(int(shape.height)));

        startHarness(shape);
        runScreen(MainPage::createScene(), 90);
        shoot("main");
        engine::Node* play = harness->findNode(MainPage::kPlayName);
        ASSERT_NE(play, nullptr);
        harness->touchBegan(play->convertToWorldSpace(
            {play->getContentSize().width / 2, play->getContentSize().height / 2}));
        harness->step(10);
        shoot("main-play-held");

        startHarness(shape);
        startLevelNumber(12);
        harness->step(60);
        shoot("level-start");

        // A swap half way: the loaded bubble on its way out, the next one on its way in.
        const Vec2 next = layer->bubbleCannon->magazine.back()->getPosition();
        release(layer->convertToWorldSpace(next));
        harness->step(14);
        shoot("swap-half-way");

        startHarness(shape);
        startBoard({"0 1 2 3 4 0 1 2 3 4", "1"}, 2, 1, 3);
        level()->moves = 0;  // where the last shot leaves it
        layer->targetCount = 1;
        ASSERT_GE(stepUntil([&] { return layer->levelOver; }, 100), 0);
        harness->step(50);
        shoot("lost");

        startHarness(shape);
        runScreen(WinLoose::createScene(12, 12450, WinLoose::kWon, 2), 40);
        shoot("results-won");
    }
}

}  // namespace
