#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
    // `paused` applies when the target has no running action yet.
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
    struct Slot {
        RefPtr<Action> action;
        uint64_t born;         // the update pass during which it was added, or the last one
        bool removed = false;  // stopped; the slot goes at the next compaction
    };
    struct Entry {
        Node* target;
        std::vector<Slot> slots;
        size_t live = 0;  // slots not removed
        bool paused = false;
        bool dirty = false;  // holds removed slots; listed in dirty_
    };

    Entry* find(const Node* target) const;
    // Stops the matching actions of a target. While stepping, slots only get marked; outside,
    // they go at once.
    template <typename Pred>
    void removeWhere(Node* target, Pred pred, bool onlyFirst);
    void markDirty(Entry* e);
    // Drops the removed slots of the entries that hold some, and then the entries left empty;
    // what they held is released last. Only those entries are touched: a node stopped outside
    // the frame's step costs its own actions, not every running one.
    void compact();

    // Stable addresses: an entry outlives changes to the lists made while it is stepped.
    std::vector<std::unique_ptr<Entry>> entries_;  // in the order targets first got an action
    std::unordered_map<const Node*, Entry*> index_;
    std::vector<Entry*> dirty_;  // entries awaiting compaction
    uint64_t pass_ = 0;
    bool updating_ = false;
};

}  // namespace engine
