#include "engine/ui/TransitionScene.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/events/EventDispatcher.h"

namespace engine {

namespace {
constexpr const char* kStepKey = "TransitionScene.step";
}

TransitionScene::TransitionScene() = default;

TransitionScene::~TransitionScene() = default;

bool TransitionScene::initWithDuration(float duration, RefPtr<Scene> inScene) {
    if (!inScene) {
        ENGINE_LOGE("TransitionScene: no scene to change to");
        return false;
    }
    duration_ = std::max(0.f, duration);
    inScene_ = std::move(inScene);
    Scene* running = Director::getInstance()->getRunningScene();
    if (running != inScene_.get())
        outScene_ = running;
    return true;
}

float TransitionScene::getProgress() const {
    if (finished_)
        return 1.f;
    return duration_ > 0.f ? std::min(1.f, static_cast<float>(elapsed_ / duration_)) : 0.f;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    if (outScene_ && outScene_->isRunning())
        outScene_->onExitTransitionDidStart();
    if (!inScene_->isRunning())
        inScene_->onEnter();
    updateProgress(0.f);
    schedule([this](float dt) { step(dt); }, kStepKey);
}

void TransitionScene::step(float dt) {
    if (finished_)
        return;
    elapsed_ += dt;
    // Frame times add up with rounding; a transition of n frames ends on frame n.
    if (elapsed_ >= static_cast<double>(duration_) - 1e-6) {
        finish();
        return;
    }
    updateProgress(static_cast<float>(elapsed_ / duration_));
}

void TransitionScene::finish() {
    finished_ = true;
    unschedule(kStepKey);
    updateProgress(1.f);
    resetInScene();
    // A transition that another one has taken over hands nothing on; the newer one decides.
    Director* director = Director::getInstance();
    if (director->getRunningScene() == this)
        director->replaceScene(inScene_);
}

void TransitionScene::resetInScene() {
    inScene_->setPosition(0, 0);
    inScene_->setScale(1.f);
    inScene_->setRotation(0.f);
    inScene_->setVisible(true);
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director* director = Director::getInstance();
    director->getEventDispatcher()->setEnabled(true);
    if (outScene_) {
        if (outScene_->isRunning()) {
            outScene_->onExitTransitionDidStart();
            outScene_->onExit();
        }
        outScene_->cleanup();
    }
    // Normally the in-scene is the director's scene now. If something else replaced this
    // transition (or the director is going away), the in-scene goes too.
    if (director->getRunningScene() != inScene_.get() &&
        director->getNextScene() != inScene_.get()) {
        if (inScene_->isRunning()) {
            inScene_->onExitTransitionDidStart();
            inScene_->onExit();
        }
        inScene_->cleanup();
    }
    releaseScenes();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (!isRunning())
        releaseScenes();
}

void TransitionScene::releaseScenes() {
    outScene_.reset();
    inScene_.reset();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                            uint8_t parentOpacity, Color3B parentColor) {
    if (!isVisible() || !inScene_)
        return;
    drawScenes(renderer, parentToWorld * getNodeToParentTransform(), parentOpacity, parentColor);
}

void TransitionScene::drawScenes(Renderer& renderer, const AffineTransform& parentToWorld,
                                 uint8_t opacity, Color3B color) {
    visitScene(outScene_.get(), renderer, parentToWorld, opacity, color);
    visitScene(inScene_.get(), renderer, parentToWorld, opacity, color);
}

void TransitionScene::visitScene(Scene* scene, Renderer& renderer,
                                 const AffineTransform& parentToWorld, uint8_t opacity,
                                 Color3B color) {
    if (scene)
        scene->visit(renderer, parentToWorld, opacity, color);
}

}  // namespace engine
