#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused) {
    if (!action || !target) return;
    auto [it, inserted] = targets_.try_emplace(target);
    if (inserted) {
        it->second.paused = paused;
        order_.push_back(target);
    }
    it->second.actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& [target, entry] : targets_) {
        auto& v = entry.actions;
        auto it = std::find_if(v.begin(), v.end(), [&](const auto& a) { return a.get() == action; });
        if (it != v.end()) {
            RefPtr<Action> keep = *it;
            v.erase(it);
            keep->stop();
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    auto& v = it->second.actions;
    auto a = std::find_if(v.begin(), v.end(), [&](const auto& x) { return x->getTag() == tag; });
    if (a != v.end()) {
        RefPtr<Action> keep = *a;
        v.erase(a);
        keep->stop();
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    std::vector<RefPtr<Action>> removed;
    auto& v = it->second.actions;
    for (auto a = v.begin(); a != v.end();) {
        if ((*a)->getTag() == tag) {
            removed.push_back(*a);
            a = v.erase(a);
        } else {
            ++a;
        }
    }
    for (auto& a : removed) a->stop();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    std::vector<RefPtr<Action>> removed = std::move(it->second.actions);
    targets_.erase(it);
    std::erase(order_, target);
    for (auto& a : removed) a->stop();
}

void ActionManager::removeAllActions() {
    auto all = std::move(targets_);
    targets_.clear();
    order_.clear();
    for (auto& [t, entry] : all) {
        for (auto& a : entry.actions) a->stop();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return nullptr;
    for (const auto& a : it->second.actions) {
        if (a->getTag() == tag) return a.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? 0 : it->second.actions.size();
}

size_t ActionManager::getNumberOfRunningActionsByTag(const Node* target, int tag) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return 0;
    return static_cast<size_t>(std::count_if(it->second.actions.begin(), it->second.actions.end(),
                                             [&](const auto& a) { return a->getTag() == tag; }));
}

void ActionManager::pauseTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto it = targets_.find(target);
    if (it != targets_.end()) it->second.paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void ActionManager::update(float dt) {
    // Snapshot: actions started during this pass step from the next frame on.
    struct Work {
        RefPtr<Node> target;
        RefPtr<Action> action;
    };
    std::vector<Work> work;
    for (Node* target : order_) {
        const auto& entry = targets_.at(target);
        if (entry.paused) continue;
        for (const auto& a : entry.actions) work.push_back({RefPtr<Node>(target), a});
    }
    for (auto& w : work) {
        auto it = targets_.find(w.target.get());
        if (it == targets_.end() || it->second.paused) continue;
        auto& v = it->second.actions;
        if (std::find(v.begin(), v.end(), w.action) == v.end()) continue;  // removed meanwhile
        w.action->step(dt);
        if (w.action->isDone()) {
            it = targets_.find(w.target.get());
            if (it == targets_.end()) continue;
            auto& v2 = it->second.actions;
            auto pos = std::find(v2.begin(), v2.end(), w.action);
            if (pos != v2.end()) {
                v2.erase(pos);
                w.action->stop();
            }
        }
    }
    // Drop targets with nothing left to run so the map does not grow without bound.
    for (auto t = order_.begin(); t != order_.end();) {
        auto it = targets_.find(*t);
        if (it->second.actions.empty()) {
            targets_.erase(it);
            t = order_.erase(t);
        } else {
            ++t;
        }
    }
}

}  // namespace engine
