/*
 * Builds contact listeners for callers, who cannot reach the private constructor, inside a RefPtr.
 */
#include "engine/events/EventListenerPhysicsContact.h"

namespace engine {

RefPtr<EventListenerPhysicsContact> EventListenerPhysicsContact::create() {
    return RefPtr<EventListenerPhysicsContact>(new EventListenerPhysicsContact());
}

}  // namespace engine
