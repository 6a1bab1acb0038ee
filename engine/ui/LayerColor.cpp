#include "engine/ui/LayerColor.h"

#include "engine/render/Renderer.h"

namespace engine {

RefPtr<LayerColor> LayerColor::create() {
    return create(Color4B(0, 0, 0, 0));
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color) {
    RefPtr<LayerColor> layer(new LayerColor());
    layer->setColor({color.r, color.g, color.b});
    layer->setOpacity(color.a);
    return layer;
}

RefPtr<LayerColor> LayerColor::create(const Color4B& color, float width, float height) {
    RefPtr<LayerColor> layer = create(color);
    layer->setContentSize({width, height});
    return layer;
}

LayerColor::LayerColor() = default;

void LayerColor::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                      Color3B color) {
    const Size& s = getContentSize();
    if (opacity == 0 || s.width <= 0 || s.height <= 0)
        return;
    const Color4B c(color, opacity);
    const Vertex quad[4] = {
        {nodeToWorld.apply({0, 0}), c, {0, 0}},
        {nodeToWorld.apply({s.width, 0}), c, {1, 0}},
        {nodeToWorld.apply({0, s.height}), c, {0, 1}},
        {nodeToWorld.apply({s.width, s.height}), c, {1, 1}},
    };
    renderer.drawQuad(nullptr, BlendMode::Normal, quad, getGlobalZOrder());
}

}  // namespace engine
