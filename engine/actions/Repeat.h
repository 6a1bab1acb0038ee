#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Runs an action n times in a row (n runs, not n + 1); each run starts the action afresh, so
// a MoveBy repeated n times moves n deltas. Counted in whole runs, so float time never gives
// one run more or less; a repeated instant acts n times in one step.
class Repeat : public ActionInterval {
  public:
    static RefPtr<Repeat> create(RefPtr<FiniteTimeAction> action, unsigned int times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    unsigned int getTimes() const { return times_; }

  protected:
    Repeat(RefPtr<FiniteTimeAction> action, unsigned int times);

  private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned int times_;
    unsigned int run_ = 0;  // index of the run in progress
    bool innerRunning_ = false;
    bool innerActed_ = false;  // a zero-length inner acts once per run
};

}  // namespace engine
