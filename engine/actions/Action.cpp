#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
    ++runId_;
}

void Action::stop() {
    target_ = nullptr;
    ++runId_;
}

RefPtr<FiniteTimeAction> FiniteTimeAction::cloneFinite() const {
    return refCast<FiniteTimeAction>(clone());
}

RefPtr<FiniteTimeAction> FiniteTimeAction::reverseFinite() const {
    return refCast<FiniteTimeAction>(reverse());
}

ActionInterval::ActionInterval(float duration) {
    duration_ = std::max(0.f, duration);
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    stepped_ = false;
}

void ActionInterval::step(float dt) {
    elapsed_ += std::max(0.f, dt);
    stepped_ = true;
    // 1 exactly when (and only when) the time is up: a progress just short of the end must not
    // round to 1 in float and finish the action a frame early.
    constexpr float kJustBelowOne = 0.99999994f;
    const float t = elapsed_ >= duration_
                        ? 1.f
                        : std::min(static_cast<float>(elapsed_ / duration_), kJustBelowOne);
    update(t);
}

bool ActionInterval::isDone() const {
    return stepped_ && elapsed_ >= duration_;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float /*dt*/) {
    done_ = true;
    update(1.f);
}

}  // namespace engine
