#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

// The contents of an AngelCode bitmap-font description in its text form, in the pixels of the
// page images. Parsing never touches files, so it can run on any buffer (the fuzzer does).
//
// Accepted: the "info", "common", "page", "chars", "char", "kernings" and "kerning" lines;
// other tags are ignored. A description is refused when it has no "common" line, a line
// height that is not positive, no page, a page id out of range or repeated, a glyph on a page
// that does not exist, a negative glyph size, or a number that does not parse.
struct BitmapFontData {
    struct Glyph {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        int xOffset = 0;
        int yOffset = 0;
        int xAdvance = 0;
        int page = 0;
    };

    static constexpr int kMaxPages = 64;
    static constexpr uint32_t kMaxCodePoint = 0x10FFFF;

    std::string face;
    int size = 0;
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0;  // page size in pixels as the file states it; 0 when not given
    int scaleH = 0;
    // Page image file names as written in the file (relative to the description's folder).
    std::vector<std::string> pages;
    std::unordered_map<uint32_t, Glyph> glyphs;
    // Keyed by (first << 32) | second.
    std::unordered_map<uint64_t, int> kernings;

    // Set by parse when the text is usable but not whole: fewer glyphs or kerning pairs than it
    // declares (a file cut short). Empty otherwise.
    std::string shortfall;

    // False, with the reason in `error` (line number included), when the text is not a usable
    // description; `out` is then left in an unspecified but valid state.
    static bool parse(std::string_view text, BitmapFontData& out, std::string& error);

    static uint64_t kerningKey(uint32_t first, uint32_t second) {
        return (uint64_t{first} << 32) | second;
    }
    const Glyph* findGlyph(uint32_t codePoint) const;
    int kerning(uint32_t first, uint32_t second) const;
};

}  // namespace engine
