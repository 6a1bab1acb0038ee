#pragma once

#include <functional>
#include <vector>

#include "engine/ui/Layout.h"
#include "engine/ui/PageViewIndicator.h"

namespace engine {

// Pages side by side, one page-view width apart, swiped horizontally. On release the view
// settles on a page: a quick swipe (a fling) turns one page in its direction; otherwise it
// settles on the page nearest to where it was dragged, so a drag past half a page turns the
// page and a shorter one springs back. Dragging beyond the first or last page gives way at
// half speed. Settling takes kSettleSeconds of game time.
//
// A drag that starts on a button of a page scrolls the view too; the button's click is then
// cancelled. Pages are clipped to the view. The indicator is a row of dots at the bottom.
class PageView : public Layout {
  public:
    enum class EventType { Turning };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static constexpr float kSettleSeconds = 0.3f;
    // Finger speed (design units per second, over the last kFlingWindowSeconds) that turns a page.
    static constexpr float kFlingSpeed = 800.f;
    static constexpr float kFlingWindowSeconds = 0.1f;
    // A touch moves this far sideways before the view starts to scroll.
    static constexpr float kDragThreshold = 10.f;

    static RefPtr<PageView> create();

    // A page is placed with its bottom-left corner at (index × view width, 0); its own
    // position is overwritten.
    void addPage(Node* page);
    void insertPage(Node* page, int index);
    void removePage(Node* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    const std::vector<RefPtr<Node>>& getPages() const { return pages_; }
    Node* getPage(int index) const;
    int getPageCount() const { return static_cast<int>(pages_.size()); }

    // Shows the page at once (clamped to the pages there are); no event.
    void setCurrentPageIndex(int index);
    // Settles on the page over kSettleSeconds; no event.
    void scrollToPage(int index);
    // The page shown, or the one being settled on.
    int getCurrentPageIndex() const { return current_; }
    // Design units the pages are scrolled by: page i is shown at offset i × width.
    float getScrollOffset() const { return offset_; }
    bool isSettling() const { return settling_; }
    bool isDragging() const { return dragging_; }

    // Called when the player turns to another page, as the touch is released.
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    void setIndicatorEnabled(bool enabled) { indicatorEnabled_ = enabled; }
    bool getIndicatorEnabled() const { return indicatorEnabled_; }
    // Where the indicator's centre sits, as a fraction of the view's size; (0.5, 0.1) by default.
    void setIndicatorPositionAsAnchorPoint(Vec2 fraction) { indicatorAnchor_ = fraction; }
    Vec2 getIndicatorPositionAsAnchorPoint() const { return indicatorAnchor_; }
    PageViewIndicator* getIndicator() const { return indicator_.get(); }

    void setContentSize(const Size& size) override;
    void onExit() override;

  protected:
    PageView();

    bool interceptsDescendantTouches() const override { return true; }
    void interceptTouch(TouchEventType type, Widget* sender, Touch* touch) override;
    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;
    void drawOverlay(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                     Color3B color) override;

  private:
    struct Sample {
        double time;
        float x;
    };

    void layoutPages();
    void setOffset(float offset);
    float offsetOf(int index) const;
    int clampIndex(int index) const;
    int nearestPage() const;
    void settleOn(int index);
    void stopSettling();
    void settleStep(float dt);

    void track(Touch* touch);
    void drag(Touch* touch, Widget* sender);
    void releaseTouch(Touch* touch);
    void addSample(float x);
    float fingerVelocity() const;

    RefPtr<Node> container_;
    std::vector<RefPtr<Node>> pages_;
    RefPtr<PageViewIndicator> indicator_;
    EventCallback eventCallback_;
    bool indicatorEnabled_ = false;
    Vec2 indicatorAnchor_{0.5f, 0.1f};

    int current_ = 0;
    float offset_ = 0.f;

    bool settling_ = false;
    float settleFrom_ = 0.f;
    float settleTo_ = 0.f;
    float settleElapsed_ = 0.f;

    int touchId_ = -1;
    bool dragging_ = false;
    float touchStartX_ = 0.f;
    float offsetAtTouch_ = 0.f;
    int pageAtTouch_ = 0;
    std::vector<Sample> samples_;
};

}  // namespace engine
