#include "engine/physics/PhysicsShape.h"

#include <chipmunk/chipmunk.h>

#include "engine/physics/PhysicsBody.h"

namespace engine {

PhysicsShape::PhysicsShape(Type type, const PhysicsMaterial& material)
    : type_(type), material_(material) {}

PhysicsShape::~PhysicsShape() {
    // The body takes its shapes out of the solver before it lets go of them.
    if (shape_)
        cpShapeFree(shape_);
}

void PhysicsShape::adoptCpShape(cpShape* shape) {
    shape_ = shape;
    cpShapeSetUserData(shape_, this);
    applyMaterial();
}

void PhysicsShape::applyMaterial() {
    if (!shape_)
        return;
    cpShapeSetElasticity(shape_, material_.restitution);
    cpShapeSetFriction(shape_, material_.friction);
}

void PhysicsShape::setMaterial(const PhysicsMaterial& material) {
    material_ = material;
    applyMaterial();
    if (body_)
        body_->updateMass();
}

bool PhysicsShape::bodyPlacement(Vec2& origin, float& radians) const {
    if (!body_ || !body_->getCpBody())
        return false;
    const cpVect p = cpBodyGetPosition(body_->getCpBody());
    origin = {static_cast<float>(p.x), static_cast<float>(p.y)};
    radians = static_cast<float>(cpBodyGetAngle(body_->getCpBody()));
    return true;
}

}  // namespace engine
