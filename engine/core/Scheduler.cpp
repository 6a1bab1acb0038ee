#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

Scheduler::Scheduler() = default;
Scheduler::~Scheduler() = default;

void Scheduler::scheduleUpdate(Ref* target, Callback callback, bool paused) {
    for (auto& u : updates_) {
        if (u->target == target && !u->cancelled) {
            u->callback = std::move(callback);
            return;
        }
    }
    auto& state = targets_[target];
    if (paused) state.paused = true;
    updates_.push_back(std::make_shared<Update>(Update{target, std::move(callback)}));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    for (auto& u : updates_) {
        if (u->target == target) u->cancelled = true;
    }
    if (!ticking_) std::erase_if(updates_, [](const auto& u) { return u->cancelled; });
}

void Scheduler::schedule(Callback callback, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused, std::string_view key) {
    auto& state = targets_[target];
    if (paused) state.paused = true;
    for (auto& t : timers_) {
        if (t->target == target && !t->cancelled && t->key == key) {
            // Rescheduling an existing key keeps its callback slot but restarts its timing.
            t->callback = std::move(callback);
            t->interval = std::max(0.f, interval);
            t->repeat = repeat;
            t->delay = std::max(0.f, delay);
            t->timesFired = 0;
            t->elapsed = 0;
            t->started = false;
            return;
        }
    }
    auto timer = std::make_shared<Timer>(Timer{target, std::string(key), std::move(callback),
                                               std::max(0.f, interval), std::max(0.f, delay), repeat});
    timers_.push_back(std::move(timer));
}

void Scheduler::unschedule(std::string_view key, Ref* target) {
    for (auto& t : timers_) {
        if (t->target == target && t->key == key) t->cancelled = true;
    }
    if (!ticking_) std::erase_if(timers_, [](const auto& t) { return t->cancelled; });
}

bool Scheduler::isScheduled(std::string_view key, const Ref* target) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& t) {
        return t->target == target && !t->cancelled && t->key == key;
    });
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    for (auto& t : timers_) {
        if (t->target == target) t->cancelled = true;
    }
    for (auto& u : updates_) {
        if (u->target == target) u->cancelled = true;
    }
    targets_.erase(target);
    if (!ticking_) {
        std::erase_if(timers_, [](const auto& t) { return t->cancelled; });
        std::erase_if(updates_, [](const auto& u) { return u->cancelled; });
    }
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) t->cancelled = true;
    for (auto& u : updates_) u->cancelled = true;
    targets_.clear();
    if (!ticking_) {
        timers_.clear();
        updates_.clear();
    }
}

void Scheduler::pauseTarget(Ref* target) { targets_[target].paused = true; }

void Scheduler::resumeTarget(Ref* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = false;
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void Scheduler::fire(Timer& timer, float dt) {
    RefPtr<Ref> keepAlive(timer.target);
    timer.callback(dt);
}

void Scheduler::tick(float rawDt) {
    const float dt = rawDt * timeScale_;
    ticking_ = true;

    if (actions_) actions_->update(dt);

    // Snapshots: entries added during this tick start in the next one.
    const auto updates = updates_;
    for (const auto& u : updates) {
        if (u->cancelled || isTargetPaused(u->target)) continue;
        RefPtr<Ref> keepAlive(u->target);
        u->callback(dt);
    }

    const auto timers = timers_;
    for (const auto& t : timers) {
        if (t->cancelled || isTargetPaused(t->target)) continue;
        t->elapsed += dt;
        if (t->interval <= 0.0) {
            // Every-frame timer (after its delay, if any).
            if (!t->started) {
                if (t->elapsed < t->delay) continue;
                t->started = true;
            }
            t->elapsed = 0;
            fire(*t, dt);
            if (!t->cancelled && t->repeat != kRepeatForever && t->timesFired++ >= t->repeat)
                t->cancelled = true;
            continue;
        }
        if (!t->started) {
            if (t->elapsed < t->delay + t->interval) continue;
            t->started = true;
            t->elapsed -= t->delay + t->interval;
            fire(*t, dt);
            if (!t->cancelled && t->repeat != kRepeatForever && t->timesFired++ >= t->repeat) {
                t->cancelled = true;
                continue;
            }
        }
        while (!t->cancelled && t->elapsed >= t->interval) {
            t->elapsed -= t->interval;
            fire(*t, static_cast<float>(t->interval));
            if (!t->cancelled && t->repeat != kRepeatForever && t->timesFired++ >= t->repeat) {
                t->cancelled = true;
            }
        }
    }

    ticking_ = false;
    std::erase_if(timers_, [](const auto& t) { return t->cancelled; });
    std::erase_if(updates_, [](const auto& u) { return u->cancelled; });
}

}  // namespace engine
