#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class ActionManager;
class Ref;

// Runs per-frame updates and interval timers. One tick: the action manager steps first, then
// per-frame updates in scheduling order, then timers in scheduling order.
//
// Timing: a timer fires once per elapsed interval, catching up within a tick (a 0.01 s timer
// fires 1-2 times in a 1/60 s tick). The first firing comes one interval plus the delay after
// scheduling; an interval of 0 fires every tick (after the delay). A repeat count of n means
// n + 1 firings. Work scheduled during a tick starts counting in the next one.
//
// Callbacks may schedule, unschedule (themselves included) and destroy targets; an entry
// unscheduled during a tick never fires again, even later in the same tick.
class Scheduler {
  public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned int kRepeatForever = 0xffffffffu;

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The action manager is stepped at the head of every tick.
    void setActionManager(ActionManager* actions) { actions_ = actions; }

    void tick(float dt);

    // `target` identifies the owner for pausing and removal; the scheduler retains it only while
    // one of its callbacks runs. `paused` starts the entry paused (target not in a running scene).
    // A target has at most one update; scheduling again replaces its callback.
    void scheduleUpdate(Ref* target, Callback callback, bool paused);
    void unscheduleUpdate(Ref* target);
    bool isUpdateScheduled(const Ref* target) const;

    // Scheduling an existing key of the target again replaces it, timing restarted.
    // The callback gets the interval (for interval timers) or the tick's dt.
    void schedule(Callback callback, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused, std::string_view key);
    void unschedule(std::string_view key, Ref* target);
    bool isScheduled(std::string_view key, const Ref* target) const;
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Scales every dt (1 = real time); tests of slow motion use it.
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Live entries, for tests and leak checks.
    size_t getTimerCount() const;
    size_t getUpdateCount() const;

  private:
    struct Timer {
        Ref* target;
        std::string key;
        Callback callback;
        double interval;
        double delay;
        unsigned int repeat;
        unsigned int timesFired = 0;
        double elapsed = 0;
        bool started = false;  // the first firing waits for interval + delay
        bool cancelled = false;
    };
    struct Update {
        Ref* target;
        Callback callback;
        bool cancelled = false;
    };

    // Fires once; false when the timer was cancelled (by its callback or by running out).
    bool fire(Timer& timer, float dt);
    void runTimer(Timer& timer, float dt);
    // Removes cancelled entries; callbacks are destroyed only after the lists are consistent,
    // since a closure can hold the last reference to a node whose destructor calls back here.
    void sweep();

    ActionManager* actions_ = nullptr;
    // unique_ptr: entries keep their address while the lists grow during a tick.
    std::vector<std::unique_ptr<Update>> updates_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::unordered_map<const Ref*, bool> paused_;
    float timeScale_ = 1.f;
    bool ticking_ = false;
    bool dirty_ = false;  // something was cancelled
};

}  // namespace engine
