#include "engine/core/Scene.h"

#include "engine/core/Director.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

RefPtr<Scene> Scene::create() {
    return RefPtr<Scene>(new Scene());
}

Scene::Scene() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
}

RefPtr<Scene> Scene::createWithPhysics() {
    RefPtr<Scene> scene(new Scene());
    scene->initPhysicsWorld();
    return scene;
}

Scene::~Scene() = default;

void Scene::initPhysicsWorld() {
    if (!physicsWorld_)
        physicsWorld_ = std::make_unique<PhysicsWorld>(this);
}

void Scene::stepPhysics(float dt) {
    if (physicsWorld_ && physicsWorld_->isAutoStep())
        physicsWorld_->step(dt);
}

void Scene::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                 Color3B color) {
    Node::draw(renderer, nodeToWorld, opacity, color);
    if (physicsWorld_)
        physicsWorld_->debugDraw(renderer, nodeToWorld);
}

}  // namespace engine
