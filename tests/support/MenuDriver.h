#pragma once

#include <string_view>

#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "support/GameHarness.h"

// Moves through the game's menus the way a player does: taps on what is on screen, the back
// key, and frames stepped until the next screen has settled.
class MenuDriver {
  public:
    explicit MenuDriver(GameHarness& harness) : h_(harness) {}

    // The layer named `layerName` when its scene runs on its own (no transition), else null.
    engine::Node* settled(std::string_view layerName) const;
    template <typename T>
    T* settledAs(std::string_view layerName) const {
        return dynamic_cast<T*>(settled(layerName));
    }
    // Steps until the screen whose layer is named `layerName` has settled, at most
    // `frameBudget` frames.
    bool waitFor(std::string_view layerName, int frameBudget = 180);

    // Taps the middle of `node`, then steps a frame.
    void tap(const engine::Node* node);
    // Taps the first node of the running scene named `name`; false when there is none.
    bool tapNamed(std::string_view name);
    // Releases the back key, then steps a frame.
    void back();

    // From the main page to level `level`'s intro panel, through the planet page and the
    // planet's level page (the level must be unlocked, its planet shown first or reachable by
    // swiping). False, with a test failure naming the step, when a screen does not come.
    bool mainPageToIntro(int level);

  private:
    GameHarness& h_;
};
