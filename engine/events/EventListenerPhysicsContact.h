#pragma once

#include <functional>

#include "engine/core/RefPtr.h"
#include "engine/events/EventListener.h"

namespace engine {

class PhysicsContact;
class PhysicsContactPostSolve;
class PhysicsContactPreSolve;

// Hears the contacts of a physics world (see PhysicsWorld for when each callback comes and what
// the returned values do). Register it on the event dispatcher like any listener: with scene-
// graph priority it hears the world of its node's scene while that node is in the running
// scene; with a fixed priority it hears every world. Listeners are asked front to back.
//
// Callbacks come from inside the physics step, on the main thread. An unset callback counts as
// returning true.
class EventListenerPhysicsContact : public EventListener {
  public:
    static RefPtr<EventListenerPhysicsContact> create();

    std::function<bool(PhysicsContact&)> onContactBegin;
    std::function<bool(PhysicsContact&, PhysicsContactPreSolve&)> onContactPreSolve;
    std::function<void(PhysicsContact&, const PhysicsContactPostSolve&)> onContactPostSolve;
    std::function<void(PhysicsContact&)> onContactSeparate;

  private:
    EventListenerPhysicsContact() : EventListener(Type::PhysicsContact) {}
};

}  // namespace engine
