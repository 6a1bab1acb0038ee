// A command joins an earlier batch of its texture, blend mode and clip only when it overlaps
// nothing it jumps over; either way the frame is the one drawn in plain global-z order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "render/RenderFixture.h"

using namespace engine;

namespace {

using render_test::ClipNode;

RefPtr<Texture> gradientTexture(Color4B base) {
    constexpr int kSide = 16;
    std::vector<Color4B> px(kSide * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            px[static_cast<size_t>(y * kSide + x)] = {static_cast<uint8_t>(base.r / 2 + x * 7),
                                                      static_cast<uint8_t>(base.g / 2 + y * 7),
                                                      base.b, static_cast<uint8_t>(120 + x * 8)};
        }
    }
    return Texture::createWithPixels(kSide, kSide, px.data(), Texture::PixelFormat::RGBA8888);
}

class BatchReorderTest : public render_test::RenderFixture {};

TEST_F(BatchReorderTest, ReordersOnlyWhereNoPixelCanChange) {
    struct Sprite_ {
        char texture;  // 'A' or 'B'
        float x, y;    // design units; each sprite is 8 units square
        bool additive = false;
        bool clipped = false;  // inside the clip node (the left half of the view)
    };
    struct Case {
        const char* name;
        std::vector<Sprite_> sprites;
        size_t drawCalls;       // reordered
        size_t plainDrawCalls;  // in plain order
    };
    const Case cases[] = {
        {"apart: the last A joins the first", {{'A', 10, 10}, {'B', 30, 10}, {'A', 50, 10}}, 2, 3},
        {"overlapping what it jumps: stays", {{'A', 10, 10}, {'B', 30, 10}, {'A', 34, 10}}, 3, 3},
        {"overlapping only its own batch: joins",
         {{'A', 10, 10}, {'B', 30, 10}, {'A', 14, 10}},
         2,
         3},
        {"many apart: one batch each texture",
         {{'A', 10, 10}, {'B', 10, 30}, {'A', 30, 10}, {'B', 30, 30}, {'A', 50, 10}, {'B', 50, 30}},
         2,
         6},
        {"another blend mode never joins",
         {{'A', 10, 10}, {'B', 30, 10}, {'A', 50, 10, true}},
         3,
         3},
        {"additive joins additive",
         {{'A', 10, 10, true}, {'B', 30, 10}, {'A', 50, 10, true}},
         2,
         3},
        {"a clip of its own never joins the unclipped",
         {{'A', 10, 10}, {'B', 30, 30}, {'A', 20, 50, false, true}},
         3,
         3},
        {"inside one clip: joins",
         {{'A', 10, 10, false, true}, {'B', 30, 30, false, true}, {'A', 10, 50, false, true}},
         2,
         3},
        {"a chain: the third joins past two apart, the fourth is blocked",
         {{'A', 10, 10}, {'B', 30, 10}, {'B', 50, 10}, {'A', 70, 10}, {'A', 52, 10}},
         3,
         3},
    };
    setUpView({100, 100}, {200, 200});
    renderer_->setClearColor({20, 40, 60, 255});
    const RefPtr<Texture> a = gradientTexture({255, 40, 0, 255});
    const RefPtr<Texture> b = gradientTexture({0, 80, 255, 255});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_->removeAllChildren();
        RefPtr<ClipNode> clip = ClipNode::create({0, 0, 50, 100});
        for (const Sprite_& s : c.sprites) {
            RefPtr<Sprite> sprite = Sprite::createWithTexture(s.texture == 'A' ? a : b);
            sprite->setPosition(s.x, s.y);
            if (s.additive)
                sprite->setBlendMode(BlendMode::Additive);
            if (s.clipped) {
                // The clip node draws where it stands among its siblings.
                if (!clip->getParent())
                    scene_->addChild(clip);
                clip->addChild(sprite);
            } else {
                scene_->addChild(sprite);
            }
        }
        renderer_->setReorderBatches(false);
        const Image plain = frame();
        EXPECT_EQ(renderer_->getDrawCallCount(), c.plainDrawCalls);
        renderer_->setReorderBatches(true);
        const Image reordered = frame();
        EXPECT_EQ(renderer_->getDrawCallCount(), c.drawCalls);
        EXPECT_EQ(reordered.getPixels(), plain.getPixels());
    }
}

}  // namespace
