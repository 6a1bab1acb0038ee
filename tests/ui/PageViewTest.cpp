#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayerColor.h"
#include "engine/ui/PageView.h"
#include "ui/UiTestSupport.h"

using namespace engine;
using uitest::fixture;

namespace {

constexpr float kWidth = 600;
constexpr float kHeight = 400;
constexpr Vec2 kOrigin{84, 300};

// A page view of three pages, each with a coloured background and a button in its middle.
class PageViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        scene_ = Scene::create();
        view_ = PageView::create();
        view_->setContentSize({kWidth, kHeight});
        view_->setPosition(kOrigin);
        view_->setIndicatorEnabled(true);
        view_->addEventListener(
            [this](Ref*, PageView::EventType) { turns_.push_back(view_->getCurrentPageIndex()); });
        const Color4B colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
        for (int i = 0; i < 3; ++i) {
            auto page = Layout::create();
            page->setContentSize({kWidth, kHeight});
            page->setPosition(kWidth / 2, kHeight / 2);  // overwritten by the view
            page->addChild(LayerColor::create(colours[i], kWidth, kHeight));
            auto button = Button::create(fixture("images/wide.png"));  // 80 x 30
            button->setPosition(kWidth / 2, kHeight / 2);
            button->addClickEventListener([this, i](Ref*) { clicks_.push_back(i); });
            page->addChild(button);
            view_->addPage(page);
        }
        scene_->addChild(view_);
        harness_.runScene(scene_);
        harness_.step();
    }
    void TearDown() override { TextureCache::destroyInstance(); }

    // A horizontal drag by `dx` from `from`, spread evenly over `frames` frames, then released.
    void drag(Vec2 from, float dx, int frames) {
        harness_.touchBegan(from);
        for (int k = 1; k <= frames; ++k) {
            harness_.step();
            harness_.touchMoved(from +
                                Vec2{dx * static_cast<float>(k) / static_cast<float>(frames), 0});
        }
        harness_.touchEnded(from + Vec2{dx, 0});
    }
    void settle() { harness_.stepSeconds(PageView::kSettleSeconds + 0.05f); }

    Vec2 middle() const { return kOrigin + Vec2{kWidth / 2, kHeight / 2}; }
    Vec2 beside() const { return kOrigin + Vec2{100, 100}; }  // on the page, off its button

    GameHarness harness_{uitest::pixelPerUnit()};
    RefPtr<Scene> scene_;
    RefPtr<PageView> view_;
    std::vector<int> turns_;
    std::vector<int> clicks_;
};

TEST_F(PageViewTest, ReleaseSettlesOnAPage) {
    struct Case {
        const char* name;
        int startPage;
        bool onButton;
        float dx;  // fraction of the width; negative moves towards the next page
        int frames;
        int page;
    };
    const Case cases[] = {
        {"dragged past half turns to the next page", 0, false, -0.6f, 40, 1},
        {"dragged less than half springs back", 0, false, -0.4f, 40, 0},
        {"dragged back past half turns to the previous page", 2, false, 0.6f, 40, 1},
        {"fling turns one page", 0, false, -0.15f, 3, 1},
        {"fling back turns one page back", 1, false, 0.15f, 3, 0},
        {"a fast drag of under half a page is a fling", 0, false, -0.45f, 3, 1},
        {"a fling turns only one page however far it goes", 0, false, -1.6f, 3, 1},
        {"a slow drag that far turns two", 0, false, -1.6f, 120, 2},
        {"no page before the first", 0, false, 0.6f, 40, 0},
        {"no page after the last", 2, false, -0.6f, 3, 2},
        {"a drag that starts on a button scrolls", 0, true, -0.6f, 40, 1},
        {"a slow short drag is not a fling", 0, false, -0.3f, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view_->setCurrentPageIndex(c.startPage);
        turns_.clear();
        clicks_.clear();
        drag(c.onButton ? middle() : beside(), c.dx * kWidth, c.frames);
        EXPECT_EQ(view_->getCurrentPageIndex(), c.page);
        settle();
        EXPECT_FALSE(view_->isSettling());
        EXPECT_FLOAT_EQ(view_->getScrollOffset(), static_cast<float>(c.page) * kWidth);
        if (c.page != c.startPage) {
            EXPECT_EQ(turns_, std::vector<int>{c.page}) << "one turning event, as it is released";
        } else {
            EXPECT_TRUE(turns_.empty());
        }
        EXPECT_TRUE(clicks_.empty()) << "a drag is never a click";
    }
}

TEST_F(PageViewTest, SettlingTakesItsTimeAndEndsExactlyOnThePage) {
    drag(beside(), -0.6f * kWidth, 40);
    const float released = view_->getScrollOffset();
    EXPECT_FLOAT_EQ(released, 0.6f * kWidth) << "follows the finger";
    harness_.step();
    EXPECT_TRUE(view_->isSettling());
    EXPECT_GT(view_->getScrollOffset(), released);
    EXPECT_LT(view_->getScrollOffset(), kWidth);
    settle();
    EXPECT_FLOAT_EQ(view_->getScrollOffset(), kWidth);
}

TEST_F(PageViewTest, TapOnAPageButtonClicksAndDoesNotScroll) {
    harness_.tap(middle());
    harness_.step();
    EXPECT_EQ(clicks_, std::vector<int>{0});
    EXPECT_EQ(view_->getCurrentPageIndex(), 0);
    EXPECT_FLOAT_EQ(view_->getScrollOffset(), 0.f);
}

TEST_F(PageViewTest, FingerJitterOnAButtonStillClicks) {
    harness_.touchBegan(middle());
    harness_.step();
    harness_.touchMoved(middle() + Vec2{PageView::kDragThreshold - 2, 3});
    harness_.step();
    harness_.touchEnded(middle() + Vec2{PageView::kDragThreshold - 2, 3});
    harness_.step();
    EXPECT_EQ(clicks_, std::vector<int>{0});
}

TEST_F(PageViewTest, OnlyTheShownPageTakesTouches) {
    // Page 1's button sits one width to the right: outside the view while page 0 shows.
    harness_.tap(middle() + Vec2{kWidth, 0});
    harness_.step();
    EXPECT_TRUE(clicks_.empty());
    view_->setCurrentPageIndex(1);
    harness_.tap(middle());
    harness_.step();
    EXPECT_EQ(clicks_, std::vector<int>{1});
}

TEST_F(PageViewTest, CurrentPageIndexIsClamped) {
    struct Case {
        int set;
        int expect;
    };
    for (Case c : {Case{1, 1}, Case{2, 2}, Case{7, 2}, Case{-3, 0}}) {
        SCOPED_TRACE(c.set);
        view_->setCurrentPageIndex(c.set);
        EXPECT_EQ(view_->getCurrentPageIndex(), c.expect);
        EXPECT_FLOAT_EQ(view_->getScrollOffset(), static_cast<float>(c.expect) * kWidth);
    }
    EXPECT_TRUE(turns_.empty()) << "setting the page is not the player turning it";
}

TEST_F(PageViewTest, ScreenShowsTheCurrentPageClippedToTheView) {
    view_->setCurrentPageIndex(1);
    harness_.step();
    const Image shot = uitest::screenshot(harness_);
    EXPECT_EQ(uitest::pixelAt(shot, beside()), Color4B(0, 255, 0, 255)) << "page 1 is green";
    EXPECT_EQ(uitest::pixelAt(shot, kOrigin + Vec2{kWidth + 20, 100}), Color4B(0, 0, 0, 255))
        << "page 2 does not show beyond the view's right edge";
    EXPECT_EQ(uitest::pixelAt(shot, kOrigin + Vec2{-20, 100}), Color4B(0, 0, 0, 255))
        << "page 0 does not show beyond the view's left edge";
}

TEST_F(PageViewTest, IndicatorHighlightsTheCurrentPage) {
    view_->setCurrentPageIndex(2);
    harness_.step();
    const Image shot = uitest::screenshot(harness_);
    PageViewIndicator* dots = view_->getIndicator();
    ASSERT_EQ(dots->getPageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Vec2 centre =
            view_->convertToWorldSpace(dots->convertToWorldSpace(dots->getIndexNodeCentre(i)));
        const Color4B px = uitest::pixelAt(shot, centre);
        if (i == 2) {
            EXPECT_EQ(px, Color4B(255, 255, 255, 255)) << "the current page's dot is white";
        } else {
            EXPECT_NE(px, Color4B(255, 255, 255, 255));
            EXPECT_NE(px, Color4B(0, 0, 255, 255)) << "a dot is drawn over the page";
        }
    }
    view_->setIndicatorEnabled(false);
    harness_.step();
    const Vec2 centre =
        view_->convertToWorldSpace(dots->convertToWorldSpace(dots->getIndexNodeCentre(2)));
    EXPECT_EQ(uitest::pixelAt(uitest::screenshot(harness_), centre), Color4B(0, 0, 255, 255));
}

TEST_F(PageViewTest, RemovingPagesKeepsTheIndexValid) {
    view_->setCurrentPageIndex(2);
    view_->removePageAtIndex(2);
    EXPECT_EQ(view_->getPageCount(), 2);
    EXPECT_EQ(view_->getCurrentPageIndex(), 1);
    view_->removeAllPages();
    EXPECT_EQ(view_->getCurrentPageIndex(), 0);
    drag(beside(), -0.6f * kWidth, 40);  // nothing to turn to
    settle();
    EXPECT_EQ(view_->getCurrentPageIndex(), 0);
}

}  // namespace
