// Animation property lists, resolved against a few frames already in the sprite-frame cache.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        setLogSink([](LogLevel, const char*, void*) {}, nullptr);
        std::vector<Color4B> px(32 * 8, Color4B{255, 255, 255, 255});
        RefPtr<Texture> t =
            Texture::createWithPixels(32, 8, px.data(), Texture::PixelFormat::RGBA8888);
        const char* names[] = {"walk_0.png", "walk_1.png", "walk_2.png", "walk_3.png"};
        for (int i = 0; i < 4; ++i) {
            SpriteFrameCache::getInstance()->addSpriteFrame(
                SpriteFrame::create(t, {float(i * 8), 0, 8, 8}, false, {}, {8, 8}), names[i]);
        }
        return true;
    }();
    (void)ready;
    AnimationCache* cache = AnimationCache::getInstance();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool read = cache->addAnimationsWithData(text, "fuzz.plist");
    if (!read && cache->getAnimationCount() != 0)
        __builtin_trap();  // damage adds nothing
    cache->removeAllAnimations();
    return 0;
}
