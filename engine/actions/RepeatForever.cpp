#include "engine/actions/RepeatForever.h"

#include "engine/core/Log.h"

namespace engine {

RefPtr<RepeatForever> RepeatForever::create(RefPtr<ActionInterval> action) {
    if (!action) {
        ENGINE_LOGE("RepeatForever: no action to repeat");
        return nullptr;
    }
    return RefPtr<RepeatForever>(new RepeatForever(std::move(action)));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    innerRunning_ = true;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_ || !innerRunning_)
        return;
    const uint32_t run = runId();
    inner_->step(dt);
    if (runId() != run)
        return;
    while (inner_->isDone()) {
        const double over = inner_->getElapsed() - inner_->getDuration();
        innerRunning_ = false;
        inner_->stop();
        if (runId() != run)
            return;
        innerRunning_ = true;
        inner_->startWithTarget(target_);
        if (runId() != run)
            return;
        if (inner_->getDuration() <= 0.f)
            return;
        // A step of zero still acts: instants at the head of the next run fire now.
        inner_->step(static_cast<float>(over > 0 ? over : 0));
        if (runId() != run)
            return;
    }
}

RefPtr<Action> RepeatForever::clone() const {
    return create(refCast<ActionInterval>(inner_->clone()));
}

RefPtr<Action> RepeatForever::reverse() const {
    auto r = refCast<ActionInterval>(inner_->reverse());
    if (!r) {
        ENGINE_LOGE("RepeatForever: the repeated action has no reverse");
        return nullptr;
    }
    return create(std::move(r));
}

}  // namespace engine
