#include "engine/core/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
Director* g_director = nullptr;
}

Director* Director::getInstance() {
    if (!g_director)
        g_director = new Director();
    return g_director;
}

bool Director::hasInstance() {
    return g_director != nullptr && !g_director->tearingDown_;
}

void Director::destroyInstance() {
    delete g_director;
    g_director = nullptr;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actionManager_(std::make_unique<ActionManager>()),
      eventDispatcher_(std::make_unique<EventDispatcher>()) {
    scheduler_->setActionManager(actionManager_.get());
    updateView();
}

Director::~Director() {
    // Scenes go first, while the scheduler and dispatcher their nodes call into still exist.
    RefPtr<Scene> running = std::move(running_);
    RefPtr<Scene> next = std::move(next_);
    if (running) {
        if (running->isRunning())
            running->onExit();
        running->cleanup();
    }
    if (next)
        next->cleanup();
    running.reset();
    next.reset();
    // Empty the services while all of them still stand: dropping a listener, action or timer
    // can release the last reference to a node, whose destructor calls back into them.
    eventDispatcher_->removeAllEventListeners();
    actionManager_->removeAllActions();
    scheduler_->unscheduleAll();
    // Whatever dies from here on must not call into half-destroyed services.
    tearingDown_ = true;
}

void Director::setFrameSize(Size pixels) {
    frameSize_ = pixels;
    updateView();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    designSize_ = {width, height};
    policy_ = policy;
    updateView();
}

void Director::setSafeAreaSize(Size size) {
    safeAreaSize_ = size;
    updateView();
}

Size Director::getSafeAreaSize() const {
    return {safeAreaSize_.width > 0 ? safeAreaSize_.width : designSize_.width,
            safeAreaSize_.height > 0 ? safeAreaSize_.height : designSize_.height};
}

void Director::updateView() {
    if (designSize_.width <= 0 || designSize_.height <= 0 || frameSize_.width <= 0 ||
        frameSize_.height <= 0) {
        scale_ = 1.f;
        viewOffset_ = {};
        return;
    }
    const Size fitted = policy_ == ResolutionPolicy::Expand ? getSafeAreaSize() : designSize_;
    const float sx = frameSize_.width / fitted.width;
    const float sy = frameSize_.height / fitted.height;
    scale_ = policy_ == ResolutionPolicy::NoBorder ? std::max(sx, sy) : std::min(sx, sy);
    viewOffset_ = {(frameSize_.width - designSize_.width * scale_) / 2,
                   (frameSize_.height - designSize_.height * scale_) / 2};
}

Size Director::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::ShowAll)
        return designSize_;
    if (policy_ == ResolutionPolicy::Expand)
        return {frameSize_.width / scale_, frameSize_.height / scale_};
    return {std::min(designSize_.width, frameSize_.width / scale_),
            std::min(designSize_.height, frameSize_.height / scale_)};
}

Vec2 Director::getVisibleOrigin() const {
    const Size v = getVisibleSize();
    return {(designSize_.width - v.width) / 2, (designSize_.height - v.height) / 2};
}

Vec2 Director::frameToDesign(Vec2 p) const {
    return {(p.x - viewOffset_.x) / scale_, designSize_.height - (p.y - viewOffset_.y) / scale_};
}

Vec2 Director::designToFrame(Vec2 d) const {
    return {d.x * scale_ + viewOffset_.x, (designSize_.height - d.y) * scale_ + viewOffset_.y};
}

void Director::runWithScene(RefPtr<Scene> scene) {
    if (!scene)
        return;
    next_ = std::move(scene);
    applyNextScene();
}

void Director::replaceScene(RefPtr<Scene> scene) {
    if (!scene)
        return;
    if (!running_) {
        runWithScene(std::move(scene));
        return;
    }
    next_ = std::move(scene);
}

void Director::applyNextScene() {
    RefPtr<Scene> old = std::move(running_);
    running_ = std::move(next_);
    if (old) {
        // A transition takes over the old scene and exits it itself when it ends.
        const bool handedOver = running_->isTransition();
        if (!handedOver) {
            if (old->isRunning()) {
                old->onExitTransitionDidStart();
                old->onExit();
            }
            old->cleanup();
        }
    }
    if (!running_->isRunning())
        running_->onEnter();
    running_->onEnterTransitionDidFinish();
}

void Director::tick() {
    if (!animating_)
        return;
    if (next_)
        applyNextScene();
    const float dt = animationInterval_;
    scheduler_->tick(dt);
    if (running_)
        running_->stepPhysics(dt);
    ++totalTicks_;
    gameTime_ += dt;
}

bool Director::drawScene() {
    return renderer_ && running_ && renderer_->renderScene(*running_);
}

}  // namespace engine
