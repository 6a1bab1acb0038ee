#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Geometry.h"
#include "engine/core/Node.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "engine/events/KeyCode.h"

class GameApp;

namespace engine {
class View;
}

// Drives the engine headless for tests, tick by tick, the way the platform would.
//
// Construction gives a fresh world: a new Director and empty texture, sprite-frame, animation
// and font caches; FileUtils rooted at the generated asset folder with the game's search
// paths; settings in a new empty data folder of their own; the engine clock on virtual time
// at 0; the global random generator seeded; the game's design resolution (768 x 1165, fitted
// as start-up fits it) on a phone-sized frame and g_visibleframeRect filled as start-up fills
// it.
// Destruction tears the world down again and removes the data folder.
// Only one harness may exist at a time. Tests and the level lab share it.
class GameHarness {
  public:
    // Where faults of the harness itself go (no view, no data folder, start-up failed); by
    // default a line on stderr. Tests make them test failures.
    using FailureHandler = std::function<void(const std::string&)>;
    static void setFailureHandler(FailureHandler handler);

    // Exactly 1/60 s, the game's frame interval.
    static constexpr float kFrameSeconds = 0.016666668f;

    struct Options {
        // Window pixels. 1080 x 1920 is a 9:16 phone: the visible area is about 655.3 x 1165.
        engine::Size frameSize{1080, 1920};
        uint64_t seed = 1;
        std::string assetRoot = STARPOP_DEFAULT_ASSET_DIR;
        // Keep the texture, sprite-frame, animation and font caches of the harness before
        // (same asset root): many short games in one process load the sheets once.
        bool keepCaches = false;
        // Settings in this existing folder, left in place afterwards (a second start of the
        // game over what a first one stored); empty: a new folder, removed afterwards.
        std::string dataDir;
    };

    GameHarness();
    explicit GameHarness(const Options& options);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    engine::Director* director() const { return engine::Director::getInstance(); }
    // The running scene, or null.
    engine::Scene* scene() const { return director()->getRunningScene(); }

    // The first scene starts at once; a later one replaces the running scene at the next step.
    void runScene(engine::RefPtr<engine::Scene> scene);
    // Runs the game's own start-up (GameApp) on this harness's headless view, as the platform
    // does after launch: search paths, design resolution, visible frame, frame rate and the
    // game's first scene. Call at most once, before any runScene.
    void launchGame();
    // The app going to the background and coming back, through GameApp's handlers once the
    // game is launched (otherwise straight to the director's frame loop).
    void enterBackground();
    void enterForeground();

    // The window changing size, as a desktop window resize does: the director gets the new
    // frame size and the launched game hears of it. Screenshots keep the first size.
    void resizeWindow(engine::Size pixels);

    // Advances the clock by exactly 1/60 s and runs one director tick, `frames` times.
    void step(int frames = 1);
    // As many whole frames as cover `seconds`.
    void stepSeconds(float seconds);
    uint64_t framesStepped() const { return framesStepped_; }

    // Input arrives before the next tick, as platform events do. Design units, y up.
    void touchBegan(engine::Vec2 designPoint, int id = 0);
    void touchMoved(engine::Vec2 designPoint, int id = 0);
    void touchEnded(engine::Vec2 designPoint, int id = 0);
    // Began and ended at one point with no frame between.
    void tap(engine::Vec2 designPoint, int id = 0);
    void keyPressed(engine::KeyCode key);
    void keyReleased(engine::KeyCode key);
    // Pressed and released.
    void pressKey(engine::KeyCode key);

    // Depth-first search of the running scene (the scene itself included), in child order.
    engine::Node* findNode(std::string_view name) const;
    std::vector<engine::Node*> findNodes(std::string_view name) const;
    template <typename T>
    T* find(std::string_view name) const {
        return dynamic_cast<T*>(findNode(name));
    }

    // Draws the running scene once, as the platform does after each frame's ticks.
    void render() { director()->drawScene(); }
    // Renders the running scene in software at the frame size and writes it as PNG.
    bool screenshot(const std::string& pngPath);

    // This harness's own settings folder (ends with '/').
    const std::string& dataDir() const { return dataDir_; }

  private:
    engine::View* view() const;

    std::unique_ptr<GameApp> app_;
    std::unique_ptr<engine::View> view_;
    std::string dataDir_;
    bool ownsDataDir_ = true;
    uint64_t framesStepped_ = 0;
    bool keepCaches_ = false;
};
