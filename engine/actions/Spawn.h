#pragma once

#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

// Runs its parts at the same time; its duration is the longest part's. Every part starts
// with the spawn and ends with update(1) at its own duration.
class Spawn : public ActionInterval {
  public:
    // Null parts are skipped with a log line.
    static RefPtr<Spawn> create(std::initializer_list<RefPtr<FiniteTimeAction>> parts);
    static RefPtr<Spawn> create(std::vector<RefPtr<FiniteTimeAction>> parts);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    // Plays the parts backwards in time: a shorter part, which ran at the start, runs at the
    // end. Null if a part has no reverse.
    RefPtr<Action> reverse() const override;

    size_t getPartCount() const { return parts_.size(); }

  protected:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> parts);

  private:
    struct Part {
        RefPtr<FiniteTimeAction> action;
        bool running = false;
    };
    std::vector<Part> parts_;
    size_t longest_ = 0;
};

}  // namespace engine
