#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"
#include "engine/events/Touch.h"

namespace engine {

class Node;

// Delivers touches and keys to listeners. Scene-graph listeners are ordered by their node's
// paint order in the running scene: the node drawn last (highest global z, then last in the
// tree walk) hears first. Fixed-priority listeners hear before (priority < 0) or after
// (priority > 0) all scene-graph listeners, lower priorities first.
//
// A touch goes to `onTouchBegan` of each listener in that order; one that returns true owns
// the touch and gets its moves and its end (or cancel); if it also swallows, the listeners
// after it never see the touch.
//
// Listeners may be added and removed, disabled, and nodes removed, from inside any callback:
// a listener added during a dispatch hears from the next event on; one removed or disabled
// hears nothing more, not even later in the same dispatch.
class EventDispatcher {
  public:
    EventDispatcher();
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // The listener lives until removed or until its node is destroyed; it hears only while
    // the node is in the running scene.
    void addEventListenerWithSceneGraphPriority(RefPtr<EventListener> listener, Node* node);
    // priority must not be 0.
    void addEventListenerWithFixedPriority(RefPtr<EventListener> listener, int priority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllTouchListeners();
    void removeAllKeyboardListeners();
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node);
    void resumeEventListenersForTarget(Node* node);

    // Off: nothing is delivered (transitions turn input off).
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // One input event as the platform hands it in.
    struct InputEvent {
        enum class Kind {
            TouchBegan,
            TouchMoved,
            TouchEnded,
            TouchCancelled,
            KeyPressed,
            KeyReleased
        };
        Kind kind = Kind::TouchBegan;
        // The touch id; unused for keys.
        int id = 0;
        // Design units; unused for keys.
        Vec2 location;
        KeyCode key = KeyCode::None;
    };
    // Sees every event the dispatch calls below receive before any listener (a touch's start
    // and keys only while input is enabled, as listeners do).
    // Returning false holds the event back; the filter may hand it (or any other) in later
    // with deliver(), which the filter does not see. One filter at a time; empty removes it.
    using InputFilter = std::function<bool(const InputEvent&)>;
    void setInputFilter(InputFilter filter) { filter_ = std::move(filter); }
    bool hasInputFilter() const { return static_cast<bool>(filter_); }
    // Dispatches the event to the listeners, past the filter.
    void deliver(const InputEvent& event);

    // Platform side: touches in design units.
    void dispatchTouchBegan(int id, Vec2 location);
    void dispatchTouchMoved(int id, Vec2 location);
    void dispatchTouchEnded(int id, Vec2 location);
    void dispatchTouchCancelled(int id, Vec2 location);
    void dispatchKeyPressed(KeyCode key);
    void dispatchKeyReleased(KeyCode key);
    // From inside a key callback: the listeners after this one do not hear this press (or
    // release). Each event is marked on its own: a handled press does not hide the release.
    // Outside a key dispatch it does nothing.
    void markKeyHandled();

    size_t getListenerCount() const { return listeners_.size(); }
    // Touches begun and not yet ended or cancelled.
    size_t getActiveTouchCount() const { return touches_.size(); }

    // For events that other engine parts deliver (physics contacts): the listeners of `type`
    // that hear now, front to back. A callback may remove or disable listeners, so ask
    // isListening before each call.
    std::vector<RefPtr<EventListener>> getListeners(EventListener::Type type) const {
        return orderedListeners(type);
    }
    bool isListening(const EventListener& listener) const { return hears(listener); }

  private:
    enum class Phase { Moved, Ended, Cancelled };
    // Numbers the subtree in paint order (later painted = higher) into the nodes themselves: a
    // walk with no lookups, since it runs for every touch.
    static void numberPaintOrder(Node* node, uint32_t& next);
    std::vector<RefPtr<EventListener>> orderedListeners(EventListener::Type type) const;
    bool hears(const EventListener& l) const;
    void finishTouch(int id, Vec2 location, Phase phase);
    void dispatchKey(KeyCode key, bool pressed);
    // False when the filter holds the event back.
    bool passesFilter(const InputEvent& event);
    void touchBegan(int id, Vec2 location);
    // Unregisters the matching listeners; they are released only after the list is consistent.
    template <typename Pred>
    void removeWhere(Pred pred);

    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<RefPtr<EventListenerTouchOneByOne>> owners;  // in the order they claimed it
    };

    std::vector<RefPtr<EventListener>> listeners_;
    std::map<int, ActiveTouch> touches_;
    bool enabled_ = true;
    // The flag of the key event being dispatched; a callback may dispatch another key.
    bool* keyHandled_ = nullptr;
    InputFilter filter_;
};

}  // namespace engine
