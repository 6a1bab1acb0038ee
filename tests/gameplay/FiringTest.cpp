#include <cmath>
#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Label.h"
#include "gameplay/GameplayFixture.h"

namespace {

using engine::Vec2;

class FiringTest : public GameplayFixture {
  public:
    // Two full rows at the top, the rest open.
    void startOpenLevel(int moves = 20) {
        std::vector<int> cells = emptyCells(8);
        for (int col = 0; col < 11; ++col) {
            put(cells, col, 0, 5 + col % 2);
            put(cells, col, 1, 6 + col % 2);
        }
        startLevel(levelText(1, cells, moves));
    }
    std::string movesText() const { return layer->movesLabel->getString(); }
    float barrel() const { return layer->bubbleCannon->barrel->getRotation(); }
    Vec2 cannon() const { return layer->bubbleCannon->getCannonPosition(); }
    Vec2 glassInLayer() const {
        BubbleCannon* c = layer->bubbleCannon;
        return layer->convertToNodeSpace(c->barrel->convertToWorldSpace(c->glass->getPosition()));
    }
    bool touchesHeard() const {
        return engine::Director::getInstance()->getEventDispatcher()->isListening(
            *layer->touchListener);
    }
};

TEST_F(FiringTest, WhereTheFingerLeavesDecidesBetweenFiringSwappingAndNothing) {
    struct Case {
        const char* name;
        // Where the finger is lifted, unless it is on the glass or the next bubble.
        Vec2 point;
        bool onGlass;
        bool onNext;
        bool fires;
        bool swaps;
    };
    const float line = 50.f * static_cast<float>(Bubble::ROW_GAP - 1);
    const Case cases[] = {
        {"exactly on the firing line", {600.f, line}, false, false, true, false},
        {"one unit below the firing line", {600.f, line - 1.f}, false, false, false, false},
        {"on the next bubble", {}, false, true, false, true},
        {"on the loaded bubble", {}, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startHarness();
        startOpenLevel();
        EXPECT_FLOAT_EQ(HelloWorld::firingLineY(), 350.f);
        Bubble* loaded = layer->bubbleCannon->magazine.front();
        Bubble* next = layer->bubbleCannon->magazine.back();
        const Vec2 point = c.onGlass  ? glassInLayer()
                           : c.onNext ? BubbleCannon::nextBubblePosition()
                                      : c.point;
        release(point);

        EXPECT_EQ(layer->flyingBubbles.size(), c.fires ? 1u : 0u);
        EXPECT_EQ(movesText(), c.fires ? "19" : "20");
        EXPECT_EQ(level()->moves, c.fires ? 19 : 20);
        if (c.fires) {
            EXPECT_EQ(layer->flyingBubbles.front().get(), loaded);
            EXPECT_FLOAT_EQ(barrel(), 90.f - HelloWorld::getAngleOfTwoVectors(cannon(), point));
        } else {
            // Swaps and releases below the line leave the barrel pointing up.
            EXPECT_FLOAT_EQ(barrel(), 0.f);
        }
        if (c.swaps) {
            EXPECT_EQ(layer->bubbleCannon->magazine.front().get(), next);
            EXPECT_EQ(layer->bubbleCannon->magazine.back().get(), loaded);
            EXPECT_TRUE(layer->bubbleCannon->busy);
            harness->stepSeconds(0.6f);
            EXPECT_FALSE(layer->bubbleCannon->busy);
            EXPECT_EQ(next->getParent(), layer->bubbleCannon->glass.get());
            EXPECT_EQ(loaded->getParent(), layer);
            EXPECT_EQ(loaded->getPosition(), BubbleCannon::nextBubblePosition());
        } else if (!c.fires) {
            EXPECT_EQ(layer->bubbleCannon->magazine.front().get(), loaded);
        }
    }
}

TEST_F(FiringTest, OnceTheFiringLineDropsBelowTheCannonNothingIsFiredFromBelowTheCannon) {
    // A growing rotating board lowers the firing line, 50 units per row, under the cannon.
    startHarness();
    startOpenLevel();
    Bubble::ROW_GAP = 6;
    const float cannonY = cannon().y;
    ASSERT_GT(cannonY, HelloWorld::firingLineY());
    // Neither below the cannon nor level with it, where a shot would bounce from wall to wall
    // for ever.
    for (const float y : {HelloWorld::firingLineY(), cannonY - 1.f, cannonY}) {
        SCOPED_TRACE(y);
        release({600.f, y});
        EXPECT_TRUE(layer->flyingBubbles.empty());
        EXPECT_EQ(level()->moves, 20);
        EXPECT_FLOAT_EQ(barrel(), 0.f);
    }
    release({600.f, cannonY + 1.f});
    EXPECT_EQ(layer->flyingBubbles.size(), 1u);
    EXPECT_EQ(level()->moves, 19);
}

TEST_F(FiringTest, AReleaseThatMayNotFireOnlyTurnsTheBarrel) {
    struct Case {
        const char* name;
        // Puts the layer into the state that forbids firing.
        void (*block)(FiringTest&);
    };
    const Case cases[] = {
        {"a shot still flies",
         [](FiringTest& t) {
             t.release({500.f, 700.f});
             ASSERT_EQ(t.layer->flyingBubbles.size(), 1u);
         }},
        {"the cannon is carrying a bubble",
         [](FiringTest& t) {
             t.release(BubbleCannon::nextBubblePosition());
             ASSERT_TRUE(t.layer->bubbleCannon->busy);
         }},
        {"the target is reached",
         [](FiringTest& t) { t.layer->targetCount = t.level()->levelTarget; }},
        {"a match is still popping",
         [](FiringTest& t) { t.layer->matchQueue.emplace_back(Bubble::create()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startHarness();
        startOpenLevel();
        c.block(*this);
        const int moves = level()->moves;
        const size_t flying = layer->flyingBubbles.size();
        Bubble* loaded = layer->bubbleCannon->magazine.front();
        const Vec2 point{250.f, 800.f};
        harness->touchBegan(point);
        harness->touchEnded(point);
        EXPECT_FALSE(layer->canFire());
        EXPECT_EQ(level()->moves, moves);
        EXPECT_EQ(layer->flyingBubbles.size(), flying);
        EXPECT_EQ(layer->bubbleCannon->magazine.front().get(), loaded);
        EXPECT_FLOAT_EQ(layer->aimAngle, HelloWorld::getAngleOfTwoVectors(cannon(), point));
        EXPECT_FLOAT_EQ(barrel(), 90.f - layer->aimAngle);
        // The guide goes away when the finger does.
        for (const auto& dot : layer->aimRay.dots)
            EXPECT_EQ(dot->getOpacity(), 0);
    }
}

TEST_F(FiringTest, TheLastMoveIsFiredAndHalfASecondLaterTouchIsOff) {
    startOpenLevel(1);
    ASSERT_TRUE(touchesHeard());
    release({500.f, 800.f});
    ASSERT_EQ(layer->flyingBubbles.size(), 1u);
    // The counter drops the moment the shot leaves, long before it lands.
    EXPECT_EQ(movesText(), "0");
    EXPECT_EQ(level()->moves, 0);
    harness->stepSeconds(0.4f);
    EXPECT_TRUE(touchesHeard());
    harness->stepSeconds(0.2f);
    EXPECT_FALSE(touchesHeard());
    settle();
    const int atRest = bubbleCount();
    release({500.f, 800.f});
    settle();
    EXPECT_EQ(bubbleCount(), atRest);
    EXPECT_EQ(level()->moves, 0);
}

TEST_F(FiringTest, TheShotMovesAFixedStepWhateverTheFrameTime) {
    startOpenLevel();
    const Vec2 direction = Vec2{0.6f, 0.8f};
    Bubble* shot = launchAt({384.f, 400.f}, direction);
    for (const float dt : {0.f, 1.f / 60.f, 0.25f, 3.f}) {
        SCOPED_TRACE(dt);
        const Vec2 before = shot->getPosition();
        layer->update(dt);
        const Vec2 moved = shot->getPosition() - before;
        EXPECT_NEAR(moved.length(), 18.2f, 1e-3f);
        EXPECT_NEAR(moved.x, 18.2f * 0.6f, 1e-3f);
        EXPECT_NEAR(moved.y, 18.2f * 0.8f, 1e-3f);
    }
    const Vec2 before = shot->getPosition();
    harness->step(1);
    EXPECT_NEAR((shot->getPosition() - before).length(), 18.2f, 1e-3f);
}

TEST_F(FiringTest, ASideWallTurnsTheShotAndASunkShotIsGone) {
    startOpenLevel();
    const engine::Rect walls = g_visibleframeRect.getDesignRect();
    Bubble* shot = launchAt({walls.getMinX() + 60.f, 420.f}, {-0.6f, 0.8f});
    int frames = 0;
    while (layer->shotDirection.x < 0.f && frames < 30) {
        harness->step(1);
        ++frames;
    }
    ASSERT_LT(frames, 30) << "the shot never met the wall";
    EXPECT_FLOAT_EQ(layer->shotDirection.x, 0.6f);
    EXPECT_FLOAT_EQ(layer->shotDirection.y, 0.8f);
    const Vec2 before = shot->getPosition();
    harness->step(1);
    EXPECT_NEAR((shot->getPosition() - before).length(), 18.2f, 1e-3f);
    EXPECT_GT(shot->getPositionX(), before.x);
    // One bounce per touch: flying on, it keeps its direction.
    harness->step(4);
    EXPECT_FLOAT_EQ(layer->shotDirection.x, 0.6f);

    layer->flyingBubbles.clear();
    shot->removeFromParent();
    engine::RefPtr<Bubble> sinking = launchAt({400.f, 5.f}, {0.f, -1.f});
    harness->step(1);
    EXPECT_LT(sinking->getPositionY(), 0.f);
    EXPECT_EQ(layer->flyingBubbles.size(), 1u);
    harness->step(1);
    EXPECT_TRUE(layer->flyingBubbles.empty());
    EXPECT_EQ(sinking->getParent(), nullptr);
}

TEST_F(FiringTest, TheRemovalQueueLosesOneNodePerFrameStepAndOnePerDebrisTick) {
    startOpenLevel();
    std::vector<engine::RefPtr<engine::Sprite>> queued;
    for (int i = 0; i < 4; ++i) {
        queued.push_back(engine::Sprite::create());
        layer->addChild(queued.back());
        layer->removalQueue.emplace_back(queued.back());
    }
    auto attached = [&] {
        int n = 0;
        for (const auto& s : queued)
            n += s->getParent() ? 1 : 0;
        return n;
    };
    layer->update(0.f);
    EXPECT_EQ(attached(), 3);
    EXPECT_EQ(queued[0]->getParent(), nullptr);
    layer->stoneFall(0.f);
    EXPECT_EQ(attached(), 2);
    EXPECT_EQ(queued[1]->getParent(), nullptr);
    layer->update(0.f);
    layer->stoneFall(0.f);
    EXPECT_EQ(attached(), 0);
    EXPECT_TRUE(layer->removalQueue.empty());
    // An empty queue and a node already gone are no trouble.
    layer->removalQueue.emplace_back(nullptr);
    layer->update(0.f);
    layer->stoneFall(0.f);
    EXPECT_TRUE(layer->removalQueue.empty());
}

}  // namespace
