#include "engine/actions/Sequence.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr float kJustBelowOne = 0.99999994f;
}

RefPtr<Sequence> Sequence::create(std::initializer_list<RefPtr<FiniteTimeAction>> parts) {
    return create(std::vector<RefPtr<FiniteTimeAction>>(parts));
}

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<FiniteTimeAction>> parts) {
    return RefPtr<Sequence>(new Sequence(std::move(parts)));
}

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> parts) : ActionInterval(0.f) {
    double at = 0;
    for (auto& a : parts) {
        if (!a) {
            ENGINE_LOGE("Sequence: a part is null; it is left out");
            continue;
        }
        const double end = at + std::max(0.f, a->getDuration());
        parts_.push_back({std::move(a), at, end});
        at = end;
    }
    total_ = at;
    duration_ = static_cast<float>(total_);
}

void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
    currentActed_ = false;
}

void Sequence::stop() {
    if (currentStarted_ && current_ < parts_.size()) {
        currentStarted_ = false;
        parts_[current_].action->stop();
    }
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (!target_)
        return;
    const uint32_t run = runId();
    const bool atEnd = t >= 1.f;
    const double now = static_cast<double>(t) * total_;

    while (current_ < parts_.size()) {
        Part& p = parts_[current_];
        const bool last = current_ + 1 == parts_.size();
        if (!currentStarted_) {
            // The first part starts with the sequence, even on an ease's undershoot.
            if (current_ > 0 && !atEnd && now < p.start)
                return;
            currentStarted_ = true;
            currentActed_ = false;
            p.action->startWithTarget(target_);
            if (runId() != run)
                return;
        }
        if (p.end <= p.start) {
            if (!currentActed_) {
                currentActed_ = true;
                p.action->update(1.f);
                if (runId() != run)
                    return;
            }
            if (last)
                return;  // stopped with the sequence
        } else {
            float local = static_cast<float>((now - p.start) / (p.end - p.start));
            if (last) {
                // Only the sequence's own end is the last part's end; past it an ease may
                // overshoot.
                if (t == 1.f) {
                    local = 1.f;
                } else if (!atEnd) {
                    local = std::min(local, kJustBelowOne);
                }
                p.action->update(local);
                return;
            }
            if (!atEnd && local < 1.f) {
                p.action->update(local);
                return;
            }
            p.action->update(1.f);
            if (runId() != run)
                return;
        }
        currentStarted_ = false;
        p.action->stop();
        if (runId() != run)
            return;
        ++current_;
    }
}

RefPtr<Action> Sequence::clone() const {
    std::vector<RefPtr<FiniteTimeAction>> parts;
    parts.reserve(parts_.size());
    for (const auto& p : parts_)
        parts.push_back(p.action->cloneFinite());
    return create(std::move(parts));
}

RefPtr<Action> Sequence::reverse() const {
    std::vector<RefPtr<FiniteTimeAction>> parts;
    parts.reserve(parts_.size());
    for (auto it = parts_.rbegin(); it != parts_.rend(); ++it) {
        auto r = it->action->reverseFinite();
        if (!r) {
            ENGINE_LOGE("Sequence: a part has no reverse, so the sequence has none");
            return nullptr;
        }
        parts.push_back(std::move(r));
    }
    return create(std::move(parts));
}

}  // namespace engine
