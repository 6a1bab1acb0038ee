// Image files are stored at the size the screen shows them, so the software renderer copies
// instead of scaling; what the engine and the game see (file pixels, design units, texture
// coordinates) stays the file's. A resize stores them again from the file.
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/ImageResampler.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "render/RenderFixture.h"

using engine::Color4B;
using engine::Image;
using engine::Texture;

namespace {

constexpr Color4B kBlocks[4] = {
    {230, 40, 40, 255}, {40, 200, 60, 255}, {30, 60, 220, 255}, {240, 220, 30, 255}};

// 64 x 64 file pixels of 4 x 4 blocks, colours in turn: 32 design units at the default density.
Image blockPicture(bool withHole) {
    std::vector<Color4B> pixels(64 * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            pixels[y * 64 + x] = kBlocks[(x / 4 + y / 4) % 4];
    if (withHole)
        pixels[0] = {0, 0, 0, 0};
    return Image(64, 64, std::move(pixels));
}

class TextureScreenSizeTest : public render_test::RenderFixture {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "starpop-texsize-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern + "/";
        ASSERT_TRUE(blockPicture(false).savePng(dir_ + "blocks.png"));
        ASSERT_TRUE(blockPicture(true).savePng(dir_ + "holed.png"));
        engine::FileUtils::getInstance()->setAssetRoot(dir_);
        // Half a window pixel per design unit: a quarter of a file pixel.
        setUpView({200, 100}, {100, 50});
    }
    void TearDown() override {
        Texture::setDropDecodedAfterUpload(false);
        engine::TextureCache::destroyInstance();
        RenderFixture::TearDown();
        engine::FileUtils::destroyInstance();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // The picture's sprite with its bottom-left corner at design (0, 0).
    engine::RefPtr<engine::Sprite> show(const char* file) {
        auto sprite = engine::Sprite::create(file);
        EXPECT_NE(sprite, nullptr);
        if (!sprite)
            return nullptr;
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(0, 0);
        scene_->addChild(sprite);
        return sprite;
    }
    std::string dir_;
};

TEST_F(TextureScreenSizeTest, AnImageIsStoredAtItsOnScreenSizeAndCopiedPixelForPixel) {
    auto sprite = show("blocks.png");
    ASSERT_NE(sprite, nullptr);
    Texture* texture = sprite->getTexture();
    const Image shot = frame();

    EXPECT_EQ(texture->getPixelsWide(), 64) << "sizes stay the file's";
    EXPECT_EQ(sprite->getContentSize(), (engine::Size{32, 32}));
    EXPECT_EQ(texture->getStoredPixelsWide(), 16);
    EXPECT_EQ(texture->getStoredPixelsHigh(), 16);
    EXPECT_TRUE(texture->isOpaque());
    // Each 4 x 4 block of the file is one pixel on screen, in exactly the block's colour:
    // drawn scaled, the renderer's filter would have mixed neighbours.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const Color4B want = kBlocks[(x + (15 - y)) % 4];
            ASSERT_EQ(shot.getPixel(x, 50 - 16 + (15 - y)), want) << x << "," << y;
        }
}

TEST_F(TextureScreenSizeTest, AResizedWindowStoresTheImageAgainAtItsNewSize) {
    struct Case {
        const char* name;
        engine::Size frame;
        float drawScale;  // how many times its design size the picture is drawn
        int stored;
    };
    const Case cases[] = {
        {"twice the pixels", {200, 100}, 1, 32},
        {"the file's own density", {400, 200}, 1, 64},
        {"back to the first", {100, 50}, 1, 16},
        {"stretched to three times its size", {100, 50}, 3, 48},
        {"stretched on a software screen beyond the file", {400, 200}, 1.5f, 96},
    };
    Texture::setDropDecodedAfterUpload(true);
    auto sprite = show("blocks.png");
    ASSERT_NE(sprite, nullptr);
    // At the top-left corner, which stays in the target whatever the scale.
    sprite->setAnchorPoint({0, 1});
    sprite->setPosition(0, 100);
    frame();
    ASSERT_EQ(sprite->getTexture()->getStoredPixelsWide(), 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Director::getInstance()->setFrameSize(c.frame);
        sprite->getTexture()->setDrawScale(c.drawScale);
        const Image shot = frame();
        EXPECT_EQ(sprite->getTexture()->getStoredPixelsWide(), c.stored);
        EXPECT_EQ(sprite->getTexture()->getStoredPixelsHigh(), c.stored);
        EXPECT_EQ(sprite->getTexture()->getPixelsWide(), 64);
        EXPECT_TRUE(render_test::colorNear(shot.getPixel(0, 0), kBlocks[0], 4)) << "top-left";
        // The frame that stores it again already draws from the new store.
        EXPECT_EQ(shot.getPixels(), frame().getPixels());
    }
}

// A GPU renderer copies pictures into shared pages. Each resize stores them again; the old
// stores' places must not pile up until no page has room.
TEST_F(TextureScreenSizeTest, ResizesDoNotFillTheSharedPages) {
    std::vector<Color4B> pixels(1024 * 1024, kBlocks[1]);
    ASSERT_TRUE(Image(1024, 1024, std::move(pixels)).savePng(dir_ + "large.png"));
    renderer_->setDrawInMemory(false);
    renderer_->setPackTextures(true);
    renderer_->setRecordBatches(true);
    auto sprite = show("large.png");
    ASSERT_NE(sprite, nullptr);
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        // One and two window pixels per design unit: the picture at half and all its size.
        engine::Director::getInstance()->setFrameSize(round % 2 ? engine::Size{200, 100}
                                                                : engine::Size{400, 200});
        frame();
        ASSERT_EQ(renderer_->getLastBatches().size(), 1u);
        EXPECT_EQ(renderer_->getLastBatches()[0].texture, "packed page 0");
    }
}

TEST_F(TextureScreenSizeTest, WhatCannotBeStoredIsLoggedAndNothingBreaks) {
    struct Case {
        const char* name;
        const char* file;
        const char* logged;
    };
    // A truncated file, and a file gone by the time a resize needs it again.
    std::string bytes;
    {
        std::FILE* f = std::fopen((dir_ + "blocks.png").c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            bytes.append(buf, n);
        std::fclose(f);
    }
    std::FILE* cut = std::fopen((dir_ + "cut.png").c_str(), "wb");
    ASSERT_NE(cut, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size() / 2, cut);
    std::fclose(cut);

    captureLog();
    auto* cache = engine::TextureCache::getInstance();
    EXPECT_EQ(cache->addImages({"cut.png", "holed.png"}), 1u);
    EXPECT_EQ(cache->getTextureForKey("cut.png"), nullptr);
    bool logged = false;
    for (const std::string& line : logLines())
        logged = logged || line.find("cut.png") != std::string::npos;
    EXPECT_TRUE(logged) << "the damaged file is named in the log";
    ASSERT_NE(cache->getTextureForKey("holed.png"), nullptr);
    EXPECT_FALSE(cache->getTextureForKey("holed.png")->isOpaque()) << "one clear pixel";

    Texture::setDropDecodedAfterUpload(true);
    auto sprite = show("holed.png");
    ASSERT_NE(sprite, nullptr);
    frame();
    std::filesystem::remove(dir_ + "holed.png");
    captureLog();
    // The screen's scale doubles, with the picture still on it: its store must be made again.
    engine::Director::getInstance()->setDesignResolutionSize(100, 50,
                                                             engine::ResolutionPolicy::NoBorder);
    frame();
    auto mentions = [&] {
        int n = 0;
        for (const std::string& line : logLines())
            n += line.find("holed.png") != std::string::npos;
        return n;
    };
    EXPECT_GE(mentions(), 1) << "the vanished file is named";
    captureLog();
    frame();
    EXPECT_EQ(mentions(), 0) << "once, not every frame";
}

TEST(ImageResampler, ShrinkingKeepsEdgeColoursAndCoverage) {
    // A red disc on clear pixels: filtered without premultiplying, its rim would darken.
    struct Case {
        const char* name;
        int to;
    };
    const Case cases[] = {{"by 2.5", 40}, {"by 4 (halved twice)", 25}, {"enlarged", 150}};
    SDL_Surface* disc = SDL_CreateRGBSurfaceWithFormat(0, 100, 100, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(disc, nullptr);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            auto* p = static_cast<uint8_t*>(disc->pixels) + y * disc->pitch + x * 4;
            const bool in = (x - 50) * (x - 50) + (y - 50) * (y - 50) < 40 * 40;
            p[0] = in ? 255 : 0;
            p[1] = p[2] = 0;
            p[3] = in ? 255 : 0;
        }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* out = engine::ImageResampler::resize(disc, c.to, c.to);
        ASSERT_NE(out, nullptr);
        double coverage = 0;
        for (int y = 0; y < c.to; ++y)
            for (int x = 0; x < c.to; ++x) {
                const auto* p = static_cast<const uint8_t*>(out->pixels) + y * out->pitch + x * 4;
                coverage += p[3] / 255.0;
                if (p[3] > 0) {
                    ASSERT_EQ(p[0], 255) << x << "," << y;
                    ASSERT_EQ(p[1], 0) << x << "," << y;
                }
            }
        const double scale = double(c.to) / 100;
        EXPECT_NEAR(coverage, 3.14159 * 40 * 40 * scale * scale, 0.03 * c.to * c.to);
        SDL_FreeSurface(out);
    }
    SDL_FreeSurface(disc);
}

TEST(ImageResampler, AScreenSizedPictureIsResampledWholeHoweverItsRowsAreShared) {
    // Large enough that its rows are shared out between threads: a band left out, written
    // twice or at the wrong height shows as a gap or a jump in the ramps.
    struct Case {
        const char* name;
        int w, h;
    };
    const Case cases[] = {
        {"halved first (the loading screen at 540x960)", 633, 960},
        {"shrunk", 1000, 1500},
        {"enlarged", 1600, 2400},
    };
    constexpr int kW = 1536, kH = 2330;
    SDL_Surface* ramp = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(ramp, nullptr);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            auto* p = static_cast<uint8_t*>(ramp->pixels) + y * ramp->pitch + x * 4;
            p[0] = static_cast<uint8_t>(x * 255 / (kW - 1));
            p[1] = static_cast<uint8_t>(y * 255 / (kH - 1));
            p[2] = 0;
            p[3] = 255;
        }
    // As a JPEG decodes, without alpha: read as it is.
    SDL_Surface* rampRgb = SDL_ConvertSurfaceFormat(ramp, SDL_PIXELFORMAT_RGB24, 0);
    ASSERT_NE(rampRgb, nullptr);
    for (const Case& c : cases)
        for (SDL_Surface* source : {ramp, rampRgb}) {
            SCOPED_TRACE(std::string(c.name) + (source == ramp ? ", RGBA" : ", RGB"));
            SDL_Surface* out = engine::ImageResampler::resize(source, c.w, c.h);
            ASSERT_NE(out, nullptr);
            const auto* first = static_cast<const uint8_t*>(out->pixels);
            for (int y = 0; y < c.h; ++y) {
                const double expectedGreen = (y + 0.5) / c.h * 255.0;
                for (int x = 0; x < c.w; ++x) {
                    const auto* p = first + y * out->pitch + x * 4;
                    ASSERT_EQ(p[3], 255) << x << "," << y;
                    ASSERT_LE(std::abs(int(p[0]) - int(first[x * 4])), 1) << x << "," << y;
                    ASSERT_NEAR(p[1], expectedGreen, 2.0) << x << "," << y;
                }
            }
            SDL_FreeSurface(out);
        }
    SDL_FreeSurface(rampRgb);
    SDL_FreeSurface(ramp);
}

}  // namespace
