#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "render/RenderFixture.h"

using namespace engine;
using render_test::colorNear;

namespace {

using render_test::ClipNode;

RefPtr<Texture> solidTexture(Color4B c, int w = 8, int h = 8) {
    std::vector<Color4B> px(static_cast<size_t>(w * h), c);
    return Texture::createWithPixels(w, h, px.data(), Texture::PixelFormat::RGBA8888);
}

// An untextured rectangle in its own node space, drawn with the node's colour and opacity.
class ColorRect : public Node {
  public:
    static RefPtr<ColorRect> create(Rect r, Color3B color) {
        RefPtr<ColorRect> n(new ColorRect());
        n->rect_ = r;
        n->setColor(color);
        return n;
    }
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity,
              Color3B color) override {
        const Vec2 pts[4] = {world.apply({rect_.getMinX(), rect_.getMinY()}),
                             world.apply({rect_.getMaxX(), rect_.getMinY()}),
                             world.apply({rect_.getMaxX(), rect_.getMaxY()}),
                             world.apply({rect_.getMinX(), rect_.getMaxY()})};
        renderer.drawSolidPolygon(pts, 4, Color4B(color, opacity), getGlobalZOrder());
    }

  private:
    Rect rect_;
};

class RendererTest : public render_test::RenderFixture {
  protected:
    RefPtr<Sprite> addSprite(RefPtr<Texture> t, Vec2 pos, float globalZ = 0) {
        RefPtr<Sprite> s = Sprite::createWithTexture(std::move(t));
        s->setPosition(pos);
        s->setGlobalZOrder(globalZ);
        scene_->addChild(s);
        return s;
    }
};

TEST_F(RendererTest, BatchesFollowTextureBlendModeAndGlobalZ) {
    struct Case {
        const char* name;
        // One letter per sprite in tree order: texture A or B; '+' after it makes it additive;
        // a digit after it is its global z.
        std::vector<std::string> sprites;
        size_t drawCalls;
    };
    std::vector<std::string> threeHundredA(300, "A");
    std::vector<std::string> interleaved;
    for (int i = 0; i < 10; ++i)
        interleaved.push_back(i % 2 ? "B" : "A");
    std::vector<std::string> sortedByZ;
    for (int i = 0; i < 10; ++i)
        sortedByZ.push_back(i % 2 ? "B1" : "A0");
    const Case cases[] = {
        {"300 sprites of one texture", threeHundredA, 1},
        {"interleaved textures break batches", interleaved, 10},
        {"global z groups interleaved textures", sortedByZ, 2},
        {"a blend mode change breaks a batch", {"A", "A", "A+", "A+", "A"}, 3},
        {"same texture across z levels stays one batch", {"A2", "A0", "A1"}, 1},
        {"untextured between textured", {"A", "-", "A"}, 3},
    };
    setUpView({768, 1165}, {384, 582});
    RefPtr<Texture> a = solidTexture({255, 0, 0, 255});
    RefPtr<Texture> b = solidTexture({0, 0, 255, 255});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_->removeAllChildren();
        float x = 10;
        for (const std::string& code : c.sprites) {
            x += 2;
            if (code == "-") {
                scene_->addChild(ColorRect::create({x, 100, 4, 4}, Color3B::GREEN));
                continue;
            }
            RefPtr<Sprite> s = addSprite(code[0] == 'A' ? a : b, {x, 100});
            for (char ch : code.substr(1)) {
                if (ch == '+')
                    s->setBlendMode(BlendMode::Additive);
                if (ch >= '0' && ch <= '9')
                    s->setGlobalZOrder(static_cast<float>(ch - '0'));
            }
        }
        frame();
        EXPECT_EQ(renderer_->getDrawCallCount(), c.drawCalls);
    }
}

// Global z decides what ends on top, whatever the tree order; equal z keeps tree order.
TEST_F(RendererTest, GlobalZReordersPaintingStably) {
    setUpView({100, 100}, {100, 100});
    // 20 pixels = 10 units square each.
    addSprite(solidTexture({255, 0, 0, 255}, 20, 20), {50, 50},
              5);  // first in the tree, last drawn
    addSprite(solidTexture({0, 0, 255, 255}, 20, 20), {40, 50}, 0);
    addSprite(solidTexture({0, 255, 0, 255}, 20, 20), {44, 50}, 0);  // after blue at equal z
    const Image img = frame();
    EXPECT_TRUE(colorNear(img.getPixel(47, 50), {255, 0, 0, 255}, 0));  // red over green
    EXPECT_TRUE(colorNear(img.getPixel(42, 50), {0, 255, 0, 255}, 0));  // green over blue
    EXPECT_TRUE(colorNear(img.getPixel(37, 50), {0, 0, 255, 255}, 0));  // blue alone
}

// The design area is scaled by the larger ratio and centred, cutting the overhang: design
// points land on the pixels the no-border rule puts them on, and no bars show.
TEST_F(RendererTest, NoBorderScalingPlacesTheDesignArea) {
    struct Case {
        const char* name;
        Size frame;
        float scale;         // pixels per design unit
        Vec2 visibleOrigin;  // design point at the bottom-left pixel corner
    };
    const Case cases[] = {
        {"1080x1920 phone",
         {1080, 1920},
         1920.f / 1165.f,
         {(768.f - 1080.f * 1165.f / 1920.f) / 2, 0}},
        {"1536x2048 tablet", {1536, 2048}, 2.f, {0, 70.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setUpView({768, 1165}, c.frame);
        renderer_->setClearColor({0, 0, 0, 255});
        scene_->addChild(ColorRect::create({0, 0, 768, 1165}, {90, 90, 90}));
        // Markers 4 units square, centred on: the design centre, and points just inside
        // the visible area's bottom-left and top-right corners.
        const Vec2 centre{384, 582.5f};
        const Vec2 bottomLeft = c.visibleOrigin + Vec2{6, 6};
        const Vec2 topRight = Vec2{768, 1165} - c.visibleOrigin - Vec2{6, 6};
        const struct {
            Vec2 at;
            Color3B color;
        } markers[] = {
            {centre, Color3B::RED}, {bottomLeft, Color3B::GREEN}, {topRight, Color3B::BLUE}};
        for (const auto& m : markers)
            scene_->addChild(ColorRect::create({m.at.x - 2, m.at.y - 2, 4, 4}, m.color));
        const Image img = frame();
        ASSERT_EQ(img.getWidth(), static_cast<int>(c.frame.width));
        auto pixelOf = [&](Vec2 d) {
            return Vec2{(d.x - c.visibleOrigin.x) * c.scale,
                        c.frame.height - (d.y - c.visibleOrigin.y) * c.scale};
        };
        for (const auto& m : markers) {
            const Vec2 p = pixelOf(m.at);
            EXPECT_TRUE(colorNear(img.getPixel(static_cast<int>(p.x), static_cast<int>(p.y)),
                                  Color4B(m.color), 0))
                << "marker at design " << m.at.x << ", " << m.at.y;
            // Just outside the 4-unit marker it is the background again.
            const Vec2 q = pixelOf(m.at + Vec2{3, 0});
            EXPECT_TRUE(colorNear(img.getPixel(static_cast<int>(q.x), static_cast<int>(q.y)),
                                  {90, 90, 90, 255}, 0));
        }
        EXPECT_TRUE(colorNear(
            img.getPixel(static_cast<int>(c.frame.width / 2), static_cast<int>(c.frame.height / 2)),
            {255, 0, 0, 255}, 0));
        // No bars: the design rectangle reaches every edge.
        const int w = img.getWidth(), h = img.getHeight();
        for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}})
            EXPECT_TRUE(colorNear(img.getPixel(x, y), {90, 90, 90, 255}, 0)) << x << ", " << y;
    }
}

// Colour multiplies the texel, opacity blends it, additive adds it; probed over a known
// background.
TEST_F(RendererTest, ColourOpacityAndBlendModesOnPixels) {
    struct Case {
        const char* name;
        Color4B texel;
        Color3B color;
        uint8_t opacity;
        BlendMode blend;
        Color4B want;  // over the (0, 0, 200) background
    };
    const Case cases[] = {
        {"plain white",
         {255, 255, 255, 255},
         Color3B::WHITE,
         255,
         BlendMode::Normal,
         {255, 255, 255, 255}},
        {"tinted red",
         {255, 255, 255, 255},
         Color3B::RED,
         255,
         BlendMode::Normal,
         {255, 0, 0, 255}},
        {"tint multiplies the texel",
         {200, 100, 50, 255},
         {128, 255, 255},
         255,
         BlendMode::Normal,
         {100, 100, 50, 255}},
        {"half opacity",
         {255, 255, 255, 255},
         Color3B::WHITE,
         128,
         BlendMode::Normal,
         {128, 128, 227, 255}},
        {"half-transparent texel",
         {255, 0, 0, 128},
         Color3B::WHITE,
         255,
         BlendMode::Normal,
         {128, 0, 100, 255}},
        {"additive",
         {200, 0, 0, 255},
         Color3B::WHITE,
         255,
         BlendMode::Additive,
         {200, 0, 200, 255}},
        {"additive saturates",
         {0, 0, 200, 255},
         Color3B::WHITE,
         255,
         BlendMode::Additive,
         {0, 0, 255, 255}},
        {"additive at half opacity",
         {200, 200, 0, 255},
         Color3B::WHITE,
         128,
         BlendMode::Additive,
         {100, 100, 200, 255}},
        {"opaque copy ignores alpha blending",
         {255, 0, 0, 128},
         Color3B::WHITE,
         255,
         BlendMode::None,
         {255, 0, 0, 255}},
        {"invisible", {255, 255, 255, 255}, Color3B::WHITE, 0, BlendMode::Normal, {0, 0, 200, 255}},
    };
    setUpView({100, 100}, {100, 100});
    renderer_->setClearColor({0, 0, 200, 255});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene_->removeAllChildren();
        RefPtr<Sprite> s = addSprite(solidTexture(c.texel, 40, 40), {50, 50});
        s->setColor(c.color);
        s->setOpacity(c.opacity);
        s->setBlendMode(c.blend);
        const Image img = frame();
        EXPECT_TRUE(colorNear(img.getPixel(50, 50), c.want, 2));
        EXPECT_TRUE(colorNear(img.getPixel(90, 50), {0, 0, 200, 255}, 0));  // outside the sprite
    }
}

// Cascading opacity and colour reach children only when the parent asks for it.
TEST_F(RendererTest, CascadingOpacityAndColourReachChildren) {
    setUpView({100, 100}, {100, 100});
    RefPtr<Texture> white = solidTexture({255, 255, 255, 255});
    for (bool cascade : {false, true}) {
        SCOPED_TRACE(cascade ? "cascading" : "not cascading");
        scene_->removeAllChildren();
        RefPtr<Node> parent = Node::create();
        parent->setOpacity(128);
        parent->setColor(Color3B::RED);
        parent->setCascadeOpacityEnabled(cascade);
        parent->setCascadeColorEnabled(cascade);
        scene_->addChild(parent);
        RefPtr<Sprite> s = Sprite::createWithTexture(white);
        s->setPosition(50, 50);
        parent->addChild(s);
        const Image img = frame();
        EXPECT_TRUE(colorNear(img.getPixel(50, 50),
                              cascade ? Color4B{128, 0, 0, 255} : Color4B{255, 255, 255, 255}, 1));
    }
}

TEST_F(RendererTest, ClipRectLimitsDrawingUntilPopped) {
    setUpView({100, 100}, {200, 200});
    RefPtr<ClipNode> clip = ClipNode::create({20, 20, 30, 30});
    scene_->addChild(clip);
    clip->addChild(ColorRect::create({0, 0, 100, 100}, Color3B::RED));
    scene_->addChild(ColorRect::create({60, 60, 10, 10}, Color3B::GREEN));  // after the pop
    const Image img = frame();
    // Design (20..50) → pixels 40..100 in x, 100..160 in y (y flipped).
    EXPECT_TRUE(colorNear(img.getPixel(41, 158), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(colorNear(img.getPixel(98, 101), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(colorNear(img.getPixel(38, 158), {0, 0, 0, 255}, 0));
    EXPECT_TRUE(colorNear(img.getPixel(102, 120), {0, 0, 0, 255}, 0));
    EXPECT_TRUE(colorNear(img.getPixel(130, 70), {0, 255, 0, 255}, 0));

    // Clips nest by intersection; two that do not meet leave nothing to draw.
    scene_->removeAllChildren();
    RefPtr<ClipNode> outer = ClipNode::create({0, 0, 40, 40});
    RefPtr<ClipNode> inner = ClipNode::create({60, 60, 30, 30});
    scene_->addChild(outer);
    outer->addChild(inner);
    inner->addChild(ColorRect::create({0, 0, 100, 100}, Color3B::RED));
    const Image none = frame();
    for (int y = 0; y < none.getHeight(); y += 7)
        for (int x = 0; x < none.getWidth(); x += 7)
            ASSERT_TRUE(colorNear(none.getPixel(x, y), {0, 0, 0, 255}, 0)) << x << ", " << y;
}

// A texture drawn by one renderer draws again through a later one (tests and the platform
// make and drop renderers; the upload must follow).
TEST_F(RendererTest, TextureOutlivesTheRendererThatUploadedIt) {
    RefPtr<Texture> red = solidTexture({255, 0, 0, 255});
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        setUpView({100, 100}, {100, 100});
        addSprite(red, {50, 50});
        EXPECT_TRUE(colorNear(frame().getPixel(50, 50), {255, 0, 0, 255}, 0));
    }
    // And through two renderers alive at once.
    auto other = Renderer::createHeadless(100, 100);
    ASSERT_TRUE(other);
    other->renderScene(*scene_);
    EXPECT_TRUE(colorNear(other->readPixels().getPixel(50, 50), {255, 0, 0, 255}, 0));
    EXPECT_TRUE(colorNear(frame().getPixel(50, 50), {255, 0, 0, 255}, 0));
}

// After a device reset every texture is gone; each picture is uploaded again as it is next
// drawn, from its file where its decoded pixels were dropped, whichever way the frame is drawn.
TEST_F(RendererTest, PicturesDrawAgainAfterADeviceReset) {
    Texture::setDropDecodedAfterUpload(true);
    RefPtr<Texture> icon = Texture::createWithFile(
        std::string(STARPOP_TEST_ASSET_DIR) + "/res/icon.png", Texture::PixelFormat::RGBA8888);
    ASSERT_TRUE(icon);
    for (const bool inMemory : {true, false}) {
        SCOPED_TRACE(inMemory ? "drawn in memory" : "drawn by SDL");
        setUpView({200, 200}, {200, 200});
        renderer_->setDrawInMemory(inMemory);
        addSprite(icon, {100, 100});
        addSprite(solidTexture({0, 200, 0, 255}), {20, 20});
        const Image before = frame();
        EXPECT_FALSE(icon->hasDecodedPixels());
        renderer_->deviceLost();
        const Image after = frame();
        EXPECT_EQ(after.getPixels(), before.getPixels());
        EXPECT_TRUE(colorNear(after.getPixel(20, 180), {0, 200, 0, 255}, 0));
    }
    Texture::setDropDecodedAfterUpload(false);
}

TEST_F(RendererTest, ScreenshotIsTheFrameAsPng) {
    setUpView({100, 100}, {120, 80});
    scene_->addChild(ColorRect::create({10, 10, 30, 20}, Color3B::YELLOW));
    const std::string path = ::testing::TempDir() + "render_screenshot.png";
    renderer_->requestScreenshot(path);
    EXPECT_TRUE(renderer_->hasPendingScreenshot());
    renderer_->renderScene(*scene_);
    EXPECT_FALSE(renderer_->hasPendingScreenshot());
    const Image saved = Image::loadFile(path);
    const Image now = renderer_->readPixels();
    ASSERT_FALSE(saved.empty());
    ASSERT_EQ(saved.getWidth(), 120);
    ASSERT_EQ(saved.getHeight(), 80);
    EXPECT_EQ(saved.getPixels(), now.getPixels());
    captureLog();
    EXPECT_FALSE(renderer_->saveScreenshot("/nonexistent-folder/x.png"));
    EXPECT_EQ(logLines().size(), 1u);
}

// Bad geometry is refused rather than handed to SDL.
TEST_F(RendererTest, NonFiniteOrOutOfRangeGeometryIsDropped) {
    setUpView({100, 100}, {100, 100});
    captureLog();
    const Color4B c{255, 255, 255, 255};
    const Vertex bad[3] = {{{0, 0}, c, {}}, {{NAN, 10}, c, {}}, {{10, 0}, c, {}}};
    const int idx[3] = {0, 1, 2};
    const int wild[3] = {0, 1, 7};
    const Vertex ok[3] = {{{0, 0}, c, {}}, {{0, 10}, c, {}}, {{10, 0}, c, {}}};
    renderer_->drawTriangles(nullptr, BlendMode::Normal, bad, 3, idx, 3, 0);
    renderer_->drawTriangles(nullptr, BlendMode::Normal, ok, 3, wild, 3, 0);
    renderer_->renderScene(*scene_);
    EXPECT_EQ(renderer_->getDrawCallCount(), 0u);
    EXPECT_EQ(logLines().size(), 1u);  // one warning, not one per call
}

}  // namespace
