#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

// Counts what a contact listener heard, and can answer begin and pre-solve.
struct ContactLog {
    int begins = 0;
    int preSolves = 0;
    int postSolves = 0;
    int separates = 0;
    bool beginAnswer = true;
    bool preSolveAnswer = true;
};

// A running scene with a physics world (no gravity unless a test sets it), stepped frame by
// frame through the director, and a contact listener on a layer of it.
class PhysicsFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Director::destroyInstance();
        scene_ = engine::Scene::createWithPhysics();
        world()->setGravity({0, 0});
        layer_ = engine::Layer::create();
        scene_->addChild(layer_);
        listener_ = engine::EventListenerPhysicsContact::create();
        listener_->onContactBegin = [this](engine::PhysicsContact&) {
            ++log_.begins;
            return log_.beginAnswer;
        };
        listener_->onContactPreSolve = [this](engine::PhysicsContact&,
                                              engine::PhysicsContactPreSolve&) {
            ++log_.preSolves;
            return log_.preSolveAnswer;
        };
        listener_->onContactPostSolve = [this](engine::PhysicsContact&,
                                               const engine::PhysicsContactPostSolve&) {
            ++log_.postSolves;
        };
        listener_->onContactSeparate = [this](engine::PhysicsContact&) { ++log_.separates; };
        engine::Director::getInstance()
            ->getEventDispatcher()
            ->addEventListenerWithSceneGraphPriority(listener_, layer_);
        engine::Director::getInstance()->runWithScene(scene_);
    }

    void TearDown() override {
        listener_.reset();
        layer_.reset();
        scene_.reset();
        engine::Director::destroyInstance();
    }

    engine::PhysicsWorld* world() const { return scene_->getPhysicsWorld(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine::Director::getInstance()->tick();
    }

    // An empty node with `body`, added to the layer at `position`.
    engine::RefPtr<engine::Node> addBodyNode(engine::RefPtr<engine::PhysicsBody> body,
                                             engine::Vec2 position,
                                             engine::Node* parent = nullptr) {
        auto node = engine::Node::create();
        node->setPosition(position);
        node->setAttachment(body);
        (parent ? parent : layer_.get())->addChild(node);
        return node;
    }

    engine::RefPtr<engine::Scene> scene_;
    engine::RefPtr<engine::Layer> layer_;
    engine::RefPtr<engine::EventListenerPhysicsContact> listener_;
    ContactLog log_;
};

}  // namespace physics_test
