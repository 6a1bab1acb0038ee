#pragma once

#include <string_view>

#include "engine/core/RefPtr.h"
#include "engine/render/Sprite.h"

// A sprite that flies a simple ballistic path one step at a time: debris of broken bubbles and
// the bonus bubbles of a won level. It only moves itself; the gameplay layer keeps the lists,
// steps them and removes the sprites.
class FallingEffect : public engine::Sprite {
  public:
    // Debris launch tables: speeds, launch angles in degrees, spins in degrees per step. Each
    // length constant is its table's entry count.
    static constexpr float SpeedArray[] = {15.f, 17.f, 19.f, 21.f, 23.f, 25.f};
    static constexpr int speedArrayLength = 6;
    static constexpr float angle[] = {60.f, 70.f, 80.f, 90.f, 100.f, 110.f};
    static constexpr int angleLenght = 6;
    static constexpr float angleCounters[] = {-8.f, -6.f, 0.f, 5.f, 7.f};
    static constexpr int angleCountersLength = 5;
    // Launch speeds of the bonus bubbles.
    static constexpr float kBonusSpeeds[] = {96.f, 85.f, 90.f, 95.f, 98.f, 93.f};

    // Null when the frame is not in the sprite-frame cache.
    static engine::RefPtr<FallingEffect> createWithFrameCache(std::string_view frameName);
    static engine::RefPtr<FallingEffect> create(std::string_view fileName);

    // Debris launch: random speed, angle and spin from the tables.
    void initialize();
    // Bonus launch towards `angleDegrees` (0 = right, 90 = up) at one of the bonus speeds.
    void customFalEffect(float angleDegrees);
    // Both launches end here: the velocities follow from the speed and angle.
    void launchWith(float speed, float angleDegrees, float angleStep);
    // One step: position += velocity * 0.18, then the pull lowers the vertical velocity.
    void fallingMotion();

    float getAngle() const { return angle_; }
    float getAngleStep() const { return angleStep_; }
    float getVelocityX() const { return velocityX_; }
    float getVelocityY() const { return velocityY_; }
    float getSpeed() const { return speed_; }
    int getStepCount() const { return stepCount_; }

  protected:
    FallingEffect() = default;
    ~FallingEffect() override;

  private:
    float angle_ = 0.f;
    float angleStep_ = 0.f;
    float velocityX_ = 0.f;
    float velocityY_ = 0.f;
    float speed_ = 0.f;
    int stepCount_ = 0;
};
