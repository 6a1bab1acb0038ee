#pragma once

#include "engine/core/Layer.h"
#include "engine/events/KeyCode.h"

namespace engine {
class PageView;
class Sprite;
}  // namespace engine

// What the menu screens share: their key listener, the swiped page view of the planet and
// level pages, and the dimmed background with the panel of the intro and results pages.
class MenuScreen : public engine::Layer {
  public:
    static constexpr const char* kPanelName = "panel";

  protected:
    MenuScreen() = default;

    // From init: every key released while the screen runs goes to onKeyReleased.
    void listenForKeys();
    virtual void onKeyReleased(engine::KeyCode key) = 0;
    // From onKeyReleased: the key goes no further (nothing under this screen hears it).
    static void keepKey();

    // True the first time only: one tap or key leaves a screen once, even when a second one
    // lands before the next screen takes over.
    bool startLeaving() {
        if (leaving_)
            return false;
        leaving_ = true;
        return true;
    }
    bool leaving() const { return leaving_; }

    // A page view the size of the visible frame, with the page dots, over `background` (which
    // covers the screen and stays as the pages swipe), added to this screen.
    engine::PageView* addPageView(const char* name, const char* background);
    // The level background dimmed behind a panel at the visible centre, shrunk until the panel
    // and the buttons that hang half below it fit on screen. The panel's content size is its
    // picture's, 620 x 820 without one.
    engine::Sprite* addPanel();

  private:
    bool leaving_ = false;
};
