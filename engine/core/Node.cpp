#include "engine/core/Node.h"

#include <algorithm>
#include <cstddef>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/events/EventDispatcher.h"

namespace engine {

namespace {
uint64_t g_nextArrival = 1;

Scheduler& scheduler() {
    return *Director::getInstance()->getScheduler();
}
ActionManager& actionManager() {
    return *Director::getInstance()->getActionManager();
}
}  // namespace

RefPtr<Node> Node::create() {
    return RefPtr<Node>(new Node());
}

Node::Node() = default;

Node::~Node() {
    // Children outlive nothing of ours: detach them without calling into a dying parent.
    for (auto& c : children_)
        c->parent_ = nullptr;
    children_.clear();
    if (attachment_)
        attachment_->onDetach();
    if (Director::hasInstance()) {
        Director* d = Director::getInstance();
        d->getScheduler()->unscheduleAllForTarget(this);
        d->getActionManager()->removeAllActionsFromTarget(this);
        d->getEventDispatcher()->removeEventListenersForTarget(this);
    }
}

// ---- tree ------------------------------------------------------------------------------------

void Node::addChild(Node* child) {
    addChild(child, child ? child->localZOrder_ : 0);
}

void Node::addChild(Node* child, int z) {
    if (canAdopt(child))
        insertChild(child, z);
}

void Node::addChild(Node* child, int z, int tag) {
    if (!canAdopt(child))
        return;
    child->tag_ = tag;
    insertChild(child, z);
}

void Node::addChild(Node* child, int z, std::string_view name) {
    if (!canAdopt(child))
        return;
    child->name_ = name;
    insertChild(child, z);
}

bool Node::canAdopt(const Node* child) const {
    if (!child)
        return false;
    if (child->parent_) {
        ENGINE_LOGE("Node::addChild: the child already has a parent");
        return false;
    }
    for (const Node* n = this; n; n = n->parent_) {
        if (n == child) {
            ENGINE_LOGE("Node::addChild: a node cannot be its own descendant");
            return false;
        }
    }
    return true;
}

void Node::insertChild(Node* child, int z) {
    child->localZOrder_ = z;
    child->orderOfArrival_ = g_nextArrival++;
    child->parent_ = this;
    children_.emplace_back(child);
    childrenSorted_ = false;
    if (child->usesNormalizedPosition_)
        child->applyNormalizedPosition();
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    onChildrenChanged();
}

void Node::detachChild(Node* raw, bool cleanup) {
    RefPtr<Node> child(raw);
    if (running_ && child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup)
        child->cleanup();
    // The exit callbacks may have changed the child list (or removed the child already).
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end())
        return;
    child->parent_ = nullptr;
    RefPtr<Node> held = std::move(*it);
    children_.erase(it);
    onChildrenChanged();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this)
        return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    removeChild(getChildByTag(tag), cleanup);
}

void Node::removeChildByName(std::string_view name, bool cleanup) {
    removeChild(getChildByName(name), cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    auto children = std::move(children_);
    children_.clear();
    for (auto& c : children) {
        if (running_ && c->running_) {
            c->onExitTransitionDidStart();
            c->onExit();
        }
        if (cleanup)
            c->cleanup();
        c->parent_ = nullptr;
    }
    onChildrenChanged();
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_)
        parent_->removeChild(this, cleanup);
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& c : children_) {
        if (c->tag_ == tag)
            return c.get();
    }
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name)
            return c.get();
    }
    return nullptr;
}

Scene* Node::getScene() const {
    const Node* n = this;
    while (n->parent_)
        n = n->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

void Node::setLocalZOrder(int z) {
    if (z == localZOrder_)
        return;
    localZOrder_ = z;
    if (parent_)
        parent_->childrenSorted_ = false;
}

void Node::sortAllChildren() {
    if (childrenSorted_)
        return;
    std::stable_sort(children_.begin(), children_.end(), [](const auto& a, const auto& b) {
        if (a->localZOrder_ != b->localZOrder_)
            return a->localZOrder_ < b->localZOrder_;
        return a->orderOfArrival_ < b->orderOfArrival_;
    });
    childrenSorted_ = true;
}

// ---- transform -------------------------------------------------------------------------------

void Node::markTransformDirty() {
    toParentValid_ = false;
    if (attachment_)
        attachment_->onNodeTransformChanged();
}

void Node::setPosition(Vec2 position) {
    position_ = position;
    usesNormalizedPosition_ = false;
    markTransformDirty();
}

void Node::setPositionFromAttachment(Vec2 position, float rotationDegrees) {
    position_ = position;
    rotation_ = rotationDegrees;
    toParentValid_ = false;
}

void Node::setNormalizedPosition(Vec2 fraction) {
    normalizedPosition_ = fraction;
    usesNormalizedPosition_ = true;
    applyNormalizedPosition();
}

void Node::applyNormalizedPosition() {
    // Without a parent there is nothing to measure by yet; addChild applies it.
    if (!parent_)
        return;
    const Size s = parent_->contentSize_;
    const Vec2 fraction = normalizedPosition_;
    setPosition({fraction.x * s.width, fraction.y * s.height});
    usesNormalizedPosition_ = true;
    normalizedPosition_ = fraction;
}

Vec2 Node::getNormalizedPosition() const {
    if (usesNormalizedPosition_)
        return normalizedPosition_;
    const Size s = parent_ ? parent_->contentSize_ : Size{};
    return {s.width != 0.f ? position_.x / s.width : 0.f,
            s.height != 0.f ? position_.y / s.height : 0.f};
}

void Node::setAnchorPoint(Vec2 anchor) {
    anchorPoint_ = anchor;
    toParentValid_ = false;
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchorForPosition_ = ignore;
    toParentValid_ = false;
}

void Node::setContentSize(const Size& size) {
    if (size == contentSize_)
        return;
    contentSize_ = size;
    toParentValid_ = false;
    for (auto& c : children_) {
        if (c->usesNormalizedPosition_)
            c->applyNormalizedPosition();
    }
}

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    toParentValid_ = false;
}

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

AffineTransform Node::getNodeToParentTransform() const {
    if (toParentValid_)
        return toParent_;
    const Vec2 anchor = getAnchorPointInPoints();
    Vec2 pos = position_;
    if (ignoreAnchorForPosition_)
        pos += anchor;
    toParent_ = AffineTransform::translation(pos.x, pos.y) *
                AffineTransform::rotation(-degreesToRadians(rotation_)) *
                AffineTransform::scaling(scaleX_, scaleY_) *
                AffineTransform::translation(-anchor.x, -anchor.y);
    toParentValid_ = true;
    return toParent_;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_)
        t = p->getNodeToParentTransform() * t;
    return t;
}

Vec2 Node::convertToWorldSpace(Vec2 p) const {
    return getNodeToWorldTransform().apply(p);
}

Vec2 Node::convertToNodeSpace(Vec2 p) const {
    return getWorldToNodeTransform().apply(p);
}

Vec2 Node::convertToWorldSpaceAR(Vec2 p) const {
    return convertToWorldSpace(p + getAnchorPointInPoints());
}

Vec2 Node::convertToNodeSpaceAR(Vec2 p) const {
    return convertToNodeSpace(p) - getAnchorPointInPoints();
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().apply(Rect{0, 0, contentSize_.width, contentSize_.height});
}

// The same products, rounded the same way, as visit() computes for drawing.
uint8_t Node::getDisplayedOpacity() const {
    const unsigned inherited =
        parent_ && parent_->cascadeOpacity_ ? parent_->getDisplayedOpacity() : 255;
    return static_cast<uint8_t>(unsigned(opacity_) * inherited / 255);
}

Color3B Node::getDisplayedColor() const {
    const Color3B inherited =
        parent_ && parent_->cascadeColor_ ? parent_->getDisplayedColor() : Color3B::WHITE;
    return {static_cast<uint8_t>(unsigned(color_.r) * inherited.r / 255),
            static_cast<uint8_t>(unsigned(color_.g) * inherited.g / 255),
            static_cast<uint8_t>(unsigned(color_.b) * inherited.b / 255)};
}

// ---- actions ---------------------------------------------------------------------------------

Action* Node::runAction(RefPtr<Action> action) {
    if (!action)
        return nullptr;
    Action* raw = action.get();
    actionManager().addAction(std::move(action), this, !running_ || paused_);
    return raw;
}

void Node::stopAllActions() {
    actionManager().removeAllActionsFromTarget(this);
}
void Node::stopAction(Action* action) {
    actionManager().removeAction(action);
}
void Node::stopActionByTag(int tag) {
    actionManager().removeActionByTag(tag, this);
}
void Node::stopAllActionsByTag(int tag) {
    actionManager().removeAllActionsByTag(tag, this);
}
Action* Node::getActionByTag(int tag) const {
    return actionManager().getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
    return actionManager().getNumberOfRunningActionsInTarget(this);
}
size_t Node::getNumberOfRunningActionsByTag(int tag) const {
    return actionManager().getNumberOfRunningActionsByTag(this, tag);
}

// ---- scheduling ------------------------------------------------------------------------------

void Node::scheduleUpdate() {
    hasUpdate_ = true;
    scheduler().scheduleUpdate(
        this, [this](float dt) { update(dt); }, !running_ || paused_);
}

void Node::unscheduleUpdate() {
    hasUpdate_ = false;
    scheduler().unscheduleUpdate(this);
}

void Node::update(float /*dt*/) {}

void Node::schedule(ScheduleCallback callback, std::string_view key) {
    schedule(std::move(callback), 0.f, kRepeatForever, 0.f, key);
}

void Node::schedule(ScheduleCallback callback, float interval, std::string_view key) {
    schedule(std::move(callback), interval, kRepeatForever, 0.f, key);
}

void Node::schedule(ScheduleCallback callback, float interval, unsigned int repeat, float delay,
                    std::string_view key) {
    scheduler().schedule(std::move(callback), this, interval, repeat, delay, !running_ || paused_,
                         key);
}

void Node::scheduleOnce(ScheduleCallback callback, float delay, std::string_view key) {
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(std::string_view key) {
    scheduler().unschedule(key, this);
}

bool Node::isScheduled(std::string_view key) const {
    return scheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler().unscheduleAllForTarget(this);
}

void Node::pause() {
    paused_ = true;
    scheduler().pauseTarget(this);
    actionManager().pauseTarget(this);
    Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    paused_ = false;
    scheduler().resumeTarget(this);
    actionManager().resumeTarget(this);
    Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(this);
}

// ---- lifecycle -------------------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    resume();
    if (attachment_)
        attachment_->onNodeEnter();
    // Copy: a child's onEnter may change the list.
    auto children = children_;
    for (auto& c : children) {
        if (c->parent_ == this)
            c->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    auto children = children_;
    for (auto& c : children) {
        if (c->parent_ == this)
            c->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    auto children = children_;
    for (auto& c : children) {
        if (c->parent_ == this)
            c->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    auto children = children_;
    for (auto& c : children) {
        if (c->parent_ == this)
            c->onExit();
    }
    if (attachment_)
        attachment_->onNodeExit();
    pause();
    running_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    hasUpdate_ = false;
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
    auto children = children_;
    for (auto& c : children)
        c->cleanup();
}

// ---- attachments -----------------------------------------------------------------------------

void Node::setAttachment(RefPtr<NodeAttachment> attachment) {
    if (attachment_ == attachment)
        return;
    if (attachment_) {
        if (running_)
            attachment_->onNodeExit();
        attachment_->onDetach();
    }
    attachment_ = std::move(attachment);
    if (attachment_) {
        attachment_->onAttach(this);
        if (running_)
            attachment_->onNodeEnter();
    }
}

// ---- drawing ---------------------------------------------------------------------------------

namespace {

// The child lists being visited, outermost first (see visit).
std::vector<RefPtr<Node>>& visitStack() {
    static std::vector<RefPtr<Node>> stack;
    return stack;
}

}  // namespace

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                 Color3B parentColor) {
    if (!visible_)
        return;
    const AffineTransform world = parentToWorld * getNodeToParentTransform();
    const uint8_t opacity = static_cast<uint8_t>(unsigned(opacity_) * parentOpacity / 255);
    const Color3B color{static_cast<uint8_t>(unsigned(color_.r) * parentColor.r / 255),
                        static_cast<uint8_t>(unsigned(color_.g) * parentColor.g / 255),
                        static_cast<uint8_t>(unsigned(color_.b) * parentColor.b / 255)};
    const uint8_t childOpacity = cascadeOpacity_ ? opacity : 255;
    const Color3B childColor = cascadeColor_ ? color : Color3B::WHITE;

    sortAllChildren();
    if (children_.empty()) {
        draw(renderer, world, opacity, color);
        return;
    }
    // Copy: draw code must not be broken by a child list that changes under it. The copies of
    // every level share one stack (indexed, as it may grow while a child is visited), so a
    // frame allocates nothing here.
    std::vector<RefPtr<Node>>& stack = visitStack();
    const size_t base = stack.size();
    stack.insert(stack.end(), children_.begin(), children_.end());
    const size_t end = stack.size();
    size_t i = base;
    for (; i < end && stack[i]->localZOrder_ < 0; ++i)
        stack[i]->visit(renderer, world, childOpacity, childColor);
    draw(renderer, world, opacity, color);
    for (; i < end; ++i)
        stack[i]->visit(renderer, world, childOpacity, childColor);
    stack.erase(stack.begin() + static_cast<std::ptrdiff_t>(base), stack.end());
}

void Node::draw(Renderer& /*renderer*/, const AffineTransform& /*nodeToWorld*/, uint8_t /*opacity*/,
                Color3B /*color*/) {}

}  // namespace engine
