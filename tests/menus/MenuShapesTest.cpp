// Every menu screen on real screen shapes, from a small phone to a wide desktop window: every
// button the player can reach is wholly on screen and clear of the others. Set
// STARPOP_SCREENSHOT_DIR to keep a picture of each screen on each shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "app/Loading.h"
#include "engine/core/Scene.h"
#include "engine/platform/UserDefault.h"
#include "engine/ui/Button.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/PageView.h"
#include "menus/GameOverPage.h"
#include "menus/LevelPage.h"
#include "menus/MainPage.h"
#include "menus/PlanetPage.h"
#include "menus/ProgressStore.h"
#include "menus/WinLoose.h"
#include "support/GameHarness.h"
#include "support/MenuDriver.h"

namespace {

struct Box {
    float left, bottom, right, top;
    bool overlaps(const Box& o) const {
        return std::min(right, o.right) - std::max(left, o.left) > 0.5f &&
               std::min(top, o.top) - std::max(bottom, o.bottom) > 0.5f;
    }
};

Box worldBox(const engine::Node* node) {
    const engine::Size s = node->getContentSize();
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (engine::Vec2 corner : {engine::Vec2{0, 0}, engine::Vec2{s.width, 0},
                                engine::Vec2{0, s.height}, engine::Vec2{s.width, s.height}}) {
        const engine::Vec2 w = node->convertToWorldSpace(corner);
        b.left = std::min(b.left, w.x);
        b.right = std::max(b.right, w.x);
        b.bottom = std::min(b.bottom, w.y);
        b.top = std::max(b.top, w.y);
    }
    return b;
}

struct Tappable {
    std::string name;
    Box box;
};

// Buttons and menu items the player can reach now: those on pages that are not shown are off
// screen by design and left out.
std::vector<Tappable> reachable(engine::Node* root) {
    std::set<const engine::Node*> hiddenPages;
    std::function<void(engine::Node*)> findPages = [&](engine::Node* n) {
        if (auto* view = dynamic_cast<engine::PageView*>(n))
            for (int i = 0; i < view->getPageCount(); ++i)
                if (i != view->getCurrentPageIndex())
                    hiddenPages.insert(view->getPage(i));
        for (const auto& c : n->getChildren())
            findPages(c.get());
    };
    findPages(root);
    std::vector<Tappable> out;
    std::function<void(engine::Node*)> walk = [&](engine::Node* n) {
        if (hiddenPages.count(n) || !n->isVisible())
            return;
        if (dynamic_cast<engine::Button*>(n) || dynamic_cast<engine::MenuItem*>(n))
            out.push_back({n->getName(), worldBox(n)});
        for (const auto& c : n->getChildren())
            walk(c.get());
    };
    walk(root);
    return out;
}

struct Screen {
    const char* name;
    std::function<engine::RefPtr<engine::Scene>()> make;
    bool hasButtons = true;
};

TEST(MenuShapesTest, EveryButtonOfEveryMenuScreenIsOnScreenAndClearOfTheOthers) {
    struct Shape {
        const char* name;
        engine::Size frame;
    };
    const Shape shapes[] = {
        {"720x1280", {720, 1280}},   {"1080x1920", {1080, 1920}}, {"1080x2400", {1080, 2400}},
        {"1440x3200", {1440, 3200}}, {"1536x2048", {1536, 2048}}, {"1768x2208", {1768, 2208}},
        {"1920x1080", {1920, 1080}},
    };
    const Screen screens[] = {
        {"main", [] { return MainPage::createScene(); }},
        {"planets", [] { return PlanetPage::createScene(); }},
        {"levels",
         [] {
             PlanetPage::currentPlanetNumber = 1;
             return LevelPage::createScene();
         }},
        {"levels-planet-2",
         [] {
             PlanetPage::currentPlanetNumber = 2;
             return LevelPage::createScene();
         }},
        {"intro-clear-the-top", [] { return GameOverPage::createScene(2, 0); }},
        {"intro-free-the-kitty", [] { return GameOverPage::createScene(3, 0); }},
        // No level file: a message and no Play; Back leads out.
        {"intro-missing", [] { return GameOverPage::createScene(999, 0); }, false},
        {"results-won", [] { return WinLoose::createScene(1, 12340, WinLoose::kWon, 2); }},
        {"results-lost", [] { return WinLoose::createScene(4, 880, WinLoose::kLost, 0); }},
    };
    const char* keep = std::getenv("STARPOP_SCREENSHOT_DIR");
    for (const Shape& shape : shapes) {
        GameHarness::Options o;
        o.frameSize = shape.frame;
        GameHarness h(o);
        MenuDriver menus(h);
        h.runScene(Loading::createScene());
        ASSERT_TRUE(menus.waitFor(MainPage::kLayerName));
        // A player part way: two planets open, stars on the first levels.
        engine::UserDefault* ud = engine::UserDefault::getInstance();
        ud->setIntegerForKey(ProgressStore::kUnlockedKey, 72);
        std::string stars;
        for (int i = 0; i < 71; ++i)
            stars += std::to_string((i * 7 + 3) % 4) + ",";
        ud->setStringForKey(ProgressStore::kStarsKey, stars);
        ProgressStore::load();
        for (const Screen& screen : screens) {
            const std::string label = std::string(shape.name) + " " + screen.name;
            SCOPED_TRACE(label);
            h.runScene(screen.make());
            h.step(70);  // past the results' and panels' first moves
            const AppVisibleGameFrame& f = g_visibleframeRect;
            const Box visible{f.originX, f.originY, f.originX + f.width, f.originY + f.height};
            const std::vector<Tappable> buttons = reachable(h.scene());
            EXPECT_EQ(!buttons.empty(), screen.hasButtons);
            for (size_t i = 0; i < buttons.size(); ++i) {
                const Box& b = buttons[i].box;
                EXPECT_TRUE(b.left >= visible.left - 1 && b.right <= visible.right + 1 &&
                            b.bottom >= visible.bottom - 1 && b.top <= visible.top + 1)
                    << buttons[i].name << " at (" << b.left << ", " << b.bottom << ") - ("
                    << b.right << ", " << b.top << ") sticks out of the visible (" << visible.left
                    << ", " << visible.bottom << ") - (" << visible.right << ", " << visible.top
                    << ")";
                for (size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(b.overlaps(buttons[j].box))
                        << buttons[i].name << " overlaps " << buttons[j].name;
            }
            if (keep)
                h.screenshot(std::string(keep) + "/menu-" + screen.name + "-" + shape.name +
                             ".png");
        }
    }
}

}  // namespace
