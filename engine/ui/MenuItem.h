#pragma once

#include <functional>

#include "engine/core/Node.h"
#include "engine/ui/PressedLook.h"

namespace engine {

// One choice of a Menu. The menu decides what is tapped; the item shows its state and runs
// its callback. The anchor is the middle. While selected the item (and what it holds) is drawn
// a little smaller and darker (PressedLook).
class MenuItem : public Node {
  public:
    using Callback = std::function<void(Ref* sender)>;

    static RefPtr<MenuItem> create(Callback callback = {});

    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Runs the callback (when enabled). The menu calls it for a tap.
    virtual void activate();
    // The pressed look, on while a touch that began on the item is over it.
    virtual void selected();
    virtual void unselected();
    bool isSelected() const { return selected_; }
    // A disabled item cannot be tapped.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Node space of the item: its content rectangle.
    Rect rect() const { return {0, 0, getContentSize().width, getContentSize().height}; }
    const PressedLook& getPressedLook() const { return pressedLook_; }

    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
               Color3B parentColor) override;

  protected:
    MenuItem();

  private:
    void showSelected(bool selected);

    PressedLook pressedLook_;
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

}  // namespace engine
