#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/events/KeyCode.h"
#include "engine/events/Touch.h"

namespace engine {

class Node;

class EventListener : public Ref {
  public:
    enum class Type { TouchOneByOne, Keyboard, PhysicsContact, Custom };

    Type getType() const { return type_; }
    // A disabled listener receives nothing.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    // The node whose place in the scene graph orders this listener; null for fixed priority.
    Node* getSceneGraphNode() const { return node_; }
    int getFixedPriority() const { return fixedPriority_; }
    bool isPaused() const { return paused_; }

  protected:
    explicit EventListener(Type type) : type_(type) {}

  private:
    friend class EventDispatcher;
    Type type_;
    bool enabled_ = true;
    bool paused_ = false;
    bool registered_ = false;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
};

// Touches one at a time. A listener whose began returns true owns that touch until it ends;
// with swallowing on, listeners below it never see that touch.
class EventListenerTouchOneByOne : public EventListener {
  public:
    static RefPtr<EventListenerTouchOneByOne> create();

    std::function<bool(Touch*)> onTouchBegan;
    std::function<void(Touch*)> onTouchMoved;
    std::function<void(Touch*)> onTouchEnded;
    std::function<void(Touch*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    bool isSwallowTouches() const { return swallow_; }

  private:
    EventListenerTouchOneByOne() : EventListener(Type::TouchOneByOne) {}
    friend class EventDispatcher;
    bool swallow_ = false;
    std::vector<int> claimed_;  // ids of the touches this listener owns
};

class EventListenerKeyboard : public EventListener {
  public:
    static RefPtr<EventListenerKeyboard> create();

    std::function<void(KeyCode)> onKeyPressed;
    std::function<void(KeyCode)> onKeyReleased;

  private:
    EventListenerKeyboard() : EventListener(Type::Keyboard) {}
};

}  // namespace engine
