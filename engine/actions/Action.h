#pragma once

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Node;

// Base of every action. The action manager calls startWithTarget once, then step(dt) each
// frame until isDone(), then stop(). Times are seconds.
class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    virtual void startWithTarget(Node* target);
    // Called when the action ends or is stopped; the target is no longer touched afterwards.
    virtual void stop();
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // A fresh, unstarted copy.
    virtual RefPtr<Action> clone() const = 0;
    // The action that undoes this one (for moves, scales, rotations, fades, sequences).
    virtual RefPtr<Action> reverse() const = 0;

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

protected:
    Action() = default;

    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a length in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    RefPtr<FiniteTimeAction> cloneFinite() const;
    RefPtr<FiniteTimeAction> reverseFinite() const;

protected:
    float duration_ = 0.f;
};

// Runs over its duration: update(t) gets 0..1, and exactly 1 on the last step whatever the
// frame times were.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    // Progress in [0, 1]; composite actions drive their children through it.
    virtual void update(float t) = 0;
    double getElapsed() const { return elapsed_; }

protected:
    explicit ActionInterval(float duration) { duration_ = duration; }

    double elapsed_ = 0;
};

// Happens at once: update(1) on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }
    virtual void update(float t) = 0;

protected:
    ActionInstant() = default;

    bool done_ = false;
};

}  // namespace engine
