#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/LoadingBar.h"
#include "support/LogCapture.h"
#include "ui/UiTestSupport.h"

using namespace engine;
using uitest::fixture;

namespace {

// "bar.png" is 200 x 20 pixels (100 x 10 units): red, green, blue and white quarters.
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

class LoadingBarTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene_ = Scene::create();
        bar_ = LoadingBar::create(fixture("images/bar.png"));
        bar_->setAnchorPoint({0, 0});
        bar_->setPosition(kLeft, kBottom);
        scene_->addChild(bar_);
        harness_.runScene(scene_);
        harness_.step();
    }
    void TearDown() override { TextureCache::destroyInstance(); }

    // The colour one unit-wide column shows, `x` units from the bar's left edge.
    Color4B column(const Image& shot, float x) const {
        return uitest::pixelAt(shot, {kLeft + x, kBottom + 5});
    }

    static constexpr float kLeft = 200;
    static constexpr float kBottom = 600;
    GameHarness harness_{uitest::pixelPerUnit()};
    RefPtr<Scene> scene_;
    RefPtr<LoadingBar> bar_;
};

TEST_F(LoadingBarTest, ShowsExactlyPercentOfTheImageWidth) {
    struct Case {
        const char* name;
        float percent;
        LoadingBar::Direction direction;
        float shownFrom, shownTo;  // units from the left edge
    };
    const Case cases[] = {
        {"37 % from the left", 37, LoadingBar::Direction::Left, 0, 37},
        {"empty", 0, LoadingBar::Direction::Left, 0, 0},
        {"full", 100, LoadingBar::Direction::Left, 0, 100},
        {"above 100 is full", 150, LoadingBar::Direction::Left, 0, 100},
        {"below 0 is empty", -5, LoadingBar::Direction::Left, 0, 0},
        {"37 % from the right", 37, LoadingBar::Direction::Right, 63, 100},
    };
    // The image's own colour at each unit column: the fill cuts the picture, never squeezes it.
    auto imageColour = [](float x) {
        const Color4B quarters[] = {kRed, kGreen, kBlue, kWhite};
        return quarters[std::min(3, static_cast<int>(x / 25))];
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar_->setDirection(c.direction);
        bar_->setPercent(c.percent);
        EXPECT_FLOAT_EQ(bar_->getPercent(), std::clamp(c.percent, 0.f, 100.f));
        EXPECT_EQ(bar_->getContentSize(), Size(100, 10)) << "the bar keeps its size as it fills";
        const Image shot = uitest::screenshot(harness_);
        int shownColumns = 0;
        for (int x = 0; x < 100; ++x) {
            SCOPED_TRACE(x);
            const float centre = static_cast<float>(x) + 0.5f;
            const bool shown = centre > c.shownFrom && centre < c.shownTo;
            const Color4B px = column(shot, centre);
            // Columns at a quarter's edge mix two colours under filtering; judge the others.
            const bool nearQuarterEdge = std::fmod(static_cast<float>(x) + 1.f, 25.f) < 2.f;
            if (shown) {
                ++shownColumns;
                if (!nearQuarterEdge) {
                    EXPECT_EQ(px, imageColour(centre));
                }
            } else {
                EXPECT_EQ(px, kBlack);
            }
        }
        EXPECT_EQ(shownColumns, static_cast<int>(c.shownTo - c.shownFrom));
    }
}

TEST_F(LoadingBarTest, FilledRectFollowsThePercent) {
    bar_->setPercent(37);
    EXPECT_EQ(bar_->getFilledRect(), Rect(0, 0, 37, 10));
    bar_->setDirection(LoadingBar::Direction::Right);
    EXPECT_EQ(bar_->getFilledRect(), Rect(63, 0, 37, 10));
}

TEST_F(LoadingBarTest, MissingImageGivesAnEmptyBar) {
    LogCapture log(engine::LogLevel::Info);
    auto bar = LoadingBar::create(fixture("images/none.png"), 50);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getContentSize(), Size(0, 0));
    EXPECT_FLOAT_EQ(bar->getPercent(), 50);
    EXPECT_EQ(log.lines().size(), 1u);
    scene_->addChild(bar);
    harness_.step();
    uitest::screenshot(harness_);  // draws nothing, and does not crash
}

TEST(LayerColor, FillsItsRectangleWithColourAndOpacity) {
    GameHarness harness(uitest::pixelPerUnit());
    auto scene = Scene::create();
    auto full = LayerColor::create({0, 0, 255, 255});
    scene->addChild(full);
    auto half = LayerColor::create({255, 0, 0, 150}, 100, 50);
    half->setPosition(300, 300);
    scene->addChild(half);
    harness.runScene(scene);
    harness.step();

    EXPECT_EQ(half->getOpacity(), 150) << "the colour's alpha is the layer's opacity";
    const Image shot = uitest::screenshot(harness);
    EXPECT_EQ(uitest::pixelAt(shot, {10, 10}), kBlue) << "design-sized by default";
    const Color4B mixed = uitest::pixelAt(shot, {350, 325});
    EXPECT_NEAR(mixed.r, 150, 2);
    EXPECT_NEAR(mixed.b, 105, 2);
    EXPECT_EQ(uitest::pixelAt(shot, {401, 325}), kBlue) << "right of the 100-unit layer";

    half->setOpacity(0);
    EXPECT_EQ(uitest::pixelAt(uitest::screenshot(harness), {350, 325}), kBlue);
}

}  // namespace
