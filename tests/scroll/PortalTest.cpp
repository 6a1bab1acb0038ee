// Bubbles that fall off the board meet the portal at the bottom: its posts are solid, and each
// falling bubble scores in at most one light.
#include <algorithm>

#include "app/AppVisibleGameFrame.h"
#include "app/PhysicsTags.h"
#include "app/SoundId.h"
#include "engine/physics/PhysicsBody.h"
#include "scroll/ScrollFixture.h"

namespace {

class PortalTest : public ScrollFixture {
  protected:
    void SetUp() override {
        ScrollFixture::SetUp();
        startBoard({"0 1 2 3 4 0 1 2 3 4 0"});
        portal = layer->getChildByName("baseportal");
        ASSERT_NE(portal, nullptr);
    }

    // A bubble falling as the floating search lets it fall, without the throw, from `at`
    // (layer coordinates).
    Bubble* drop(engine::Vec2 at) {
        engine::RefPtr<Bubble> b = layer->gameScene->createSimpleBubble({0});
        layer->addChild(b);
        b->setPosition(at);
        engine::RefPtr<engine::PhysicsBody> body = engine::PhysicsBody::createCircle(
            b->getContentSize().width / 2, engine::PhysicsMaterial{0.1f, 0.5f, 0.5f});
        body->setContactTestBitmask(bodytag::kBoardBubble);
        body->setTag(bodytag::kBoardBubble);
        b->setAttachment(body);
        return b;
    }

    // A point of the portal's outline, given as fractions of its width from its lower left.
    engine::Vec2 portalPoint(float fx, float fy) const {
        const engine::Size s = portal->getContentSize();
        const engine::Vec2 lowerLeft =
            portal->getPosition() - engine::Vec2{s.width / 2, s.height / 2};
        return lowerLeft + engine::Vec2{fx * s.width, fy * s.width};
    }

    engine::Node* portal = nullptr;
};

}  // namespace

TEST_F(PortalTest, APostStopsABubbleDroppedOnIt) {
    // The top of the third post of the portal's body.
    const engine::Vec2 top = portalPoint(0.407143f, 0.131429f);
    Bubble* b = drop(top + engine::Vec2{0.f, 40.f});
    engine::RefPtr<Bubble> hold(b);
    float lowest = b->getPositionY();
    for (int i = 0; i < 30; ++i) {
        harness->step(1);
        lowest = std::min(lowest, b->getPositionY());
    }
    // Let through, it would have fallen some 90 units below the post's top by now.
    EXPECT_GT(lowest, top.y) << "the bubble fell through the post";
}

TEST_F(PortalTest, EachFallingBubbleScoresOneLightWithThePortalSound) {
    struct Case {
        const char* name;
        float offsetX;  // from the portal centre
        int points;
    };
    const Case cases[] = {
        {"into the middle light", 0.f, 500},
        {"into the far right light", 260.f, 100},
        // Between the middle and the right light a bubble touches both at once.
        {"between two lights", 65.f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = layer->score;
        clearSounds();
        const engine::Vec2 centre = portal->getPosition();
        // The lights' catchers sit 70 units above the visible bottom; drop from just above.
        const float lightY = g_visibleframeRect.bottom.y + 60.f;
        engine::RefPtr<Bubble> b(drop({centre.x + c.offsetX, lightY + 70.f}));
        stepUntil([&] { return layer->score != before && !b->getParent(); }, 120);
        harness->step(10);
        const int gained = layer->score - before;
        if (c.points > 0)
            EXPECT_EQ(gained, c.points);
        else
            EXPECT_TRUE(gained == 500 || gained == 300) << "scored " << gained;
        EXPECT_EQ(soundCount(static_cast<int>(SoundId::Portal)), 1);
        EXPECT_EQ(b->getParent(), nullptr) << "a scored bubble leaves the layer";
    }
}
