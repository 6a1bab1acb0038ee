#pragma once

#include "engine/ui/TransitionScene.h"

namespace engine {

// The old scene fades out to a colour (black unless given), then the new one fades in from it;
// each half takes half the duration.
class TransitionFade : public TransitionScene {
  public:
    // Null (logged) without a scene.
    static RefPtr<TransitionFade> create(float duration, RefPtr<Scene> scene);
    static RefPtr<TransitionFade> create(float duration, RefPtr<Scene> scene, const Color3B& color);

    // How much of the colour covers the screen now: 0..255.
    uint8_t getCoverAlpha() const;

  protected:
    TransitionFade() = default;

    void updateProgress(float t) override;
    void drawScenes(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t opacity,
                    Color3B color) override;

  private:
    Color3B color_ = Color3B::BLACK;
    float t_ = 0.f;
};

}  // namespace engine
