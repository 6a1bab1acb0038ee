// Skeleton atlas text: parsing, then every region's place on its page checked.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/skeleton/SkeletonAtlas.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SkeletonAtlas atlas;
    std::string error;
    if (!SkeletonAtlas::parse(text, atlas, &error)) {
        if (error.empty())
            __builtin_trap();
        return 0;
    }
    for (const SkeletonAtlas::Region& r : atlas.getRegions()) {
        if (r.page >= atlas.getPages().size() || atlas.findRegion(r.name) != &r)
            __builtin_trap();
        Vec2 uv[4];
        atlas.getTexCoords(r, uv);
        for (const Vec2& c : uv) {
            if (c.x < 0 || c.x > 1 || c.y < 0 || c.y > 1)
                __builtin_trap();
        }
    }
    return 0;
}
