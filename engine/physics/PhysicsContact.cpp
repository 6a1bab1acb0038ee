#include "engine/physics/PhysicsContact.h"

#include <chipmunk/chipmunk.h>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

PhysicsContact::PhysicsContact(cpArbiter* arbiter, EventCode code) : code_(code) {
    cpShape* a = nullptr;
    cpShape* b = nullptr;
    cpArbiterGetShapes(arbiter, &a, &b);
    shapeA_ = static_cast<PhysicsShape*>(cpShapeGetUserData(a));
    shapeB_ = static_cast<PhysicsShape*>(cpShapeGetUserData(b));
    if (code == EventCode::Separate)
        return;
    const cpContactPointSet set = cpArbiterGetContactPointSet(arbiter);
    normal_ = {static_cast<float>(set.normal.x), static_cast<float>(set.normal.y)};
    pointCount_ = set.count < kMaxPoints ? set.count : kMaxPoints;
    for (int i = 0; i < pointCount_; ++i) {
        // Midway between the two surfaces.
        const cpVect p = cpvlerp(set.points[i].pointA, set.points[i].pointB, 0.5);
        points_[i] = {static_cast<float>(p.x), static_cast<float>(p.y)};
        penetration_[i] = static_cast<float>(-set.points[i].distance);
    }
}

PhysicsBody* PhysicsContact::getBodyA() const {
    return shapeA_ ? shapeA_->getBody() : nullptr;
}
PhysicsBody* PhysicsContact::getBodyB() const {
    return shapeB_ ? shapeB_->getBody() : nullptr;
}

Node* PhysicsContact::getNodeA() const {
    PhysicsBody* body = getBodyA();
    return body ? body->getNode() : nullptr;
}

Node* PhysicsContact::getNodeB() const {
    PhysicsBody* body = getBodyB();
    return body ? body->getNode() : nullptr;
}

Vec2 PhysicsContact::getPoint(int index) const {
    return index >= 0 && index < pointCount_ ? points_[index] : Vec2{};
}

float PhysicsContact::getPenetration(int index) const {
    return index >= 0 && index < pointCount_ ? penetration_[index] : 0.f;
}

}  // namespace engine
