// The main page lives: the title floats, the play button breathes and bubbles rise from the
// bottom, and for part of every cycle nothing at all changes, so unchanged frames can be
// skipped; nothing drifts from one cycle to the next.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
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

TEST_F(MainPageMotionTest, TitlePlayAndBubblesMoveThenRestEveryCycleWithoutDrifting) {
    startHarness();
    harness->runScene(MainPage::createScene());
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

    const int cycle = static_cast<int>(std::lround(MainPageMotion::kCycleSeconds * 60));
    const engine::Vec2 titleAt = title->getPosition();
    const float playScale = play->getScale();
    float titleRise = 0.f;
    float playGrowth = 0.f;
    int bubblesShown = 0;
    int stillFrames = 0;
    std::vector<Look> last = looks(page);
    for (int frame = 1; frame <= 2 * cycle; ++frame) {
        harness->step(1);
        titleRise = std::max(titleRise, title->getPositionY() - titleAt.y);
        playGrowth = std::max(playGrowth, play->getScale() / playScale - 1.f);
        for (engine::Node* b : bubbles)
            bubblesShown += b->getOpacity() > 0 ? 1 : 0;
        std::vector<Look> now = looks(page);
        stillFrames += now == last ? 1 : 0;
        last = std::move(now);
    }
    EXPECT_GT(titleRise, 5.f) << "the title floats";
    EXPECT_LT(titleRise, 20.f) << "gently";
    EXPECT_GT(playGrowth, 0.03f) << "the play button breathes";
    EXPECT_LT(playGrowth, 0.1f);
    EXPECT_GT(bubblesShown, 0) << "bubbles rise";
    // A still part of each cycle, where a renderer can skip frames.
    EXPECT_GE(stillFrames, 2 * cycle / 4) << "frames on which nothing changed";
    // Two whole cycles later everything is where it started.
    EXPECT_NEAR(title->getPositionY(), titleAt.y, 0.01f);
    EXPECT_NEAR(play->getScale(), playScale, 1e-4f);
}

}  // namespace
