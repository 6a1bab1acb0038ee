#include "engine/ui/MenuItem.h"

namespace engine {

namespace {
constexpr const char* kPressedLookKey = "engine.pressedLook";
}  // namespace

RefPtr<MenuItem> MenuItem::create(Callback callback) {
    RefPtr<MenuItem> item(new MenuItem());
    item->setCallback(std::move(callback));
    return item;
}

MenuItem::MenuItem() {
    setAnchorPoint({0.5f, 0.5f});
}

void MenuItem::activate() {
    if (!enabled_ || !callback_)
        return;
    RefPtr<MenuItem> self(this);
    // A copy: the callback may replace this item's callback or remove the item.
    Callback callback = callback_;
    callback(this);
}

void MenuItem::selected() {
    selected_ = true;
    showSelected(true);
}

void MenuItem::unselected() {
    selected_ = false;
    showSelected(false);
}

void MenuItem::showSelected(bool selected) {
    pressedLook_.setHeld(selected);
    if (!isRunning() || !pressedLook_.animating() || isScheduled(kPressedLookKey))
        return;
    schedule(
        [this](float dt) {
            if (!pressedLook_.step(dt))
                unschedule(kPressedLookKey);
        },
        kPressedLookKey);
}

void MenuItem::onExit() {
    pressedLook_.reset();
    unschedule(kPressedLookKey);
    Node::onExit();
}

void MenuItem::visit(Renderer& renderer, const AffineTransform& parentToWorld,
                     uint8_t parentOpacity, Color3B parentColor) {
    if (pressedLook_.amount() <= 0.f) {
        Node::visit(renderer, parentToWorld, parentOpacity, parentColor);
        return;
    }
    Node::visit(renderer, pressedLook_.transformFor(*this, parentToWorld), parentOpacity,
                pressedLook_.tint(parentColor));
}

void MenuItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled)
        unselected();
}

}  // namespace engine
