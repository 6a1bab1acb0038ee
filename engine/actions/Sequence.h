#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

// Runs its parts one after another; its duration is the sum of theirs.
//
// Each part starts (startWithTarget) when the sequence's time reaches it, so a MoveBy starts
// from wherever the part before left the node. Instant parts act when the time reaches
// them; several at the head all act in the sequence's first step. Each part ends with
// update(1) before the next one starts, so the end state of every part is exact.
//
// A part may stop the sequence (a callback that removes the node, say); the sequence then
// returns at once and runs nothing more.
class Sequence : public ActionInterval {
  public:
    // Null parts are skipped (with a log line), so a part that failed to build leaves the rest.
    static RefPtr<Sequence> create(std::initializer_list<RefPtr<FiniteTimeAction>> parts);
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> parts);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    // The parts reversed, in reverse order; null if one of them has no reverse.
    RefPtr<Action> reverse() const override;

    size_t getPartCount() const { return parts_.size(); }
    FiniteTimeAction* getPart(size_t index) const { return parts_[index].action.get(); }

  protected:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> parts);

  private:
    struct Part {
        RefPtr<FiniteTimeAction> action;
        double start;  // seconds from the sequence's start
        double end;
    };

    std::vector<Part> parts_;
    double total_ = 0;
    size_t current_ = 0;           // the part running, or the next to start
    bool currentStarted_ = false;  // started and not yet stopped
    bool currentActed_ = false;    // an instant part acts once per run
};

}  // namespace engine
