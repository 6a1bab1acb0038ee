#pragma once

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
// per-frame updates in scheduling order, then timers. A timer fires once per elapsed interval,
// catching up within a tick; work scheduled during a tick starts counting in the next one.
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
    void scheduleUpdate(Ref* target, Callback callback, bool paused);
    void unscheduleUpdate(Ref* target);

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
        bool started = false;  // first firing waits for interval + delay
        bool cancelled = false;
    };
    struct Update {
        Ref* target;
        Callback callback;
        bool cancelled = false;
    };
    struct TargetState {
        bool paused = false;
    };

    void fire(Timer& timer, float dt);

    ActionManager* actions_ = nullptr;
    std::vector<std::shared_ptr<Update>> updates_;
    std::vector<std::shared_ptr<Timer>> timers_;
    std::unordered_map<const Ref*, TargetState> targets_;
    float timeScale_ = 1.f;
    bool ticking_ = false;
};

}  // namespace engine
