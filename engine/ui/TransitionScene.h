#pragma once

#include "engine/core/Scene.h"

namespace engine {

// A scene that shows the change from the running scene to a new one over `duration` seconds
// of game time. Give it to Director::replaceScene in place of the new scene.
//
// While it runs, touch and key input are off; both scenes keep running (their actions and
// timers go on). When it ends, the old scene is exited and cleaned up and let go, and the
// director switches to the new scene, which is then running as if replaced directly. Each
// subclass only says how the two are drawn at a given progress.
class TransitionScene : public Scene {
  public:
    bool isTransition() const override { return true; }

    Scene* getInScene() const { return inScene_.get(); }
    Scene* getOutScene() const { return outScene_.get(); }
    float getDuration() const { return duration_; }
    // 0 at the start, 1 at the end.
    float getProgress() const;
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
               Color3B parentColor) override;

  protected:
    TransitionScene();
    ~TransitionScene() override;

    // False (and logged) without an in-scene. Takes the running scene as the one going out.
    bool initWithDuration(float duration, RefPtr<Scene> inScene);

    // Puts the two scenes where they are at progress t (0..1). Called every frame and once
    // with exactly 1 at the end.
    virtual void updateProgress(float t) = 0;
    // Draws both scenes for the current progress; by default the out-scene, then the in-scene.
    virtual void drawScenes(Renderer& renderer, const AffineTransform& parentToWorld,
                            uint8_t opacity, Color3B color);
    // Undoes what updateProgress did to the in-scene, so it runs on exactly as built.
    virtual void resetInScene();

    static void visitScene(Scene* scene, Renderer& renderer, const AffineTransform& parentToWorld,
                           uint8_t opacity, Color3B color);

  private:
    void step(float dt);
    void finish();
    void releaseScenes();

    RefPtr<Scene> inScene_;
    RefPtr<Scene> outScene_;
    float duration_ = 0.f;
    double elapsed_ = 0;
    bool finished_ = false;
};

}  // namespace engine
