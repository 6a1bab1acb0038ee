#pragma once

#include <array>
#include <string>

#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"

// The first screen: the planet-page sky and the game's icon while everything the other screens
// take from the engine's caches by name is loaded once for the whole run (planet images, the
// sprite sheets, the named animations, the sounds). Then the music starts if its setting is on
// and the main page fades in. No other screen loads sprite sheets or animations.
class Loading : public engine::Layer {
  public:
    // A sprite sheet: its frame list and its image.
    struct SpriteSheet {
        const char* frames;
        const char* image;
    };

    // Loaded in this order; together they hold every frame the game asks for.
    static constexpr std::array<SpriteSheet, 9> kSpriteSheets = {{
        {"animations/bubblenewbirst.plist", "animations/bubblenewbirst.png"},
        {"animations/newlightining.plist", "animations/newlightining.png"},
        {"animations/electric-ball.plist", "animations/electric-ball.png"},
        {"animations/bubbleseteffect.plist", "animations/bubbleseteffect.png"},
        {"animations/boombastic-wh.plist", "animations/boombastic-wh.png"},
        {"animations/blastcircular.plist", "animations/blastcircular.png"},
        {"animations/Bubbles.plist", "animations/Bubbles.png"},
        {"animations/glare-reveal.plist", "animations/glare-reveal.png"},
        {"Panel/Panels.plist", "Panel/Panels.png"},
    }};
    // The one source of named animations.
    static constexpr const char* kAnimationFile = "animations/animations.plist";
    static constexpr int kPlanetImageCount = 7;
    // The key of the one-shot load task, and how long after the screen is built it runs.
    static constexpr const char* kLoadKey = "Loading";
    static constexpr float kLoadDelay = 0.02f;
    static constexpr float kFadeSeconds = 0.2f;

    // A scene holding a new loading layer.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<Loading> create();

    // "res/planet_" + index + ".png", index 0 to 6.
    static std::string planetImageName(int index);

    // The load finishes what the main page does not need while the main page shows (see
    // loadResources). Whatever shows another screen calls finishPreload() first: it waits
    // for the rest, so every screen after the main page finds the caches full.
    static void finishPreload();
    static bool isPreloadFinished();

    // What the load fades to: the screen flow's first screen (the main page, unless the
    // command line names a level or a board).
    static engine::RefPtr<engine::Scene> createNextScene();

  private:
    Loading() = default;
    bool init();
    // Runs once, from the "Loading" task: the main page's own sheet, the sounds and the music
    // at once; the planet images and the other sheets decode on worker threads and become
    // textures one a frame while the main page shows, and their frame lists and the
    // animations follow. When the first screen is not the main page, all of it at once.
    void loadResources();
};
