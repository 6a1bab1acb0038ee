#include "engine/actions/Repeat.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr float kJustBelowOne = 0.99999994f;
}

RefPtr<Repeat> Repeat::create(RefPtr<FiniteTimeAction> action, unsigned int times) {
    if (!action) {
        ENGINE_LOGE("Repeat: no action to repeat");
        return nullptr;
    }
    return RefPtr<Repeat>(new Repeat(std::move(action), times));
}

Repeat::Repeat(RefPtr<FiniteTimeAction> action, unsigned int times)
    : ActionInterval(0.f), inner_(std::move(action)), times_(times) {
    duration_ = static_cast<float>(static_cast<double>(inner_->getDuration()) * times_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    run_ = 0;
    innerActed_ = false;
    innerRunning_ = times_ > 0;
    if (innerRunning_)
        inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (innerRunning_) {
        innerRunning_ = false;
        inner_->stop();
    }
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!target_)
        return;
    const uint32_t run = runId();
    const bool atEnd = t >= 1.f;
    const bool zeroLength = inner_->getDuration() <= 0.f;
    const double runs = static_cast<double>(t) * times_;

    while (innerRunning_) {
        const bool last = run_ + 1 >= times_;
        if (zeroLength) {
            if (!innerActed_) {
                innerActed_ = true;
                inner_->update(1.f);
                if (runId() != run)
                    return;
            }
            if (last)
                return;
        } else {
            float local = static_cast<float>(runs - run_);
            if (last) {
                if (t == 1.f) {
                    local = 1.f;
                } else if (!atEnd) {
                    local = std::min(local, kJustBelowOne);
                }
                inner_->update(local);
                return;
            }
            if (!atEnd && local < 1.f) {
                inner_->update(local);
                return;
            }
            inner_->update(1.f);
            if (runId() != run)
                return;
        }
        innerRunning_ = false;
        inner_->stop();
        if (runId() != run)
            return;
        ++run_;
        innerRunning_ = true;
        innerActed_ = false;
        inner_->startWithTarget(target_);
        if (runId() != run)
            return;
    }
}

RefPtr<Action> Repeat::clone() const {
    return create(inner_->cloneFinite(), times_);
}

RefPtr<Action> Repeat::reverse() const {
    auto r = inner_->reverseFinite();
    if (!r) {
        ENGINE_LOGE("Repeat: the repeated action has no reverse");
        return nullptr;
    }
    return create(std::move(r), times_);
}

}  // namespace engine
