#include <gtest/gtest.h>

#include "engine/core/Director.h"

namespace {

using engine::Director;
using engine::ResolutionPolicy;
using engine::Size;
using engine::Vec2;

class ViewFitTest : public testing::Test {
  protected:
    void SetUp() override { Director::destroyInstance(); }
    void TearDown() override { Director::destroyInstance(); }
};

TEST_F(ViewFitTest, ExpandShowsTheSafeAreaWholeAndTheWholeScreenAroundIt) {
    struct Case {
        const char* name;
        Size frame;
        Size visible;
    };
    // A 768 x 1165 design area whose middle 655.3125 x 1165 must always show.
    const Size safe{655.3125f, 1165.f};
    const Case cases[] = {
        {"the safe area's own shape", {1080, 1920}, {655.3125f, 1165.f}},
        {"taller: more above and below", {1080, 2400}, {655.3125f, 1456.25f}},
        {"wider: more to either side", {1536, 2048}, {873.75f, 1165.f}},
        {"landscape", {1920, 1080}, {2071.111f, 1165.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Director* d = Director::getInstance();
        d->setFrameSize(c.frame);
        d->setSafeAreaSize(safe);
        d->setDesignResolutionSize(768, 1165, ResolutionPolicy::Expand);
        EXPECT_NEAR(d->getVisibleSize().width, c.visible.width, 0.01f);
        EXPECT_NEAR(d->getVisibleSize().height, c.visible.height, 0.01f);
        // Centred on the design area, so the origin goes negative where it reaches beyond.
        const Vec2 origin = d->getVisibleOrigin();
        EXPECT_NEAR(origin.x, (768 - c.visible.width) / 2, 0.01f);
        EXPECT_NEAR(origin.y, (1165 - c.visible.height) / 2, 0.01f);
        // The screen's corners are the visible area's; the safe area's corners are on screen.
        const Vec2 topLeftPixel = d->frameToDesign({0, 0});
        const Vec2 bottomRightPixel = d->frameToDesign({c.frame.width, c.frame.height});
        EXPECT_NEAR(topLeftPixel.x, origin.x, 0.01f);
        EXPECT_NEAR(topLeftPixel.y, origin.y + c.visible.height, 0.01f);
        EXPECT_NEAR(bottomRightPixel.x, origin.x + c.visible.width, 0.01f);
        EXPECT_NEAR(bottomRightPixel.y, origin.y, 0.01f);
        for (const Vec2 corner :
             {Vec2{(768 - safe.width) / 2, 0}, Vec2{(768 + safe.width) / 2, 1165}}) {
            const Vec2 p = d->designToFrame(corner);
            EXPECT_GE(p.x, -0.01f);
            EXPECT_LE(p.x, c.frame.width + 0.01f);
            EXPECT_GE(p.y, -0.01f);
            EXPECT_LE(p.y, c.frame.height + 0.01f);
        }
    }
}

TEST_F(ViewFitTest, WithoutASafeAreaExpandKeepsTheWholeDesignAreaInView) {
    Director* d = Director::getInstance();
    d->setFrameSize({1000, 1000});
    d->setDesignResolutionSize(768, 1165, ResolutionPolicy::Expand);
    EXPECT_EQ(d->getSafeAreaSize(), Size(768, 1165));
    EXPECT_NEAR(d->getVisibleSize().height, 1165.f, 0.01f);
    EXPECT_NEAR(d->getVisibleSize().width, 1165.f, 0.01f);
    // NoBorder still cuts instead.
    d->setDesignResolutionSize(768, 1165, ResolutionPolicy::NoBorder);
    EXPECT_NEAR(d->getVisibleSize().width, 768.f, 0.01f);
    EXPECT_NEAR(d->getVisibleSize().height, 768.f, 0.01f);
}

}  // namespace
