#include "engine/actions/Spawn.h"

#include <algorithm>

#include "engine/actions/IntervalActions.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Log.h"

namespace engine {

RefPtr<Spawn> Spawn::create(std::initializer_list<RefPtr<FiniteTimeAction>> parts) {
    return create(std::vector<RefPtr<FiniteTimeAction>>(parts));
}

RefPtr<Spawn> Spawn::create(std::vector<RefPtr<FiniteTimeAction>> parts) {
    return RefPtr<Spawn>(new Spawn(std::move(parts)));
}

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> parts) : ActionInterval(0.f) {
    for (auto& a : parts) {
        if (!a) {
            ENGINE_LOGE("Spawn: a part is null; it is left out");
            continue;
        }
        if (parts_.empty() || a->getDuration() > duration_) {
            duration_ = std::max(0.f, a->getDuration());
            longest_ = parts_.size();
        }
        parts_.push_back({std::move(a)});
    }
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const uint32_t run = runId();
    for (auto& p : parts_)
        p.running = false;
    for (auto& p : parts_) {
        p.running = true;
        p.action->startWithTarget(target);
        if (runId() != run)
            return;
    }
}

void Spawn::stop() {
    for (auto& p : parts_) {
        if (!p.running)
            continue;
        p.running = false;
        p.action->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!target_)
        return;
    const uint32_t run = runId();
    const bool atEnd = t >= 1.f;
    for (size_t i = 0; i < parts_.size(); ++i) {
        Part& p = parts_[i];
        if (!p.running)
            continue;
        const float d = p.action->getDuration();
        float local;
        bool finished;
        if (d <= 0.f) {
            local = 1.f;
            finished = true;
        } else if (i == longest_) {
            // Its time is the spawn's own; past the end only an ease's overshoot reaches it.
            local = t;
            finished = false;
        } else {
            local = static_cast<float>(static_cast<double>(t) * duration_ / d);
            finished = atEnd || local >= 1.f;
            if (finished)
                local = 1.f;
        }
        p.action->update(local);
        if (runId() != run)
            return;
        if (finished) {
            p.running = false;
            p.action->stop();
            if (runId() != run)
                return;
        }
    }
}

RefPtr<Action> Spawn::clone() const {
    std::vector<RefPtr<FiniteTimeAction>> parts;
    parts.reserve(parts_.size());
    for (const auto& p : parts_)
        parts.push_back(p.action->cloneFinite());
    return create(std::move(parts));
}

RefPtr<Action> Spawn::reverse() const {
    std::vector<RefPtr<FiniteTimeAction>> parts;
    parts.reserve(parts_.size());
    for (const auto& p : parts_) {
        auto r = p.action->reverseFinite();
        if (!r) {
            ENGINE_LOGE("Spawn: a part has no reverse, so the spawn has none");
            return nullptr;
        }
        const float wait = duration_ - p.action->getDuration();
        if (wait > 0.f) {
            parts.push_back(Sequence::create({DelayTime::create(wait), std::move(r)}));
        } else {
            parts.push_back(std::move(r));
        }
    }
    return create(std::move(parts));
}

}  // namespace engine
