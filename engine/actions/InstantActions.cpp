#include "engine/actions/InstantActions.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> func) {
    return RefPtr<CallFunc>(new CallFunc(std::move(func)));
}

void CallFunc::update(float /*t*/) {
    // Held while it runs: the function may drop the last other reference to this action.
    RefPtr<Action> self(this);
    if (func_)
        func_();
}

RefPtr<Action> CallFunc::clone() const {
    return create(func_);
}
RefPtr<Action> CallFunc::reverse() const {
    return clone();
}

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> func) {
    return RefPtr<CallFuncN>(new CallFuncN(std::move(func)));
}

void CallFuncN::update(float /*t*/) {
    RefPtr<Action> self(this);
    if (func_ && target_)
        func_(target_);
}

RefPtr<Action> CallFuncN::clone() const {
    return create(func_);
}
RefPtr<Action> CallFuncN::reverse() const {
    return clone();
}

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) {
    return RefPtr<RemoveSelf>(new RemoveSelf(cleanup));
}

void RemoveSelf::update(float /*t*/) {
    if (!target_)
        return;
    RefPtr<Action> self(this);
    RefPtr<Node> node(target_);
    node->removeFromParentAndCleanup(cleanup_);
}

RefPtr<Action> RemoveSelf::clone() const {
    return create(cleanup_);
}
RefPtr<Action> RemoveSelf::reverse() const {
    return clone();
}

RefPtr<Show> Show::create() {
    return RefPtr<Show>(new Show());
}
void Show::update(float /*t*/) {
    if (target_)
        target_->setVisible(true);
}
RefPtr<Action> Show::clone() const {
    return create();
}
RefPtr<Action> Show::reverse() const {
    return Hide::create();
}

RefPtr<Hide> Hide::create() {
    return RefPtr<Hide>(new Hide());
}
void Hide::update(float /*t*/) {
    if (target_)
        target_->setVisible(false);
}
RefPtr<Action> Hide::clone() const {
    return create();
}
RefPtr<Action> Hide::reverse() const {
    return Show::create();
}

RefPtr<ToggleVisibility> ToggleVisibility::create() {
    return RefPtr<ToggleVisibility>(new ToggleVisibility());
}
void ToggleVisibility::update(float /*t*/) {
    if (target_)
        target_->setVisible(!target_->isVisible());
}
RefPtr<Action> ToggleVisibility::clone() const {
    return create();
}
RefPtr<Action> ToggleVisibility::reverse() const {
    return create();
}

RefPtr<Place> Place::create(Vec2 position) {
    return RefPtr<Place>(new Place(position));
}
void Place::update(float /*t*/) {
    if (target_)
        target_->setPosition(position_);
}
RefPtr<Action> Place::clone() const {
    return create(position_);
}
RefPtr<Action> Place::reverse() const {
    return clone();
}

}  // namespace engine
