#pragma once

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/physics/PhysicsMaterial.h"

struct cpShape;

namespace engine {

class PhysicsBody;
class Renderer;

// One piece of a body's outline. Geometry is in design units relative to the body's origin,
// which sits on its node's anchor point; it is not scaled with the node. A shape belongs to at
// most one body (PhysicsBody::addShape) and lives as long as that body holds it.
class PhysicsShape : public Ref {
  public:
    enum class Type { Circle, EdgeSegment, Polygon, Box };

    Type getType() const { return type_; }
    PhysicsBody* getBody() const { return body_; }

    const PhysicsMaterial& getMaterial() const { return material_; }
    // Changes restitution and friction at once and the body's mass with the density.
    void setMaterial(const PhysicsMaterial& material);

    // Square design units; an edge counts with its border.
    virtual float getArea() const = 0;
    float getMass() const { return material_.density * getArea(); }
    // Moment of inertia of this shape for `mass`, about the body's origin.
    virtual float getMoment(float mass) const = 0;
    // The shape's centre relative to the body's origin.
    virtual Vec2 getCenter() const = 0;

    // Outline for the physics debug drawing, in the scene's space (the body's current place).
    virtual void debugDraw(Renderer& renderer, const AffineTransform& sceneToWorld, Color4B color,
                           float globalZ) const = 0;

    // The underlying shape; engine internals only.
    cpShape* getCpShape() const { return shape_; }

  protected:
    PhysicsShape(Type type, const PhysicsMaterial& material);
    ~PhysicsShape() override;
    // Takes ownership of `shape` (made without a body) and applies the material to it.
    void adoptCpShape(cpShape* shape);
    // The body's place in the scene: its origin and rotation (radians counter-clockwise).
    bool bodyPlacement(Vec2& origin, float& radians) const;

  private:
    friend class PhysicsBody;
    void applyMaterial();

    Type type_;
    PhysicsMaterial material_;
    cpShape* shape_ = nullptr;
    PhysicsBody* body_ = nullptr;
    bool inSpace_ = false;  // managed by PhysicsBody
};

}  // namespace engine
