#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Node.h"
#include "engine/events/EventListener.h"
#include "engine/ui/PressedLook.h"

namespace engine {

class Sprite;

// Where a widget's image comes from: an image file, or a frame of the sprite-frame cache.
enum class TextureResType { Local, Plist };

// Base of the touchable widgets (Button, Layout, PageView, LoadingBar). A touch-enabled widget
// takes a touch that begins inside its content rectangle while it and its ancestors are
// visible and enabled (and inside every clipping ancestor); it then owns the touch until it
// ends, swallowing it unless told otherwise. A click is a touch that begins and ends inside.
//
// A scrolling ancestor (PageView) hears the touches its descendants take, so a drag that starts
// on a button still scrolls; once it scrolls, the button's press is cancelled and the release
// makes no click.
class Widget : public Node {
  public:
    enum class TouchEventType { Began, Moved, Ended, Canceled };
    using ClickCallback = std::function<void(Ref* sender)>;
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return swallow_; }
    // A disabled widget takes no touches (and a button shows its disabled image).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Pressed look: on while a touch it owns is inside it.
    bool isHighlighted() const { return highlighted_; }
    // While highlighted the widget (and what it holds) is drawn a little smaller and darker
    // (PressedLook). On for buttons; off for panels and scrolling views, which are touched but
    // not pressed.
    void setPressedLookEnabled(bool enabled);
    bool isPressedLookEnabled() const { return pressedLookEnabled_; }
    const PressedLook& getPressedLook() const { return pressedLook_; }

    void addClickEventListener(ClickCallback callback) { clickCallback_ = std::move(callback); }
    void addTouchEventListener(TouchCallback callback) { touchCallback_ = std::move(callback); }

    // Inside the content rectangle; world design units.
    virtual bool hitTest(Vec2 worldPoint) const;

    // Clipping keeps children (and touches on them) inside the content rectangle.
    void setClippingEnabled(bool enabled) { clipping_ = enabled; }
    bool isClippingEnabled() const { return clipping_; }

    // Called by a scrolling ancestor once it scrolls with this widget's touch: no click follows.
    void cancelPress();

    void onExit() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
               Color3B parentColor) override;

  protected:
    Widget();
    ~Widget() override;

    virtual void onHighlightChanged() {}
    // A scrolling widget says yes and hears its descendants' touches in interceptTouch.
    virtual bool interceptsDescendantTouches() const { return false; }
    virtual void interceptTouch(TouchEventType type, Widget* sender, Touch* touch);

    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

    // Visible all the way up, in a running scene, and inside every clipping ancestor.
    bool canTakeTouchAt(Vec2 worldPoint) const;
    void setHighlighted(bool highlighted);

    // An image by file or frame name; null (logged by the loader) when it cannot be had.
    static RefPtr<Sprite> loadImage(std::string_view name, TextureResType type);
    // Draws a member sprite as if it were a child of this widget.
    static void drawImage(Sprite* image, Renderer& renderer, const AffineTransform& nodeToWorld,
                          uint8_t opacity, Color3B color);

  private:
    Widget* findInterceptor() const;
    void propagate(TouchEventType type, Touch* touch);
    void notify(TouchEventType type);

    void animatePressedLook();

    RefPtr<EventListenerTouchOneByOne> listener_;
    PressedLook pressedLook_;
    bool pressedLookEnabled_ = false;
    ClickCallback clickCallback_;
    TouchCallback touchCallback_;
    bool touchEnabled_ = false;
    bool swallow_ = true;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool pressCancelled_ = false;
    bool clipping_ = false;
    int touchId_ = -1;
};

}  // namespace engine
