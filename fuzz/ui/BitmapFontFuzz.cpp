// Bitmap-font descriptions: parsing, then a label laid out in the font. The input's tail is
// also the label's text, so malformed UTF-8 and unknown glyphs get exercised.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/ui/BitmapFont.h"
#include "engine/ui/BitmapFontData.h"
#include "engine/ui/Label.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        setLogSink([](LogLevel, const char*, void*) {}, nullptr);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    BitmapFontData parsed;
    std::string error;
    const bool ok = BitmapFontData::parse(text, parsed, error);
    if (ok != error.empty())
        __builtin_trap();  // an accepted font carries no error, a refused one says why
    if (ok) {
        if (parsed.lineHeight <= 0 || parsed.pages.empty())
            __builtin_trap();
        for (const auto& [id, g] : parsed.glyphs) {
            if (g.page < 0 || static_cast<size_t>(g.page) >= parsed.pages.size() || g.width < 0 ||
                g.height < 0 || id > BitmapFontData::kMaxCodePoint)
                __builtin_trap();
        }
    }

    RefPtr<BitmapFont> font = BitmapFont::createWithText(text, "fuzz.fnt", false);
    if ((font != nullptr) != ok)
        __builtin_trap();
    if (!font)
        return 0;

    const std::string sample = "AV 1\nB" + std::string(text.substr(size > 48 ? size - 48 : 0));
    for (TextHAlignment a : {TextHAlignment::Left, TextHAlignment::Center, TextHAlignment::Right}) {
        for (float maxWidth : {0.f, 1.f, 40.f}) {
            RefPtr<Label> label = Label::createWithFont(font, sample, a, maxWidth);
            const Size s = label->getContentSize();
            if (!std::isfinite(s.width) || !std::isfinite(s.height) || s.height < 0)
                __builtin_trap();
            if (label->getLetters().size() > sample.size())
                __builtin_trap();
            for (const Label::Letter& l : label->getLetters()) {
                if (!std::isfinite(l.rect.origin.x) || !std::isfinite(l.rect.origin.y))
                    __builtin_trap();
            }
        }
    }
    return 0;
}
