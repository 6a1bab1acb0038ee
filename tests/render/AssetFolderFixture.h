#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "render/RenderFixture.h"

namespace render_test {

// The picture the twin frames show: 24 x 16 pixels, transparent but for a 14 x 10 block at
// (4, 2) whose every pixel has its own colour, so a frame placed one pixel off shows.
constexpr int kPictureW = 24, kPictureH = 16;
constexpr int kTrimX = 4, kTrimY = 2, kTrimW = 14, kTrimH = 10;

inline engine::Color4B trimmedPixel(int x, int y) {
    return {static_cast<uint8_t>(40 + 13 * x), static_cast<uint8_t>(40 + 19 * y),
            static_cast<uint8_t>(250 - 5 * x - 9 * y), 255};
}

inline engine::Color4B picturePixel(int x, int y) {
    const int tx = x - kTrimX, ty = y - kTrimY;
    if (tx < 0 || ty < 0 || tx >= kTrimW || ty >= kTrimH)
        return {0, 0, 0, 0};
    return trimmedPixel(tx, ty);
}

// twins.png (64 x 32) as the fixture plists describe it: the whole picture at (0, 0), the
// trimmed block at (0, 18), the whole picture turned clockwise at (40, 0), the trimmed block
// turned clockwise at (26, 0). Everything else is opaque magenta, so sampling outside a
// frame's rectangle shows too.
inline engine::Image twinAtlas() {
    constexpr int W = 64, H = 32;
    std::vector<engine::Color4B> px(W * H, engine::Color4B{255, 0, 255, 255});
    auto put = [&](int x, int y, engine::Color4B c) { px[static_cast<size_t>(y * W + x)] = c; };
    for (int y = 0; y < kPictureH; ++y)
        for (int x = 0; x < kPictureW; ++x) {
            put(x, y, picturePixel(x, y));
            // Clockwise: upright (x, y) of a w x h picture lands at (h - 1 - y, x).
            put(40 + (kPictureH - 1 - y), x, picturePixel(x, y));
        }
    for (int y = 0; y < kTrimH; ++y)
        for (int x = 0; x < kTrimW; ++x) {
            put(x, 18 + y, trimmedPixel(x, y));
            put(26 + (kTrimH - 1 - y), x, trimmedPixel(x, y));
        }
    return engine::Image(W, H, std::move(px));
}

// Every render cache and FileUtils back to a fresh start.
inline void resetRenderCaches() {
    engine::AnimationCache::destroyInstance();
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::FileUtils::destroyInstance();
}

// A private asset folder holding the render fixtures and a freshly written twins.png, with
// FileUtils rooted there and every render cache empty.
class AssetFolderFixture : public RenderFixture {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/starpop-render-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        for (const auto& e : std::filesystem::directory_iterator(
                 std::string(STARPOP_TEST_FIXTURE_DIR) + "/render")) {
            std::filesystem::copy_file(e.path(), dir_ / e.path().filename());
        }
        ASSERT_TRUE(twinAtlas().savePng((dir_ / "twins.png").string()));
        resetRenderCaches();
        engine::FileUtils::getInstance()->setAssetRoot(dir_.string());
        engine::Texture::setContentScaleFactor(2.f);
    }
    void TearDown() override {
        RenderFixture::TearDown();
        resetRenderCaches();
        std::filesystem::remove_all(dir_);
    }
    void writeFile(const std::string& name, const std::string& text) {
        FILE* f = std::fopen((dir_ / name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }

    std::filesystem::path dir_;
};

}  // namespace render_test
