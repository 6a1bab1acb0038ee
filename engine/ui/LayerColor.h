#pragma once

#include "engine/core/Layer.h"

namespace engine {

// A layer filled with one colour, untextured. Design-sized unless given a size; the colour's
// alpha becomes the layer's opacity, so fades and setOpacity work on it like on any node.
class LayerColor : public Layer {
  public:
    // Transparent black.
    static RefPtr<LayerColor> create();
    static RefPtr<LayerColor> create(const Color4B& color);
    static RefPtr<LayerColor> create(const Color4B& color, float width, float height);

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
              Color3B color) override;

  protected:
    LayerColor();
};

}  // namespace engine
