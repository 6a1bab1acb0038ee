#include <cmath>
#include <set>
#include <vector>

#include "effects/FallingEffect.h"
#include "engine/core/Random.h"
#include "gameplay/GameplayFixture.h"

namespace {

using engine::Vec2;

engine::RefPtr<FallingEffect> piece() {
    engine::RefPtr<FallingEffect> p = FallingEffect::createWithFrameCache("piece1.png");
    EXPECT_TRUE(p);
    return p;
}

class FallingEffectTest : public GameplayFixture {
  protected:
    void SetUp() override {
        startHarness();
        std::vector<int> cells = emptyCells(4);
        for (int col = 0; col < 11; ++col)
            put(cells, col, 0, 5);
        startLevel(levelText(1, cells));
    }
};

TEST_F(FallingEffectTest, APieceFliesABallisticPath) {
    engine::RefPtr<FallingEffect> p = piece();
    p->setPosition(100.f, 200.f);
    p->launchWith(15.f, 60.f, 0.f);
    p->fallingMotion();
    EXPECT_NEAR(p->getPositionX(), 101.35f, 1e-4f);
    EXPECT_NEAR(p->getPositionY(), 200.f + 15.f * std::sqrt(3.f) / 2.f * 0.18f, 1e-4f);
    EXPECT_NEAR(p->getPositionY() - 200.f, 2.338f, 1e-3f);
    p->fallingMotion();
    // Sideways it keeps its pace; upwards the pull takes 1.224 off every step.
    EXPECT_NEAR(p->getPositionX(), 102.7f, 1e-4f);
    EXPECT_NEAR(p->getVelocityY(), 15.f * std::sqrt(3.f) / 2.f - 2.f * 1.224f, 1e-4f);
    EXPECT_EQ(p->getStepCount(), 2);

    struct Case {
        const char* name;
        float speed;
        int stepsToFallBelowStart;
    };
    for (const Case& c : {Case{"speed 15", 15.f, 26}, Case{"speed 25", 25.f, 42}}) {
        SCOPED_TRACE(c.name);
        engine::RefPtr<FallingEffect> up = piece();
        up->setPosition(300.f, 500.f);
        up->launchWith(c.speed, 90.f, 5.f);
        for (int i = 1; i < c.stepsToFallBelowStart; ++i) {
            up->fallingMotion();
            ASSERT_GE(up->getPositionY(), 500.f) << "step " << i;
        }
        up->fallingMotion();
        EXPECT_LT(up->getPositionY(), 500.f);
        EXPECT_NEAR(up->getPositionX(), 300.f, 1e-3f);
        EXPECT_FLOAT_EQ(up->getAngle(), 90.f + 5.f * static_cast<float>(c.stepsToFallBelowStart));
    }
}

TEST_F(FallingEffectTest, LaunchesDrawFromTheirTables) {
    const std::set<float> speeds(std::begin(FallingEffect::SpeedArray),
                                 std::end(FallingEffect::SpeedArray));
    const std::set<float> angles(std::begin(FallingEffect::angle), std::end(FallingEffect::angle));
    const std::set<float> spins(std::begin(FallingEffect::angleCounters),
                                std::end(FallingEffect::angleCounters));
    const std::set<float> bonusSpeeds(std::begin(FallingEffect::kBonusSpeeds),
                                      std::end(FallingEffect::kBonusSpeeds));
    EXPECT_EQ(FallingEffect::speedArrayLength, 6);
    EXPECT_EQ(FallingEffect::angleLenght, 6);
    EXPECT_EQ(FallingEffect::angleCountersLength, 5);
    std::set<float> seenSpeeds, seenAngles, seenSpins, seenBonus;
    for (int i = 0; i < 400; ++i) {
        engine::RefPtr<FallingEffect> p = piece();
        p->initialize();
        ASSERT_TRUE(speeds.count(p->getSpeed()));
        ASSERT_TRUE(angles.count(p->getAngle()));
        ASSERT_TRUE(spins.count(p->getAngleStep()));
        const double radians = static_cast<double>(p->getAngle()) * 0.017453292519943295;
        EXPECT_FLOAT_EQ(p->getVelocityX(), static_cast<float>(p->getSpeed() * std::cos(radians)));
        seenSpeeds.insert(p->getSpeed());
        seenAngles.insert(p->getAngle());
        seenSpins.insert(p->getAngleStep());

        p->fallingMotion();
        p->customFalEffect(33.f);
        EXPECT_EQ(p->getStepCount(), 0);
        EXPECT_FLOAT_EQ(p->getAngle(), 33.f);
        EXPECT_FLOAT_EQ(p->getAngleStep(), 0.f);
        ASSERT_TRUE(bonusSpeeds.count(p->getSpeed()));
        seenBonus.insert(p->getSpeed());
    }
    EXPECT_EQ(seenSpeeds, speeds);
    EXPECT_EQ(seenAngles, angles);
    EXPECT_EQ(seenSpins, spins);
    EXPECT_EQ(seenBonus, bonusSpeeds);
    EXPECT_FALSE(FallingEffect::createWithFrameCache("no-such-frame.png"));
}

TEST_F(FallingEffectTest, TheLayerSpinsDebrisDropsItBelowTheScreenAndBurstsBonusBubbles) {
    engine::RefPtr<FallingEffect> low = piece();
    low->setPosition(200.f, -50.f);
    low->launchWith(25.f, 90.f, 7.f);
    engine::RefPtr<FallingEffect> high = piece();
    high->setPosition(200.f, 600.f);
    high->launchWith(15.f, 70.f, -6.f);
    for (auto& p : {low, high}) {
        layer->addChild(p);
        layer->debrisList.push_back(p);
    }
    layer->stoneFall(0.f);
    // Below the screen at its first step: gone, even while flying up.
    EXPECT_EQ(low->getParent(), nullptr);
    ASSERT_EQ(layer->debrisList.size(), 1u);
    EXPECT_FLOAT_EQ(high->getRotation(), 70.f - 6.f);
    harness->stepSeconds(0.3f);
    EXPECT_EQ(high->getParent(), layer);
    harness->stepSeconds(2.f);
    EXPECT_EQ(high->getParent(), nullptr);
    EXPECT_TRUE(layer->debrisList.empty());

    engine::RefPtr<FallingEffect> bonus = FallingEffect::createWithFrameCache("3.png");
    ASSERT_TRUE(bonus);
    bonus->customFalEffect(80.f);
    bonus->setName("bonusbubbles");
    bonus->setPosition(layer->bubbleCannon->getCannonPosition());
    layer->addChild(bonus);
    layer->bonusList.push_back(bonus);
    for (int i = 0; i < 100; ++i)
        layer->update(0.f);
    EXPECT_EQ(bonus->getStepCount(), 100);
    EXPECT_EQ(bonus->getParent(), layer);
    layer->update(0.f);
    EXPECT_EQ(bonus->getParent(), nullptr);
    EXPECT_TRUE(layer->bonusList.empty());
    // Bonus bubbles do not spin.
    EXPECT_FLOAT_EQ(bonus->getRotation(), 0.f);
}

}  // namespace
