#include "engine/ui/Menu.h"

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"

namespace engine {

RefPtr<Menu> Menu::create() {
    return RefPtr<Menu>(new Menu());
}

RefPtr<Menu> Menu::create(std::initializer_list<MenuItem*> items) {
    RefPtr<Menu> menu = create();
    for (MenuItem* item : items)
        menu->addItem(item);
    return menu;
}

Menu::Menu() {
    setPosition(0, 0);
    listener_ = EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    listener_->onTouchMoved = [this](Touch* t) { onTouchMoved(t); };
    listener_->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    listener_->onTouchCancelled = [this](Touch* t) { onTouchCancelled(t); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_,
                                                                                          this);
}

Menu::~Menu() = default;

void Menu::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled)
        dropTouch();
}

void Menu::dropTouch() {
    if (tracked_)
        tracked_->unselected();
    tracked_.reset();
    touchId_ = -1;
}

void Menu::onExit() {
    dropTouch();
    Layer::onExit();
}

bool Menu::isShownInTree() const {
    for (const Node* n = this; n; n = n->getParent()) {
        if (!n->isVisible())
            return false;
    }
    return isRunning();
}

MenuItem* Menu::getItemForTouch(Vec2 worldPoint) {
    sortAllChildren();
    const auto& children = getChildren();
    // Front to back: the item drawn last is on top.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(it->get());
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        // An item without an image has no area to tap.
        const Size& size = item->getContentSize();
        if (size.width <= 0 || size.height <= 0)
            continue;
        if (item->rect().containsPoint(item->convertToNodeSpace(worldPoint)))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch) {
    if (touchId_ >= 0 || !enabled_ || !isShownInTree())
        return false;
    MenuItem* item = getItemForTouch(touch->getLocation());
    if (!item)
        return false;
    tracked_ = item;
    touchId_ = touch->getId();
    item->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch) {
    if (touch->getId() != touchId_ || !tracked_)
        return;
    const bool over = getItemForTouch(touch->getLocation()) == tracked_.get();
    if (over && !tracked_->isSelected())
        tracked_->selected();
    if (!over && tracked_->isSelected())
        tracked_->unselected();
}

void Menu::onTouchEnded(Touch* touch) {
    if (touch->getId() != touchId_)
        return;
    RefPtr<MenuItem> item = std::move(tracked_);
    touchId_ = -1;
    if (!item)
        return;
    const bool over = getItemForTouch(touch->getLocation()) == item.get();
    item->unselected();
    if (over) {
        RefPtr<Menu> self(this);
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch) {
    if (touch->getId() == touchId_)
        dropTouch();
}

void Menu::alignItemsVertically(float padding) {
    float height = -padding;
    for (const auto& c : getChildren())
        height += c->getContentSize().height * c->getScaleY() + padding;
    float y = getContentSize().height / 2 + height / 2;
    for (const auto& c : getChildren()) {
        const float h = c->getContentSize().height * c->getScaleY();
        c->setPosition(getContentSize().width / 2, y - h / 2);
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    float width = -padding;
    for (const auto& c : getChildren())
        width += c->getContentSize().width * c->getScaleX() + padding;
    float x = getContentSize().width / 2 - width / 2;
    for (const auto& c : getChildren()) {
        const float w = c->getContentSize().width * c->getScaleX();
        c->setPosition(x + w / 2, getContentSize().height / 2);
        x += w + padding;
    }
}

}  // namespace engine
