/*
 * Turns property-list text into a list of frames, without touching any texture. The text becomes a
 * JSON tree, the layout number comes from the metadata or is told from each frame's keys, and
 * readFrame handles the entries one by one. The readers for string, point, rectangle and size
 * fields return false for a missing or malformed value and leave their output as it was, so
 * optional fields can keep their defaults. The result is built aside and handed over only when the
 * last frame is accepted.
 */
#include "engine/render/SpriteSheet.h"

#include <charconv>
#include <cmath>

#include "engine/render/PlistReader.h"

namespace engine {

namespace {

using Json = nlohmann::json;

// Every number in a brace-and-comma string, in order; false on anything else.
bool numbers(std::string_view text, float* out, int want) {
    // Braces count as mere separators, so "{{1,2},{3,4}}" and "1 2 3 4" read alike; nesting is not
    // checked.
    int n = 0;
    size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        if (ch == '{' || ch == '}' || ch == ',' || ch == ' ' || ch == '\t' || ch == '\r' ||
            ch == '\n') {
            ++i;
            continue;
        }
        // Stops before writing past the `want` places in `out`.
        if (n == want)
            return false;
        double v = 0;
        const char* begin = text.data() + i;
        auto [p, ec] = std::from_chars(begin, text.data() + text.size(), v);
        // Up to 1.0e7 a whole number fits a float exactly. Text such as "12px" passes here with 12
        // and fails on the next round, when "px" does not parse as a number.
        if (ec != std::errc() || p == begin || !std::isfinite(v) || std::fabs(v) > 1.0e7) {
            return false;
        }
        out[n++] = static_cast<float>(v);
        i += static_cast<size_t>(p - begin);
    }
    return n == want;
}

bool number(const Json& v, float& out) {
    if (!v.is_number())
        return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1.0e7)
        return false;
    out = static_cast<float>(d);
    return true;
}

// The view points into the string inside `dict` and lasts only as long as that tree is unchanged.
bool stringField(const Json& dict, const char* key, std::string_view& out) {
    auto it = dict.find(key);
    if (it == dict.end() || !it->is_string())
        return false;
    out = it->get_ref<const std::string&>();
    return true;
}

bool rectField(const Json& dict, const char* key, Rect& out) {
    std::string_view s;
    return stringField(dict, key, s) && SpriteSheet::parseRect(s, out);
}

bool pointField(const Json& dict, const char* key, Vec2& out) {
    std::string_view s;
    return stringField(dict, key, s) && SpriteSheet::parsePoint(s, out);
}

bool sizeField(const Json& dict, const char* key, Size& out) {
    Vec2 p;
    if (!pointField(dict, key, p))
        return false;
    out = {p.x, p.y};
    return true;
}

// Accepts true, false and integers, where non-zero means true. A value of another type counts as
// absent rather than as damage.
bool boolField(const Json& dict, const char* key, bool fallback) {
    auto it = dict.find(key);
    if (it == dict.end())
        return fallback;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_number_integer())
        return it->get<int64_t>() != 0;
    return fallback;
}

// Returns false in every case, so a caller can store the message and leave in one statement.
// Messages are fragments: parse puts the frame's name in front.
bool fail(std::string& error, const char* what) {
    error = what;
    return false;
}

// Fills `f` from one entry, then applies the checks common to all layouts. An absent optional
// field takes its default, while a present but malformed one refuses the frame; the rotation flag
// is the exception and falls back to false.
bool readFrame(const Json& def, int format, SpriteSheet::Frame& f, std::string& error) {
    if (!def.is_object()) {
        return fail(error, "is not a dict");
    }
    switch (format) {
        case 0: {
            float x, y, w, h;
            auto field = [&](const char* key, float& out) {
                auto it = def.find(key);
                return it != def.end() && number(*it, out);
            };
            if (!field("x", x) || !field("y", y) || !field("width", w) || !field("height", h)) {
                error = "lacks x, y, width or height";
                return false;
            }
            f.rect = {x, y, w, h};
            float ox = 0, oy = 0, sw = w, sh = h;
            if (def.contains("offsetX") && !field("offsetX", ox))
                return fail(error, "bad offsetX");
            if (def.contains("offsetY") && !field("offsetY", oy))
                return fail(error, "bad offsetY");
            if (def.contains("originalWidth") && !field("originalWidth", sw))
                return fail(error, "bad originalWidth");
            if (def.contains("originalHeight") && !field("originalHeight", sh))
                return fail(error, "bad originalHeight");
            f.offset = {ox, oy};
            // The sign of an original size is dropped: -64 is read as 64.
            f.sourceSize = {std::fabs(sw), std::fabs(sh)};
            break;
        }
        case 1:
        case 2: {
            if (!rectField(def, "frame", f.rect))
                return fail(error, "lacks a valid \"frame\"");
            // Rotation is read in format 2 only; a "rotated" key in format 1 has no effect.
            f.rotated = format == 2 && boolField(def, "rotated", false);
            if (def.contains("offset") && !pointField(def, "offset", f.offset))
                return fail(error, "has a bad \"offset\"");
            f.sourceSize = f.rect.size;
            if (def.contains("sourceSize") && !sizeField(def, "sourceSize", f.sourceSize))
                return fail(error, "has a bad \"sourceSize\"");
            break;
        }
        case 3: {
            if (!rectField(def, "textureRect", f.rect))
                return fail(error, "lacks a valid \"textureRect\"");
            f.rotated = boolField(def, "textureRotated", false);
            if (def.contains("spriteOffset") && !pointField(def, "spriteOffset", f.offset))
                return fail(error, "has a bad \"spriteOffset\"");
            f.sourceSize = f.rect.size;
            if (def.contains("spriteSourceSize") &&
                !sizeField(def, "spriteSourceSize", f.sourceSize))
                return fail(error, "has a bad \"spriteSourceSize\"");
            // Further names for the same picture; an empty one is refused, as is an empty frame
            // name in parse.
            if (auto it = def.find("aliases"); it != def.end()) {
                if (!it->is_array())
                    return fail(error, "has \"aliases\" that is not an array");
                for (const Json& a : *it) {
                    if (!a.is_string() || a.get_ref<const std::string&>().empty())
                        return fail(error, "has an alias that is not a name");
                    f.aliases.push_back(a.get<std::string>());
                }
            }
            break;
        }
        default:
            error = "unknown format";
            return false;
    }
    if (f.rect.origin.x < 0 || f.rect.origin.y < 0 || f.rect.size.width <= 0 ||
        f.rect.size.height <= 0) {
        error = "has an empty or negative rectangle";
        return false;
    }
    // A trimmed part cannot exceed the whole: a 60x40 rectangle with an original size of 64x30 is
    // refused, since 30 is less than 40. Both sizes are upright, so rotation plays no part.
    if (f.sourceSize.width < f.rect.size.width || f.sourceSize.height < f.rect.size.height) {
        error = "is larger than its original size";
        return false;
    }
    return true;
}

}  // namespace

bool SpriteSheet::parsePoint(std::string_view text, Vec2& out) {
    float v[2];
    if (!numbers(text, v, 2))
        return false;
    out = {v[0], v[1]};
    return true;
}

bool SpriteSheet::parseRect(std::string_view text, Rect& out) {
    float v[4];
    if (!numbers(text, v, 4))
        return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool SpriteSheet::parse(std::string_view plist, SpriteSheet& out, std::string& error) {
    // Emptied first, so an early return leaves nothing of an earlier sheet behind.
    out = SpriteSheet{};
    const Json root = PlistReader::parse(plist, &error);
    if (root.is_discarded())
        return false;
    if (!root.is_object()) {
        error = "the root is not a dict";
        return false;
    }
    auto framesIt = root.find("frames");
    if (framesIt == root.end() || !framesIt->is_object()) {
        error = "no \"frames\" dict";
        return false;
    }

    SpriteSheet sheet;
    bool formatKnown = false;
    // Metadata is optional, but a format number outside 0 to 3, or one that is not an integer,
    // refuses the whole sheet.
    if (auto meta = root.find("metadata"); meta != root.end() && meta->is_object()) {
        if (auto f = meta->find("format"); f != meta->end()) {
            if (!f->is_number_integer() || f->get<int64_t>() < 0 || f->get<int64_t>() > 3) {
                // The value is the file's own bytes: never let them make dump() throw.
                error = "unsupported metadata format " +
                        f->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
                return false;
            }
            sheet.format = static_cast<int>(f->get<int64_t>());
            formatKnown = true;
        }
        std::string_view name;
        if (stringField(*meta, "textureFileName", name) ||
            stringField(*meta, "realTextureFileName", name)) {
            sheet.textureFileName = std::string(name);
        }
        Size size;
        if (sizeField(*meta, "size", size) && size.width > 0 && size.height > 0) {
            sheet.textureSize = size;
        }
    }

    // The JSON object keeps its keys sorted, so frames come out ordered by name, not in file
    // order.
    for (auto it = framesIt->begin(); it != framesIt->end(); ++it) {
        const Json& def = it.value();
        if (it.key().empty()) {
            error = "a frame without a name";
            return false;
        }
        int format = sheet.format;
        if (!formatKnown && def.is_object()) {
            // No metadata: tell the layouts apart by their keys.
            format = def.contains("textureRect") ? 3 : def.contains("frame") ? 2 : 0;
        }
        Frame f;
        f.name = it.key();
        if (!readFrame(def, format, f, error)) {
            error = "frame \"" + f.name + "\" " + error;
            return false;
        }
        sheet.frames.push_back(std::move(f));
    }
    out = std::move(sheet);
    return true;
}

}  // namespace engine
