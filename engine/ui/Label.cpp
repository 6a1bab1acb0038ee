#include "engine/ui/Label.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/BitmapFontCache.h"

namespace engine {

namespace {

// Malformed sequences are skipped byte by byte, so any input gives some text.
std::vector<uint32_t> decodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            ++i;
            continue;
        }
        if (i + static_cast<size_t>(extra) >= s.size()) {
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            ++i;
            continue;
        }
        i += static_cast<size_t>(extra) + 1;
        out.push_back(cp);
    }
    return out;
}

// Width in font pixels of a run: advances plus kerning between neighbouring glyphs.
int measure(const BitmapFontData& data, const std::vector<uint32_t>& run) {
    int width = 0;
    uint32_t prev = 0;
    bool havePrev = false;
    for (uint32_t cp : run) {
        const BitmapFontData::Glyph* g = data.findGlyph(cp);
        if (!g)
            continue;
        if (havePrev)
            width += data.kerning(prev, cp);
        width += g->xAdvance;
        prev = cp;
        havePrev = true;
    }
    return width;
}

std::vector<std::vector<uint32_t>> splitLines(const BitmapFontData& data,
                                              const std::vector<uint32_t>& text, int maxWidthPx) {
    std::vector<std::vector<uint32_t>> lines(1);
    for (uint32_t cp : text) {
        if (cp == '\r')
            continue;
        if (cp == '\n') {
            lines.emplace_back();
            continue;
        }
        std::vector<uint32_t>& line = lines.back();
        line.push_back(cp);
        if (maxWidthPx <= 0 || cp == ' ' || line.size() < 2 || measure(data, line) <= maxWidthPx)
            continue;
        // Too wide: break at the last space, or before this character inside a long word.
        auto space = std::find(line.rbegin(), line.rend(), uint32_t{' '});
        std::vector<uint32_t> rest;
        if (space != line.rend()) {
            const auto at = space.base() - 1;
            rest.assign(at + 1, line.end());
            line.erase(at, line.end());
        } else {
            rest.push_back(cp);
            line.pop_back();
        }
        lines.push_back(std::move(rest));
    }
    // Spaces left at the end of a wrapped line would push centred text off centre.
    if (maxWidthPx > 0) {
        for (auto& line : lines) {
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
        }
    }
    return lines;
}

}  // namespace

Label::Label() {
    setAnchorPoint({0.5f, 0.5f});
}

RefPtr<Label> Label::createWithBitmapFont(const std::string& fntFile, std::string_view text,
                                          TextHAlignment alignment, float maxLineWidth) {
    RefPtr<Label> label(new Label());
    label->alignment_ = alignment;
    label->maxLineWidth_ = maxLineWidth;
    label->text_ = std::string(text);
    label->setBitmapFontFile(fntFile);
    return label;
}

RefPtr<Label> Label::createWithFont(RefPtr<BitmapFont> font, std::string_view text,
                                    TextHAlignment alignment, float maxLineWidth) {
    RefPtr<Label> label(new Label());
    label->alignment_ = alignment;
    label->maxLineWidth_ = maxLineWidth;
    label->text_ = std::string(text);
    label->fontFile_ = font ? font->getFile() : std::string();
    label->font_ = std::move(font);
    label->updateLayout();
    return label;
}

bool Label::setBitmapFontFile(const std::string& fntFile) {
    fontFile_ = fntFile;
    font_ = BitmapFontCache::getInstance()->getFont(fntFile);
    updateLayout();
    return font_ != nullptr;
}

void Label::setString(std::string_view text) {
    if (text == text_)
        return;
    text_ = std::string(text);
    updateLayout();
}

void Label::setAlignment(TextHAlignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    updateLayout();
}

void Label::setMaxLineWidth(float width) {
    if (width == maxLineWidth_)
        return;
    maxLineWidth_ = width;
    updateLayout();
}

float Label::getLineHeight() const {
    return font_ ? font_->getLineHeight() : 0.f;
}

void Label::updateLayout() {
    letters_.clear();
    lineCount_ = 0;
    if (!font_ || text_.empty()) {
        setContentSize({0.f, 0.f});
        return;
    }
    const BitmapFontData& data = font_->getData();
    const float unit = font_->getUnitsPerPixel();
    const int maxWidthPx = maxLineWidth_ > 0.f ? static_cast<int>(maxLineWidth_ / unit) : 0;
    const auto lines = splitLines(data, decodeUtf8(text_), maxWidthPx);
    lineCount_ = static_cast<int>(lines.size());

    std::vector<int> widths;
    widths.reserve(lines.size());
    int widest = 0;
    for (const auto& line : lines) {
        widths.push_back(measure(data, line));
        widest = std::max(widest, widths.back());
    }
    const float height = static_cast<float>(data.lineHeight * lineCount_) * unit;
    setContentSize({static_cast<float>(widest) * unit, height});

    uint32_t missing = 0;
    for (size_t li = 0; li < lines.size(); ++li) {
        float share = 0.f;
        if (alignment_ == TextHAlignment::Center)
            share = 0.5f;
        if (alignment_ == TextHAlignment::Right)
            share = 1.f;
        const float startUnits = static_cast<float>(widest - widths[li]) * share * unit;
        const float lineTop =
            height - static_cast<float>(data.lineHeight) * unit * static_cast<float>(li);
        int cursor = 0;
        uint32_t prev = 0;
        bool havePrev = false;
        for (uint32_t cp : lines[li]) {
            const BitmapFontData::Glyph* g = data.findGlyph(cp);
            if (!g) {
                if (!missing)
                    missing = cp;
                continue;
            }
            if (havePrev)
                cursor += data.kerning(prev, cp);
            if (g->width > 0 && g->height > 0) {
                Letter letter;
                letter.codePoint = cp;
                letter.page = g->page;
                letter.line = static_cast<int>(li);
                letter.rect =
                    Rect{startUnits + static_cast<float>(cursor + g->xOffset) * unit,
                         lineTop - static_cast<float>(g->yOffset + g->height) * unit,
                         static_cast<float>(g->width) * unit, static_cast<float>(g->height) * unit};
                letter.texRect = Rect{static_cast<float>(g->x), static_cast<float>(g->y),
                                      static_cast<float>(g->width), static_cast<float>(g->height)};
                letters_.push_back(letter);
            }
            cursor += g->xAdvance;
            prev = cp;
            havePrev = true;
        }
    }
    if (missing) {
        ENGINE_LOGD("Label: font \"%s\" has no glyph for U+%04X; left out", fontFile_.c_str(),
                    static_cast<unsigned>(missing));
    }
}

void Label::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint8_t opacity,
                 Color3B color) {
    if (!font_ || letters_.empty() || opacity == 0)
        return;
    const Color4B tint(color, opacity);
    for (const Letter& l : letters_) {
        Texture* page = font_->getPageTexture(l.page);
        if (!page)
            continue;
        const float pw = static_cast<float>(page->getPixelsWide());
        const float ph = static_cast<float>(page->getPixelsHigh());
        if (pw <= 0.f || ph <= 0.f)
            continue;
        const float u0 = l.texRect.getMinX() / pw, u1 = l.texRect.getMaxX() / pw;
        const float v0 = l.texRect.getMinY() / ph, v1 = l.texRect.getMaxY() / ph;
        const Rect& r = l.rect;
        const Vertex quad[4] = {
            {nodeToWorld.apply({r.getMinX(), r.getMinY()}), tint, {u0, v1}},
            {nodeToWorld.apply({r.getMaxX(), r.getMinY()}), tint, {u1, v1}},
            {nodeToWorld.apply({r.getMinX(), r.getMaxY()}), tint, {u0, v0}},
            {nodeToWorld.apply({r.getMaxX(), r.getMaxY()}), tint, {u1, v0}},
        };
        renderer.drawQuad(page, BlendMode::Normal, quad, getGlobalZOrder());
    }
}

}  // namespace engine
