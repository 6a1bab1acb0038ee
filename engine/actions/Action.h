#pragma once

// Action, FiniteTimeAction, ActionInterval and ActionInstant: the bases every action derives
// from. Concrete actions are in IntervalActions.h, InstantActions.h, EaseActions.h, Sequence.h,
// Spawn.h, Repeat.h and RepeatForever.h.

#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Node;

// Base of every action. The action manager calls startWithTarget once, then step(dt) each
// frame until isDone(), then stop(). Times are seconds.
//
// An action object runs on one node at a time; to run the same action on several nodes, run
// clones. A stopped (or finished) action may be run again and starts from scratch.
class Action : public Ref {
  public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    // Called when the action ends or is stopped; the target is no longer touched afterwards.
    // Composite actions stop the children that are still running.
    virtual void stop();
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // A fresh, unstarted copy.
    virtual RefPtr<Action> clone() const = 0;
    // The action that undoes this one, unstarted; null (with a log line) for actions that
    // have no inverse, such as the absolute MoveTo or TintTo.
    virtual RefPtr<Action> reverse() const = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    // True between startWithTarget and stop.
    bool isRunning() const { return target_ != nullptr; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

  protected:
    Action() = default;

    // Changes at every start and stop. A composite remembers it before calling into a child
    // and returns at once if it changed: the child's callback stopped (or restarted) it.
    uint32_t runId() const { return runId_; }

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;

  private:
    uint32_t runId_ = 0;
};

// An action with a length in seconds; the only kind a Sequence, Spawn or Repeat can hold.
class FiniteTimeAction : public Action {
  public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    RefPtr<FiniteTimeAction> cloneFinite() const;
    // Null when the action has no inverse.
    RefPtr<FiniteTimeAction> reverseFinite() const;

    // Puts the target in the state at progress t: 0 is the start, 1 exactly the end. Eases
    // may pass values a little outside [0, 1] (overshoot). Composites drive children with it.
    virtual void update(float t) = 0;

  protected:
    float duration_ = 0.f;
};

// Runs over its duration. Each step adds dt (the first step too, so a 1 s action run from an
// input event ends on the 60th frame of 1/60 s), and the last step is update(1) exactly,
// whatever the frame times were.
class ActionInterval : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    double getElapsed() const { return elapsed_; }

  protected:
    explicit ActionInterval(float duration);

    double elapsed_ = 0;
    bool stepped_ = false;
};

// Happens at once: update(1) on its first step.
class ActionInstant : public FiniteTimeAction {
  public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

  protected:
    ActionInstant() = default;

    bool done_ = false;
};

}  // namespace engine
