#include "engine/physics/PhysicsBody.h"

#include <chipmunk/chipmunk.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;

// The nearest scene above the node that has a world (a transition may hold a scene inside it).
PhysicsWorld* worldAbove(const Node* node) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (const auto* scene = dynamic_cast<const Scene*>(n)) {
            if (scene->getPhysicsWorld())
                return scene->getPhysicsWorld();
        }
    }
    return nullptr;
}

bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

}  // namespace

struct PhysicsBody::SolverHooks {
    static void velocity(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt) {
        const auto* self = static_cast<const PhysicsBody*>(cpBodyGetUserData(body));
        const bool falls = !self || self->gravityEnabled_;
        cpBodyUpdateVelocity(body, falls ? gravity : cpvzero, damping, dt);
    }
};

// ---- creation ----------------------------------------------------------------------------------

RefPtr<PhysicsBody> PhysicsBody::create() {
    return RefPtr<PhysicsBody>(new PhysicsBody());
}

RefPtr<PhysicsBody> PhysicsBody::createCircle(float radius, const PhysicsMaterial& material,
                                              Vec2 offset) {
    RefPtr<PhysicsShape> shape = PhysicsShapeCircle::create(radius, material, offset);
    if (!shape)
        return nullptr;
    RefPtr<PhysicsBody> body = create();
    return body->addShape(shape) ? body : nullptr;
}

RefPtr<PhysicsBody> PhysicsBody::createEdgeSegment(Vec2 a, Vec2 b, const PhysicsMaterial& material,
                                                   float borderWidth) {
    RefPtr<PhysicsShape> shape = PhysicsShapeEdgeSegment::create(a, b, material, borderWidth);
    if (!shape)
        return nullptr;
    RefPtr<PhysicsBody> body = create();
    return body->addShape(shape) ? body : nullptr;
}

RefPtr<PhysicsBody> PhysicsBody::createPolygon(const std::vector<Vec2>& points,
                                               const PhysicsMaterial& material, Vec2 offset) {
    RefPtr<PhysicsShape> shape = PhysicsShapePolygon::create(points, material, offset);
    if (!shape)
        return nullptr;
    RefPtr<PhysicsBody> body = create();
    return body->addShape(shape) ? body : nullptr;
}

RefPtr<PhysicsBody> PhysicsBody::createBox(Size size, const PhysicsMaterial& material,
                                           Vec2 offset) {
    RefPtr<PhysicsShape> shape = PhysicsShapeBox::create(size, material, offset);
    if (!shape)
        return nullptr;
    RefPtr<PhysicsBody> body = create();
    return body->addShape(shape) ? body : nullptr;
}

PhysicsBody* PhysicsBody::fromNode(const Node* node) {
    return node ? dynamic_cast<PhysicsBody*>(node->getAttachment()) : nullptr;
}

PhysicsBody::PhysicsBody() {
    // Mass and moment are ours to set (updateMass); the shapes carry none of their own.
    body_ = cpBodyNew(1.0, 1.0);
    cpBodySetUserData(body_, this);
    cpBodySetVelocityUpdateFunc(body_, &SolverHooks::velocity);
}

PhysicsBody::~PhysicsBody() {
    if (spaceWorld_) {
        // Everything that can hold a body in a solver also holds a reference to it.
        ENGINE_LOGE("physics: body \"%s\" destroyed while still in a world", name_.c_str());
        node_ = nullptr;
        for (auto& shape : shapes_)
            cpShapeSetUserData(shape->shape_, nullptr);
        if (!spaceWorld_->busy())
            leaveSpace();
    }
    for (auto& shape : shapes_)
        shape->body_ = nullptr;
    if (spaceWorld_) {
        // A locked solver still points at them: leak them rather than free what it uses.
        for (auto& shape : shapes_)
            shape.detach();
        shapes_.clear();
        return;
    }
    shapes_.clear();
    cpBodyFree(body_);
}

// ---- shapes and mass ---------------------------------------------------------------------------

PhysicsShape* PhysicsBody::addShape(RefPtr<PhysicsShape> shape) {
    if (!shape || !shape->shape_)
        return nullptr;
    if (shape->body_) {
        ENGINE_LOGW("physics: a shape already on a body cannot be added to another");
        return nullptr;
    }
    // The physics library aborts the process on a mass or moment that is not finite and
    // positive (a vertex at 1e35 is enough); such a shape never reaches it.
    const double shapeMass = shape->getMass();
    const double shapeMoment = shape->getMoment(shape->getMass());
    if (!std::isfinite(shapeMass) || shapeMass < 0 || !std::isfinite(shapeMoment) ||
        shapeMoment < 0) {
        ENGINE_LOGW("physics: refused a shape of mass %g and moment %g on body \"%s\"", shapeMass,
                    shapeMoment, name_.c_str());
        return nullptr;
    }
    shape->body_ = this;
    cpShapeSetBody(shape->shape_, body_);
    shapes_.push_back(shape);
    updateMass();
    if (spaceWorld_ || world_)
        requestSync();
    return shape.get();
}

void PhysicsBody::updateMass() {
    if (!dynamic_ || cpBodyGetType(body_) != CP_BODY_TYPE_DYNAMIC)
        return;
    double mass = 0;
    for (const auto& shape : shapes_)
        mass += shape->getMass();
    double moment = 0;
    if (mass > 0 && std::isfinite(mass)) {
        for (const auto& shape : shapes_)
            moment += shape->getMoment(shape->getMass());
    } else {
        // No shape, no density, or a material changed after the shape was added.
        mass = 1;
    }
    if (!(moment > 0) || !std::isfinite(moment))
        moment = 1;
    if (!rotationEnabled_)
        moment = INFINITY;
    cpBodySetMass(body_, mass);
    cpBodySetMoment(body_, moment);
}

float PhysicsBody::getMass() const {
    return static_cast<float>(cpBodyGetMass(body_));
}
float PhysicsBody::getMoment() const {
    return static_cast<float>(cpBodyGetMoment(body_));
}

// ---- kind ---------------------------------------------------------------------------------------

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic_ == dynamic)
        return;
    dynamic_ = dynamic;
    typeApplied_ = false;
    applyType();
}

void PhysicsBody::applyType() {
    if (typeApplied_)
        return;
    if (spaceWorld_ && spaceWorld_->busy()) {
        requestSync();
        return;
    }
    cpBodySetType(body_, dynamic_ ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_STATIC);
    typeApplied_ = true;
    updateMass();
}

void PhysicsBody::setRotationEnable(bool enable) {
    rotationEnabled_ = enable;
    updateMass();
}

void PhysicsBody::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (enabled_ && world_)
        placeFromNode(true);
    if (spaceWorld_ || world_)
        requestSync();
}

// ---- motion -------------------------------------------------------------------------------------

void PhysicsBody::setVelocity(Vec2 velocity) {
    if (!dynamic_ || !finite(velocity))
        return;
    cpBodySetVelocity(body_, cpv(velocity.x, velocity.y));
}

Vec2 PhysicsBody::getVelocity() const {
    const cpVect v = cpBodyGetVelocity(body_);
    return {static_cast<float>(v.x), static_cast<float>(v.y)};
}

void PhysicsBody::setAngularVelocity(float radiansPerSecond) {
    if (!dynamic_ || !std::isfinite(radiansPerSecond))
        return;
    cpBodySetAngularVelocity(body_, radiansPerSecond);
}

float PhysicsBody::getAngularVelocity() const {
    return static_cast<float>(cpBodyGetAngularVelocity(body_));
}

void PhysicsBody::applyImpulse(Vec2 impulse, Vec2 offset) {
    if (!dynamic_ || !finite(impulse) || !finite(offset))
        return;
    const cpVect p = cpBodyGetPosition(body_);
    cpBodyApplyImpulseAtWorldPoint(body_, cpv(impulse.x, impulse.y),
                                   cpv(p.x + offset.x, p.y + offset.y));
}

Vec2 PhysicsBody::getPosition() const {
    const cpVect p = cpBodyGetPosition(body_);
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

float PhysicsBody::getRotation() const {
    return static_cast<float>(-cpBodyGetAngle(body_) / kRadiansPerDegree);
}

// ---- node ---------------------------------------------------------------------------------------

bool PhysicsBody::nodePlacement(Vec2& position, float& angle,
                                AffineTransform& parentToScene) const {
    if (!node_ || !world_)
        return false;
    const Node* scene = world_->getScene();
    parentToScene = AffineTransform::identity();
    const Node* n = node_->getParent();
    for (; n && n != scene; n = n->getParent())
        parentToScene = n->getNodeToParentTransform() * parentToScene;
    if (n != scene)
        return false;
    Vec2 anchor = node_->getPosition();
    if (node_->isIgnoreAnchorPointForPosition())
        anchor += node_->getAnchorPointInPoints();
    position = parentToScene.apply(anchor);
    angle = std::atan2(parentToScene.b, parentToScene.a) -
            static_cast<float>(node_->getRotation() * kRadiansPerDegree);
    return true;
}

void PhysicsBody::placeFromNode(bool force) {
    Vec2 position;
    float angle = 0.f;
    AffineTransform parent;
    if (!nodePlacement(position, angle, parent))
        return;
    if (!force && synced_ && position == syncedNodePosition_ && angle == syncedNodeAngle_)
        return;
    if (!finite(position) || !std::isfinite(angle)) {
        ENGINE_LOGW("physics: body \"%s\" not moved to a non-finite place", name_.c_str());
        return;
    }
    syncedNodePosition_ = position;
    syncedNodeAngle_ = angle;
    synced_ = true;
    cpBodySetPosition(body_, cpv(position.x, position.y));
    cpBodySetAngle(body_, angle);
    if (cpBodyGetType(body_) != CP_BODY_TYPE_DYNAMIC && spaceWorld_) {
        needsReindex_ = true;
        requestSync();
    }
}

void PhysicsBody::recordStepStart() {
    const cpVect p = cpBodyGetPosition(body_);
    stepStartX_ = p.x;
    stepStartY_ = p.y;
    stepStartAngle_ = cpBodyGetAngle(body_);
}

void PhysicsBody::placeNode() {
    if (!dynamic_ || !enabled_)
        return;
    const cpVect p = cpBodyGetPosition(body_);
    const double a = cpBodyGetAngle(body_);
    const bool moved = p.x != stepStartX_ || p.y != stepStartY_;
    const bool turned = a != stepStartAngle_;
    if (!moved && !turned)
        return;
    Vec2 oldPosition;
    float oldAngle = 0.f;
    AffineTransform parent;
    if (!nodePlacement(oldPosition, oldAngle, parent))
        return;
    Vec2 position = node_->getPosition();
    float rotation = node_->getRotation();
    if (moved) {
        position = parent.inverse().apply({static_cast<float>(p.x), static_cast<float>(p.y)});
        if (node_->isIgnoreAnchorPointForPosition())
            position -= node_->getAnchorPointInPoints();
    }
    if (turned) {
        const double parentAngle = std::atan2(parent.b, parent.a);
        rotation = static_cast<float>(-(a - parentAngle) / kRadiansPerDegree);
    }
    node_->setPositionFromAttachment(position, rotation);
    // Remember the node's place as the node now computes it, so that the next step can tell a
    // move from outside from float rounding.
    if (nodePlacement(syncedNodePosition_, syncedNodeAngle_, parent))
        synced_ = true;
}

void PhysicsBody::onAttach(Node* node) {
    if (node_ && node_ != node && !detachPending_) {
        RefPtr<PhysicsBody> keep(this);
        node_->setAttachment(nullptr);
    }
    node_ = node;
    detachPending_ = false;
    synced_ = false;
}

void PhysicsBody::onDetach() {
    if (world_) {
        // Detached without leaving first: the node is being destroyed, so no callback may see it.
        node_ = nullptr;
        world_->removeMember(this);
        world_ = nullptr;
        requestSync();
        return;
    }
    if (spaceWorld_) {
        // The queued sync holds the node until the solver has let go of the body.
        detachPending_ = true;
        return;
    }
    node_ = nullptr;
}

void PhysicsBody::onNodeTransformChanged() {
    if (world_ && enabled_)
        placeFromNode(false);
}

void PhysicsBody::onNodeEnter() {
    PhysicsWorld* world = worldAbove(node_);
    if (!world || world == world_)
        return;
    if (world_)
        onNodeExit();
    world_ = world;
    world_->addMember(this);
    synced_ = false;
    placeFromNode(true);
    recordStepStart();
    requestSync();
}

void PhysicsBody::onNodeExit() {
    if (!world_)
        return;
    world_->removeMember(this);
    world_ = nullptr;
    requestSync();
}

void PhysicsBody::removeFromWorld() {
    RefPtr<PhysicsBody> keep(this);
    if (node_ && !detachPending_ && node_->getAttachment() == this) {
        node_->setAttachment(nullptr);
    } else if (world_) {
        onNodeExit();
    }
}

// ---- solver membership --------------------------------------------------------------------------

void PhysicsBody::requestSync() {
    PhysicsWorld* world = spaceWorld_ ? spaceWorld_ : world_;
    if (world)
        world->queueSync(this);
}

void PhysicsBody::leaveSpace() {
    cpSpace* space = spaceWorld_->space_;
    // Separate callbacks run in here; they may change this body, never its shape list's order.
    std::vector<RefPtr<PhysicsShape>> shapes = shapes_;
    for (auto& shape : shapes) {
        if (shape->inSpace_) {
            shape->inSpace_ = false;
            cpSpaceRemoveShape(space, shape->shape_);
        }
    }
    if (cpSpaceContainsBody(space, body_))
        cpSpaceRemoveBody(space, body_);
    spaceWorld_ = nullptr;
    needsReindex_ = false;
}

void PhysicsBody::syncWithSpace(PhysicsWorld* caller) {
    if (spaceWorld_ && (!wantsSpace() || spaceWorld_ != world_)) {
        if (spaceWorld_->busy() && spaceWorld_ != caller) {
            spaceWorld_->queueSync(this);
            return;
        }
        leaveSpace();
        if (detachPending_) {
            detachPending_ = false;
            node_ = nullptr;
        }
    }
    if (!wantsSpace())
        return;
    if (world_ != caller) {
        world_->queueSync(this);
        return;
    }
    if (!typeApplied_) {
        cpBodySetType(body_, dynamic_ ? CP_BODY_TYPE_DYNAMIC : CP_BODY_TYPE_STATIC);
        typeApplied_ = true;
        updateMass();
    }
    cpSpace* space = world_->space_;
    if (!spaceWorld_) {
        placeFromNode(false);
        cpSpaceAddBody(space, body_);
        spaceWorld_ = world_;
        needsReindex_ = false;
    }
    for (auto& shape : shapes_) {
        if (!shape->inSpace_) {
            shape->inSpace_ = true;
            cpSpaceAddShape(space, shape->shape_);
        }
    }
    if (needsReindex_) {
        needsReindex_ = false;
        cpSpaceReindexShapesForBody(space, body_);
    }
}

}  // namespace engine
