#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "board/MyGameScene.h"
#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "gameplay/GameplayFixture.h"
#include "shooting/BubbleCannon.h"

namespace {

using engine::Vec2;

constexpr int kShootSound = 15;
constexpr int kSwapSound = 11;

class BubbleCannonTest : public GameplayFixture {
  protected:
    // Colours 1 and 3 in view; colour 4 only in a row hidden above the screen would not count,
    // so the board stays short.
    void startTwoColourLevel() {
        std::vector<int> a = emptyCells(5);
        for (int col = 0; col < 11; ++col) {
            put(a, col, 0, col % 2 ? 6 : 8);
            put(a, col, 1, 6);
        }
        startLevel(levelText(1, a));
    }
    BubbleCannon& cannon() { return *layer->bubbleCannon; }
};

TEST_F(BubbleCannonTest, TheCannonStandsAtTheBottomCentreOnEveryPhoneShape) {
    struct Case {
        const char* name;
        engine::Size frame;
    };
    const Case cases[] = {
        {"9:16", {1080, 1920}},
        {"9:20", {1080, 2400}},
        {"3:4", {1536, 2048}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startHarness(c.frame);
        startTwoColourLevel();
        const Vec2 expected{
            g_visibleframeRect.getDesignRect().getMidX(),
            g_visibleframeRect.top.y - 50.f * static_cast<float>(Bubble::usable_ScreenRows + 4)};
        EXPECT_EQ(cannon().getCannonPosition(), expected);
        EXPECT_EQ(cannon().barrel->getPosition(), expected);
        EXPECT_FLOAT_EQ(cannon().barrel->getScale(), 0.75f);
        EXPECT_FLOAT_EQ(cannon().glass->getScale(), 0.8f);
        EXPECT_EQ(cannon().glass->getName(), "bubbleglass");
        EXPECT_EQ(cannon().glass->getParent(), cannon().barrel.get());
        // Aiming starts at the firing line, or at the cannon where the cannon stands higher.
        EXPECT_FLOAT_EQ(layer->lowestAimY(), std::max(HelloWorld::firingLineY(), expected.y));
        EXPECT_GT(layer->movesLabel->getPositionY(), 0.f);
        EXPECT_LT(layer->movesLabel->getPositionY(), expected.y);
    }
}

TEST_F(BubbleCannonTest, TheMagazineIsFilledWithColoursOfTheBoardInView) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 12; ++seed) {
        GameHarness::Options options;
        options.seed = seed;
        layer = nullptr;
        scene = nullptr;
        harness.reset();
        harness = std::make_unique<GameHarness>(options);
        loadGameCaches();
        startTwoColourLevel();
        ASSERT_EQ(cannon().magazine.size(), 2u);
        for (const auto& b : cannon().magazine) {
            EXPECT_EQ(b->category, Bubble::kSimple);
            EXPECT_TRUE(b->imageId == 1 || b->imageId == 3) << b->imageId;
            EXPECT_EQ(b->row, -1);
            EXPECT_EQ(b->column, -1);
            EXPECT_EQ(b->getName(), "shotbubble");
            seen.insert(b->imageId);
        }
        EXPECT_EQ(cannon().magazine.back()->getParent(), layer);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 3}));
}

TEST_F(BubbleCannonTest, FiringHandsOverTheShotKicksBackAndReloads) {
    startTwoColourLevel();
    Bubble* loaded = cannon().magazine.front();
    Bubble* next = cannon().magazine.back();
    const Vec2 barrelAt = cannon().barrel->getPosition();
    const Vec2 aim{600.f, 800.f};
    harness->touchBegan(aim);
    harness->touchEnded(aim);

    ASSERT_EQ(layer->flyingBubbles.size(), 1u);
    EXPECT_EQ(layer->flyingBubbles.front().get(), loaded);
    EXPECT_EQ(loaded->getParent(), layer);
    EXPECT_EQ(loaded->getPosition(), barrelAt);
    engine::PhysicsBody* body = engine::PhysicsBody::fromNode(loaded);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getName(), "firedBody");
    EXPECT_EQ(body->getContactTestBitmask(), 0x110);
    EXPECT_EQ(body->getCollisionBitmask(), 1);
    EXPECT_FALSE(body->isGravityEnabled());
    auto* circle = dynamic_cast<engine::PhysicsShapeCircle*>(body->getShapes()[0].get());
    ASSERT_NE(circle, nullptr);
    EXPECT_FLOAT_EQ(circle->getRadius(), loaded->getContentSize().width / 2);
    EXPECT_EQ(cannon().magazine.size(), 1u);
    EXPECT_EQ(soundsPlayed(), std::vector<int>{kShootSound});

    const Vec2 direction = (aim - cannon().getCannonPosition()).getNormalized();
    EXPECT_NEAR(layer->shotDirection.x, direction.x, 1e-5f);
    EXPECT_NEAR(layer->shotDirection.y, direction.y, 1e-5f);
    harness->stepSeconds(0.2f);
    EXPECT_NEAR(cannon().barrel->getPosition().distance(barrelAt - direction * 20.f), 0.f, 0.5f);
    EXPECT_TRUE(cannon().busy);
    harness->stepSeconds(0.25f);
    EXPECT_NEAR(cannon().barrel->getPosition().distance(barrelAt), 0.f, 1e-3f);

    harness->stepSeconds(0.1f);
    EXPECT_FALSE(cannon().busy);
    ASSERT_EQ(cannon().magazine.size(), 2u);
    EXPECT_EQ(cannon().magazine.front().get(), next);
    EXPECT_EQ(next->getParent(), cannon().glass.get());
    const engine::Size glass = cannon().glass->getContentSize();
    EXPECT_EQ(next->getPosition(), (Vec2{glass.width / 2, glass.height / 2}));
    Bubble* fresh = cannon().magazine.back();
    EXPECT_EQ(fresh->getName(), "shot");
    EXPECT_EQ(fresh->getParent(), layer);
    EXPECT_EQ(fresh->getPosition(), BubbleCannon::nextBubblePosition());
    EXPECT_TRUE(fresh->imageId == 1 || fresh->imageId == 3);
}

TEST_F(BubbleCannonTest, ASwapCostsNoMoveAndAMissChangesNothing) {
    startTwoColourLevel();
    Bubble* loaded = cannon().magazine.front();
    Bubble* next = cannon().magazine.back();
    engine::RefPtr<engine::Touch> miss(new engine::Touch(0, {600.f, 240.f}));
    EXPECT_FALSE(cannon().swap_CannonBubbles(layer, miss));
    EXPECT_EQ(cannon().magazine.front().get(), loaded);
    EXPECT_TRUE(soundsPlayed().empty());

    engine::RefPtr<engine::Touch> onNext(new engine::Touch(0, BubbleCannon::nextBubblePosition()));
    EXPECT_TRUE(cannon().swap_CannonBubbles(layer, onNext));
    // The magazine changes at once; the bubbles take half a second to trade places.
    EXPECT_EQ(cannon().magazine.front().get(), next);
    EXPECT_EQ(soundsPlayed(), std::vector<int>{kSwapSound});
    EXPECT_EQ(level()->moves, 20);
    harness->stepSeconds(0.55f);
    EXPECT_EQ(next->getParent(), cannon().glass.get());
    EXPECT_EQ(loaded->getParent(), layer);
    EXPECT_EQ(loaded->getLocalZOrder(), 0);
    EXPECT_FALSE(cannon().busy);

    // A cannon with an empty magazine neither fires nor counts.
    cannon().magazine.clear();
    cannon().reload_CannonMagBubbles(layer);
    EXPECT_TRUE(layer->flyingBubbles.empty());
    EXPECT_EQ(level()->moves, 20);
    EXPECT_EQ(soundsPlayed(), std::vector<int>{kSwapSound});
    EXPECT_FALSE(cannon().swap_CannonBubbles(layer, onNext));
}

// A swap never leaves the cannon's window empty: on every frame one of the two bubbles covers
// the glass (its centre within half its drawn radius of the glass's) and is drawn over the
// barrel, and for a while both are seen moving, at every screen shape.
TEST_F(BubbleCannonTest, ASwapShowsBothBubblesMovingAndNeverAnEmptyWindow) {
    const engine::Size shapes[] = {
        {720, 1280}, {1080, 1920}, {1080, 2400}, {1536, 2048}, {1920, 1080}};
    for (const engine::Size& shape : shapes) {
        SCOPED_TRACE(std::to_string(int(shape.width)) + "x" + std::to_string(int(shape.height)));
        startHarness(shape);
        startTwoColourLevel();
        engine::RefPtr<Bubble> loaded = cannon().magazine.front();
        engine::RefPtr<Bubble> next = cannon().magazine.back();
        engine::Node* barrel = cannon().barrel.get();
        const Vec2 window =
            cannon().glass->convertToWorldSpace({cannon().glass->getContentSize().width / 2,
                                                 cannon().glass->getContentSize().height / 2});
        auto worldOf = [](const Bubble* b) {
            return b->getParent()->convertToWorldSpace(b->getPosition());
        };
        auto covers = [&](const Bubble* b) {
            if (b->getParent() == cannon().glass.get())
                return true;
            const float drawnRadius =
                b->getContentSize().width / 2 * cannon().glass->getScale() * barrel->getScale();
            const bool overBarrel = b->getParent() == barrel->getParent() &&
                                    (b->getLocalZOrder() > barrel->getLocalZOrder() ||
                                     (b->getLocalZOrder() == barrel->getLocalZOrder() &&
                                      b->getOrderOfArrival() > barrel->getOrderOfArrival()));
            return overBarrel && worldOf(b).distance(window) <= drawnRadius / 2;
        };

        engine::RefPtr<engine::Touch> onNext(
            new engine::Touch(0, layer->convertToWorldSpace(BubbleCannon::nextBubblePosition())));
        ASSERT_TRUE(cannon().swap_CannonBubbles(layer, onNext));
        Vec2 lastLoaded = worldOf(loaded);
        Vec2 lastNext = worldOf(next);
        int bothMoving = 0;
        for (int frame = 1; frame <= 33; ++frame) {
            harness->step(1);
            EXPECT_TRUE(covers(loaded) || covers(next)) << "the window is empty at frame " << frame;
            const Vec2 l = worldOf(loaded);
            const Vec2 n = worldOf(next);
            if (l.distance(lastLoaded) > 0.5f && n.distance(lastNext) > 0.5f)
                ++bothMoving;
            lastLoaded = l;
            lastNext = n;
        }
        EXPECT_GE(bothMoving, 4) << "frames on which both bubbles moved";
        EXPECT_EQ(next->getParent(), cannon().glass.get());
        EXPECT_EQ(loaded->getParent(), layer);
        EXPECT_LT(worldOf(loaded).distance(
                      layer->convertToWorldSpace(BubbleCannon::nextBubblePosition())),
                  0.01f);
        EXPECT_FALSE(cannon().busy);
    }
}

}  // namespace

namespace {

// The cannon deals by the seed alone: the engine clock (real in a window, virtual headless,
// at any start) changes nothing, so --seed deals a window the colours a headless run gets.
TEST_F(BubbleCannonTest, TheSeedAloneDecidesTheColoursWhateverTheClock) {
    startTwoColourLevel();
    const std::vector<int> colours = {0, 1, 2, 3, 4};
    auto deal = [&](uint64_t seed) {
        engine::Random::global().seed(seed);
        std::vector<int> dealt;
        for (int i = 0; i < 24; ++i) {
            dealt.push_back(layer->gameScene->createSimpleBubble(colours)->imageId);
            if (engine::Clock::instance().isVirtual())
                engine::Clock::instance().advance(0.37);  // draws a frame or more apart
        }
        return dealt;
    };
    engine::Clock& clock = engine::Clock::instance();
    clock.useVirtualTime(0.0);
    const std::vector<int> headless = deal(7);
    clock.useVirtualTime(86400.0 * 365 + 0.123);
    EXPECT_EQ(deal(7), headless) << "a virtual clock started elsewhere";
    clock.useRealTime();
    EXPECT_EQ(deal(7), headless) << "the real clock of a window";
    clock.useVirtualTime(0.0);
    EXPECT_NE(deal(8), headless) << "another seed deals otherwise";
}

}  // namespace
