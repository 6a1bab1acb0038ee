// The main page greets the player as it opens: the title floats, the play button breathes and
// bubbles rise from the bottom. Then it keeps still, so a renderer that skips unchanged frames
// draws nothing while nobody touches it, and everything rests where it started.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "gameplay/GameplayFixture.h"
#include "menus/MainPage.h"
#include "menus/MainPageMotion.h"

namespace {

struct Look {
    engine::Vec2 position;
    float scale;
    int opacity;
    bool operator==(const Look&) const = default;
};

std::vector<Look> looks(const engine::Node* root) {
    std::vector<Look> all;
    std::function<void(const engine::Node*)> walk = [&](const engine::Node* n) {
        all.push_back({n->getPosition(), n->getScale(), n->getOpacity()});
        for (const auto& child : n->getChildren())
            walk(child.get());
    };
    walk(root);
    return all;
}

class MainPageMotionTest : public GameplayFixture {};

TEST_F(MainPageMotionTest, TitlePlayAndBubblesGreetOnceThenRestWhereTheyStarted) {
    startHarness({270, 480});
    engine::RefPtr<engine::Scene> mainPage = MainPage::createScene();
    ASSERT_FALSE(mainPage->getChildren().empty());
    engine::Node* opened = mainPage->getChildren().front().get();
    const std::vector<Look> atRest = looks(opened);
    engine::Node* titleAtOpening = opened->getChildByName("title");
    ASSERT_NE(titleAtOpening, nullptr);
    const engine::Vec2 titleAt = titleAtOpening->getPosition();
    harness->runScene(mainPage);
    harness->step(1);
    engine::Node* page = harness->findNode(MainPage::kLayerName);
    engine::Node* title = harness->findNode("title");
    engine::Node* play = harness->findNode(MainPage::kPlayName);
    ASSERT_NE(page, nullptr);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(play, nullptr);
    const std::vector<engine::Node*> bubbles =
        harness->findNodes(MainPageMotion::kRisingBubbleName);
    EXPECT_EQ(bubbles.size(), size_t(MainPageMotion::kRisingBubbles));

    const int greeting = static_cast<int>(std::ceil(MainPageMotion::kGreetingSeconds * 60)) + 1;
    const float playScale = 1.f;
    float titleRise = 0.f;
    float playGrowth = 0.f;
    int bubblesShown = 0;
    for (int frame = 1; frame <= greeting; ++frame) {
        harness->step(1);
        titleRise = std::max(titleRise, title->getPositionY() - titleAt.y);
        playGrowth = std::max(playGrowth, play->getScale() / playScale - 1.f);
        for (engine::Node* b : bubbles)
            bubblesShown += b->getOpacity() > 0 ? 1 : 0;
    }
    EXPECT_GT(titleRise, 5.f) << "the title floats";
    EXPECT_LT(titleRise, 20.f) << "gently";
    EXPECT_GT(playGrowth, 0.03f) << "the play button breathes";
    EXPECT_LT(playGrowth, 0.1f);
    EXPECT_GT(bubblesShown, 0) << "bubbles rise";
    EXPECT_NEAR(title->getPositionY(), titleAt.y, 0.01f);
    EXPECT_NEAR(play->getScale(), playScale, 1e-4f);
    for (engine::Node* b : bubbles)
        EXPECT_EQ(b->getOpacity(), 0) << "a risen bubble has faded";

    // From now on nothing changes: the renderer draws the page once more and then skips.
    engine::Renderer* renderer = harness->director()->getRenderer();
    ASSERT_NE(renderer, nullptr);
    renderer->setSkipUnchangedFrames(true);
    harness->step(1);
    harness->director()->drawScene();
    const std::vector<Look> rested = looks(page);
    int drawn = 0;
    for (int frame = 0; frame < 10 * 60; ++frame) {
        harness->step(1);
        drawn += harness->director()->drawScene() ? 1 : 0;
    }
    EXPECT_EQ(drawn, 0) << "frames drawn on a page where nothing moves";
    EXPECT_EQ(looks(page), rested);
    // The greeting leaves no trace: every node stands, scales and shows as when the page opened
    // (the bubbles faded out where they rose from).
    ASSERT_EQ(rested.size(), atRest.size());
    for (size_t i = 0; i < rested.size(); ++i) {
        SCOPED_TRACE("node " + std::to_string(i));
        EXPECT_NEAR(rested[i].position.x, atRest[i].position.x, 0.01f);
        EXPECT_NEAR(rested[i].position.y, atRest[i].position.y, 0.01f);
        EXPECT_NEAR(rested[i].scale, atRest[i].scale, 1e-4f);
        EXPECT_EQ(rested[i].opacity, atRest[i].opacity);
    }
}

}  // namespace
