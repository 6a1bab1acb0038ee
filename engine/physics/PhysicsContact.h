#pragma once

#include "engine/core/Geometry.h"

struct cpArbiter;

namespace engine {

class Node;
class PhysicsBody;
class PhysicsShape;

// Two touching shapes, as given to contact listeners. Valid only during the callback.
class PhysicsContact {
  public:
    enum class EventCode { Begin, PreSolve, PostSolve, Separate };
    static constexpr int kMaxPoints = 2;

    EventCode getEventCode() const { return code_; }
    PhysicsShape* getShapeA() const { return shapeA_; }
    PhysicsShape* getShapeB() const { return shapeB_; }
    PhysicsBody* getBodyA() const;
    PhysicsBody* getBodyB() const;
    Node* getNodeA() const;
    Node* getNodeB() const;

    // Where they touch, in the scene's space; no points on separate. The normal points from
    // A towards B.
    int getPointCount() const { return pointCount_; }
    Vec2 getPoint(int index) const;
    Vec2 getNormal() const { return normal_; }
    // How far they overlap at a point (positive when overlapping).
    float getPenetration(int index) const;

  private:
    friend class PhysicsWorld;
    PhysicsContact(cpArbiter* arbiter, EventCode code);

    EventCode code_;
    PhysicsShape* shapeA_ = nullptr;
    PhysicsShape* shapeB_ = nullptr;
    int pointCount_ = 0;
    Vec2 points_[kMaxPoints];
    float penetration_[kMaxPoints] = {0.f, 0.f};
    Vec2 normal_;
};

}  // namespace engine
