/*
 * Keeps a list of actions per target node and steps them once a frame. Only targets with a running
 * action are in index_; an entry whose last action ends leaves the index at once but stays in
 * entries_ until compaction, so a new action for that node meanwhile gets a fresh entry. Removal
 * has two phases: slots are marked and their entry queued in dirty_, then compact() erases them,
 * immediately outside update() and at its end when inside. Stopping an action can call back in
 * here, so marks, counts and index are settled before stop() runs.
 */
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace engine {

// Stops what still runs while the lists are intact, since a stop() may call back into the manager.
ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(RefPtr<Action> action, Node* target, bool paused) {
    if (!action || !target)
        return;
    if (action->isRunning()) {
        ENGINE_LOGE("ActionManager: the action is already running; run a clone of it");
        return;
    }
    Entry* e = find(target);
    if (!e) {
        entries_.push_back(std::make_unique<Entry>(Entry{target, {}, 0, paused}));
        e = entries_.back().get();
        index_[target] = e;
    } else if (e->live == 0) {
        e->paused = paused;
    }
    // The stamp delays the first step. Added during pass 5, born is 5 and that pass skips it;
    // added after pass 5 it is also 5, but the next update runs as pass 6 and steps it. The slot
    // is listed and counted before startWithTarget, so a start that looks up or removes its own
    // action finds it.
    e->slots.push_back({action, pass_});
    ++e->live;
    action->startWithTarget(target);
}

template <typename Pred>
void ActionManager::removeWhere(Node* target, Pred pred, bool onlyFirst) {
    // The entry must not be used once the stops below begin: outside an update, a nested removal
    // can compact and free it.
    Entry* e = find(target);
    if (!e)
        return;
    // Holds a reference to each match so the stops can run after the loop; a stop() that adds an
    // action could otherwise move the slots being iterated.
    std::vector<RefPtr<Action>> stopped;
    for (auto& s : e->slots) {
        if (s.removed || !pred(*s.action))
            continue;
        s.removed = true;
        --e->live;
        stopped.push_back(s.action);
        if (onlyFirst)
            break;
    }
    if (stopped.empty())
        return;
    markDirty(e);
    if (e->live == 0)
        index_.erase(target);
    for (auto& a : stopped)
        a->stop();
    if (!updating_)
        compact();
}

void ActionManager::markDirty(Entry* e) {
    if (e->dirty)
        return;
    // The flag keeps an entry listed once however many of its slots are removed. The listed
    // pointers stay valid because compact() is what frees entries, and it clears the list before
    // doing so.
    e->dirty = true;
    dirty_.push_back(e);
}

void ActionManager::compact() {
    if (dirty_.empty())
        return;
    // Removed actions and emptied entries are moved into locals and die when the function returns.
    // By then dirty_ is cleared and entries_ is closed up, so a destructor that removes further
    // actions can run a nested compact().
    std::vector<RefPtr<Action>> released;
    std::vector<Entry*> emptied;
    for (Entry* e : dirty_) {
        e->dirty = false;
        auto keep = e->slots.begin();
        for (auto& s : e->slots) {
            if (s.removed) {
                released.push_back(std::move(s.action));
            } else {
                // Kept slots close up in order: with A, B, C and B removed, C moves to position 1
                // and the tail from 2 is erased. The test avoids moving a slot onto itself while
                // nothing before it has been removed.
                if (&*keep != &s)
                    *keep = std::move(s);
                ++keep;
            }
        }
        e->slots.erase(keep, e->slots.end());
        if (e->slots.empty()) {
            // An emptied entry can still be in the index if an action was added after it
            // emptied and then removed again; only the index's own entry counts.
            auto it = index_.find(e->target);
            if (it != index_.end() && it->second == e)
                index_.erase(it);
            emptied.push_back(e);
        }
    }
    dirty_.clear();
    std::vector<std::unique_ptr<Entry>> gone;
    // A few emptied entries are found by address alone; many, by one walk over every entry.
    constexpr size_t kFewEmptied = 8;
    // Having no slots is as good a test as the address: addAction gives a new entry its first slot
    // at once, so an entry is without slots only if it was emptied here.
    auto isEmptied = [&](const std::unique_ptr<Entry>& e) {
        return emptied.size() <= kFewEmptied
                   ? std::find(emptied.begin(), emptied.end(), e.get()) != emptied.end()
                   : e->slots.empty();
    };
    if (!emptied.empty()) {
        auto keep = entries_.begin();
        for (auto& e : entries_) {
            if (isEmptied(e))
                gone.push_back(std::move(e));
            else
                *keep++ = std::move(e);
        }
        entries_.erase(keep, entries_.end());
    }
    // `released` and `gone` go now: a dying action may destroy nodes that call back in.
}

void ActionManager::removeAction(Action* action) {
    if (!action)
        return;
    auto same = [action](const Action& a) { return &a == action; };
    // stop() clears the target but not the original target, so this is a quick hint even for a
    // finished action. The pointer serves only as a lookup key. If it is null or has no running
    // actions, the scan below searches every entry.
    if (Node* t = action->getOriginalTarget(); t && find(t)) {
        removeWhere(t, same, true);
        return;
    }
    for (auto& e : entries_) {
        for (auto& s : e->slots) {
            if (!s.removed && s.action.get() == action) {
                removeWhere(e->target, same, true);
                return;
            }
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

// Marks everything and clears the index before the first stop(). An action started from one of
// those stops therefore gets a new entry and survives this call.
void ActionManager::removeAllActions() {
    std::vector<RefPtr<Action>> stopped;
    for (auto& e : entries_) {
        for (auto& s : e->slots) {
            if (s.removed)
                continue;
            s.removed = true;
            stopped.push_back(s.action);
        }
        e->live = 0;
        markDirty(e.get());
    }
    index_.clear();
    for (auto& a : stopped)
        a->stop();
    if (!updating_)
        compact();
}

// Returns the first match in the order the actions were added, without retaining it for the
// caller.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* e = find(target);
    if (!e)
        return nullptr;
    for (const auto& s : e->slots) {
        if (!s.removed && s.action->getTag() == tag)
            return s.action.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* e = find(target);
    return e ? e->live : 0;
}

size_t ActionManager::getNumberOfRunningActionsByTag(const Node* target, int tag) const {
    const Entry* e = find(target);
    if (!e)
        return 0;
    return static_cast<size_t>(std::count_if(e->slots.begin(), e->slots.end(), [&](const Slot& s) {
        return !s.removed && s.action->getTag() == tag;
    }));
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const auto& e : entries_)
        n += e->live;
    return n;
}

// The flag lives in the entry, so pausing a target with no running action has no effect, and the
// pause is forgotten when its last action ends.
void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target))
        e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target))
        e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    const Entry* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    // A step that calls update() again gets no nested pass.
    if (updating_)
        return;
    updating_ = true;
    ++pass_;
    // Entries and slots added from here on belong to this pass and wait for the next one.
    const size_t entryCount = entries_.size();
    for (size_t i = 0; i < entryCount; ++i) {
        // The plain pointer stays good while entries_ grows, because entries are separately
        // allocated and none is freed until updating_ is false.
        Entry* e = entries_[i].get();
        // A target with nothing live may already be destroyed: touch nothing of it.
        if (e->live == 0 || e->paused)
            continue;
        RefPtr<Node> keepTarget(e->target);
        for (size_t j = 0; j < e->slots.size(); ++j) {
            if (e->slots[j].removed || e->slots[j].born >= pass_)
                continue;
            RefPtr<Action> action = e->slots[j].action;
            action->step(dt);
            // The step may have added slots (the vector may have moved) or paused the target.
            Slot& s = e->slots[j];
            // If the step removed its own action, removeWhere has already stopped it and lowered
            // live; doing so again would wrap the unsigned count.
            if (!s.removed && action->isDone()) {
                s.removed = true;
                --e->live;
                markDirty(e);
                if (e->live == 0)
                    index_.erase(e->target);
                action->stop();
            }
            // A target paused by one of its actions gets no more steps in this pass; its later
            // actions miss this dt.
            if (e->paused)
                break;
        }
    }
    // Cleared before compacting, so that removals made by dying actions compact their own entries
    // instead of waiting for the next update.
    updating_ = false;
    compact();
}

}  // namespace engine
