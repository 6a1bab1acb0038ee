// With decoded copies dropped after upload (what a window does), an image file's pixels live
// only in the renderer; whatever needs them again (another renderer, a pixel read) decodes the
// file again and sees the same picture. Textures made from pixels keep theirs: there is no
// file to go back to. Also, the images decoded on worker threads are the same pictures.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"

using engine::Color4B;
using engine::Texture;

namespace {

class TextureMemoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::FileUtils::getInstance()->setAssetRoot(STARPOP_TEST_ASSET_DIR);
        path_ = engine::FileUtils::getInstance()->fullPathForFilename("res/icon.png");
        ASSERT_FALSE(path_.empty());
    }
    void TearDown() override {
        Texture::setDropDecodedAfterUpload(false);
        engine::TextureCache::destroyInstance();
    }
    std::string path_;
};

TEST_F(TextureMemoryTest, DroppedPixelsComeBackFromTheFile) {
    const auto reference = Texture::createWithFile(path_, Texture::PixelFormat::RGBA8888);
    ASSERT_NE(reference, nullptr);
    const int w = reference->getPixelsWide(), h = reference->getPixelsHigh();

    Texture::setDropDecodedAfterUpload(true);
    auto texture = Texture::createWithFile(path_, Texture::PixelFormat::RGBA8888);
    const Color4B solid[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    auto made = Texture::createWithPixels(2, 2, solid, Texture::PixelFormat::RGBA8888);
    auto first = engine::Renderer::createHeadless(16, 16);
    auto second = engine::Renderer::createHeadless(16, 16);
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(made, nullptr);
    ASSERT_NE(first, nullptr);

    ASSERT_NE(texture->deviceTextureFor(*first), nullptr);
    ASSERT_NE(made->deviceTextureFor(*first), nullptr);
    EXPECT_FALSE(texture->hasDecodedPixels()) << "the file's pixels stay after upload";
    EXPECT_TRUE(made->hasDecodedPixels()) << "pixels with no file behind them were dropped";

    // A pixel read decodes again, and gives the picture it always gave.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{w / 2, h / 2}, std::pair{w - 1, h - 1}})
        EXPECT_EQ(texture->getPixel(x, y), reference->getPixel(x, y)) << x << "," << y;
    EXPECT_EQ(made->getPixel(1, 1), (Color4B{13, 14, 15, 16}));
    // A second renderer gets the texture too.
    EXPECT_NE(texture->deviceTextureFor(*second), nullptr);
    EXPECT_FALSE(texture->hasDecodedPixels());
}

TEST_F(TextureMemoryTest, ImagesDecodedOnWorkersAreThePicturesDecodedOneByOne) {
    const std::vector<std::string> files = {"res/icon.png", "res/planetpagebg.jpg",
                                            "animations/Bubbles.png", "res/missing.png",
                                            "res/icon.png"};
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    EXPECT_EQ(cache->addImages(files), 3u) << "the missing file is skipped, the twin counted once";
    for (const char* file : {"res/icon.png", "res/planetpagebg.jpg", "animations/Bubbles.png"}) {
        SCOPED_TRACE(file);
        const auto parallel = cache->getTextureForKey(file);
        const auto serial =
            Texture::createWithFile(engine::FileUtils::getInstance()->fullPathForFilename(file),
                                    cache->getDefaultPixelFormat());
        ASSERT_NE(parallel, nullptr);
        ASSERT_NE(serial, nullptr);
        ASSERT_EQ(parallel->getPixelsWide(), serial->getPixelsWide());
        ASSERT_EQ(parallel->getPixelsHigh(), serial->getPixelsHigh());
        for (int y = 0; y < serial->getPixelsHigh(); y += 7)
            for (int x = 0; x < serial->getPixelsWide(); x += 7)
                ASSERT_EQ(parallel->getPixel(x, y), serial->getPixel(x, y)) << x << "," << y;
    }
}

}  // namespace

namespace {

TEST_F(TextureMemoryTest, ImagesLoadedInTheBackgroundComeInOrderOrAtOnceWhenAskedFor) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    cache->addImagesInBackground(
        {"res/planet_0.png", "res/missing.png", "res/planet_1.png", "res/planet_2.png"});
    // Asking for one waits for it and for those given before it; nothing is decoded twice.
    const auto second = cache->addImage("res/planet_1.png");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(cache->getTextureForKey("res/planet_0.png"), nullptr);
    EXPECT_EQ(cache->addImage("res/planet_1.png"), second);
    cache->finishBackgroundImages();
    EXPECT_NE(cache->getTextureForKey("res/planet_2.png"), nullptr);
    EXPECT_TRUE(cache->uploadBackgroundImages()) << "nothing is left";
    EXPECT_EQ(cache->getTextureCount(), 3u);

    // Quitting while pictures decode leaves nothing running and nothing half made.
    cache->addImagesInBackground({"res/planet_3.png", "res/planet_4.png", "res/planet_5.png"});
    cache->stopBackgroundImages();
    EXPECT_TRUE(cache->uploadBackgroundImages());
    EXPECT_EQ(cache->getTextureForKey("res/planet_5.png"), nullptr);
}

}  // namespace
