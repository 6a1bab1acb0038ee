// Sprite-sheet property lists: parsing, then every frame checked against a real texture.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/SpriteSheet.h"
#include "engine/render/Texture.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static RefPtr<Texture> texture = [] {
        setLogSink([](LogLevel, const char*, void*) {}, nullptr);
        std::vector<Color4B> px(64 * 32, Color4B{255, 255, 255, 255});
        return Texture::createWithPixels(64, 32, px.data(), Texture::PixelFormat::RGBA8888);
    }();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SpriteSheet sheet;
    std::string error;
    if (SpriteSheet::parse(text, sheet, error)) {
        for (const auto& f : sheet.frames) {
            if (f.name.empty() || !(f.rect.size.width > 0) || !(f.rect.size.height > 0))
                __builtin_trap();
        }
    }
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    const bool added = cache->addSpriteFramesWithData(text, texture, "fuzz.plist");
    if (!added && cache->getSpriteFrameCount() != 0)
        __builtin_trap();  // damage adds nothing
    for (const auto& f : sheet.frames) {
        if (SpriteFrame* frame = cache->findSpriteFrame(f.name)) {
            Vec2 uv[4];
            frame->getTexCoords(uv);
            for (const Vec2& c : uv)
                if (c.x < 0 || c.x > 1 || c.y < 0 || c.y > 1)
                    __builtin_trap();
        }
    }
    cache->removeSpriteFrames();
    return 0;
}
