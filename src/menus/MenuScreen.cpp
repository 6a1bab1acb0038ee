#include "menus/MenuScreen.h"

#include "app/AppVisibleGameFrame.h"
#include "app/AssetNames.h"
#include "app/ScreenBackground.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/render/Sprite.h"
#include "engine/ui/PageView.h"
#include "menus/ScreenLayout.h"

using engine::RefPtr;

namespace {

constexpr engine::Size kPanelSize{620, 820};
// Half a button below the panel's lower edge.
constexpr float kButtonOverhang = 60.f;
constexpr uint8_t kDimmedOpacity = 100;

}  // namespace

void MenuScreen::listenForKeys() {
    RefPtr<engine::EventListenerKeyboard> keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key) { onKeyReleased(key); };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        keys, this);
}

void MenuScreen::keepKey() {
    engine::Director::getInstance()->getEventDispatcher()->markKeyHandled();
}

engine::PageView* MenuScreen::addPageView(const char* name, const char* background) {
    const AppVisibleGameFrame& frame = g_visibleframeRect;
    RefPtr<engine::PageView> pages = engine::PageView::create();
    pages->setName(name);
    // The picture stays behind the pages as they swipe, and covers any screen's shape.
    if (RefPtr<ScreenBackground> bg = ScreenBackground::create(background))
        addChild(bg, -1);
    pages->setContentSize({frame.width, frame.height});
    pages->setPosition(frame.bottomLeft);
    pages->setIndicatorEnabled(true);
    addChild(pages);
    return pages.get();
}

engine::Sprite* MenuScreen::addPanel() {
    const engine::Vec2 centre = g_visibleframeRect.center;
    if (RefPtr<ScreenBackground> bg = ScreenBackground::create(image::Background1)) {
        bg->setOpacity(kDimmedOpacity);
        addChild(bg, -5000);
    }
    RefPtr<engine::Sprite> panel = engine::Sprite::create(image::ResultPanel);
    if (!panel) {
        panel = engine::Sprite::create();
        panel->setContentSize(kPanelSize);
    }
    panel->setName(kPanelName);
    panel->setPosition(centre);
    const engine::Size size = panel->getContentSize();
    panel->setScale(
        ScreenLayout::fitScale({size.width, size.height + kButtonOverhang}, 0.94f, 0.94f));
    addChild(panel);
    return panel.get();
}
