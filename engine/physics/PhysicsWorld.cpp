#include "engine/physics/PhysicsWorld.h"

#include <chipmunk/chipmunk.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsContactPostSolve.h"
#include "engine/physics/PhysicsContactPreSolve.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

namespace {

bool g_debugDrawChoice = false;

// The solver library as shipped announces itself on standard output whenever a space is made;
// standard output belongs to tools that print results, so every space is made here, quietly.
cpSpace* newQuietSpace() {
    std::fflush(stdout);
    const int saved = ::dup(STDOUT_FILENO);
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved >= 0 && sink >= 0)
        ::dup2(sink, STDOUT_FILENO);
    cpSpace* space = cpSpaceNew();
    std::fflush(stdout);
    if (saved >= 0) {
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
    }
    if (sink >= 0)
        ::close(sink);
    return space;
}

// What begin decided about a pair, kept on the pair for the callbacks that follow.
constexpr uintptr_t kReported = 1;
constexpr uintptr_t kCollides = 2;

uintptr_t pairFlags(cpArbiter* arbiter) {
    return reinterpret_cast<uintptr_t>(cpArbiterGetUserData(arbiter));
}

void setPairFlags(cpArbiter* arbiter, uintptr_t flags) {
    cpArbiterSetUserData(arbiter, reinterpret_cast<cpDataPointer>(flags));
}

}  // namespace

// ---- contact callbacks --------------------------------------------------------------------------

struct PhysicsWorld::ContactHandlers {
    // Both bodies, when both still have their nodes.
    static bool bodiesOf(cpArbiter* arbiter, PhysicsBody*& a, PhysicsBody*& b) {
        cpShape* sa = nullptr;
        cpShape* sb = nullptr;
        cpArbiterGetShapes(arbiter, &sa, &sb);
        const auto* shapeA = static_cast<const PhysicsShape*>(cpShapeGetUserData(sa));
        const auto* shapeB = static_cast<const PhysicsShape*>(cpShapeGetUserData(sb));
        if (!shapeA || !shapeB)
            return false;
        a = shapeA->getBody();
        b = shapeB->getBody();
        return a && b && a->getNode() && b->getNode();
    }

    static std::vector<EventListenerPhysicsContact*> listeners(
        PhysicsWorld* world, std::vector<RefPtr<EventListener>>& hold) {
        hold = world->contactListeners();
        std::vector<EventListenerPhysicsContact*> out;
        out.reserve(hold.size());
        for (auto& l : hold)
            out.push_back(static_cast<EventListenerPhysicsContact*>(l.get()));
        return out;
    }

    static bool stillListening(const EventListener& listener) {
        return Director::getInstance()->getEventDispatcher()->isListening(listener);
    }

    static cpBool begin(cpArbiter* arbiter, cpSpace* /*space*/, cpDataPointer data) {
        auto* world = static_cast<PhysicsWorld*>(data);
        setPairFlags(arbiter, 0);
        PhysicsBody* a = nullptr;
        PhysicsBody* b = nullptr;
        if (world->destroying_ || !bodiesOf(arbiter, a, b))
            return cpFalse;
        // A body on its way out of the world at the end of this step meets nothing new.
        if (!a->wantsSpace() || !b->wantsSpace())
            return cpFalse;
        const bool reported = (a->category_ & b->contactTest_) || (b->category_ & a->contactTest_);
        const bool collides = (a->category_ & b->collision_) && (b->category_ & a->collision_);
        if (!reported && !collides)
            return cpFalse;
        uintptr_t flags = 0;
        if (reported) {
            flags |= kReported;
            setPairFlags(arbiter, flags);
            PhysicsContact contact(arbiter, PhysicsContact::EventCode::Begin);
            std::vector<RefPtr<EventListener>> hold;
            bool accept = true;
            for (EventListenerPhysicsContact* l : listeners(world, hold)) {
                if (l->onContactBegin && stillListening(*l) && !l->onContactBegin(contact))
                    accept = false;
            }
            if (!accept)
                return cpFalse;
        }
        if (!collides)
            return cpFalse;
        setPairFlags(arbiter, flags | kCollides);
        return cpTrue;
    }

    static cpBool preSolve(cpArbiter* arbiter, cpSpace* /*space*/, cpDataPointer data) {
        auto* world = static_cast<PhysicsWorld*>(data);
        if (world->destroying_)
            return cpFalse;
        if (!(pairFlags(arbiter) & kReported))
            return cpTrue;
        PhysicsBody* a = nullptr;
        PhysicsBody* b = nullptr;
        if (!bodiesOf(arbiter, a, b) || !a->wantsSpace() || !b->wantsSpace()) {
            cpArbiterIgnore(arbiter);
            return cpFalse;
        }
        PhysicsContact contact(arbiter, PhysicsContact::EventCode::PreSolve);
        PhysicsContactPreSolve solve(arbiter);
        std::vector<RefPtr<EventListener>> hold;
        bool accept = true;
        for (EventListenerPhysicsContact* l : listeners(world, hold)) {
            if (l->onContactPreSolve && stillListening(*l) && !l->onContactPreSolve(contact, solve))
                accept = false;
        }
        if (!accept) {
            cpArbiterIgnore(arbiter);
            return cpFalse;
        }
        return cpTrue;
    }

    static void postSolve(cpArbiter* arbiter, cpSpace* /*space*/, cpDataPointer data) {
        auto* world = static_cast<PhysicsWorld*>(data);
        if (world->destroying_ || !(pairFlags(arbiter) & kReported))
            return;
        PhysicsBody* a = nullptr;
        PhysicsBody* b = nullptr;
        if (!bodiesOf(arbiter, a, b) || !a->wantsSpace() || !b->wantsSpace())
            return;
        PhysicsContact contact(arbiter, PhysicsContact::EventCode::PostSolve);
        const PhysicsContactPostSolve solve(arbiter);
        std::vector<RefPtr<EventListener>> hold;
        for (EventListenerPhysicsContact* l : listeners(world, hold)) {
            if (l->onContactPostSolve && stillListening(*l))
                l->onContactPostSolve(contact, solve);
        }
    }

    static void separate(cpArbiter* arbiter, cpSpace* /*space*/, cpDataPointer data) {
        auto* world = static_cast<PhysicsWorld*>(data);
        const uintptr_t flags = pairFlags(arbiter);
        setPairFlags(arbiter, 0);
        if (world->destroying_ || !(flags & kReported))
            return;
        PhysicsBody* a = nullptr;
        PhysicsBody* b = nullptr;
        if (!bodiesOf(arbiter, a, b))
            return;
        PhysicsContact contact(arbiter, PhysicsContact::EventCode::Separate);
        std::vector<RefPtr<EventListener>> hold;
        for (EventListenerPhysicsContact* l : listeners(world, hold)) {
            if (l->onContactSeparate && stillListening(*l))
                l->onContactSeparate(contact);
        }
    }
};

// ---- world --------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene* scene) : scene_(scene), debugDraw_(g_debugDrawChoice) {
    space_ = newQuietSpace();
    cpSpaceSetGravity(space_, cpv(0, kDefaultGravity));
    cpSpaceSetUserData(space_, this);
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space_);
    handler->beginFunc = &ContactHandlers::begin;
    handler->preSolveFunc = &ContactHandlers::preSolve;
    handler->postSolveFunc = &ContactHandlers::postSolve;
    handler->separateFunc = &ContactHandlers::separate;
    handler->userData = this;

#ifndef __ANDROID__
    debugKey_ = EventListenerKeyboard::create();
    debugKey_->onKeyPressed = [this](KeyCode key) {
        if (key == KeyCode::F3)
            setDebugDrawEnabled(!debugDraw_);
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(debugKey_,
                                                                                          scene_);
#endif
}

PhysicsWorld::~PhysicsWorld() {
    destroying_ = true;
    if (debugKey_ && Director::hasInstance())
        Director::getInstance()->getEventDispatcher()->removeEventListener(debugKey_.get());

    std::vector<RefPtr<PhysicsBody>> held;
    for (PhysicsBody* body : members_)
        held.emplace_back(body);
    for (auto& p : pending_)
        held.push_back(p.body);
    for (auto& body : held) {
        if (body->world_ == this)
            body->world_ = nullptr;
        if (body->spaceWorld_ == this)
            body->leaveSpace();
        if (body->detachPending_ && !body->spaceWorld_) {
            body->detachPending_ = false;
            body->node_ = nullptr;
        }
    }
    members_.clear();
    pending_.clear();
    held.clear();
    cpSpaceFree(space_);
}

void PhysicsWorld::setGravity(Vec2 gravity) {
    if (std::isfinite(gravity.x) && std::isfinite(gravity.y))
        cpSpaceSetGravity(space_, cpv(gravity.x, gravity.y));
}

Vec2 PhysicsWorld::getGravity() const {
    const cpVect g = cpSpaceGetGravity(space_);
    return {static_cast<float>(g.x), static_cast<float>(g.y)};
}

bool PhysicsWorld::isLocked() const {
    return stepping_ || cpSpaceIsLocked(space_);
}

bool PhysicsWorld::busy() const {
    return stepping_ || flushing_ || cpSpaceIsLocked(space_);
}

void PhysicsWorld::step(float dt) {
    if (!(dt > 0.f) || !std::isfinite(dt))
        return;
    if (busy()) {
        ENGINE_LOGW("physics: a step asked for from inside a step was skipped");
        return;
    }
    flushSyncs();
    // Bodies follow nodes that were moved by the game, by actions or through their parents.
    for (auto& body : getAllBodies()) {
        if (body->world_ != this)
            continue;
        if (body->enabled_)
            body->placeFromNode(false);
        body->recordStepStart();
    }
    listenerCacheValid_ = false;
    stepping_ = true;
    cpSpaceStep(space_, dt);
    stepping_ = false;
    listenerCacheValid_ = false;
    flushSyncs();
    for (auto& body : getAllBodies()) {
        if (body->world_ == this)
            body->placeNode();
    }
}

void PhysicsWorld::addMember(PhysicsBody* body) {
    if (std::find(members_.begin(), members_.end(), body) == members_.end())
        members_.push_back(body);
}

void PhysicsWorld::removeMember(PhysicsBody* body) {
    std::erase(members_, body);
}

void PhysicsWorld::queueSync(PhysicsBody* body) {
    if (busy()) {
        Node* node = body->node_;
        RefPtr<Node> hold = node && node->getReferenceCount() > 0 ? RefPtr<Node>(node) : nullptr;
        pending_.push_back({RefPtr<PhysicsBody>(body), std::move(hold)});
        return;
    }
    RefPtr<PhysicsBody> keep(body);
    flushing_ = true;
    body->syncWithSpace(this);
    flushing_ = false;
    flushSyncs();
}

void PhysicsWorld::flushSyncs() {
    if (flushing_ || stepping_ || cpSpaceIsLocked(space_))
        return;
    flushing_ = true;
    while (!pending_.empty()) {
        PendingSync next = std::move(pending_.front());
        pending_.erase(pending_.begin());
        next.body->syncWithSpace(this);
    }
    flushing_ = false;
}

const std::vector<RefPtr<EventListener>>& PhysicsWorld::contactListeners() {
    if (listenerCacheValid_ && stepping_)
        return listenerCache_;
    listenerCache_.clear();
    if (Director::hasInstance()) {
        for (auto& l : Director::getInstance()->getEventDispatcher()->getListeners(
                 EventListener::Type::PhysicsContact)) {
            const Node* node = l->getSceneGraphNode();
            if (!node || node->getScene() == scene_)
                listenerCache_.push_back(l);
        }
    }
    listenerCacheValid_ = stepping_;
    return listenerCache_;
}

// ---- bodies -------------------------------------------------------------------------------------

std::vector<RefPtr<PhysicsBody>> PhysicsWorld::getAllBodies() const {
    std::vector<RefPtr<PhysicsBody>> out;
    out.reserve(members_.size());
    for (PhysicsBody* body : members_)
        out.emplace_back(body);
    return out;
}

PhysicsBody* PhysicsWorld::getBody(std::string_view name) const {
    for (PhysicsBody* body : members_) {
        if (body->getName() == name)
            return body;
    }
    return nullptr;
}

int PhysicsWorld::removeBody(std::string_view name) {
    std::vector<RefPtr<PhysicsBody>> named;
    for (PhysicsBody* body : members_) {
        if (body->getName() == name)
            named.emplace_back(body);
    }
    for (auto& body : named)
        body->removeFromWorld();
    return static_cast<int>(named.size());
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    if (body && body->world_ == this)
        body->removeFromWorld();
}

void PhysicsWorld::removeAllBodies() {
    for (auto& body : getAllBodies())
        body->removeFromWorld();
}

// ---- debug drawing ------------------------------------------------------------------------------

void PhysicsWorld::setDebugDrawEnabled(bool enabled) {
    debugDraw_ = enabled;
    g_debugDrawChoice = enabled;
}

void PhysicsWorld::debugDraw(Renderer& renderer, const AffineTransform& sceneToWorld) const {
    if (!debugDraw_)
        return;
    constexpr Color4B kStatic{60, 220, 90, 255};
    constexpr Color4B kDynamic{240, 70, 60, 255};
    for (const PhysicsBody* body : members_) {
        if (!body->isEnabled())
            continue;
        const Color4B color = body->isDynamic() ? kDynamic : kStatic;
        for (const auto& shape : body->getShapes())
            shape->debugDraw(renderer, sceneToWorld, color, kDebugDrawGlobalZ);
    }
}

}  // namespace engine
