#include "engine/physics/PhysicsContactPreSolve.h"

#include <chipmunk/chipmunk.h>

namespace engine {

float PhysicsContactPreSolve::getRestitution() const {
    return static_cast<float>(cpArbiterGetRestitution(arbiter_));
}

void PhysicsContactPreSolve::setRestitution(float restitution) {
    cpArbiterSetRestitution(arbiter_, restitution);
}

float PhysicsContactPreSolve::getFriction() const {
    return static_cast<float>(cpArbiterGetFriction(arbiter_));
}

void PhysicsContactPreSolve::setFriction(float friction) {
    cpArbiterSetFriction(arbiter_, friction);
}

void PhysicsContactPreSolve::setSurfaceVelocity(Vec2 velocity) {
    cpArbiterSetSurfaceVelocity(arbiter_, cpv(velocity.x, velocity.y));
}

}  // namespace engine
