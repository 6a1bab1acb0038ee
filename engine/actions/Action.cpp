#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

void Action::startWithTarget(Node* target) {
    target_ = target;
    originalTarget_ = target;
}

void Action::stop() { target_ = nullptr; }

RefPtr<FiniteTimeAction> FiniteTimeAction::cloneFinite() const {
    return refCast<FiniteTimeAction>(clone());
}

RefPtr<FiniteTimeAction> FiniteTimeAction::reverseFinite() const {
    return refCast<FiniteTimeAction>(reverse());
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    const double t = duration_ > 0.f ? std::clamp(elapsed_ / duration_, 0.0, 1.0) : 1.0;
    update(static_cast<float>(t));
}

bool ActionInterval::isDone() const { return elapsed_ >= duration_; }

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float /*dt*/) {
    update(1.f);
    done_ = true;
}

}  // namespace engine
