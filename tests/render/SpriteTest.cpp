#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "render/AssetFolderFixture.h"

using namespace engine;
using render_test::colorNear;

namespace {

class SpriteTest : public render_test::AssetFolderFixture {
  protected:
    void SetUp() override {
        AssetFolderFixture::SetUp();
        setUpView({48, 32}, {96, 64});
    }
};

// Sizes the game sees are design units: pixels over the content scale factor.
TEST_F(SpriteTest, ContentSizeIsInDesignUnits) {
    std::vector<Color4B> px(114 * 114, Color4B{255, 255, 255, 255});
    ASSERT_TRUE(Image(114, 114, px).savePng((dir_ / "bubble.png").string()));
    RefPtr<Sprite> s = Sprite::create("bubble.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), (Size{57, 57}));
    EXPECT_EQ(s->getAnchorPoint(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(s->getTexture()->getContentSizeInPixels(), (Size{114, 114}));
    // A different factor applies to what is made afterwards.
    Texture::setContentScaleFactor(1.f);
    EXPECT_EQ(Sprite::create("bubble.png")->getContentSize(), (Size{114, 114}));
    Texture::setContentScaleFactor(2.f);
}

TEST_F(SpriteTest, OneTexturePerFileAndUnusedOnesGo) {
    auto* cache = TextureCache::getInstance();
    RefPtr<Sprite> a = Sprite::create("twins.png");
    RefPtr<Sprite> b = Sprite::create((dir_ / "twins.png").string());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getTexture(), b->getTexture());
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("twins.png"), a->getTexture());
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 1u);  // still shown
    a.reset();
    b.reset();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->getTextureCount(), 0u);
}

// The default pixel format applies to textures loaded afterwards and stores exactly that.
TEST_F(SpriteTest, DefaultPixelFormatNarrowsNewTextures) {
    std::vector<Color4B> px(4 * 4, Color4B{0x87, 0x4a, 0x13, 0xff});
    ASSERT_TRUE(Image(4, 4, px).savePng((dir_ / "tone.png").string()));
    struct Case {
        const char* name;
        Texture::PixelFormat format;
        Color4B want;
    };
    const Case cases[] = {
        {"RGBA8888", Texture::PixelFormat::RGBA8888, {0x87, 0x4a, 0x13, 0xff}},
        {"RGB888", Texture::PixelFormat::RGB888, {0x87, 0x4a, 0x13, 0xff}},
        {"RGBA4444", Texture::PixelFormat::RGBA4444, {0x88, 0x44, 0x11, 0xff}},
        {"RGB5A1", Texture::PixelFormat::RGB5A1, {131, 74, 16, 0xff}},
        {"RGB565", Texture::PixelFormat::RGB565, {131, 72, 16, 0xff}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextureCache::getInstance()->removeAllTextures();
        TextureCache::getInstance()->setDefaultPixelFormat(c.format);
        RefPtr<Texture> t = TextureCache::getInstance()->addImage("tone.png");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->getPixelFormat(), c.format);
        EXPECT_TRUE(colorNear(t->getPixel(1, 1), c.want, 0));
    }
}

// A partial rectangle shows that part, with the content size following it.
TEST_F(SpriteTest, TextureRectShowsPartOfTheTexture) {
    RefPtr<Sprite> s = Sprite::create("twins.png");
    ASSERT_TRUE(s);
    // The trimmed block of the upright picture: pixels (4, 2) 14 x 10 = 7 x 5 units.
    s->setTextureRect({2, 1, 7, 5});
    EXPECT_EQ(s->getContentSize(), (Size{7, 5}));
    s->setAnchorPoint({0, 0});
    s->setPosition(0, 0);
    scene_->addChild(s);
    const Image img = frame();
    // Design (0, 0) is the bottom-left pixel; the block's top-left texel is at pixel row 54.
    for (int y = 0; y < render_test::kTrimH; ++y)
        for (int x = 0; x < render_test::kTrimW; ++x)
            ASSERT_TRUE(colorNear(img.getPixel(x, 54 + y), render_test::trimmedPixel(x, y), 0))
                << x << ", " << y;
    // A rectangle outside the texture is refused and the sprite keeps what it showed.
    captureLog();
    s->setTextureRect({30, 0, 8, 8});
    EXPECT_EQ(logLines().size(), 1u);
    EXPECT_EQ(s->getContentSize(), (Size{7, 5}));
}

// Without a texture a sprite given a rectangle is a plain coloured box.
TEST_F(SpriteTest, UntexturedSpriteDrawsItsColour) {
    RefPtr<Sprite> box = Sprite::create();
    box->setTextureRect({0, 0, 10, 10});
    box->setColor(Color3B::GREEN);
    box->setPosition(24, 16);
    scene_->addChild(box);
    RefPtr<Sprite> empty = Sprite::create();
    empty->setPosition(5, 5);
    scene_->addChild(empty);
    const Image img = frame();
    EXPECT_TRUE(colorNear(img.getPixel(48, 32), {0, 255, 0, 255}, 0));
    EXPECT_TRUE(colorNear(img.getPixel(10, 54), {0, 0, 0, 255}, 0));
    EXPECT_EQ(renderer_->getDrawCallCount(), 1u);
}

}  // namespace
