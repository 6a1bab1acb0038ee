#pragma once

#include "engine/actions/Action.h"

namespace engine {

// Runs an interval action again and again until stopped. Time left over at the end of one
// run goes into the next, so the period does not drift with the frame times; a run of zero
// length happens once per frame.
class RepeatForever : public Action {
  public:
    static RefPtr<RepeatForever> create(RefPtr<ActionInterval> action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

    ActionInterval* getInnerAction() const { return inner_.get(); }

  protected:
    explicit RepeatForever(RefPtr<ActionInterval> action) : inner_(std::move(action)) {}

  private:
    RefPtr<ActionInterval> inner_;
    bool innerRunning_ = false;
};

}  // namespace engine
