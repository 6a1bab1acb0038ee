#include "engine/events/EventDispatcher.h"

#include <algorithm>
#include <utility>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"

namespace engine {

RefPtr<EventListenerTouchOneByOne> EventListenerTouchOneByOne::create() {
    return RefPtr<EventListenerTouchOneByOne>(new EventListenerTouchOneByOne());
}

RefPtr<EventListenerKeyboard> EventListenerKeyboard::create() {
    return RefPtr<EventListenerKeyboard>(new EventListenerKeyboard());
}

EventDispatcher::EventDispatcher() = default;
EventDispatcher::~EventDispatcher() = default;

void EventDispatcher::addEventListenerWithSceneGraphPriority(RefPtr<EventListener> listener,
                                                             Node* node) {
    if (!listener || !node)
        return;
    if (listener->registered_) {
        ENGINE_LOGE("EventDispatcher: the listener is already added");
        return;
    }
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    listener->registered_ = true;
    listener->paused_ = !node->isRunning() || node->isPaused();
    listeners_.push_back(std::move(listener));
}

void EventDispatcher::addEventListenerWithFixedPriority(RefPtr<EventListener> listener,
                                                        int priority) {
    if (!listener)
        return;
    if (listener->registered_ || priority == 0) {
        ENGINE_LOGE("EventDispatcher: the listener is already added, or its priority is 0");
        return;
    }
    listener->node_ = nullptr;
    listener->fixedPriority_ = priority;
    listener->registered_ = true;
    listener->paused_ = false;
    listeners_.push_back(std::move(listener));
}

template <typename Pred>
void EventDispatcher::removeWhere(Pred pred) {
    std::vector<RefPtr<EventListener>> removed;
    auto keep = listeners_.begin();
    for (auto& l : listeners_) {
        if (pred(*l)) {
            l->registered_ = false;
            l->node_ = nullptr;
            if (l->getType() == EventListener::Type::TouchOneByOne)
                static_cast<EventListenerTouchOneByOne&>(*l).claimed_.clear();
            removed.push_back(std::move(l));
        } else {
            *keep++ = std::move(l);
        }
    }
    listeners_.erase(keep, listeners_.end());
    // `removed` goes here; a closure it held may destroy a node, which calls back in.
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    if (!listener)
        return;
    removeWhere([listener](const EventListener& l) { return &l == listener; });
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node)
        return;
    removeWhere([node](const EventListener& l) { return l.node_ == node; });
}

void EventDispatcher::removeAllTouchListeners() {
    removeWhere(
        [](const EventListener& l) { return l.getType() == EventListener::Type::TouchOneByOne; });
}

void EventDispatcher::removeAllKeyboardListeners() {
    removeWhere(
        [](const EventListener& l) { return l.getType() == EventListener::Type::Keyboard; });
}

void EventDispatcher::removeAllEventListeners() {
    removeWhere([](const EventListener&) { return true; });
}

void EventDispatcher::pauseEventListenersForTarget(Node* node) {
    for (auto& l : listeners_) {
        if (l->node_ == node)
            l->paused_ = true;
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* node) {
    for (auto& l : listeners_) {
        if (l->node_ == node)
            l->paused_ = false;
    }
}

bool EventDispatcher::hears(const EventListener& l) const {
    if (!l.registered_ || !l.enabled_ || l.paused_)
        return false;
    if (l.node_) {
        // Only nodes of the scene on screen take part.
        Scene* running = Director::getInstance()->getRunningScene();
        return running && l.node_->isRunning() && l.node_->getScene() == running;
    }
    return true;
}

void EventDispatcher::numberPaintOrder(Node* node, uint32_t& next) {
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        numberPaintOrder(children[i].get(), next);
    node->eventOrder_ = next++;
    for (; i < children.size(); ++i)
        numberPaintOrder(children[i].get(), next);
}

std::vector<RefPtr<EventListener>> EventDispatcher::orderedListeners(
    EventListener::Type type) const {
    std::vector<RefPtr<EventListener>> result;
    size_t sceneGraph = 0;
    for (const auto& l : listeners_) {
        if (l->getType() != type || !hears(*l))
            continue;
        result.push_back(l);
        if (l->node_)
            ++sceneGraph;
    }
    if (result.size() < 2)
        return result;
    if (sceneGraph >= 2) {
        // hears() admits only nodes of the running scene, so this numbers all of them.
        uint32_t next = 1;
        numberPaintOrder(Director::getInstance()->getRunningScene(), next);
    }
    // Front to back: negative fixed priorities, scene-graph by reverse paint order (global z
    // first), positive fixed priorities.
    auto rank = [](const EventListener& l) {
        if (!l.getSceneGraphNode())
            return l.getFixedPriority() < 0 ? 0 : 2;
        return 1;
    };
    std::stable_sort(result.begin(), result.end(), [&](const auto& a, const auto& b) {
        const int ra = rank(*a), rb = rank(*b);
        if (ra != rb)
            return ra < rb;
        if (ra != 1)
            return a->getFixedPriority() < b->getFixedPriority();
        const Node* na = a->getSceneGraphNode();
        const Node* nb = b->getSceneGraphNode();
        if (na->getGlobalZOrder() != nb->getGlobalZOrder())
            return na->getGlobalZOrder() > nb->getGlobalZOrder();
        return na->eventOrder_ > nb->eventOrder_;
    });
    return result;
}

bool EventDispatcher::passesFilter(const InputEvent& event) {
    if (!filter_)
        return true;
    // The filter may replace itself while it runs.
    InputFilter filter = filter_;
    return filter(event);
}

void EventDispatcher::deliver(const InputEvent& event) {
    using Kind = InputEvent::Kind;
    switch (event.kind) {
        case Kind::TouchBegan:
            touchBegan(event.id, event.location);
            break;
        case Kind::TouchMoved:
            finishTouch(event.id, event.location, Phase::Moved);
            break;
        case Kind::TouchEnded:
            finishTouch(event.id, event.location, Phase::Ended);
            break;
        case Kind::TouchCancelled:
            finishTouch(event.id, event.location, Phase::Cancelled);
            break;
        case Kind::KeyPressed:
            dispatchKey(event.key, true);
            break;
        case Kind::KeyReleased:
            dispatchKey(event.key, false);
            break;
    }
}

void EventDispatcher::dispatchTouchBegan(int id, Vec2 location) {
    if (enabled_ && passesFilter({InputEvent::Kind::TouchBegan, id, location, KeyCode::None}))
        touchBegan(id, location);
}

void EventDispatcher::touchBegan(int id, Vec2 location) {
    if (!enabled_)
        return;
    // A touch that never ended (a lost release) must not leave its owners thinking it goes on.
    if (auto old = touches_.find(id); old != touches_.end())
        finishTouch(id, old->second.touch->getLocation(), Phase::Cancelled);
    RefPtr<Touch> touch(new Touch(id, location));
    std::vector<RefPtr<EventListenerTouchOneByOne>> owners;
    for (auto& base : orderedListeners(EventListener::Type::TouchOneByOne)) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base.get());
        if (!hears(*l) || !l->onTouchBegan)
            continue;
        if (l->onTouchBegan(touch.get())) {
            if (l->registered_) {
                l->claimed_.push_back(id);
                owners.emplace_back(l);
            }
            if (l->swallow_)
                break;
        }
        if (!enabled_)
            break;
    }
    // Kept even with no owner, so that its end is recognised as the end of this touch.
    touches_[id] = {std::move(touch), std::move(owners)};
}

void EventDispatcher::dispatchTouchMoved(int id, Vec2 location) {
    if (passesFilter({InputEvent::Kind::TouchMoved, id, location, KeyCode::None}))
        finishTouch(id, location, Phase::Moved);
}
void EventDispatcher::dispatchTouchEnded(int id, Vec2 location) {
    if (passesFilter({InputEvent::Kind::TouchEnded, id, location, KeyCode::None}))
        finishTouch(id, location, Phase::Ended);
}
void EventDispatcher::dispatchTouchCancelled(int id, Vec2 location) {
    if (passesFilter({InputEvent::Kind::TouchCancelled, id, location, KeyCode::None}))
        finishTouch(id, location, Phase::Cancelled);
}

void EventDispatcher::finishTouch(int id, Vec2 location, Phase phase) {
    auto t = touches_.find(id);
    if (t == touches_.end())
        return;
    RefPtr<Touch> touch = t->second.touch;
    // Its owners in the order they claimed it (front to back when it began). Only they hear
    // the rest of the touch, and only while they still hold their claim.
    std::vector<RefPtr<EventListenerTouchOneByOne>> owners;
    if (phase == Phase::Moved) {
        owners = t->second.owners;
    } else {
        owners = std::move(t->second.owners);
        touches_.erase(t);
    }
    touch->moveTo(location);
    for (auto& l : owners) {
        auto claimed = std::find(l->claimed_.begin(), l->claimed_.end(), id);
        if (claimed == l->claimed_.end())
            continue;
        if (phase != Phase::Moved)
            l->claimed_.erase(claimed);
        if (!enabled_ || !hears(*l))
            continue;
        switch (phase) {
            case Phase::Moved:
                if (l->onTouchMoved)
                    l->onTouchMoved(touch.get());
                break;
            case Phase::Ended:
                if (l->onTouchEnded)
                    l->onTouchEnded(touch.get());
                break;
            case Phase::Cancelled:
                if (l->onTouchCancelled)
                    l->onTouchCancelled(touch.get());
                break;
        }
    }
}

void EventDispatcher::dispatchKeyPressed(KeyCode key) {
    if (enabled_ && passesFilter({InputEvent::Kind::KeyPressed, 0, {}, key}))
        dispatchKey(key, true);
}

void EventDispatcher::dispatchKeyReleased(KeyCode key) {
    if (enabled_ && passesFilter({InputEvent::Kind::KeyReleased, 0, {}, key}))
        dispatchKey(key, false);
}

void EventDispatcher::markKeyHandled() {
    if (keyHandled_)
        *keyHandled_ = true;
}

void EventDispatcher::dispatchKey(KeyCode key, bool pressed) {
    if (!enabled_)
        return;
    bool handled = false;
    bool* outer = std::exchange(keyHandled_, &handled);
    for (auto& base : orderedListeners(EventListener::Type::Keyboard)) {
        auto* l = static_cast<EventListenerKeyboard*>(base.get());
        if (!hears(*l))
            continue;
        // A copy: the callback may replace itself.
        const auto callback = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (callback)
            callback(key);
        if (handled)
            break;
    }
    keyHandled_ = outer;
}

}  // namespace engine
