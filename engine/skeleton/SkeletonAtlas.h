#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Texture.h"

namespace engine {

// The text atlas of a skeletal rig: named rectangles on page images (docs/SKELETON_FORMAT.md).
// Parsing needs no image; loadPages then finds the page images beside the atlas file.
class SkeletonAtlas {
  public:
    struct Page {
        std::string file;  // as the atlas names it, relative to the atlas's folder
        int width = 0;     // pixels, as declared
        int height = 0;
        RefPtr<Texture> texture;  // null until loadPages
    };
    struct Region {
        std::string name;
        size_t page = 0;
        // Pixels on the page, origin top-left.
        int x = 0, y = 0, width = 0, height = 0;
    };

    // Pages and regions larger than this are taken as damage.
    static constexpr int kMaxPageSize = 16384;

    // Reads atlas text. False, with `error` naming the line and what is wrong with it.
    static bool parse(std::string_view text, SkeletonAtlas& out, std::string* error);

    // Loads every page image through the texture cache, relative to `folder` (which ends
    // with '/' or is empty). False, with one log line naming `atlasName`, if one is missing.
    bool loadPages(const std::string& folder, const std::string& atlasName);

    const std::vector<Page>& getPages() const { return pages_; }
    const std::vector<Region>& getRegions() const { return regions_; }
    // Null when there is no such region.
    const Region* findRegion(std::string_view name) const;
    // Index into getRegions(), or -1.
    int findRegionIndex(std::string_view name) const;
    Texture* getPageTexture(size_t page) const {
        return page < pages_.size() ? pages_[page].texture.get() : nullptr;
    }

    // Texture coordinates (0..1, top-left origin) of a region's corners in the order
    // bottom-left, bottom-right, top-left, top-right, measured on the declared page size.
    void getTexCoords(const Region& region, Vec2 (&corners)[4]) const;

  private:
    std::vector<Page> pages_;
    std::vector<Region> regions_;
    std::unordered_map<std::string, size_t> regionIndex_;
};

}  // namespace engine
