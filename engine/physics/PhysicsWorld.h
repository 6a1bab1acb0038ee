#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"

struct cpSpace;

namespace engine {

class EventListener;
class EventListenerKeyboard;
class Node;
class PhysicsBody;
class Renderer;
class Scene;

// The physics world of one scene (Scene::createWithPhysics). Positions are in the scene's
// space, design units, y up; velocities per second; gravity in units per second squared.
//
// Each frame, after the scheduler, the director steps the running scene's world once by the
// frame interval when auto-stepping is on (the default). step() does the same by hand.
//
// Contacts are delivered to EventListenerPhysicsContact listeners registered on the event
// dispatcher; each hears the contacts of the world of the scene its node is in (a fixed-
// priority listener hears every world). Which pairs are reported and which collide is decided
// by the bodies' bitmasks (see PhysicsBody). For a reported pair:
//   - begin: once, when the shapes first touch. Every listener is asked; if any returns false
//     the pair is ignored (no pre-solve, post-solve or solving) until it separates.
//   - pre-solve: every step while touching and not ignored, before the solver. Returning false
//     ignores the pair until it separates.
//   - post-solve: every step after the solver, for pairs that were solved.
//   - separate: once, when they stop touching or one of them leaves the world, also after a
//     begin or pre-solve returned false.
// A reported pair that does not collide passes through: it gets begin and separate only.
//
// Callbacks run inside the step. They may remove nodes and bodies, add new ones, or change
// bodies: whatever the solver cannot take mid-step happens right after it, before the nodes
// are moved. A body taken out mid-step gets no further begin or pre-solve in that step.
class PhysicsWorld {
  public:
    static constexpr float kDefaultGravity = -980.f;
    // Debug drawing sits above everything the scene draws.
    static constexpr float kDebugDrawGlobalZ = 1.0e9f;

    // Owned by `scene`, which outlives it.
    explicit PhysicsWorld(Scene* scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Scene* getScene() const { return scene_; }

    void setGravity(Vec2 gravity);
    Vec2 getGravity() const;
    // Off: the director leaves the world alone; step() still works.
    void setAutoStep(bool autoStep) { autoStep_ = autoStep; }
    bool isAutoStep() const { return autoStep_; }

    // One solver step of dt seconds: bodies follow nodes that were moved, the solver runs
    // (contact callbacks fire), postponed changes are made, dynamic bodies move their nodes.
    void step(float dt);
    // True inside a step (and its callbacks).
    bool isLocked() const;

    std::vector<RefPtr<PhysicsBody>> getAllBodies() const;
    // The first body of that name, or null.
    PhysicsBody* getBody(std::string_view name) const;
    // Takes every body of that name off its node and out of the world; returns how many.
    int removeBody(std::string_view name);
    void removeBody(PhysicsBody* body);
    void removeAllBodies();

    // Outlines of every shape in the world (static green, dynamic red). On desktop F3 switches
    // it, through a keyboard listener the world puts on its scene; a new world starts with the
    // last choice made.
    void setDebugDrawEnabled(bool enabled);
    bool isDebugDrawEnabled() const { return debugDraw_; }
    // Called by the scene while it draws; `sceneToWorld` is the scene's transform.
    void debugDraw(Renderer& renderer, const AffineTransform& sceneToWorld) const;

    cpSpace* getCpSpace() const { return space_; }

  private:
    friend class PhysicsBody;
    struct ContactHandlers;
    friend struct ContactHandlers;

    struct PendingSync {
        RefPtr<PhysicsBody> body;
        RefPtr<Node> node;  // keeps the node alive for the separate callbacks of its leaving
    };

    void addMember(PhysicsBody* body);
    void removeMember(PhysicsBody* body);
    // Runs body->syncWithSpace() now if the solver allows, or right after the step.
    void queueSync(PhysicsBody* body);
    void flushSyncs();
    bool busy() const;
    const std::vector<RefPtr<EventListener>>& contactListeners();

    Scene* scene_;
    cpSpace* space_ = nullptr;
    bool autoStep_ = true;
    bool debugDraw_ = false;
    bool stepping_ = false;
    bool flushing_ = false;
    bool destroying_ = false;

    std::vector<PhysicsBody*> members_;
    std::vector<PendingSync> pending_;
    std::vector<RefPtr<EventListener>> listenerCache_;
    bool listenerCacheValid_ = false;
    RefPtr<EventListenerKeyboard> debugKey_;
};

}  // namespace engine
