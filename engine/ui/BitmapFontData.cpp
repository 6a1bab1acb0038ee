#include "engine/ui/BitmapFontData.h"

#include <limits>

#include <charconv>
#include <cstdio>

namespace engine {

namespace {

// Big enough for any real font, small enough that sums over a long text cannot overflow.
constexpr int kMaxMetric = 1 << 20;

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

struct Pair {
    std::string_view key;
    std::string_view value;
};

// Splits `tag key=value key="quoted value" ...` into its tag and pairs.
void splitLine(std::string_view line, std::string_view& tag, std::vector<Pair>& pairs) {
    pairs.clear();
    size_t i = 0;
    auto skipSpaces = [&] {
        while (i < line.size() && isSpace(line[i]))
            ++i;
    };
    skipSpaces();
    size_t start = i;
    while (i < line.size() && !isSpace(line[i]))
        ++i;
    tag = line.substr(start, i - start);
    while (true) {
        skipSpaces();
        if (i >= line.size())
            break;
        start = i;
        while (i < line.size() && !isSpace(line[i]) && line[i] != '=')
            ++i;
        std::string_view key = line.substr(start, i - start);
        std::string_view value;
        if (i < line.size() && line[i] == '=') {
            ++i;
            if (i < line.size() && line[i] == '"') {
                ++i;
                start = i;
                while (i < line.size() && line[i] != '"')
                    ++i;
                value = line.substr(start, i - start);
                if (i < line.size())
                    ++i;
            } else {
                start = i;
                while (i < line.size() && !isSpace(line[i]))
                    ++i;
                value = line.substr(start, i - start);
            }
        }
        if (!key.empty())
            pairs.push_back({key, value});
    }
}

class LineParser {
  public:
    LineParser(const std::vector<Pair>& pairs, int lineNumber, std::string& error)
        : pairs_(pairs), lineNumber_(lineNumber), error_(error) {}

    // Leaves `out` untouched when the key is absent; fails when present and not a number.
    bool intValue(std::string_view key, int& out, int minValue = -kMaxMetric,
                  int maxValue = kMaxMetric) {
        for (const Pair& p : pairs_) {
            if (p.key != key)
                continue;
            int v = 0;
            const char* first = p.value.data();
            const char* last = first + p.value.size();
            if (first != last && *first == '+')
                ++first;
            auto [ptr, ec] = std::from_chars(first, last, v);
            if (ec != std::errc() || ptr != last || first == last) {
                return fail(key, "is not a number");
            }
            if (v < minValue || v > maxValue)
                return fail(key, "is out of range");
            out = v;
            return true;
        }
        return true;
    }

    bool has(std::string_view key) const {
        for (const Pair& p : pairs_) {
            if (p.key == key)
                return true;
        }
        return false;
    }

    std::string_view stringValue(std::string_view key) const {
        for (const Pair& p : pairs_) {
            if (p.key == key)
                return p.value;
        }
        return {};
    }

    bool fail(std::string_view key, const char* what) {
        char buf[160];
        std::snprintf(buf, sizeof buf, "line %d: '%.*s' %s", lineNumber_,
                      static_cast<int>(key.size()), key.data(), what);
        error_ = buf;
        return false;
    }

  private:
    const std::vector<Pair>& pairs_;
    int lineNumber_;
    std::string& error_;
};

bool failAt(std::string& error, int lineNumber, const char* what) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "line %d: %s", lineNumber, what);
    error = buf;
    return false;
}

}  // namespace

bool BitmapFontData::parse(std::string_view text, BitmapFontData& out, std::string& error) {
    out = BitmapFontData{};
    error.clear();
    if (text.size() >= 3 && text.substr(0, 3) == "BMF") {
        error = "binary font descriptions are not supported; export the text format";
        return false;
    }
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);

    bool sawCommon = false;
    int declaredChars = -1;
    int declaredKernings = -1;
    size_t charLines = 0;
    size_t kerningLines = 0;
    std::vector<bool> pageSeen;
    std::vector<Pair> pairs;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;

        std::string_view tag;
        splitLine(line, tag, pairs);
        if (tag.empty())
            continue;
        LineParser p(pairs, lineNumber, error);

        if (tag == "info") {
            out.face = std::string(p.stringValue("face"));
            if (!p.intValue("size", out.size))
                return false;
        } else if (tag == "common") {
            sawCommon = true;
            if (!p.intValue("lineHeight", out.lineHeight))
                return false;
            if (!p.intValue("base", out.base))
                return false;
            if (!p.intValue("scaleW", out.scaleW, 0))
                return false;
            if (!p.intValue("scaleH", out.scaleH, 0))
                return false;
        } else if (tag == "page") {
            int id = -1;
            if (!p.has("id"))
                return failAt(error, lineNumber, "page without an id");
            if (!p.intValue("id", id, 0, kMaxPages - 1))
                return false;
            std::string_view file = p.stringValue("file");
            if (file.empty())
                return failAt(error, lineNumber, "page without a file");
            const size_t index = static_cast<size_t>(id);
            if (out.pages.size() <= index) {
                out.pages.resize(index + 1);
                pageSeen.resize(index + 1, false);
            }
            if (pageSeen[index])
                return failAt(error, lineNumber, "page id given twice");
            pageSeen[index] = true;
            out.pages[index] = std::string(file);
        } else if (tag == "char") {
            int id = -1;
            if (!p.has("id"))
                return failAt(error, lineNumber, "char without an id");
            if (!p.intValue("id", id, 0, static_cast<int>(kMaxCodePoint)))
                return false;
            Glyph g;
            if (!p.intValue("x", g.x, 0) || !p.intValue("y", g.y, 0) ||
                !p.intValue("width", g.width, 0) || !p.intValue("height", g.height, 0) ||
                !p.intValue("xoffset", g.xOffset) || !p.intValue("yoffset", g.yOffset) ||
                !p.intValue("xadvance", g.xAdvance) || !p.intValue("page", g.page, 0)) {
                return false;
            }
            out.glyphs[static_cast<uint32_t>(id)] = g;
            ++charLines;
        } else if (tag == "chars" || tag == "kernings") {
            int count = 0;
            if (p.has("count") && !p.intValue("count", count, 0, std::numeric_limits<int>::max()))
                return false;
            (tag == "chars" ? declaredChars : declaredKernings) = count;
        } else if (tag == "kerning") {
            ++kerningLines;
            int first = -1, second = -1, amount = 0;
            if (!p.has("first") || !p.has("second")) {
                return failAt(error, lineNumber, "kerning without its pair");
            }
            const int maxId = static_cast<int>(kMaxCodePoint);
            if (!p.intValue("first", first, 0, maxId) || !p.intValue("second", second, 0, maxId) ||
                !p.intValue("amount", amount)) {
                return false;
            }
            if (amount != 0) {
                out.kernings[kerningKey(static_cast<uint32_t>(first),
                                        static_cast<uint32_t>(second))] = amount;
            }
        }
        // Unknown tags carry nothing we need.
    }

    if (!sawCommon) {
        error = "no 'common' line";
        return false;
    }
    if (out.lineHeight <= 0) {
        error = "line height is not positive";
        return false;
    }
    if (out.pages.empty()) {
        error = "no page";
        return false;
    }
    for (size_t i = 0; i < pageSeen.size(); ++i) {
        if (!pageSeen[i]) {
            error = "page " + std::to_string(i) + " is missing";
            return false;
        }
    }
    // A file cut short still draws what it holds, but says so.
    if (declaredChars >= 0 && charLines < static_cast<size_t>(declaredChars)) {
        out.shortfall = "cut short: " + std::to_string(charLines) + " of " +
                        std::to_string(declaredChars) + " glyphs";
    } else if (declaredKernings >= 0 && kerningLines < static_cast<size_t>(declaredKernings)) {
        out.shortfall = "cut short: " + std::to_string(kerningLines) + " of " +
                        std::to_string(declaredKernings) + " kerning pairs";
    }
    for (const auto& [id, g] : out.glyphs) {
        if (static_cast<size_t>(g.page) >= out.pages.size()) {
            error = "glyph " + std::to_string(id) + " is on page " + std::to_string(g.page) +
                    ", which does not exist";
            return false;
        }
        if ((out.scaleW > 0 && g.x + g.width > out.scaleW) ||
            (out.scaleH > 0 && g.y + g.height > out.scaleH)) {
            error = "glyph " + std::to_string(id) + " lies outside its page";
            return false;
        }
    }
    return true;
}

const BitmapFontData::Glyph* BitmapFontData::findGlyph(uint32_t codePoint) const {
    auto it = glyphs.find(codePoint);
    return it == glyphs.end() ? nullptr : &it->second;
}

int BitmapFontData::kerning(uint32_t first, uint32_t second) const {
    auto it = kernings.find(kerningKey(first, second));
    return it == kernings.end() ? 0 : it->second;
}

}  // namespace engine
