#include "effects/FallingEffect.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/SpriteFrameCache.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;
// Share of the velocity applied per step, and the pull taken off the vertical velocity.
constexpr float kStepScale = 0.18f;
constexpr float kPull = 1.224f;

template <typename T, size_t N>
T pick(const T (&table)[N], int length) {
    const int last = (length < static_cast<int>(N) ? length : static_cast<int>(N)) - 1;
    return table[engine::Random::global().nextInt(0, last)];
}

}  // namespace

engine::RefPtr<FallingEffect> FallingEffect::createWithFrameCache(std::string_view frameName) {
    engine::RefPtr<engine::SpriteFrame> frame =
        engine::SpriteFrameCache::getInstance()->findSpriteFrame(frameName);
    if (!frame)
        return nullptr;
    engine::RefPtr<FallingEffect> sprite(new FallingEffect());
    sprite->setSpriteFrame(frame);
    return sprite;
}

engine::RefPtr<FallingEffect> FallingEffect::create(std::string_view fileName) {
    engine::RefPtr<FallingEffect> sprite(new FallingEffect());
    if (!sprite->setTexture(fileName))
        return nullptr;
    return sprite;
}

FallingEffect::~FallingEffect() = default;

void FallingEffect::launchWith(float launchSpeed, float angleDegrees, float spin) {
    speed_ = launchSpeed;
    angle_ = angleDegrees;
    angleStep_ = spin;
    const double radians = static_cast<double>(angleDegrees) * kDegreesToRadians;
    velocityX_ = static_cast<float>(static_cast<double>(launchSpeed) * std::cos(radians));
    velocityY_ = static_cast<float>(static_cast<double>(launchSpeed) * std::sin(radians));
}

void FallingEffect::initialize() {
    const float launchSpeed = pick(SpeedArray, speedArrayLength);
    const float launchAngle = pick(angle, angleLenght);
    const float spin = pick(angleCounters, angleCountersLength);
    launchWith(launchSpeed, launchAngle, spin);
}

void FallingEffect::customFalEffect(float angleDegrees) {
    stepCount_ = 0;
    const float launchSpeed = pick(kBonusSpeeds, static_cast<int>(std::size(kBonusSpeeds)));
    launchWith(launchSpeed, angleDegrees, 0.f);
}

void FallingEffect::fallingMotion() {
    ++stepCount_;
    angle_ += angleStep_;
    const engine::Vec2 p = getPosition();
    setPosition(p.x + velocityX_ * kStepScale, p.y + velocityY_ * kStepScale);
    velocityY_ -= kPull;
}
