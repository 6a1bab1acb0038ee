#pragma once

#include "engine/core/Node.h"

namespace engine {

// The root of a screen. Its position is its bottom-left corner and its content size the
// design size. A scene may own a physics world (see PhysicsWorld).
class Scene : public Node {
public:
    static RefPtr<Scene> create();

    // Transition scenes run other scenes; the director treats them specially when switching.
    virtual bool isTransition() const { return false; }

    // Called by the director once per frame after the scheduler; steps the physics world when
    // the scene has one and auto-stepping is on.
    virtual void stepPhysics(float dt);

protected:
    Scene();
};

}  // namespace engine
