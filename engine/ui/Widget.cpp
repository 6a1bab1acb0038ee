#include "engine/ui/Widget.h"

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/Sprite.h"

namespace engine {

namespace {
constexpr const char* kPressedLookKey = "engine.pressedLook";
}  // namespace

Widget::Widget() {
    setAnchorPoint({0.5f, 0.5f});
}

Widget::~Widget() = default;

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_)
        return;
    touchEnabled_ = enabled;
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!enabled) {
        if (listener_)
            dispatcher->removeEventListener(listener_.get());
        listener_.reset();
        setHighlighted(false);
        touchId_ = -1;
        return;
    }
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(swallow_);
    listener_->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    dispatcher->addEventListenerWithSceneGraphPriority(listener_, this);
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_)
        listener_->setSwallowTouches(swallow);
}

void Widget::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled)
        setHighlighted(false);
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    if (pressedLookEnabled_) {
        pressedLook_.setHeld(highlighted);
        animatePressedLook();
    }
    onHighlightChanged();
}

void Widget::setPressedLookEnabled(bool enabled) {
    pressedLookEnabled_ = enabled;
    if (!enabled) {
        pressedLook_.reset();
        unschedule(kPressedLookKey);
    }
}

void Widget::animatePressedLook() {
    if (!pressedLook_.animating() || isScheduled(kPressedLookKey))
        return;
    schedule(
        [this](float dt) {
            if (!pressedLook_.step(dt))
                unschedule(kPressedLookKey);
        },
        kPressedLookKey);
}

void Widget::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                   Color3B parentColor) {
    if (pressedLook_.amount() <= 0.f) {
        Node::visit(renderer, parentToWorld, parentOpacity, parentColor);
        return;
    }
    Node::visit(renderer, pressedLook_.transformFor(*this, parentToWorld), parentOpacity,
                pressedLook_.tint(parentColor));
}

bool Widget::hitTest(Vec2 worldPoint) const {
    const Vec2 p = convertToNodeSpace(worldPoint);
    const Size& s = getContentSize();
    if (s.width <= 0 || s.height <= 0)
        return false;
    return Rect(0, 0, s.width, s.height).containsPoint(p);
}

bool Widget::canTakeTouchAt(Vec2 worldPoint) const {
    if (!isRunning())
        return false;
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible())
            return false;
        if (n == this)
            continue;
        const auto* w = dynamic_cast<const Widget*>(n);
        if (w && w->isClippingEnabled() && !w->hitTest(worldPoint))
            return false;
    }
    return true;
}

void Widget::cancelPress() {
    pressCancelled_ = true;
    setHighlighted(false);
}

void Widget::onExit() {
    // A touch in progress when the widget leaves the scene never turns into a click.
    if (touchId_ >= 0) {
        touchId_ = -1;
        setHighlighted(false);
    }
    // Back on screen later at rest, not half pressed.
    pressedLook_.reset();
    unschedule(kPressedLookKey);
    Node::onExit();
}

Widget* Widget::findInterceptor() const {
    for (Node* n = getParent(); n; n = n->getParent()) {
        auto* w = dynamic_cast<Widget*>(n);
        if (w && w->interceptsDescendantTouches())
            return w;
    }
    return nullptr;
}

void Widget::propagate(TouchEventType type, Touch* touch) {
    if (Widget* w = findInterceptor()) {
        RefPtr<Widget> keep(w);
        w->interceptTouch(type, this, touch);
    }
}

void Widget::interceptTouch(TouchEventType /*type*/, Widget* /*sender*/, Touch* /*touch*/) {}

void Widget::notify(TouchEventType type) {
    if (touchCallback_) {
        auto callback = touchCallback_;
        callback(this, type);
    }
}

bool Widget::onTouchBegan(Touch* touch) {
    if (touchId_ >= 0 || !enabled_ || !touchEnabled_)
        return false;
    const Vec2 p = touch->getLocation();
    if (!hitTest(p) || !canTakeTouchAt(p))
        return false;
    RefPtr<Widget> self(this);
    touchId_ = touch->getId();
    pressCancelled_ = false;
    setHighlighted(true);
    propagate(TouchEventType::Began, touch);
    notify(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    if (touch->getId() != touchId_)
        return;
    RefPtr<Widget> self(this);
    propagate(TouchEventType::Moved, touch);
    if (touchId_ < 0)
        return;
    setHighlighted(!pressCancelled_ && enabled_ && hitTest(touch->getLocation()));
    notify(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch) {
    if (touch->getId() != touchId_)
        return;
    RefPtr<Widget> self(this);
    propagate(TouchEventType::Ended, touch);
    if (touchId_ < 0)
        return;
    const bool click = !pressCancelled_ && enabled_ && hitTest(touch->getLocation());
    touchId_ = -1;
    setHighlighted(false);
    if (click) {
        notify(TouchEventType::Ended);
        if (clickCallback_) {
            auto callback = clickCallback_;
            callback(this);
        }
    } else {
        notify(TouchEventType::Canceled);
    }
}

void Widget::onTouchCancelled(Touch* touch) {
    if (touch->getId() != touchId_)
        return;
    RefPtr<Widget> self(this);
    propagate(TouchEventType::Canceled, touch);
    touchId_ = -1;
    setHighlighted(false);
    notify(TouchEventType::Canceled);
}

RefPtr<Sprite> Widget::loadImage(std::string_view name, TextureResType type) {
    if (name.empty())
        return nullptr;
    return type == TextureResType::Plist ? Sprite::createWithSpriteFrameName(name)
                                         : Sprite::create(name);
}

void Widget::drawImage(Sprite* image, Renderer& renderer, const AffineTransform& nodeToWorld,
                       uint8_t opacity, Color3B color) {
    if (image)
        image->visit(renderer, nodeToWorld, opacity, color);
}

}  // namespace engine
