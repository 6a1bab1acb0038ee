#pragma once

#include <initializer_list>

#include "engine/core/Layer.h"
#include "engine/events/EventListener.h"
#include "engine/ui/MenuItem.h"

namespace engine {

// A layer of menu items (its children) that turns taps into item callbacks. A tap is a touch
// that begins on an enabled, visible item and ends on the same item; the item shows its
// selected look while the touch is over it. A touch that begins on an item is swallowed: nothing
// under the menu hears it. A touch that begins elsewhere passes on. One touch at a time.
//
// The menu is design-sized and positioned by its bottom-left corner at (0, 0), so items are
// placed in the coordinates of the menu's parent.
class Menu : public Layer {
  public:
    static RefPtr<Menu> create();
    static RefPtr<Menu> create(std::initializer_list<MenuItem*> items);

    void addItem(MenuItem* item) { addChild(item); }
    // Off: no taps, and a touch being tracked is dropped without a callback.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Stacks the items centred on the menu's middle, first at the top (or left).
    void alignItemsVertically(float padding = 5.f);
    void alignItemsHorizontally(float padding = 5.f);

    // The item a touch at `worldPoint` would take, or null.
    MenuItem* getItemForTouch(Vec2 worldPoint);

    void onExit() override;

  protected:
    Menu();
    ~Menu() override;

  private:
    bool onTouchBegan(Touch* touch);
    void onTouchMoved(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onTouchCancelled(Touch* touch);
    bool isShownInTree() const;
    void dropTouch();

    RefPtr<EventListenerTouchOneByOne> listener_;
    RefPtr<MenuItem> tracked_;
    int touchId_ = -1;
    bool enabled_ = true;
};

}  // namespace engine
