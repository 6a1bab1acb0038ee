#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;

enum class ResolutionPolicy {
    // Scale uniformly by the larger ratio so the design area covers the screen; the overhang
    // in one direction is cut off. No bars.
    NoBorder,
    // Scale uniformly by the smaller ratio; the whole design area shows, with bars.
    ShowAll,
    // Scale uniformly by the largest factor at which the safe area (setSafeAreaSize: a
    // rectangle centred on the design area, the whole design area by default) still fits the
    // screen. The visible area is then the whole screen: where the screen is longer than the
    // safe area it reaches beyond the design area, so nothing in the safe area is ever cut off
    // and there are no bars. Scenes draw what they want seen in the extra room.
    Expand,
};

// Owns the scene being shown, the scheduler, the action manager and the event dispatcher,
// and the mapping between window pixels and design units. One per process.
//
// The frame loop itself belongs to the platform (Application) or to a test harness; each
// fixed tick calls tick(), and rendering calls drawScene().
class Director {
  public:
    static Director* getInstance();
    // False while the director is being destroyed: engine objects that die then skip
    // unregistering from its services.
    static bool hasInstance();
    // Tears everything down; the next getInstance() builds a fresh director.
    static void destroyInstance();

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }

    // ---- view --------------------------------------------------------------------------
    // The window's drawable size in pixels.
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    // Design units; only the Expand policy reads it. Zero or negative sides mean the design
    // size's.
    void setSafeAreaSize(Size size);
    Size getSafeAreaSize() const;
    // The design size; what scenes and layers measure themselves by.
    Size getWinSize() const { return designSize_; }
    // The part of the design coordinate space the screen shows. Under NoBorder it lies inside
    // the design area; under Expand it may reach beyond it (a negative origin).
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Rect getVisibleRect() const { return {getVisibleOrigin(), getVisibleSize()}; }
    // Pixels per design unit.
    float getViewScale() const { return scale_; }
    // Window pixels (origin top-left, y down) to design units (origin bottom-left, y up).
    Vec2 frameToDesign(Vec2 pixel) const;
    Vec2 designToFrame(Vec2 design) const;

    // ---- frame loop ---------------------------------------------------------------------
    void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
    float getAnimationInterval() const { return animationInterval_; }
    // Stopped: no ticks and no drawing until startAnimation.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    // One fixed tick of the frame interval: switch to a pending scene, run the scheduler,
    // step physics. Does nothing while stopped.
    void tick();
    uint64_t getTotalTicks() const { return totalTicks_; }
    // Seconds of game time since the director was created (sum of tick intervals).
    double getGameTime() const { return gameTime_; }

    // Renders the running scene through the renderer set by the platform, if any. False when
    // nothing was drawn: no renderer or scene, or a frame the renderer skipped as unchanged.
    bool drawScene();
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* getRenderer() const { return renderer_; }

    // ---- scenes -------------------------------------------------------------------------
    // The first scene; it starts at once.
    void runWithScene(RefPtr<Scene> scene);
    // The switch happens at the start of the next tick.
    void replaceScene(RefPtr<Scene> scene);
    Scene* getRunningScene() const { return running_.get(); }
    Scene* getNextScene() const { return next_.get(); }
    // Asks the platform to end the program after the current frame.
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }

  private:
    Director();
    ~Director();
    void applyNextScene();
    void updateView();

    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actionManager_;
    std::unique_ptr<EventDispatcher> eventDispatcher_;
    Renderer* renderer_ = nullptr;

    RefPtr<Scene> running_;
    RefPtr<Scene> next_;

    Size frameSize_{768, 1165};
    Size designSize_{768, 1165};
    Size safeAreaSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::NoBorder;
    float scale_ = 1.f;
    Vec2 viewOffset_;  // pixels from the window's left/top edge to the design area's

    float animationInterval_ = 1.f / 60.f;
    bool animating_ = true;
    bool ending_ = false;
    bool tearingDown_ = false;
    uint64_t totalTicks_ = 0;
    double gameTime_ = 0;
};

}  // namespace engine
