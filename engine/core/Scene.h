#pragma once

#include <memory>

#include "engine/core/Node.h"

namespace engine {

class PhysicsWorld;

// The root of a screen. Its position is its bottom-left corner and its content size the
// design size. A scene may own a physics world (see PhysicsWorld).
class Scene : public Node {
  public:
    static RefPtr<Scene> create();
    // A scene that owns a physics world (auto-stepping on).
    static RefPtr<Scene> createWithPhysics();

    // Null for a scene without physics.
    PhysicsWorld* getPhysicsWorld() const { return physicsWorld_.get(); }

    // Transition scenes run other scenes; the director treats them specially when switching.
    virtual bool isTransition() const { return false; }

    // Called by the director once per frame after the scheduler; steps the physics world when
    // the scene has one and auto-stepping is on.
    virtual void stepPhysics(float dt);

    // Draws the physics debug outlines when they are switched on.
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
              Color3B color) override;

  protected:
    Scene();
    ~Scene() override;
    // Gives this scene its physics world; for scenes derived from Scene. Once only.
    void initPhysicsWorld();

  private:
    std::unique_ptr<PhysicsWorld> physicsWorld_;
};

}  // namespace engine
