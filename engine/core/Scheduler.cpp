#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    unscheduleAll();
}

void Scheduler::scheduleUpdate(Ref* target, Callback callback, bool paused) {
    if (paused)
        paused_[target] = true;
    for (auto& u : updates_) {
        if (u->target == target && !u->cancelled) {
            if (ticking_) {
                // The old callback may be the one running now: retire it, do not overwrite it.
                u->cancelled = true;
                dirty_ = true;
                break;
            }
            u->callback = std::move(callback);
            return;
        }
    }
    updates_.push_back(std::make_unique<Update>(Update{target, std::move(callback)}));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    for (auto& u : updates_) {
        if (u->target == target && !u->cancelled) {
            u->cancelled = true;
            dirty_ = true;
        }
    }
    if (!ticking_)
        sweep();
}

bool Scheduler::isUpdateScheduled(const Ref* target) const {
    return std::any_of(updates_.begin(), updates_.end(),
                       [&](const auto& u) { return u->target == target && !u->cancelled; });
}

void Scheduler::schedule(Callback callback, Ref* target, float interval, unsigned int repeat,
                         float delay, bool paused, std::string_view key) {
    if (paused)
        paused_[target] = true;
    for (auto& t : timers_) {
        if (t->target != target || t->cancelled || t->key != key)
            continue;
        if (ticking_) {
            // Its callback may be running now: retire the entry and add a fresh one.
            t->cancelled = true;
            dirty_ = true;
            break;
        }
        t->callback = std::move(callback);
        t->interval = std::max(0.f, interval);
        t->repeat = repeat;
        t->delay = std::max(0.f, delay);
        t->timesFired = 0;
        t->elapsed = 0;
        t->started = false;
        return;
    }
    timers_.push_back(
        std::make_unique<Timer>(Timer{target, std::string(key), std::move(callback),
                                      std::max(0.f, interval), std::max(0.f, delay), repeat}));
}

void Scheduler::unschedule(std::string_view key, Ref* target) {
    for (auto& t : timers_) {
        if (t->target == target && !t->cancelled && t->key == key) {
            t->cancelled = true;
            dirty_ = true;
        }
    }
    if (!ticking_)
        sweep();
}

bool Scheduler::isScheduled(std::string_view key, const Ref* target) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const auto& t) {
        return t->target == target && !t->cancelled && t->key == key;
    });
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    for (auto& t : timers_) {
        if (t->target == target && !t->cancelled) {
            t->cancelled = true;
            dirty_ = true;
        }
    }
    for (auto& u : updates_) {
        if (u->target == target && !u->cancelled) {
            u->cancelled = true;
            dirty_ = true;
        }
    }
    paused_.erase(target);
    if (!ticking_)
        sweep();
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_)
        t->cancelled = true;
    for (auto& u : updates_)
        u->cancelled = true;
    dirty_ = true;
    paused_.clear();
    if (!ticking_)
        sweep();
}

void Scheduler::pauseTarget(Ref* target) {
    paused_[target] = true;
}

void Scheduler::resumeTarget(Ref* target) {
    auto it = paused_.find(target);
    if (it != paused_.end())
        paused_.erase(it);
}

bool Scheduler::isTargetPaused(const Ref* target) const {
    auto it = paused_.find(target);
    return it != paused_.end() && it->second;
}

size_t Scheduler::getTimerCount() const {
    return static_cast<size_t>(
        std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->cancelled; }));
}

size_t Scheduler::getUpdateCount() const {
    return static_cast<size_t>(std::count_if(updates_.begin(), updates_.end(),
                                             [](const auto& u) { return !u->cancelled; }));
}

void Scheduler::sweep() {
    if (!dirty_)
        return;
    dirty_ = false;
    std::vector<std::unique_ptr<Timer>> deadTimers;
    std::vector<std::unique_ptr<Update>> deadUpdates;
    auto split = [](auto& list, auto& dead) {
        auto keep = list.begin();
        for (auto& e : list) {
            if (e->cancelled) {
                dead.push_back(std::move(e));
            } else {
                *keep++ = std::move(e);
            }
        }
        list.erase(keep, list.end());
    };
    split(timers_, deadTimers);
    split(updates_, deadUpdates);
    // The dead entries (and whatever their closures hold) go when this returns.
}

bool Scheduler::fire(Timer& timer, float dt) {
    {
        RefPtr<Ref> keepAlive(timer.target);
        timer.callback(dt);
    }
    if (timer.cancelled)
        return false;
    if (timer.repeat != kRepeatForever && ++timer.timesFired > timer.repeat) {
        timer.cancelled = true;
        dirty_ = true;
        return false;
    }
    return true;
}

void Scheduler::runTimer(Timer& t, float dt) {
    t.elapsed += dt;
    if (t.interval <= 0.0) {
        if (!t.started) {
            if (t.elapsed < t.delay)
                return;
            t.started = true;
        }
        t.elapsed = 0;
        fire(t, dt);
        return;
    }
    const float interval = static_cast<float>(t.interval);
    if (!t.started) {
        if (t.elapsed < t.delay + t.interval)
            return;
        t.started = true;
        t.elapsed -= t.delay + t.interval;
        if (!fire(t, interval))
            return;
    }
    while (t.elapsed >= t.interval) {
        t.elapsed -= t.interval;
        if (!fire(t, interval))
            return;
    }
}

void Scheduler::tick(float rawDt) {
    if (ticking_)
        return;
    const float dt = rawDt * timeScale_;
    ticking_ = true;
    // Entries added from here on (by actions, updates or timers) wait for the next tick.
    const size_t updateCount = updates_.size();
    const size_t timerCount = timers_.size();

    if (actions_)
        actions_->update(dt);

    for (size_t i = 0; i < updateCount; ++i) {
        Update* u = updates_[i].get();
        if (u->cancelled || isTargetPaused(u->target))
            continue;
        RefPtr<Ref> keepAlive(u->target);
        u->callback(dt);
    }

    for (size_t i = 0; i < timerCount; ++i) {
        Timer* t = timers_[i].get();
        if (t->cancelled || isTargetPaused(t->target))
            continue;
        runTimer(*t, dt);
    }

    ticking_ = false;
    sweep();
}

}  // namespace engine
