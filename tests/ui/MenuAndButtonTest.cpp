#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItemImage.h"
#include "engine/ui/PressedLook.h"
#include "support/LogCapture.h"
#include "ui/UiTestSupport.h"

using namespace engine;
using uitest::fixture;

namespace {

// The fixture images are 100 x 60 pixels: 50 x 30 units.
const std::string kRed = fixture("images/red.png");
const std::string kGreen = fixture("images/green.png");
const std::string kBlue = fixture("images/blue.png");
const std::string kWide = fixture("images/wide.png");

constexpr Color4B kRedPx{255, 0, 0, 255};
constexpr Color4B kGreenPx{0, 255, 0, 255};
constexpr Color4B kBluePx{0, 0, 255, 255};

// Frames for the pressed look to settle, held or released.
constexpr int kPressFrames = 10;

// A pixel of a control's picture while it is held down.
Color4B held(Color4B c) {
    auto dim = [](uint8_t v) {
        return static_cast<uint8_t>(static_cast<float>(v) * PressedLook::kHeldBrightness + 0.5f);
    };
    return {dim(c.r), dim(c.g), dim(c.b), c.a};
}

// A running scene with one layer. A listener on the layer records the touches that reach it,
// to show what a widget swallows.
class WidgetFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        scene_ = Scene::create();
        layer_ = Layer::create();
        scene_->addChild(layer_);
        below_ = EventListenerTouchOneByOne::create();
        below_->onTouchBegan = [this](Touch*) {
            ++touchesBelow_;
            return true;
        };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            below_, layer_);
        harness_.runScene(scene_);
        harness_.step();
    }
    void TearDown() override { TextureCache::destroyInstance(); }

    // A touch from `from` through `via` (if any) to `to`, one frame per point.
    void touch(Vec2 from, std::vector<Vec2> via, Vec2 to) {
        harness_.touchBegan(from);
        harness_.step();
        for (Vec2 p : via) {
            harness_.touchMoved(p);
            harness_.step();
        }
        harness_.touchMoved(to);
        harness_.touchEnded(to);
        harness_.step();
    }

    GameHarness harness_{uitest::pixelPerUnit()};
    RefPtr<Scene> scene_;
    RefPtr<Layer> layer_;
    RefPtr<EventListenerTouchOneByOne> below_;
    int touchesBelow_ = 0;
};

// ---- Menu ------------------------------------------------------------------------------------

class MenuTest : public WidgetFixture {
  protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        item_ = MenuItemImage::create(kRed, kGreen, [this](Ref* sender) {
            ++taps_;
            EXPECT_EQ(sender, item_.get());
        });
        item_->setPosition(200, 300);  // covers (175..225, 285..315)
        menu_ = Menu::create({item_});
        layer_->addChild(menu_, 1);
    }
    RefPtr<MenuItemImage> item_;
    RefPtr<Menu> menu_;
    int taps_ = 0;
};

TEST_F(MenuTest, TapIsATouchThatBeginsAndEndsOnTheItem) {
    struct Case {
        const char* name;
        Vec2 from;
        std::vector<Vec2> via;
        Vec2 to;
        int taps;
    };
    const Vec2 on{200, 300}, edge{224, 314}, off{300, 300};
    const Case cases[] = {
        {"begins and ends on the item", on, {}, on, 1},
        {"moves about on the item", on, {{190, 295}, {210, 305}}, edge, 1},
        {"begins on the item, ends off it", on, {}, off, 0},
        {"begins off the item, ends on it", off, {}, on, 0},
        {"leaves the item and comes back", on, {off}, on, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taps_ = 0;
        touch(c.from, c.via, c.to);
        EXPECT_EQ(taps_, c.taps);
        EXPECT_FALSE(item_->isSelected()) << "no item stays selected after the touch";
    }
}

TEST_F(MenuTest, NoTapWhenDisabledOrHidden) {
    struct Case {
        const char* name;
        void (*apply)(Menu&, MenuItem&);
    };
    const Case cases[] = {
        {"item disabled", [](Menu&, MenuItem& i) { i.setEnabled(false); }},
        {"menu disabled", [](Menu& m, MenuItem&) { m.setEnabled(false); }},
        {"item hidden", [](Menu&, MenuItem& i) { i.setVisible(false); }},
        {"menu hidden", [](Menu& m, MenuItem&) { m.setVisible(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taps_ = 0;
        touchesBelow_ = 0;
        menu_->setEnabled(true);
        menu_->setVisible(true);
        item_->setEnabled(true);
        item_->setVisible(true);
        c.apply(*menu_, *item_);
        touch({200, 300}, {}, {200, 300});
        EXPECT_EQ(taps_, 0);
        EXPECT_EQ(touchesBelow_, 1) << "a touch the menu does not take passes on";
    }
}

TEST_F(MenuTest, SwallowsOnlyTheTouchesItTakes) {
    touch({200, 300}, {}, {400, 400});
    EXPECT_EQ(touchesBelow_, 0) << "a touch that began on the item is the menu's";
    touch({400, 400}, {}, {200, 300});
    EXPECT_EQ(touchesBelow_, 1) << "a touch that began off every item passes on";
}

TEST_F(MenuTest, ShowsTheSelectedImageWhilePressed) {
    const Vec2 centre{200, 300};
    EXPECT_EQ(uitest::pixelAt(uitest::screenshot(harness_), centre), kRedPx);
    harness_.touchBegan(centre);
    harness_.step(kPressFrames);
    EXPECT_TRUE(item_->isSelected());
    EXPECT_EQ(uitest::pixelAt(uitest::screenshot(harness_), centre), held(kGreenPx));
    harness_.touchMoved({400, 400});
    harness_.step(kPressFrames);
    EXPECT_EQ(uitest::pixelAt(uitest::screenshot(harness_), centre), kRedPx)
        << "the normal image is back once the finger leaves";
    harness_.touchEnded({400, 400});
    harness_.step();
    EXPECT_EQ(taps_, 0);
}

TEST_F(MenuTest, TopmostItemTakesAnOverlappingTouch) {
    int wideTaps = 0;
    auto wide = MenuItemImage::create(kWide, kWide, [&](Ref*) { ++wideTaps; });
    wide->setPosition(220, 300);  // 80 x 30, added later: drawn over the first item
    menu_->addItem(wide);
    touch({200, 300}, {}, {200, 300});
    EXPECT_EQ(wideTaps, 1);
    EXPECT_EQ(taps_, 0);
}

TEST_F(MenuTest, MissingImageGivesAnItemThatCannotBeTapped) {
    LogCapture log(engine::LogLevel::Info);
    auto broken =
        MenuItemImage::create(fixture("images/none.png"), kGreen, [this](Ref*) { ++taps_; });
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getContentSize(), Size(0, 0));
    EXPECT_EQ(log.countContaining("none.png"), 1);
    broken->setPosition(500, 500);
    menu_->addItem(broken);
    touch({500, 500}, {}, {500, 500});
    EXPECT_EQ(taps_, 0);
}

TEST_F(MenuTest, CallbackMayReplaceTheSceneAndDropTheMenu) {
    Menu* menu = menu_.get();
    item_->setCallback([this, menu](Ref*) {
        ++taps_;
        menu->removeFromParent();  // the tree held the menu's last reference
        harness_.director()->replaceScene(Scene::create());
    });
    menu_.reset();
    touch({200, 300}, {}, {200, 300});
    harness_.step();
    EXPECT_EQ(taps_, 1);
    EXPECT_NE(harness_.scene(), scene_.get());
}

// ---- Button ----------------------------------------------------------------------------------

class ButtonTest : public WidgetFixture {
  protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        button_ = Button::create(kRed);
        button_->setPosition(300, 400);  // covers (275..325, 385..415)
        button_->addClickEventListener([this](Ref* sender) {
            ++clicks_;
            EXPECT_EQ(sender, button_.get());
        });
        layer_->addChild(button_, 1);
    }
    RefPtr<Button> button_;
    int clicks_ = 0;
};

TEST_F(ButtonTest, ClickIsATouchThatBeginsAndEndsOnTheButton) {
    struct Case {
        const char* name;
        bool swallow;
        bool enabled;
        Vec2 from, to;
        int clicks;
        int heardBelow;
    };
    const Vec2 on{300, 400}, off{100, 100};
    const Case cases[] = {
        {"tap", true, true, on, on, 1, 0},
        {"ends off the button", true, true, on, off, 0, 0},
        {"begins off the button", true, true, off, on, 0, 1},
        {"not swallowing lets the touch through too", false, true, on, on, 1, 1},
        {"disabled", true, false, on, on, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks_ = 0;
        touchesBelow_ = 0;
        button_->setSwallowTouches(c.swallow);
        button_->setEnabled(c.enabled);
        touch(c.from, {}, c.to);
        EXPECT_EQ(clicks_, c.clicks);
        EXPECT_EQ(touchesBelow_, c.heardBelow);
        EXPECT_FALSE(button_->isHighlighted());
    }
}

TEST_F(ButtonTest, LoadTextureNormalChangesTheImageAndSize) {
    const Vec2 centre{300, 400};
    EXPECT_EQ(uitest::pixelAt(uitest::screenshot(harness_), centre), kRedPx);
    button_->loadTextureNormal(kWide);
    EXPECT_EQ(button_->getContentSize(), Size(80, 30));
    const Image shot = uitest::screenshot(harness_);
    EXPECT_EQ(uitest::pixelAt(shot, centre), Color4B(255, 255, 0, 255));
    EXPECT_EQ(uitest::pixelAt(shot, {300 + 38, 400}), Color4B(255, 255, 0, 255))
        << "wider image, still centred on the button's position";

    LogCapture log(engine::LogLevel::Info);
    button_->loadTextureNormal(fixture("images/none.png"));
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(button_->getNormalImage(), kWide) << "a failed load keeps the old image";
}

TEST_F(ButtonTest, PressedImageShowsWhilePressedOnly) {
    const Vec2 centre{300, 400};
    button_->loadTexturePressed(kBlue);
    harness_.touchBegan(centre);
    harness_.step(kPressFrames);
    EXPECT_EQ(uitest::pixelAt(uitest::screenshot(harness_), centre), held(kBluePx));
    harness_.touchMoved({100, 100});
    harness_.step(kPressFrames);
    EXPECT_EQ(uitest::pixelAt(uitest::screenshot(harness_), centre), kRedPx);
    harness_.touchEnded({100, 100});
    harness_.step();
    EXPECT_EQ(clicks_, 0);
}

TEST_F(ButtonTest, WithoutAPressedImageTheNormalOneStays) {
    harness_.touchBegan({300, 400});
    harness_.step(kPressFrames);
    EXPECT_TRUE(button_->isHighlighted());
    EXPECT_EQ(uitest::pixelAt(uitest::screenshot(harness_), {300, 400}), held(kRedPx));
    harness_.touchEnded({300, 400});
    harness_.step();
    EXPECT_EQ(clicks_, 1);
}

TEST_F(ButtonTest, ScaledButtonTakesTouchesOnItsScaledArea) {
    button_->setScale(0.4f);  // 20 x 12 around (300, 400)
    touch({318, 400}, {}, {318, 400});
    EXPECT_EQ(clicks_, 0);
    touch({308, 404}, {}, {308, 404});
    EXPECT_EQ(clicks_, 1);
}

TEST_F(ButtonTest, HiddenParentHidesTheButtonFromTouches) {
    layer_->setVisible(false);
    touch({300, 400}, {}, {300, 400});
    EXPECT_EQ(clicks_, 0);
}

TEST_F(ButtonTest, TitleIsCentredOnTheButton) {
    button_->setTitleBitmapFont(fixture("fonts/blocks.fnt"));
    button_->setTitleText("1");
    button_->setTitleColor({0, 0, 255});
    EXPECT_EQ(button_->getTitleText(), "1");
    // "1" is 6 x 15 units inside a 7 x 20 line box centred on the button's middle.
    const Image shot = uitest::screenshot(harness_);
    EXPECT_EQ(uitest::pixelAt(shot, {300, 400}), kBluePx) << "the title over the image";
    EXPECT_EQ(uitest::pixelAt(shot, {310, 400}), kRedPx) << "the image beside the title";
}

TEST_F(ButtonTest, MissingImageGivesAButtonWithoutSize) {
    LogCapture log(engine::LogLevel::Info);
    auto broken = Button::create(fixture("images/none.png"));
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getContentSize(), Size(0, 0));
    EXPECT_EQ(log.lines().size(), 1u);
}

// ---- Pressed look ----------------------------------------------------------------------------

// Every tappable control shrinks a little and darkens while held, about its middle, and comes
// back when released or when the finger slides off; its hit area never shrinks with it.
TEST_F(WidgetFixture, ControlsLookPressedWhileHeldAndComeBackOnReleaseOrWhenTheFingerLeaves) {
    struct Control {
        const char* name;
        RefPtr<Node> node;
        std::function<bool()> pressed;
        Color4B shown, heldShown;
    };
    int taps = 0;
    auto button = Button::create(kRed);
    button->addClickEventListener([&](Ref*) { ++taps; });
    auto withPressedImage = Button::create(kRed, kBlue);
    withPressedImage->addClickEventListener([&](Ref*) { ++taps; });
    auto item = MenuItemImage::create(kRed, kGreen, [&](Ref*) { ++taps; });
    auto menu = Menu::create({item.get()});
    const std::vector<Control> controls = {
        {"button", button, [&] { return button->isHighlighted(); }, kRedPx, held(kRedPx)},
        {"button with a pressed image", withPressedImage,
         [&] { return withPressedImage->isHighlighted(); }, kRedPx, held(kBluePx)},
        {"menu item", item, [&] { return item->isSelected(); }, kRedPx, held(kGreenPx)},
    };
    layer_->addChild(menu, 1);
    // Each covers (275..325, 385..415); held, its picture is 0.92 of that about the middle.
    const Vec2 centre{300, 400};
    const Vec2 rim{276, 400};
    auto pixel = [&](Vec2 p) { return uitest::pixelAt(uitest::screenshot(harness_), p); };
    for (const Control& c : controls) {
        SCOPED_TRACE(c.name);
        c.node->setPosition(centre);
        if (c.node != item)
            layer_->addChild(c.node, 1);
        else
            item->setVisible(true);
        const Color4B background = Color4B(0, 0, 0, 255);
        ASSERT_EQ(pixel(rim), c.shown);

        // Held: smaller and darker, and still held by a finger on the rim it no longer covers.
        taps = 0;
        harness_.touchBegan(centre);
        harness_.step(kPressFrames);
        EXPECT_TRUE(c.pressed());
        EXPECT_EQ(pixel(centre), c.heldShown);
        EXPECT_EQ(pixel(rim), background) << "the picture shrinks about its middle";
        harness_.touchMoved(rim);
        harness_.step(kPressFrames);
        EXPECT_TRUE(c.pressed()) << "the hit area stays whole";

        // Released inside: a tap, and the picture whole again.
        harness_.touchEnded(rim);
        harness_.step(1);
        EXPECT_EQ(taps, 1);
        EXPECT_FALSE(c.pressed());
        harness_.step(kPressFrames);
        EXPECT_EQ(pixel(centre), c.shown);
        EXPECT_EQ(pixel(rim), c.shown);

        // Dragged out: back to rest while the finger is still down, and no tap.
        harness_.touchBegan(centre);
        harness_.step(kPressFrames);
        EXPECT_EQ(pixel(centre), c.heldShown);
        harness_.touchMoved({500, 700});
        harness_.step(kPressFrames);
        EXPECT_FALSE(c.pressed());
        EXPECT_EQ(pixel(centre), c.shown);
        EXPECT_EQ(pixel(rim), c.shown);
        harness_.touchEnded({500, 700});
        harness_.step(1);
        EXPECT_EQ(taps, 1);

        // A quick tap shows at once: the first frame of a press already shrinks the picture.
        harness_.touchBegan(centre);
        harness_.step(1);
        EXPECT_GT(dynamic_cast<Widget*>(c.node.get())
                      ? dynamic_cast<Widget*>(c.node.get())->getPressedLook().amount()
                      : item->getPressedLook().amount(),
                  0.f);
        harness_.touchEnded({500, 700});
        harness_.step(kPressFrames);

        if (c.node != item)
            c.node->removeFromParent();
        else
            item->setVisible(false);
    }
}

}  // namespace
