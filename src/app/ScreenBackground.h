#pragma once

#include <limits>
#include <string_view>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Sprite.h"

// A screen's background picture: centred on the visible area and scaled, keeping its
// proportions, to cover all of it, whatever the screen's shape. It follows the visible area
// when the window changes size. Its parent must be a screen's layer (placed at the origin).
//
// A background can also be cut to what lies above a line (setBottomEdge): a strip of the same
// picture, exactly over the full background, that hides whatever is drawn below it.
class ScreenBackground : public engine::Sprite {
  public:
    // Null, with one log line, when the picture cannot load.
    static engine::RefPtr<ScreenBackground> create(std::string_view file);

    // Shows only the part of the picture above design y `y` (the whole picture: -infinity).
    void setBottomEdge(float y);
    // Fits the picture to the director's visible area now; drawing refits when it changed.
    void fit();

    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld,
               uint8_t parentOpacity, engine::Color3B parentColor) override;

  private:
    ScreenBackground() = default;

    engine::Size pictureSize_;
    float bottomEdge_ = -std::numeric_limits<float>::infinity();
    engine::Rect fittedTo_;
};
