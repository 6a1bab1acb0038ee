#include "engine/actions/IntervalActions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

namespace {

uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
    if (t == 1.f)
        return to;
    const float v =
        static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

RefPtr<Action> noReverse(const char* what) {
    ENGINE_LOGE("%s has no reverse", what);
    return nullptr;
}

}  // namespace

// ---- MoveBy ----------------------------------------------------------------------------------

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    return RefPtr<MoveBy>(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
    if (!target_)
        return;
    // Whatever moved the node since our last step shifts our path too.
    start_ += target_->getPosition() - previous_;
    const Vec2 p = t == 1.f ? start_ + delta_ : start_ + delta_ * t;
    target_->setPosition(p);
    previous_ = p;
}

RefPtr<Action> MoveBy::clone() const {
    return create(duration_, delta_);
}
RefPtr<Action> MoveBy::reverse() const {
    return create(duration_, -delta_);
}

// ---- MoveTo ----------------------------------------------------------------------------------

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    return RefPtr<MoveTo>(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void MoveTo::update(float t) {
    if (!target_)
        return;
    target_->setPosition(t == 1.f ? end_ : start_ + (end_ - start_) * t);
}

RefPtr<Action> MoveTo::clone() const {
    return create(duration_, end_);
}
RefPtr<Action> MoveTo::reverse() const {
    return noReverse("MoveTo");
}

// ---- ScaleTo / ScaleBy -----------------------------------------------------------------------

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return create(duration, scale, scale);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return RefPtr<ScaleTo>(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_)
        return;
    if (t == 1.f) {
        target_->setScale(endX_, endY_);
    } else {
        target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
    }
}

RefPtr<Action> ScaleTo::clone() const {
    return create(duration_, endX_, endY_);
}
RefPtr<Action> ScaleTo::reverse() const {
    return noReverse("ScaleTo");
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factor) {
    return create(duration, factor, factor);
}

RefPtr<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY) {
    return RefPtr<ScaleBy>(new ScaleBy(duration, factorX, factorY));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

RefPtr<Action> ScaleBy::clone() const {
    return create(duration_, factorX_, factorY_);
}

RefPtr<Action> ScaleBy::reverse() const {
    if (factorX_ == 0.f || factorY_ == 0.f)
        return noReverse("ScaleBy to zero");
    return create(duration_, 1.f / factorX_, 1.f / factorY_);
}

// ---- RotateBy / RotateTo ---------------------------------------------------------------------

RefPtr<RotateBy> RotateBy::create(float duration, float degrees) {
    return RefPtr<RotateBy>(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = previous_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (!target_)
        return;
    // Whatever turned the node since our last step turns our path too.
    start_ += target_->getRotation() - previous_;
    const float r = t == 1.f ? start_ + angle_ : start_ + angle_ * t;
    target_->setRotation(r);
    previous_ = r;
}

RefPtr<Action> RotateBy::clone() const {
    return create(duration_, angle_);
}
RefPtr<Action> RotateBy::reverse() const {
    return create(duration_, -angle_);
}

RefPtr<RotateTo> RotateTo::create(float duration, float degrees) {
    return RefPtr<RotateTo>(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The turn is the shortest one, in (-180, 180]; the start is taken as the angle that far
    // from the end, which looks the same as the node's rotation.
    float diff = std::fmod(end_ - target->getRotation(), 360.f);
    if (diff > 180.f)
        diff -= 360.f;
    if (diff <= -180.f)
        diff += 360.f;
    diff_ = diff;
    start_ = end_ - diff;
}

void RotateTo::update(float t) {
    if (!target_)
        return;
    target_->setRotation(t == 1.f ? end_ : start_ + diff_ * t);
}

RefPtr<Action> RotateTo::clone() const {
    return create(duration_, end_);
}
RefPtr<Action> RotateTo::reverse() const {
    return noReverse("RotateTo");
}

// ---- FadeTo / FadeIn / FadeOut ---------------------------------------------------------------

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return RefPtr<FadeTo>(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_)
        return;
    target_->setOpacity(lerpByte(start_, end_, t));
}

RefPtr<Action> FadeTo::clone() const {
    return create(duration_, end_);
}
RefPtr<Action> FadeTo::reverse() const {
    return noReverse("FadeTo");
}

RefPtr<FadeIn> FadeIn::create(float duration) {
    return RefPtr<FadeIn>(new FadeIn(duration));
}
RefPtr<Action> FadeIn::clone() const {
    return create(duration_);
}
RefPtr<Action> FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

RefPtr<FadeOut> FadeOut::create(float duration) {
    return RefPtr<FadeOut>(new FadeOut(duration));
}
RefPtr<Action> FadeOut::clone() const {
    return create(duration_);
}
RefPtr<Action> FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

// ---- TintTo ----------------------------------------------------------------------------------

RefPtr<TintTo> TintTo::create(float duration, Color3B color) {
    return RefPtr<TintTo>(new TintTo(duration, color));
}

RefPtr<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return create(duration, Color3B{r, g, b});
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_)
        return;
    target_->setColor({lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                       lerpByte(start_.b, end_.b, t)});
}

RefPtr<Action> TintTo::clone() const {
    return create(duration_, end_);
}
RefPtr<Action> TintTo::reverse() const {
    return noReverse("TintTo");
}

// ---- DelayTime -------------------------------------------------------------------------------

RefPtr<DelayTime> DelayTime::create(float duration) {
    return RefPtr<DelayTime>(new DelayTime(duration));
}

void DelayTime::update(float /*t*/) {}

RefPtr<Action> DelayTime::clone() const {
    return create(duration_);
}
RefPtr<Action> DelayTime::reverse() const {
    return create(duration_);
}

}  // namespace engine
