/*
 * Reads the text atlas of a rig, which lists page images and the named rectangles on them, and
 * turns those rectangles into texture coordinates. parse comes first and leaves the pages without
 * textures; loadPages then gets them from the TextureCache. Regions refer to their page by index,
 * and regionIndex_ maps each name to a position in regions_, so the two must be filled together.
 */
#include "engine/skeleton/SkeletonAtlas.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

// text is a view into the line and is valid only as long as the atlas text is. begin, its offset
// in the line, lets nameBetween recover the original spacing.
struct Token {
    std::string_view text;
    size_t begin;
};

std::vector<Token> tokenize(std::string_view line) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const size_t begin = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        // Blanks at the end of a line leave an empty stretch here, which is not a token. Callers
        // rely on a token having at least one character.
        if (i > begin)
            tokens.push_back({line.substr(begin, i - begin), begin});
    }
    return tokens;
}

// Accepts only a whole token: "12px" fails because parsing stops before the end, and a number too
// large for int fails through the error code.
bool toInt(std::string_view s, int& out) {
    const char* end = s.data() + s.size();
    const auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && !s.empty();
}

// The text between the directive and its `numbers` trailing integers: a name may hold spaces.
std::string_view nameBetween(std::string_view line, const std::vector<Token>& t, size_t numbers) {
    // Needs at least one name token besides the directive and the numbers. In "page my rig.png 512
    // 256" with two numbers, last is t[2], so the result runs from "my" to the end of "rig.png".
    const Token& first = t[1];
    const Token& last = t[t.size() - numbers - 1];
    return line.substr(first.begin, last.begin + last.text.size() - first.begin);
}

}  // namespace

// Fills a local atlas and moves it to `out` only on success, so a damaged file leaves `out` as it
// was.
bool SkeletonAtlas::parse(std::string_view text, SkeletonAtlas& out, std::string* error) {
    SkeletonAtlas atlas;
    int lineNumber = 0;
    auto fail = [&](const std::string& message) {
        if (error)
            *error = "line " + std::to_string(lineNumber) + ": " + message;
        return false;
    };

    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        // In a file with CRLF line ends the '\r' would stick to the last number, and toInt would
        // refuse it.
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::vector<Token> t = tokenize(line);
        if (t.empty() || t[0].text[0] == '#')
            continue;

        if (t[0].text == "page") {
            if (t.size() < 4)
                return fail("a page needs a file, a width and a height");
            int w = 0, h = 0;
            // The numbers are taken from the end of the line, since a file name with spaces makes
            // several tokens.
            if (!toInt(t[t.size() - 2].text, w) || !toInt(t[t.size() - 1].text, h))
                return fail("the page size is not two whole numbers");
            if (w <= 0 || h <= 0 || w > kMaxPageSize || h > kMaxPageSize)
                return fail("page size " + std::to_string(w) + "x" + std::to_string(h) +
                            " is out of range");
            atlas.pages_.push_back({std::string(nameBetween(line, t, 2)), w, h, nullptr});
            continue;
        }
        if (t[0].text == "region") {
            if (atlas.pages_.empty())
                return fail("a region before any page");
            if (t.size() < 6)
                return fail("a region needs a name, x, y, width and height");
            int v[4];
            for (int k = 0; k < 4; ++k) {
                if (!toInt(t[t.size() - 4 + static_cast<size_t>(k)].text, v[k]))
                    return fail("the region's x, y, width and height are not whole numbers");
            }
            // A region belongs to the nearest page line above it, so the order of lines in the
            // file matters.
            const Page& page = atlas.pages_.back();
            // Compares with the room left on the page rather than with x + width, which could
            // overflow for huge values. On a page 256 wide, x 200 leaves 56: a width of 56 fits,
            // 57 doesn't.
            if (v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0 || v[2] > page.width - v[0] ||
                v[3] > page.height - v[1]) {
                return fail("the region does not fit on its " + std::to_string(page.width) + "x" +
                            std::to_string(page.height) + " page");
            }
            std::string name(nameBetween(line, t, 4));
            if (atlas.regionIndex_.count(name))
                return fail("region \"" + name + "\" appears twice");
            // The size before the push is the index the new region is about to get. The name is
            // copied into the map first because the next statement moves it away.
            atlas.regionIndex_.emplace(name, atlas.regions_.size());
            atlas.regions_.push_back(
                {std::move(name), atlas.pages_.size() - 1, v[0], v[1], v[2], v[3]});
            continue;
        }
        return fail("unknown directive \"" + std::string(t[0].text) + "\"");
    }
    if (atlas.pages_.empty()) {
        lineNumber = 0;
        if (error)
            *error = "no page";
        return false;
    }
    out = std::move(atlas);
    return true;
}

// `folder` must end in a slash or be empty, as it is simply put before the page name. After a
// failure the pages already loaded keep their textures, and another call skips them.
bool SkeletonAtlas::loadPages(const std::string& folder, const std::string& atlasName) {
    for (Page& page : pages_) {
        if (page.texture)
            continue;
        const std::string path =
            FileUtils::isAbsolutePath(page.file) ? page.file : folder + page.file;
        // Tested here so that the log line can name the atlas that asks for the image.
        if (!FileUtils::getInstance()->isFileExist(path)) {
            ENGINE_LOGE("SkeletonAtlas: %s: page image %s not found", atlasName.c_str(),
                        path.c_str());
            return false;
        }
        page.texture = TextureCache::getInstance()->addImage(path);
        if (!page.texture)
            return false;  // the cache has said why
        if (page.texture->getPixelsWide() != page.width ||
            page.texture->getPixelsHigh() != page.height) {
            // Regions are placed on the declared size, so a page drawn at another size still
            // maps, proportionally; but the atlas and the image disagree.
            ENGINE_LOGW("SkeletonAtlas: %s: %s is %dx%d pixels, the atlas says %dx%d",
                        atlasName.c_str(), page.file.c_str(), page.texture->getPixelsWide(),
                        page.texture->getPixelsHigh(), page.width, page.height);
        }
    }
    return true;
}

const SkeletonAtlas::Region* SkeletonAtlas::findRegion(std::string_view name) const {
    const int i = findRegionIndex(name);
    return i < 0 ? nullptr : &regions_[static_cast<size_t>(i)];
}

int SkeletonAtlas::findRegionIndex(std::string_view name) const {
    // The map is keyed by std::string, so the view is copied into one for the lookup.
    const auto it = regionIndex_.find(std::string(name));
    return it == regionIndex_.end() ? -1 : static_cast<int>(it->second);
}

// Divides by the declared page size, which parse has made sure is above zero. On a page 256 wide,
// a region at x 64 with width 32 runs from u 0.25 to 0.375. Corners 0 and 1 take the region's y +
// height edge, 2 and 3 its y edge; SkeletonAnimation::draw pairs them by index with the
// attachment's corners.
void SkeletonAtlas::getTexCoords(const Region& region, Vec2 (&corners)[4]) const {
    const Page& page = pages_[region.page];
    const float w = static_cast<float>(page.width);
    const float h = static_cast<float>(page.height);
    const float u0 = static_cast<float>(region.x) / w;
    const float u1 = static_cast<float>(region.x + region.width) / w;
    const float v0 = static_cast<float>(region.y) / h;
    const float v1 = static_cast<float>(region.y + region.height) / h;
    corners[0] = {u0, v1};
    corners[1] = {u1, v1};
    corners[2] = {u0, v0};
    corners[3] = {u1, v0};
}

}  // namespace engine
