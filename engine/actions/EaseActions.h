#pragma once

// The eases: ActionEase (their base), EaseBackIn, EaseBackOut, EaseBackInOut,
// EaseQuadraticActionIn, EaseQuadraticActionOut, EaseQuadraticActionInOut, and the easing
// curves themselves in namespace engine::easing.
//
// An ease wraps an interval action and reshapes its progress; it has the inner action's
// duration and ends exactly where the inner action ends (every curve maps 1 to exactly 1).

#include "engine/actions/Action.h"

namespace engine {

namespace easing {
// Progress curves: 0 -> 0 and 1 -> 1 exactly. The back curves overshoot on the way.
float backIn(float t);
float backOut(float t);
float backInOut(float t);
float quadraticIn(float t);
float quadraticOut(float t);
float quadraticInOut(float t);
}  // namespace easing

class ActionEase : public ActionInterval {
  public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionInterval* getInnerAction() const { return inner_.get(); }

  protected:
    explicit ActionEase(RefPtr<ActionInterval> inner);
    virtual float ease(float t) const = 0;
    // For reverse(): the inner action reversed, or null (logged).
    RefPtr<ActionInterval> reversedInner() const;
    RefPtr<ActionInterval> clonedInner() const;

    RefPtr<ActionInterval> inner_;
};

// Pulls back a little before going.
class EaseBackIn : public ActionEase {
  public:
    static RefPtr<EaseBackIn> create(RefPtr<ActionInterval> action);
    RefPtr<Action> clone() const override;
    // An EaseBackOut of the reversed inner action.
    RefPtr<Action> reverse() const override;

  protected:
    using ActionEase::ActionEase;
    float ease(float t) const override { return easing::backIn(t); }
};

// Overshoots the end a little and settles back.
class EaseBackOut : public ActionEase {
  public:
    static RefPtr<EaseBackOut> create(RefPtr<ActionInterval> action);
    RefPtr<Action> clone() const override;
    // An EaseBackIn of the reversed inner action.
    RefPtr<Action> reverse() const override;

  protected:
    using ActionEase::ActionEase;
    float ease(float t) const override { return easing::backOut(t); }
};

class EaseBackInOut : public ActionEase {
  public:
    static RefPtr<EaseBackInOut> create(RefPtr<ActionInterval> action);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    using ActionEase::ActionEase;
    float ease(float t) const override { return easing::backInOut(t); }
};

class EaseQuadraticActionIn : public ActionEase {
  public:
    static RefPtr<EaseQuadraticActionIn> create(RefPtr<ActionInterval> action);
    RefPtr<Action> clone() const override;
    // An EaseQuadraticActionOut of the reversed inner action.
    RefPtr<Action> reverse() const override;

  protected:
    using ActionEase::ActionEase;
    float ease(float t) const override { return easing::quadraticIn(t); }
};

// Fast start, slowing to a stop.
class EaseQuadraticActionOut : public ActionEase {
  public:
    static RefPtr<EaseQuadraticActionOut> create(RefPtr<ActionInterval> action);
    RefPtr<Action> clone() const override;
    // An EaseQuadraticActionIn of the reversed inner action.
    RefPtr<Action> reverse() const override;

  protected:
    using ActionEase::ActionEase;
    float ease(float t) const override { return easing::quadraticOut(t); }
};

class EaseQuadraticActionInOut : public ActionEase {
  public:
    static RefPtr<EaseQuadraticActionInOut> create(RefPtr<ActionInterval> action);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

  protected:
    using ActionEase::ActionEase;
    float ease(float t) const override { return easing::quadraticInOut(t); }
};

}  // namespace engine
