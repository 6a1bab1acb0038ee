#include "engine/ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Director.h"

namespace engine {

namespace {
constexpr const char* kSettleKey = "PageView.settle";

float easeOutCubic(float t) {
    const float u = 1.f - t;
    return 1.f - u * u * u;
}
}  // namespace

RefPtr<PageView> PageView::create() {
    return RefPtr<PageView>(new PageView());
}

PageView::PageView() {
    container_ = Node::create();
    addChild(container_, 0);
    indicator_ = PageViewIndicator::create();
    setClippingEnabled(true);
    setTouchEnabled(true);
}

void PageView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    if (!container_)
        return;
    layoutPages();
    stopSettling();
    setOffset(offsetOf(current_));
}

// ---- pages -----------------------------------------------------------------------------------

void PageView::addPage(Node* page) {
    insertPage(page, getPageCount());
}

void PageView::insertPage(Node* page, int index) {
    if (!page || page->getParent())
        return;
    index = std::clamp(index, 0, getPageCount());
    pages_.insert(pages_.begin() + index, RefPtr<Node>(page));
    container_->addChild(page);
    layoutPages();
    indicator_->setPageCount(getPageCount());
}

void PageView::removePage(Node* page) {
    auto it =
        std::find_if(pages_.begin(), pages_.end(), [&](const auto& p) { return p.get() == page; });
    if (it == pages_.end())
        return;
    removePageAtIndex(static_cast<int>(it - pages_.begin()));
}

void PageView::removePageAtIndex(int index) {
    if (index < 0 || index >= getPageCount())
        return;
    RefPtr<Node> page = pages_[static_cast<size_t>(index)];
    pages_.erase(pages_.begin() + index);
    container_->removeChild(page);
    layoutPages();
    indicator_->setPageCount(getPageCount());
    setCurrentPageIndex(current_);
}

void PageView::removeAllPages() {
    pages_.clear();
    container_->removeAllChildren();
    indicator_->setPageCount(0);
    setCurrentPageIndex(0);
}

Node* PageView::getPage(int index) const {
    if (index < 0 || index >= getPageCount())
        return nullptr;
    return pages_[static_cast<size_t>(index)].get();
}

void PageView::layoutPages() {
    const float width = getContentSize().width;
    for (size_t i = 0; i < pages_.size(); ++i) {
        Node* page = pages_[i].get();
        // Whatever its anchor and scale, the page's box starts at the page slot.
        const Vec2 boxToPosition = page->getPosition() - page->getBoundingBox().origin;
        page->setPosition(Vec2{static_cast<float>(i) * width, 0.f} + boxToPosition);
    }
    container_->setContentSize(
        {width * static_cast<float>(pages_.size()), getContentSize().height});
}

// ---- scrolling -------------------------------------------------------------------------------

float PageView::offsetOf(int index) const {
    return static_cast<float>(index) * getContentSize().width;
}

int PageView::clampIndex(int index) const {
    return std::clamp(index, 0, std::max(0, getPageCount() - 1));
}

int PageView::nearestPage() const {
    const float width = getContentSize().width;
    if (width <= 0.f)
        return 0;
    return clampIndex(static_cast<int>(std::lround(offset_ / width)));
}

void PageView::setOffset(float offset) {
    offset_ = offset;
    container_->setPosition(-offset, 0.f);
}

void PageView::setCurrentPageIndex(int index) {
    stopSettling();
    current_ = clampIndex(index);
    setOffset(offsetOf(current_));
}

void PageView::scrollToPage(int index) {
    current_ = clampIndex(index);
    settleOn(current_);
}

void PageView::settleOn(int index) {
    settleFrom_ = offset_;
    settleTo_ = offsetOf(index);
    settleElapsed_ = 0.f;
    if (settleFrom_ == settleTo_) {
        stopSettling();
        return;
    }
    settling_ = true;
    schedule([this](float dt) { settleStep(dt); }, kSettleKey);
}

void PageView::stopSettling() {
    if (!settling_)
        return;
    settling_ = false;
    unschedule(kSettleKey);
}

void PageView::settleStep(float dt) {
    settleElapsed_ += dt;
    const float t = std::min(1.f, settleElapsed_ / kSettleSeconds);
    if (t >= 1.f) {
        setOffset(settleTo_);
        stopSettling();
        return;
    }
    setOffset(settleFrom_ + (settleTo_ - settleFrom_) * easeOutCubic(t));
}

// ---- touches ---------------------------------------------------------------------------------

bool PageView::onTouchBegan(Touch* touch) {
    if (touchId_ >= 0 || !isEnabled() || !isTouchEnabled())
        return false;
    const Vec2 p = touch->getLocation();
    if (!hitTest(p) || !canTakeTouchAt(p))
        return false;
    track(touch);
    return true;
}

void PageView::onTouchMoved(Touch* touch) {
    if (touch->getId() == touchId_)
        drag(touch, nullptr);
}

void PageView::onTouchEnded(Touch* touch) {
    if (touch->getId() == touchId_)
        releaseTouch(touch);
}

void PageView::onTouchCancelled(Touch* touch) {
    if (touch->getId() != touchId_)
        return;
    touchId_ = -1;
    dragging_ = false;
    settleOn(current_);
}

void PageView::interceptTouch(TouchEventType type, Widget* sender, Touch* touch) {
    switch (type) {
        case TouchEventType::Began:
            if (touchId_ < 0 && isEnabled())
                track(touch);
            break;
        case TouchEventType::Moved:
            if (touch->getId() == touchId_)
                drag(touch, sender);
            break;
        case TouchEventType::Ended:
            if (touch->getId() == touchId_)
                releaseTouch(touch);
            break;
        case TouchEventType::Canceled:
            if (touch->getId() == touchId_)
                onTouchCancelled(touch);
            break;
    }
}

void PageView::track(Touch* touch) {
    touchId_ = touch->getId();
    dragging_ = false;
    touchStartX_ = convertToNodeSpace(touch->getLocation()).x;
    offsetAtTouch_ = offset_;
    pageAtTouch_ = current_;
    samples_.clear();
    addSample(touchStartX_);
}

void PageView::drag(Touch* touch, Widget* sender) {
    const float x = convertToNodeSpace(touch->getLocation()).x;
    addSample(x);
    const float dx = x - touchStartX_;
    if (!dragging_) {
        if (std::fabs(dx) <= kDragThreshold)
            return;
        dragging_ = true;
        stopSettling();
        offsetAtTouch_ = offset_;
    }
    if (sender)
        sender->cancelPress();
    float offset = offsetAtTouch_ - dx;
    const float last = offsetOf(std::max(0, getPageCount() - 1));
    if (offset < 0.f)
        offset *= 0.5f;
    if (offset > last)
        offset = last + (offset - last) * 0.5f;
    setOffset(offset);
}

void PageView::releaseTouch(Touch* touch) {
    const float x = convertToNodeSpace(touch->getLocation()).x;
    addSample(x);
    touchId_ = -1;
    if (!dragging_)
        return;
    dragging_ = false;

    int target = nearestPage();
    const float velocity = fingerVelocity();
    if (std::fabs(velocity) >= kFlingSpeed) {
        // A fling turns one page the way the finger went, unless it undoes the drag so far.
        const int direction = velocity < 0.f ? 1 : -1;
        const float dragged = offset_ - offsetOf(pageAtTouch_);
        target =
            dragged * static_cast<float>(direction) < 0.f ? pageAtTouch_ : pageAtTouch_ + direction;
    }
    target = clampIndex(target);
    const bool turned = target != current_;
    current_ = target;
    settleOn(target);
    if (turned && eventCallback_) {
        RefPtr<PageView> self(this);
        auto callback = eventCallback_;
        callback(this, EventType::Turning);
    }
}

void PageView::addSample(float x) {
    const double now = Director::getInstance()->getGameTime();
    samples_.push_back({now, x});
    // Only the last moments decide a fling; keep a little more than that.
    while (samples_.size() > 2 && samples_.front().time < now - 2 * kFlingWindowSeconds)
        samples_.erase(samples_.begin());
}

float PageView::fingerVelocity() const {
    if (samples_.size() < 2)
        return 0.f;
    const Sample& last = samples_.back();
    const Sample* first = &samples_.back();
    for (const Sample& s : samples_) {
        if (s.time >= last.time - kFlingWindowSeconds - 1e-6) {
            first = &s;
            break;
        }
    }
    // A whole swipe between two frames still took at least one frame.
    const double frame = Director::getInstance()->getAnimationInterval();
    const double dt = std::max(last.time - first->time, frame);
    return static_cast<float>((last.x - first->x) / dt);
}

void PageView::onExit() {
    touchId_ = -1;
    dragging_ = false;
    if (settling_) {
        stopSettling();
        setOffset(offsetOf(current_));
    }
    Layout::onExit();
}

void PageView::drawOverlay(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                           Color3B color) {
    if (!indicatorEnabled_ || getPageCount() < 2)
        return;
    const Size& s = getContentSize();
    indicator_->setSelectedIndex(nearestPage());
    indicator_->setPosition(s.width * indicatorAnchor_.x, s.height * indicatorAnchor_.y);
    indicator_->setGlobalZOrder(getGlobalZOrder());
    indicator_->visit(renderer, nodeToWorld, opacity, color);
}

}  // namespace engine
