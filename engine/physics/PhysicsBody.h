#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsShapeBox.h"
#include "engine/physics/PhysicsShapeCircle.h"
#include "engine/physics/PhysicsShapeEdgeSegment.h"
#include "engine/physics/PhysicsShapePolygon.h"

struct cpBody;

namespace engine {

class PhysicsWorld;

// A rigid body attached to a node (node->setAttachment(body)). Its origin sits on the node's
// anchor point; its shapes are placed relative to that origin.
//
// Joining and leaving: the body is in its scene's world while its node is in a running scene
// that has a world (PhysicsWorld), and it is enabled. Adding the node to such a scene adds the
// body; removing the node takes it out.
//
// Node and body stay in step: setting the node's position or rotation moves the body at once,
// and so does moving any of the node's parents (picked up before the next step). After a step
// a dynamic body moves its node, position and rotation, through the parents' transforms.
//
// Contacts and collisions (see PhysicsWorld): a pair is reported to contact listeners when
// (A.category & B.contactTest) || (B.category & A.contactTest); it collides (the solver keeps
// the bodies apart) only when (A.category & B.collision) && (B.category & A.collision).
//
// Safe to change from inside a contact callback: changes that the solver cannot take mid-step
// (joining, leaving, type changes, new shapes) wait for the end of the step.
class PhysicsBody : public NodeAttachment {
  public:
    static constexpr int kAllBits = -1;  // every category bit, 0xFFFFFFFF

    // A dynamic body with no shapes.
    static RefPtr<PhysicsBody> create();
    // One-shape bodies. Null (and a log line) when the shape is invalid.
    static RefPtr<PhysicsBody> createCircle(
        float radius, const PhysicsMaterial& material = kPhysicsMaterialDefault, Vec2 offset = {});
    static RefPtr<PhysicsBody> createEdgeSegment(
        Vec2 a, Vec2 b, const PhysicsMaterial& material = kPhysicsMaterialDefault,
        float borderWidth = 1.f);
    static RefPtr<PhysicsBody> createPolygon(
        const std::vector<Vec2>& points, const PhysicsMaterial& material = kPhysicsMaterialDefault,
        Vec2 offset = {});
    static RefPtr<PhysicsBody> createBox(Size size,
                                         const PhysicsMaterial& material = kPhysicsMaterialDefault,
                                         Vec2 offset = {});

    // The body attached to `node`, or null.
    static PhysicsBody* fromNode(const Node* node);

    // Adds a shape that belongs to no other body; its mass and moment count towards the body's.
    // Returns the shape, or null when it is null, already taken, or its mass or moment is not
    // finite and positive (a shape far too large).
    PhysicsShape* addShape(RefPtr<PhysicsShape> shape);
    const std::vector<RefPtr<PhysicsShape>>& getShapes() const { return shapes_; }

    Node* getNode() const { return node_; }
    // The world the body is in, or null.
    PhysicsWorld* getWorld() const { return world_; }

    // Dynamic bodies move under gravity, impulses and velocities; static ones stay where their
    // node puts them. New bodies are dynamic.
    void setDynamic(bool dynamic);
    bool isDynamic() const { return dynamic_; }
    void setGravityEnable(bool enable) { gravityEnabled_ = enable; }
    bool isGravityEnabled() const { return gravityEnabled_; }
    // Off: nothing turns the body (infinite moment of inertia).
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return rotationEnabled_; }
    // A disabled body stays on its node but is out of the world: no contacts, no motion.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    void setName(std::string_view name) { name_ = name; }
    const std::string& getName() const { return name_; }
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

    // Default: every bit.
    void setCategoryBitmask(int bits) { category_ = bits; }
    int getCategoryBitmask() const { return category_; }
    // Default: every bit.
    void setCollisionBitmask(int bits) { collision_ = bits; }
    int getCollisionBitmask() const { return collision_; }
    // Default: 0 (this body alone asks for no reports).
    void setContactTestBitmask(int bits) { contactTest_ = bits; }
    int getContactTestBitmask() const { return contactTest_; }

    // Design units per second in the scene's axes. Ignored for static bodies.
    void setVelocity(Vec2 velocity);
    Vec2 getVelocity() const;
    // Radians per second, counter-clockwise positive: a negative value turns the node
    // clockwise (its rotation grows). Ignored for static bodies.
    void setAngularVelocity(float radiansPerSecond);
    float getAngularVelocity() const;
    // Changes the velocity by impulse / mass, as if struck at the body's origin + offset
    // (scene axes; an offset also sets it spinning). Ignored for static bodies.
    void applyImpulse(Vec2 impulse, Vec2 offset = {});

    // From the shapes' densities; a dynamic body whose shapes weigh nothing counts as 1.
    float getMass() const;
    float getMoment() const;

    // The body's origin in the scene's space and its rotation there (degrees, clockwise).
    Vec2 getPosition() const;
    float getRotation() const;

    // Takes the body off its node and out of the world (at the end of the step if one runs).
    void removeFromWorld();

    // NodeAttachment
    void onAttach(Node* node) override;
    void onDetach() override;
    void onNodeTransformChanged() override;
    void onNodeEnter() override;
    void onNodeExit() override;

    // The underlying body; engine internals only.
    cpBody* getCpBody() const { return body_; }

  private:
    friend class PhysicsShape;
    friend class PhysicsWorld;
    struct SolverHooks;
    friend struct SolverHooks;

    PhysicsBody();
    ~PhysicsBody() override;

    void updateMass();
    void applyType();
    // The node's anchor point and rotation (radians, counter-clockwise) in the world's scene,
    // and the parent's transform to it; false when the node is not under that scene.
    bool nodePlacement(Vec2& position, float& angle, AffineTransform& parentToScene) const;
    // Puts the underlying body where the node is, unless the node has not moved since the
    // last sync (or force).
    void placeFromNode(bool force);
    // Moves the node to where the step has put a dynamic body.
    void placeNode();
    void recordStepStart();
    // Brings the solver's view in line with what this body wants (in `caller`'s solver, or
    // out of every solver); only while no solver involved is locked.
    void syncWithSpace(PhysicsWorld* caller);
    void leaveSpace();
    void requestSync();
    bool wantsSpace() const { return world_ && enabled_; }

    cpBody* body_ = nullptr;
    std::vector<RefPtr<PhysicsShape>> shapes_;
    Node* node_ = nullptr;
    PhysicsWorld* world_ = nullptr;       // the world it belongs to
    PhysicsWorld* spaceWorld_ = nullptr;  // the world whose solver holds it right now
    bool detachPending_ = false;          // node detached while the solver still held it

    bool dynamic_ = true;
    bool typeApplied_ = true;
    bool gravityEnabled_ = true;
    bool rotationEnabled_ = true;
    bool enabled_ = true;
    bool needsReindex_ = false;

    std::string name_;
    int tag_ = 0;
    int category_ = kAllBits;
    int collision_ = kAllBits;
    int contactTest_ = 0;

    // The node's place as last synced, in the scene's space: a change means it was moved.
    Vec2 syncedNodePosition_;
    float syncedNodeAngle_ = 0.f;
    bool synced_ = false;
    // The body's place before the current step.
    double stepStartX_ = 0, stepStartY_ = 0, stepStartAngle_ = 0;
};

}  // namespace engine
