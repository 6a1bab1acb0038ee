#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "render/RenderFixture.h"

using namespace engine;
using render_test::colorNear;

namespace {

// Draws a design-space rectangle, optionally textured, with the node's colour and opacity.
class QuadNode : public Node {
public:
    static RefPtr<QuadNode> create(Rect r, Texture* tex, BlendMode blend) {
        RefPtr<QuadNode> n(new QuadNode());
        n->rect_ = r;
        n->tex_ = tex;
        n->blend_ = blend;
        return n;
    }
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity,
              Color3B color) override {
        const Color4B c(color, opacity);
        const Vertex q[4] = {
            {world.apply({rect_.getMinX(), rect_.getMinY()}), c, {0, 1}},
            {world.apply({rect_.getMaxX(), rect_.getMinY()}), c, {1, 1}},
            {world.apply({rect_.getMinX(), rect_.getMaxY()}), c, {0, 0}},
            {world.apply({rect_.getMaxX(), rect_.getMaxY()}), c, {1, 0}},
        };
        renderer.drawQuad(tex_, blend_, q, getGlobalZOrder());
    }

private:
    Rect rect_;
    Texture* tex_ = nullptr;
    BlendMode blend_ = BlendMode::Normal;
};

class RendererTest : public render_test::RenderFixture {};

TEST_F(RendererTest, SmokeSolidQuad) {
    setUpView({100, 100}, {100, 100});
    auto q = QuadNode::create({10, 10, 20, 20}, nullptr, BlendMode::Normal);
    q->setColor(Color3B::RED);
    scene_->addChild(q);
    Image img = frame();
    img.savePng("/tmp/render_smoke.png");
    EXPECT_TRUE(colorNear(img.getPixel(20, 80), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(colorNear(img.getPixel(50, 50), {0, 0, 0, 255}, 0));
    EXPECT_EQ(renderer_->getDrawCallCount(), 1u);
}

}  // namespace
