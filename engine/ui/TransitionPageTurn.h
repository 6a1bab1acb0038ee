#pragma once

#include "engine/ui/TransitionScene.h"

namespace engine {

// A page of a book turning: forwards, the old scene folds over from its right edge towards
// the left, showing the back of the page and revealing the new scene underneath; backwards,
// the new scene unfolds over the old one. A flat fold along a vertical line, shaded at the
// crease.
//
// The fold clips the scenes at the default global z; nodes raised above it are drawn
// unclipped for the length of the turn.
class TransitionPageTurn : public TransitionScene {
  public:
    // Null (logged) without a scene.
    static RefPtr<TransitionPageTurn> create(float duration, RefPtr<Scene> scene,
                                             bool backwards = false);

    bool isBackwards() const { return backwards_; }
    // The crease's x in design units: the right edge of the page (the design width, or the
    // visible area's right edge where the screen shows more) at the start of a forward turn,
    // its left edge at the end (the reverse when turning backwards).
    float getFoldX() const;

  protected:
    TransitionPageTurn() = default;

    void updateProgress(float t) override;
    void drawScenes(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t opacity,
                    Color3B color) override;

  private:
    bool backwards_ = false;
    float t_ = 0.f;
};

}  // namespace engine
