// The real game at real device sizes: every screen on the way from the loading screen to the
// results keeps what matters inside the visible frame, and no two controls overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/AppVisibleGameFrame.h"
#include "app/GameApp.h"
#include "app/ScreenBackground.h"
#include "app/ScreenFlow.h"
#include "board/Bubble.h"
#include "board/Level.h"
#include "board/LevelReadFromJson.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/PageView.h"
#include "gameplay/GameplayFixture.h"
#include "gameplay/HelloWorld.h"
#include "gameplay/RotateLevel.h"
#include "menus/GameOverPage.h"
#include "menus/LevelPage.h"
#include "menus/MainPage.h"
#include "menus/PlanetPage.h"
#include "menus/WinLoose.h"
#include "shooting/BubbleCannon.h"
#include "support/GameHarness.h"
#include "support/MenuDriver.h"

namespace {

using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Vec2;

struct Device {
    const char* name;
    Size pixels;
};

const Device kDevices[] = {
    {"phone_720x1280", {720, 1280}},       {"phone_1080x1920", {1080, 1920}},
    {"phone_1080x2160", {1080, 2160}},     {"phone_1080x2340", {1080, 2340}},
    {"phone_1080x2400", {1080, 2400}},     {"phone_1080x2520", {1080, 2520}},
    {"phone_1440x3200", {1440, 3200}},     {"tablet_1200x1920", {1200, 1920}},
    {"tablet_1536x2048", {1536, 2048}},    {"foldable_1768x2208", {1768, 2208}},
    {"landscape_1920x1080", {1920, 1080}}, {"landscape_1280x720", {1280, 720}},
    {"small_window_270x480", {270, 480}},
};

void PrintTo(const Device& device, std::ostream* out) {
    *out << device.name;
}

std::string deviceName(const testing::TestParamInfo<Device>& info) {
    return info.param.name;
}

// The node's content rectangle in the scene's (design) coordinates.
Rect worldBox(const Node* node) {
    const Size s = node->getContentSize();
    const Vec2 corners[] = {
        node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({s.width, 0}),
        node->convertToWorldSpace({0, s.height}), node->convertToWorldSpace({s.width, s.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

std::string describe(const Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)-(%.1f, %.1f)", r.getMinX(), r.getMinY(),
                  r.getMaxX(), r.getMaxY());
    return text;
}

// Half a unit of slack for rounding.
bool inside(const Rect& inner, const Rect& outer) {
    constexpr float e = 0.5f;
    return inner.getMinX() >= outer.getMinX() - e && inner.getMaxX() <= outer.getMaxX() + e &&
           inner.getMinY() >= outer.getMinY() - e && inner.getMaxY() <= outer.getMaxY() + e;
}

bool overlap(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

Rect visibleFrame() {
    return engine::Director::getInstance()->getVisibleRect();
}

struct Named {
    std::string name;
    const Node* node;
};

void expectInsideFrame(const std::vector<Named>& nodes) {
    const Rect frame = visibleFrame();
    for (const Named& n : nodes) {
        ASSERT_NE(n.node, nullptr) << n.name << " is missing";
        const Rect box = worldBox(n.node);
        EXPECT_GT(box.size.width * box.size.height, 0.f) << n.name << " has no size";
        EXPECT_TRUE(inside(box, frame))
            << n.name << " at " << describe(box) << " leaves the visible frame " << describe(frame);
    }
}

void expectNoOverlaps(const std::vector<Named>& controls) {
    for (size_t i = 0; i < controls.size(); ++i) {
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const Rect a = worldBox(controls[i].node);
            const Rect b = worldBox(controls[j].node);
            EXPECT_FALSE(overlap(a, b)) << controls[i].name << " " << describe(a) << " overlaps "
                                        << controls[j].name << " " << describe(b);
        }
    }
}

void walk(const Node* node, const std::function<void(const Node*)>& visit) {
    visit(node);
    for (const engine::RefPtr<Node>& child : node->getChildren())
        walk(child.get(), visit);
}

// As walk, but into the page a page view shows only: its other pages lie beside the screen by
// design, and the strip that holds them all is clipped to the view.
void walkOnScreen(const Node* node, const std::function<void(const Node*)>& visit) {
    if (const auto* pages = dynamic_cast<const engine::PageView*>(node)) {
        visit(node);
        if (const Node* page = pages->getPage(pages->getCurrentPageIndex()))
            walkOnScreen(page, visit);
        return;
    }
    visit(node);
    for (const engine::RefPtr<Node>& child : node->getChildren())
        walkOnScreen(child.get(), visit);
}

std::string nameOf(const Node* node) {
    if (!node->getName().empty())
        return node->getName();
    if (const auto* label = dynamic_cast<const engine::Label*>(node))
        return "label \"" + label->getString() + "\"";
    return "unnamed node at " + describe(worldBox(node));
}

// Everything a menu screen shows: every shown node that has a size.
std::vector<Named> shownNodes(const Node* screen) {
    std::vector<Named> nodes;
    walkOnScreen(screen, [&](const Node* n) {
        // Layers and menus only hold what is shown; backgrounds cover the screen and more.
        if (n == screen || dynamic_cast<const engine::Layer*>(n) ||
            dynamic_cast<const ScreenBackground*>(n) || !n->isVisible() || n->getOpacity() == 0)
            return;
        const Size s = n->getContentSize();
        if (s.width > 0 && s.height > 0)
            nodes.push_back({nameOf(n), n});
    });
    return nodes;
}

// What a player taps: menu items and buttons.
std::vector<Named> controlsOf(const Node* screen) {
    std::vector<Named> controls;
    walkOnScreen(screen, [&](const Node* n) {
        if (dynamic_cast<const engine::MenuItem*>(n) || dynamic_cast<const engine::Button*>(n))
            controls.push_back({nameOf(n), n});
    });
    return controls;
}

void expectBackgroundsCover(const Node* screen) {
    int backgrounds = 0;
    walk(screen, [&](const Node* n) {
        const auto* bg = dynamic_cast<const ScreenBackground*>(n);
        if (!bg || bg->getName() == HelloWorld::kTopCoverName)
            return;
        ++backgrounds;
        EXPECT_TRUE(inside(visibleFrame(), worldBox(bg)))
            << "the background " << describe(worldBox(bg)) << " leaves part of the screen bare";
        // Never stretched out of proportion.
        EXPECT_FLOAT_EQ(bg->getScaleX(), bg->getScaleY());
    });
    EXPECT_GE(backgrounds, 1) << "no background";
}

class ScreenShapes : public testing::TestWithParam<Device> {
  protected:
    void SetUp() override {
        GameHarness::Options options;
        options.frameSize = GetParam().pixels;
        harness = std::make_unique<GameHarness>(options);
    }
    void TearDown() override { harness.reset(); }

    Node* runningLayer(const char* name) const {
        engine::Scene* scene = harness->scene();
        return scene && !scene->isTransition() ? scene->getChildByName(name) : nullptr;
    }
    template <typename T>
    T* stepUntilLayer(const char* name, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (auto* layer = dynamic_cast<T*>(runningLayer(name)))
                return layer;
            harness->step(1);
        }
        return nullptr;
    }
    void screenshot(const std::string& screen) {
        const std::filesystem::path dir =
            std::filesystem::current_path() / "screenshots" / "shapes";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(harness->screenshot(
            (dir / (screen + "-" + std::string(GetParam().name) + ".png")).string()));
    }

    std::unique_ptr<GameHarness> harness;
};

std::vector<Named> levelNodes(HelloWorld* layer) {
    std::vector<Named> nodes = {
        {"scorePanel", layer->scorePanel.get()},
        {"progress bar", layer->progressBarBase.get()},
        {"targetPanel", layer->targetPanel.get()},
        {"cannon barrel", layer->bubbleCannon->barrel.get()},
        {"cannon leg", layer->bubbleCannon->leg.get()},
        {"movesLable", layer->movesLabel.get()},
    };
    int i = 0;
    for (const engine::RefPtr<Bubble>& b : layer->bubbleCannon->magazine)
        nodes.push_back({"magazine bubble " + std::to_string(i++), b.get()});
    i = 0;
    for (const engine::RefPtr<Node>& child : layer->getChildren()) {
        // The portal lights are the layer's only children at z-order 20.
        if (child->getLocalZOrder() == 20)
            nodes.push_back({"portal light " + std::to_string(i++), child.get()});
    }
    EXPECT_EQ(i, 5) << "portal lights";
    return nodes;
}

void expectLevelFits(HelloWorld* layer) {
    SCOPED_TRACE("level");
    expectInsideFrame(levelNodes(layer));
    expectBackgroundsCover(layer);
    const Rect frame = visibleFrame();
    // Both side walls, and the whole firing line between them, are on screen.
    const Rect walls = g_visibleframeRect.getDesignRect();
    EXPECT_GE(walls.getMinX(), frame.getMinX() - 0.5f);
    EXPECT_LE(walls.getMaxX(), frame.getMaxX() + 0.5f);
    EXPECT_GT(HelloWorld::firingLineY(), frame.getMinY());
    // The portal's art reaches past the walls; between them it is all on screen.
    const Rect portal = worldBox(layer->getChildByName("baseportal"));
    EXPECT_GE(portal.getMinY(), frame.getMinY() - 0.5f) << describe(portal);
    EXPECT_LE(portal.getMinX(), walls.getMinX());
    EXPECT_GE(portal.getMaxX(), walls.getMaxX());
    // The cat stands on screen, clear of the portal.
    const Node* mother = layer->getChildByName("bunnymother");
    ASSERT_NE(mother, nullptr);
    EXPECT_TRUE(frame.containsPoint(mother->getPosition()));
    EXPECT_GT(mother->getPositionY(), worldBox(layer->getChildByName("baseportal")).getMaxY());

    expectNoOverlaps({{"scorePanel", layer->scorePanel.get()},
                      {"progress bar", layer->progressBarBase.get()},
                      {"targetPanel", layer->targetPanel.get()}});
    expectNoOverlaps({{"cannon barrel", layer->bubbleCannon->barrel.get()},
                      {"next bubble", layer->bubbleCannon->magazine.back().get()}});
    expectNoOverlaps({{"cannon leg", layer->bubbleCannon->leg.get()},
                      {"next bubble", layer->bubbleCannon->magazine.back().get()}});

    // The strip over the hidden rows lies behind all three top panels, so nothing shows
    // through the translucent bar or the gaps, and ends where row 0's cells begin.
    const auto* cover =
        dynamic_cast<const ScreenBackground*>(layer->getChildByName(HelloWorld::kTopCoverName));
    ASSERT_NE(cover, nullptr);
    const Rect strip = worldBox(cover);
    const Node* panels[] = {layer->scorePanel.get(), layer->progressBarBase.get(),
                            layer->targetPanel.get()};
    for (const Node* panel : panels) {
        const Rect p = worldBox(panel);
        EXPECT_GE(p.getMinY(), strip.getMinY() - 0.5f) << describe(p) << " below the strip";
    }
    EXPECT_LE(strip.getMinX(), frame.getMinX() + 0.5f);
    EXPECT_GE(strip.getMaxX(), frame.getMaxX() - 0.5f);
    EXPECT_GE(strip.getMaxY(), frame.getMaxY() - 0.5f);
    EXPECT_NEAR(strip.getMinY(), g_visibleframeRect.top.y - Bubble::kTopMargin, 0.5f);
}

void expectMenuFits(const Node* screen, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_NE(screen, nullptr) << what << " never opened";
    expectInsideFrame(shownNodes(screen));
    expectNoOverlaps(controlsOf(screen));
    expectBackgroundsCover(screen);
}

// Fires at `aim` and flies the shot until it lands; false if it never does.
bool fireAndLand(GameHarness& harness, HelloWorld* layer, Vec2 aim) {
    for (int i = 0; i < 600 && !layer->canFire(); ++i)
        harness.step(1);
    if (!layer->canFire())
        return false;
    harness.touchBegan(aim);
    harness.step(2);
    harness.touchMoved(aim);
    harness.step(2);
    harness.touchEnded(aim);
    harness.step(1);
    if (layer->flyingBubbles.empty())
        return false;
    for (int i = 0; i < 600 && !layer->flyingBubbles.empty(); ++i)
        harness.step(1);
    return layer->flyingBubbles.empty();
}

TEST_P(ScreenShapes, EveryScreenFromTheLoadToTheResultsFitsAndNoControlsOverlap) {
    harness->launchGame();
    {
        SCOPED_TRACE("loading");
        expectMenuFits(harness->scene()->getChildByName("Loading"), "loading");
        screenshot("loading");
    }

    auto* main = stepUntilLayer<MainPage>(MainPage::kLayerName, 600);
    expectMenuFits(main, "main page");
    ASSERT_NE(main, nullptr);
    screenshot("main");

    // The play button, tapped where it shows.
    Node* play = nullptr;
    walk(main, [&](const Node* n) {
        if (n->getName() == MainPage::kPlayName)
            play = const_cast<Node*>(n);
    });
    ASSERT_NE(play, nullptr);
    const Rect playBox = worldBox(play);
    harness->tap({playBox.getMidX(), playBox.getMidY()});

    // Through the planet page, planet 1's level page and level 1's intro panel.
    MenuDriver menus(*harness);
    auto* planets = stepUntilLayer<PlanetPage>(PlanetPage::kLayerName, 600);
    expectMenuFits(planets, "planet page");
    ASSERT_NE(planets, nullptr);
    screenshot("planets");
    ASSERT_TRUE(menus.tapNamed(PlanetPage::planetButtonName(0)));
    auto* levels = stepUntilLayer<LevelPage>(LevelPage::kLayerName, 600);
    expectMenuFits(levels, "level page");
    ASSERT_NE(levels, nullptr);
    screenshot("levels");
    menus.tap(levels->buttonForLevel(1));
    auto* intro = stepUntilLayer<GameOverPage>(GameOverPage::kLayerName, 600);
    expectMenuFits(intro, "intro panel");
    ASSERT_NE(intro, nullptr);
    screenshot("intro");
    ASSERT_TRUE(menus.tapNamed(GameOverPage::kPlayName));
    auto* layer = stepUntilLayer<HelloWorld>("scrollLayer", 600);
    ASSERT_NE(layer, nullptr) << "the level never started";
    harness->step(30);
    expectLevelFits(layer);

    // Mid-aim, towards the upper left, so the guide shows.
    const Vec2 cannon = layer->bubbleCannon->getCannonPosition();
    const Vec2 aim = cannon + Vec2{-120.f, 400.f};
    harness->touchBegan(aim);
    harness->step(3);
    harness->touchMoved(aim);
    harness->step(3);
    screenshot("aim");
    for (const auto& dot : layer->aimRay.dots) {
        if (dot->getOpacity() == 0)
            break;
        EXPECT_TRUE(visibleFrame().containsPoint(dot->getPosition()))
            << "a guide dot off screen at " << dot->getPositionX() << ", " << dot->getPositionY();
    }
    harness->touchEnded(aim);
    for (int i = 0; i < 600 && !layer->flyingBubbles.empty(); ++i)
        harness->step(1);
    ASSERT_TRUE(layer->flyingBubbles.empty()) << "the first shot never landed";
    harness->step(10);
    {
        SCOPED_TRACE("after a landed shot");
        expectLevelFits(layer);
    }

    // Play the level out, to the results, with shots fanned across the board.
    const float fan[] = {-300.f, -150.f, 0.f, 150.f, 300.f};
    WinLoose* results = nullptr;
    for (int shot = 0; shot < 200 && !results; ++shot) {
        if (!layer->levelOver && layer->canFire())
            fireAndLand(*harness, layer, cannon + Vec2{fan[shot % 5], 500.f});
        results = stepUntilLayer<WinLoose>(WinLoose::kLayerName, 60);
    }
    expectMenuFits(results, "results");
    ASSERT_NE(results, nullptr);
    screenshot("results");
}

TEST_P(ScreenShapes, AResizedWindowKeepsTheLevelWholeAndPlayable) {
    harness->launchGame();
    auto* main = stepUntilLayer<MainPage>(MainPage::kLayerName, 600);
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(ScreenFlow::startLevel(1, ScreenFlow::Transition::fade(0.5f)));
    auto* layer = stepUntilLayer<HelloWorld>("scrollLayer", 600);
    ASSERT_NE(layer, nullptr);
    harness->step(30);
    const int moves = layer->level()->moves;

    // Every other shape, mid-level: the level stays as it was and shows whole.
    for (const Device& other : kDevices) {
        SCOPED_TRACE(std::string("resized to ") + other.name);
        harness->resizeWindow(other.pixels);
        harness->step(1);
        harness->render();
        expectLevelFits(layer);
    }
    harness->resizeWindow(GetParam().pixels);
    const Vec2 cannon = layer->bubbleCannon->getCannonPosition();
    ASSERT_TRUE(fireAndLand(*harness, layer, cannon + Vec2{40.f, 500.f}));
    EXPECT_EQ(layer->level()->moves, moves - 1);
}

// The screen on show keeps its layout through a resize, but the next one is laid out for the
// window it opens in, as a fresh start at that size would lay it out.
TEST_P(ScreenShapes, AScreenOpenedAfterAResizeIsLaidOutForTheNewWindow) {
    harness->launchGame();
    ASSERT_NE(stepUntilLayer<MainPage>(MainPage::kLayerName, 600), nullptr);
    const engine::Size now = GetParam().pixels;
    const engine::Size other =
        now.width < now.height ? engine::Size{1920, 1080} : engine::Size{1080, 1920};
    harness->resizeWindow(other);
    harness->step(1);

    ScreenFlow::showLevelPage(ScreenFlow::Transition::cut());
    const Node* page = stepUntilLayer<LevelPage>(LevelPage::kLayerName, 60);
    expectMenuFits(page, "level page after a resize");
    // A fresh start's column: the visible frame's whole height, as wide as it allows up to the
    // design width, and the play area's whole height at least.
    const Rect frame = visibleFrame();
    EXPECT_NEAR(g_visibleframeRect.column.size.height, frame.size.height, 0.5f);
    EXPECT_NEAR(g_visibleframeRect.column.size.width,
                std::min(frame.size.width, GameApp::kDesignSize.width), 0.5f);
    EXPECT_GE(frame.size.height, GameApp::kPlayAreaSize.height - 0.5f);
    EXPECT_GE(frame.size.width, GameApp::kPlayAreaSize.width - 0.5f);

    ASSERT_TRUE(ScreenFlow::startLevel(1, ScreenFlow::Transition::cut()));
    auto* layer = stepUntilLayer<HelloWorld>("scrollLayer", 60);
    ASSERT_NE(layer, nullptr);
    harness->step(30);
    expectLevelFits(layer);
}

TEST_P(ScreenShapes, ARotatingBoardFitsAndItsEdgeBandsLieOnScreen) {
    GameplayFixture::loadGameCaches();
    Bubble::resetStaticElements();
    ASSERT_TRUE(LevelReadFromJson::read_Json("levelData/levelData13.json"));
    ASSERT_EQ(LevelReadFromJson::levelType, Level::ROTATING);
    harness->runScene(RotateLevel::createScene(Level::ROTATING, 13));
    harness->step(30);
    RotateLevel* layer = nullptr;
    for (const engine::RefPtr<Node>& child : harness->scene()->getChildren())
        if (auto* rotating = dynamic_cast<RotateLevel*>(child.get()))
            layer = rotating;
    ASSERT_NE(layer, nullptr);
    expectLevelFits(layer);

    // The bands a turning board bursts its bubbles in: the portrait column's left edge, the
    // right wall, a line under the top panels and one above the cannon, all on screen.
    const Rect frame = visibleFrame();
    const RotateLevel::EdgeLines lines = RotateLevel::edgeLines();
    const Rect walls = g_visibleframeRect.getDesignRect();
    EXPECT_GE(lines.left, frame.getMinX() - 0.5f);
    EXPECT_LE(lines.left, walls.getMinX());
    // Within a cell of the left wall, not out at the edge of a wide screen's background.
    EXPECT_GE(lines.left, walls.getMinX() - Bubble::kCellWidth);
    EXPECT_NEAR(lines.right, walls.getMaxX(), 0.01f);
    EXPECT_LE(lines.right, frame.getMaxX() + 0.5f);
    EXPECT_NEAR(lines.top, frame.getMaxY() - RotateLevel::kTopLineDrop, 0.5f);
    // Bubbles burst before the turning board reaches the cannon.
    EXPECT_GT(lines.bottom, layer->bubbleCannon->getCannonPosition().y);
    EXPECT_LT(lines.bottom, lines.top);
    LevelReadFromJson::clear();
    Bubble::resetStaticElements();
}

INSTANTIATE_TEST_SUITE_P(Devices, ScreenShapes, testing::ValuesIn(kDevices), deviceName);

// The guide and the shot agree at every screen shape: the shot lands in the free cell where the
// dots end, or next to it (the dots are 50 units apart, a cell is 57 wide).
class GuideAndShot : public GameplayFixture, public testing::WithParamInterface<Device> {};

TEST_P(GuideAndShot, AShotLandsWhereTheGuideEnds) {
    startHarness(GetParam().pixels);
    startLevelFile("three_shots.json");
    harness->step(30);
    struct Aim {
        const char* name;
        // From the cannon, design units.
        Vec2 offset;
    };
    const Aim aims[] = {
        {"straight up", {0.f, 500.f}},           {"up and a little left", {-60.f, 500.f}},
        {"up and to the right", {150.f, 500.f}}, {"off the left wall", {-250.f, 400.f}},
        {"off the right wall", {250.f, 400.f}},
    };
    for (const Aim& a : aims) {
        SCOPED_TRACE(a.name);
        for (int i = 0; i < 600 && !layer->canFire(); ++i)
            harness->step(1);
        ASSERT_TRUE(layer->canFire());
        const Vec2 aim = layer->bubbleCannon->getCannonPosition() + a.offset;
        harness->touchBegan(aim);
        harness->touchMoved(aim);
        // The guide's end: the last dot shown, as a cell of the board.
        size_t shown = 0;
        while (shown < layer->aimRay.dots.size() && layer->aimRay.dots[shown]->getOpacity() != 0)
            ++shown;
        ASSERT_GT(shown, 0u);
        ASSERT_LT(shown, layer->aimRay.dots.size()) << "the guide meets no bubble";
        const engine::Sprite* last = layer->aimRay.dots[shown - 1].get();
        const Vec2 end =
            board()->convertToNodeSpace(layer->convertToWorldSpace(last->getPosition()));
        const Vec2 guideCell = Bubble::getPosition_InGrid(end, board());

        Bubble* shot = layer->bubbleCannon->magazine.front();
        harness->touchEnded(aim);
        for (int i = 0; i < 600 && !layer->flyingBubbles.empty(); ++i)
            harness->step(1);
        ASSERT_TRUE(layer->flyingBubbles.empty()) << "the shot never landed";
        const Vec2 landed{static_cast<float>(shot->column), static_cast<float>(shot->row)};
        bool near = landed == guideCell;
        for (const Vec2& n : HelloWorld::neighbour_BubblesPositionList(
                 static_cast<int>(guideCell.y), static_cast<int>(guideCell.x)))
            near = near || n == landed;
        EXPECT_TRUE(near) << "the guide ends in cell (" << guideCell.x << ", " << guideCell.y
                          << "), the shot landed in (" << landed.x << ", " << landed.y << ")";
        // The pops' effects end, and what no longer hangs falls, before the next aim.
        settle();
        harness->stepSeconds(1.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, GuideAndShot, testing::ValuesIn(kDevices), deviceName);

}  // namespace
