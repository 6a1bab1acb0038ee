#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Node;

// Steps every running action once per frame, targets in the order they first got an action,
// each target's actions in the order they were run. Actions added while it steps take their
// first step in the next frame. Targets and actions are retained while they are stepped, so
// an action may remove its own node, stop itself or start others.
//
// Removing an action stops it at once. Dropping the last reference to an action can destroy
// nodes its callbacks hold; that happens only after the manager's own lists are consistent.
class ActionManager {
  public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // Starts `action` on `target` now (startWithTarget) and steps it from the next update.
    // An action already running (on any node) is refused with a log line: run a clone.
    void addAction(RefPtr<Action> action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActionsByTag(const Node* target, int tag) const;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

  private:
    struct Entry {
        std::vector<RefPtr<Action>> actions;
        bool paused = false;
    };
    struct Work {
        RefPtr<Node> target;
        RefPtr<Action> action;
    };
    // Takes the matching actions of a target out of the lists, then stops them.
    template <typename Pred>
    void removeWhere(Node* target, Pred pred, bool onlyFirst);
    void dropTarget(const Node* target);

    std::unordered_map<const Node*, Entry> targets_;
    // Insertion order of targets, so stepping is deterministic.
    std::vector<Node*> order_;
    std::vector<Work> work_;  // kept between updates to save allocations
    bool updating_ = false;
};

}  // namespace engine
