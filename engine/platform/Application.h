#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Geometry.h"
#include "engine/platform/FrameStats.h"
#include "engine/platform/View.h"

union SDL_Event;

namespace engine {

// The program's platform side: owns the view and runs the frame loop. A game derives from it
// and answers the three application events; exactly one exists at a time.
//
// One frame of the loop: platform events become touches, keys and lifecycle calls; then as
// many fixed director ticks as real time has accumulated (at most kMaxTicksPerFrame: beyond
// that the game slows down rather than skipping ahead); then one render. Headless runs do
// exactly `frames` ticks on virtual time and render once at the end, only for a screenshot;
// their sound goes to SDL's dummy audio driver.
class Application {
  public:
    static constexpr int kMaxTicksPerFrame = 4;

    struct RunOptions {
        std::string title = "Starpop";
        View::WindowOptions window;
        bool headless = false;
        // Headless: the number of ticks to run. Windowed: stop after this many frames that
        // ran ticks (or had to be drawn), 0 for no limit.
        int frames = 0;
        // Written after the last headless tick (or, windowed, at the last frame of a limit).
        std::string screenshotPath;
        // Headless frame size in pixels; windowed runs take the window's drawable size.
        Size headlessFrameSize{1080, 1920};
        // Windowed: the engine clock runs on game time (one frame interval per tick) while
        // the loop still keeps pace with real time, so a recorded session replays exactly.
        bool gameTimeClock = false;
        // Print what the run cost (FrameStats::report) on standard output at exit.
        bool stats = false;
    };

    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application, or null.
    static Application* getInstance();

    // Before the drawing surface exists: request its pixel format (View::setContextAttributes).
    virtual void initGLContextAttrs() {}
    // The view exists and is attached to the director. Returns false to give up the run.
    virtual bool applicationDidFinishLaunching() = 0;
    // The app is hidden (Android background, desktop minimise). Must stop the frame loop.
    virtual void applicationDidEnterBackground() = 0;
    // The app is visible again. Must restart the frame loop.
    virtual void applicationWillEnterForeground() = 0;
    // The drawable changed size (a window resized, made fullscreen, a phone turned); the
    // director already has the new frame size, in pixels.
    virtual void applicationScreenSizeChanged(Size /*framePixels*/) {}

    // The whole run: start-up, the loop until quit, tear-down. Returns the process exit code.
    int run(const RunOptions& options);

    // ---- the pieces of run(), public for tests that drive the loop frame by frame ----------
    // Creates the view, launches the game. False (logged) when the run cannot start.
    bool startUp(const RunOptions& options);
    // One frame: events, ticks, render. Returns false once the loop should end.
    bool frame();
    // Tears the scene graph and the view down.
    void shutDown();
    // Turns one platform event into engine input or lifecycle calls.
    void handleEvent(const SDL_Event& event);

    View* getView() const { return view_.get(); }
    // Hands the view to the director as well.
    void setView(std::unique_ptr<View> view);
    bool isHeadless() const { return options_.headless; }
    bool isInBackground() const { return inBackground_; }
    // Ticks run by the last frame().
    int getLastFrameTicks() const { return lastFrameTicks_; }
    // Loop frames that ran ticks or had to be drawn (what RunOptions::frames counts), and of
    // those, the ones drawn and presented.
    uint64_t getFramesRun() const { return framesRun_; }
    uint64_t getFramesRendered() const { return framesRendered_; }
    // The run's figures so far; F2 in a window shows those of the last second in its title.
    const FrameStats& getStats() const { return stats_; }
    // The game calls this when its first screen takes input; the first call counts.
    void markInteractive() { stats_.markInteractive(); }

  private:
    int runHeadless();
    void enterBackground(bool byMinimise);
    void enterForeground();
    // Draws the frame unless it shows nothing new; whether it drew.
    bool render();
    void recordFrame(double workStart, bool drawn);
    void toggleLiveStats();
    // Seconds for keeping the loop in step with real time (see RunOptions::gameTimeClock).
    double pacingSeconds() const;
    void waitForNextTick(double seconds);
    int touchIdForFinger(int64_t fingerId, bool create);
    Vec2 designPointFromWindow(float x, float y) const;
    Vec2 designPointFromNormalized(float x, float y) const;

    RunOptions options_;
    std::unique_ptr<View> view_;
    bool sdlVideoStarted_ = false;
    bool quit_ = false;
    bool inBackground_ = false;
    bool backgroundByMinimise_ = false;
    bool mouseDown_ = false;
    bool needsRender_ = true;
    std::map<int64_t, int> fingerTouchIds_;
    double lastTime_ = 0;
    double accumulator_ = 0;
    int lastFrameTicks_ = 0;
    uint64_t framesRun_ = 0;
    uint64_t framesRendered_ = 0;
    FrameStats stats_;
    FrameStats liveStats_;  // the last second, for the window title
    bool liveStatsShown_ = false;
    double liveStatsSince_ = 0;
    bool statsReported_ = false;
};

}  // namespace engine
