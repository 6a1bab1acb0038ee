#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

ActionManager::~ActionManager() {
    removeAllActions();
}

void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused) {
    if (!action || !target)
        return;
    if (action->isRunning()) {
        ENGINE_LOGE("ActionManager: the action is already running; run a clone of it");
        return;
    }
    auto [it, inserted] = targets_.try_emplace(target);
    if (inserted) {
        it->second.paused = paused;
        order_.push_back(target);
    }
    it->second.actions.push_back(action);
    action->startWithTarget(target);
}

template <typename Pred>
void ActionManager::removeWhere(Node* target, Pred pred, bool onlyFirst) {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return;
    std::vector<RefPtr<Action>> removed;
    auto& v = it->second.actions;
    for (auto a = v.begin(); a != v.end();) {
        if (pred(**a)) {
            removed.push_back(std::move(*a));
            a = v.erase(a);
            if (onlyFirst)
                break;
        } else {
            ++a;
        }
    }
    // Empty entries stay while stepping; update sweeps them.
    if (v.empty() && !updating_)
        dropTarget(target);
    for (auto& a : removed)
        a->stop();
}

void ActionManager::dropTarget(const Node* target) {
    targets_.erase(target);
    std::erase(order_, target);
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    auto same = [action](const Action& a) { return &a == action; };
    if (Node* t = action->getOriginalTarget(); t && targets_.count(t)) {
        removeWhere(t, same, true);
        return;
    }
    for (Node* t : order_) {
        const auto& v = targets_.at(t).actions;
        if (std::any_of(v.begin(), v.end(), [&](const auto& a) { return a.get() == action; })) {
            removeWhere(t, same, true);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    removeWhere(
        target, [tag](const Action& a) { return a.getTag() == tag; }, true);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    removeWhere(
        target, [tag](const Action& a) { return a.getTag() == tag; }, false);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    removeWhere(
        target, [](const Action&) { return true; }, false);
}

void ActionManager::removeAllActions() {
    auto all = std::move(targets_);
    targets_.clear();
    order_.clear();
    for (auto& [t, entry] : all) {
        for (auto& a : entry.actions)
            a->stop();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return nullptr;
    for (const auto& a : it->second.actions) {
        if (a->getTag() == tag)
            return a.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? 0 : it->second.actions.size();
}

size_t ActionManager::getNumberOfRunningActionsByTag(const Node* target, int tag) const {
    auto it = targets_.find(target);
    if (it == targets_.end())
        return 0;
    return static_cast<size_t>(std::count_if(it->second.actions.begin(), it->second.actions.end(),
                                             [&](const auto& a) { return a->getTag() == tag; }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const auto& [t, entry] : targets_)
        n += entry.actions.size();
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end())
        it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end())
        it->second.paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void ActionManager::update(float dt) {
    if (updating_)
        return;
    updating_ = true;
    // Snapshot: actions started during this pass step from the next frame on.
    std::vector<Work> work;
    work.swap(work_);
    for (Node* target : order_) {
        const auto& entry = targets_.at(target);
        if (entry.paused)
            continue;
        for (const auto& a : entry.actions)
            work.push_back({RefPtr<Node>(target), a});
    }
    for (auto& w : work) {
        auto it = targets_.find(w.target.get());
        if (it == targets_.end() || it->second.paused)
            continue;
        auto& v = it->second.actions;
        if (std::find(v.begin(), v.end(), w.action) == v.end())
            continue;  // removed meanwhile
        w.action->step(dt);
        if (!w.action->isDone())
            continue;
        it = targets_.find(w.target.get());
        if (it == targets_.end())
            continue;
        auto& after = it->second.actions;
        auto pos = std::find(after.begin(), after.end(), w.action);
        if (pos == after.end())
            continue;
        after.erase(pos);
        w.action->stop();
    }
    // Drop targets with nothing left to run so the map does not grow without bound.
    std::erase_if(order_, [this](Node* t) {
        auto it = targets_.find(t);
        if (!it->second.actions.empty())
            return false;
        targets_.erase(it);
        return true;
    });
    updating_ = false;
    // Releasing the snapshot may destroy nodes and actions; the lists are consistent by now.
    work.clear();
    if (work_.empty())
        work_.swap(work);
}

}  // namespace engine
