// Group "fonts": the five bitmap fonts in AngelCode text format (.fnt + page .png), rendered
// from the round display face (Cherry Bomb) through cairo-ft at 2x density, styled for their place
// in the game, with the face's real kerning pairs. The preview sets sample lines with the written
// metrics.
#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Context.h"
#include "Palette.h"
#include "SpriteSheet.h"
#include "Text.h"

namespace assetgen {

namespace {

struct FontRecipe {
    std::string path;  // asset path of the .fnt, e.g. "Panel/newFont/score.fnt"
    double sizePx;     // em size in pixels (2x density)
    Rgba top, bottom;  // fill gradient over the cap height
    double outlinePx;
    Rgba outline;
    double shadowPx;
    double gloss;
    std::string sample;
};

struct Glyph {
    int id;
    Canvas image;
    int xoffset, yoffset, xadvance;
};

struct BuiltFont {
    int lineHeight = 0;
    int base = 0;
    int scaleW = 0, scaleH = 0;
    std::vector<Glyph> glyphs;
    std::vector<PackedRect> rects;
    std::vector<std::tuple<int, int, int>> kernings;
    Canvas page;
};

BuiltFont build(const FontRecipe& recipe) {
    BuiltFont f;
    Canvas probe = Canvas::pixels(4, 4);
    cairo_t* pcr = probe.cr();
    selectFont(pcr, FontId::Display, recipe.sizePx);
    cairo_font_extents_t fe;
    cairo_font_extents(pcr, &fe);
    const double pad = recipe.outlinePx + 2;
    f.base = static_cast<int>(std::lround(fe.ascent + recipe.outlinePx));
    f.lineHeight = static_cast<int>(
        std::lround(fe.ascent + fe.descent + 2 * recipe.outlinePx + recipe.shadowPx));

    TextStyle style;
    style.font = FontId::Display;
    style.size = recipe.sizePx;
    style.top = recipe.top;
    style.bottom = recipe.bottom;
    style.outline = recipe.outlinePx;
    style.outlineColor = recipe.outline;
    style.shadowDy = recipe.shadowPx;
    // Dark enough to lift the letters off the brightest nebula of the backgrounds.
    style.shadowColor = hex(0x000000, 0.55);
    style.gloss = recipe.gloss;

    for (int id = 32; id <= 126; ++id) {
        const char s[2] = {static_cast<char>(id), 0};
        cairo_text_extents_t e;
        cairo_text_extents(pcr, s, &e);
        Glyph g;
        g.id = id;
        g.xadvance = static_cast<int>(std::lround(e.x_advance + recipe.outlinePx * 0.5));
        if (id == 32 || e.width <= 0) {
            g.image = Canvas::pixels(1, 1);
            g.xoffset = 0;
            g.yoffset = 0;
        } else {
            const double x0 = std::floor(e.x_bearing - pad);
            const double y0 = std::floor(e.y_bearing - pad);
            const int w = static_cast<int>(std::ceil(e.x_bearing + e.width + pad - x0));
            const int h =
                static_cast<int>(std::ceil(e.y_bearing + e.height + pad + recipe.shadowPx - y0));
            g.image = Canvas::pixels(w, h);
            drawText(g.image.cr(), s, -x0, -y0, style, 0.0);
            g.xoffset = static_cast<int>(x0);
            g.yoffset = f.base + static_cast<int>(y0);
        }
        f.glyphs.push_back(std::move(g));
    }
    std::vector<std::pair<int, int>> sizes;
    for (const Glyph& g : f.glyphs) {
        sizes.emplace_back(g.image.pxWidth(), g.image.pxHeight());
    }
    const PackResult pack = packRects(sizes, 2, 1024);
    f.rects = pack.rects;
    f.scaleW = pack.width;
    f.scaleH = pack.height;
    f.page = Canvas::pixels(pack.width, pack.height);
    for (std::size_t i = 0; i < f.glyphs.size(); ++i) {
        f.page.blit(f.glyphs[i].image, f.rects[i].x, f.rects[i].y);
    }

    // Kerning from the face's kern table, in font units scaled to this size.
    cairo_scaled_font_t* sf = cairo_get_scaled_font(pcr);
    FT_Face face = cairo_ft_scaled_font_lock_face(sf);
    if (face != nullptr && FT_HAS_KERNING(face)) {
        const double scale = recipe.sizePx / face->units_per_EM;
        for (int a = 33; a <= 126; ++a) {
            const FT_UInt ga = FT_Get_Char_Index(face, static_cast<FT_ULong>(a));
            for (int b = 33; b <= 126; ++b) {
                const FT_UInt gb = FT_Get_Char_Index(face, static_cast<FT_ULong>(b));
                FT_Vector v;
                if (FT_Get_Kerning(face, ga, gb, FT_KERNING_UNSCALED, &v) == 0 && v.x != 0) {
                    const int amount = static_cast<int>(std::lround(v.x * scale));
                    if (amount != 0) {
                        f.kernings.emplace_back(a, b, amount);
                    }
                }
            }
        }
    }
    if (face != nullptr) {
        cairo_ft_scaled_font_unlock_face(sf);
    }
    return f;
}

std::string fntText(const FontRecipe& recipe, const BuiltFont& f, const std::string& pageFile) {
    std::ostringstream o;
    o << "info face=\"Cherry Bomb\" size=" << static_cast<int>(std::lround(recipe.sizePx))
      << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 "
         "spacing=2,2 outline="
      << static_cast<int>(std::lround(recipe.outlinePx)) << "\n";
    o << "common lineHeight=" << f.lineHeight << " base=" << f.base << " scaleW=" << f.scaleW
      << " scaleH=" << f.scaleH
      << " pages=1 packed=0 alphaChnl=0 redChnl=0 greenChnl=0 blueChnl=0\n";
    o << "page id=0 file=\"" << pageFile << "\"\n";
    o << "chars count=" << f.glyphs.size() << "\n";
    for (std::size_t i = 0; i < f.glyphs.size(); ++i) {
        const Glyph& g = f.glyphs[i];
        const PackedRect& r = f.rects[i];
        const bool blank = g.id == 32;
        o << "char id=" << g.id << " x=" << r.x << " y=" << r.y << " width=" << (blank ? 0 : r.w)
          << " height=" << (blank ? 0 : r.h) << " xoffset=" << g.xoffset << " yoffset=" << g.yoffset
          << " xadvance=" << g.xadvance << " page=0 chnl=15\n";
    }
    o << "kernings count=" << f.kernings.size() << "\n";
    for (const auto& [a, b, amount] : f.kernings) {
        o << "kerning first=" << a << " second=" << b << " amount=" << amount << "\n";
    }
    return o.str();
}

// Sets `text` with the font's own metrics (as the engine's label will), for the preview.
Canvas sampleLine(const BuiltFont& f, const std::string& text) {
    std::map<int, std::size_t> index;
    for (std::size_t i = 0; i < f.glyphs.size(); ++i) {
        index[f.glyphs[i].id] = i;
    }
    std::map<std::pair<int, int>, int> kern;
    for (const auto& [a, b, amount] : f.kernings) {
        kern[{a, b}] = amount;
    }
    int width = 0;
    int prev = -1;
    for (char ch : text) {
        const int id = static_cast<unsigned char>(ch);
        if (prev >= 0) {
            auto k = kern.find({prev, id});
            width += k == kern.end() ? 0 : k->second;
        }
        width += f.glyphs[index[id]].xadvance;
        prev = id;
    }
    Canvas c = Canvas::pixels(std::max(8, width + 20), f.lineHeight + 10);
    cairo_t* cr = c.cr();
    cairo_set_source_rgba(cr, 0.2, 0.14, 0.45, 1);
    cairo_paint(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_rectangle(cr, 0, 5 + f.base, c.pxWidth(), 1);
    cairo_fill(cr);
    int pen = 10;
    prev = -1;
    for (char ch : text) {
        const int id = static_cast<unsigned char>(ch);
        if (prev >= 0) {
            auto k = kern.find({prev, id});
            pen += k == kern.end() ? 0 : k->second;
        }
        const std::size_t i = index[id];
        const PackedRect& r = f.rects[i];
        if (id != 32) {
            cairo_save(cr);
            cairo_rectangle(cr, pen + f.glyphs[i].xoffset, 5 + f.glyphs[i].yoffset, r.w, r.h);
            cairo_clip(cr);
            cairo_set_source_surface(cr, f.page.surface(), pen + f.glyphs[i].xoffset - r.x,
                                     5 + f.glyphs[i].yoffset - r.y);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        pen += f.glyphs[i].xadvance;
        prev = id;
    }
    return c;
}

}  // namespace

void generateFonts(Context& ctx) {
    const Rgba ink = palette::kInk;
    const std::vector<FontRecipe> recipes = {
        // Moves under the cannon, score pop-ups, the results score.
        {"Panel/newFont/score.fnt", 64, hex(0xffffff), hex(0xffe27a), 6, ink, 4, 0.4,
         "Score 12450 +20"},
        // Score and target count on the top panels: " 0/5".
        {"Panel/newFont/panelscore.fnt", 52, hex(0xffffff), hex(0xbff0ff), 5, hex(0x0e0838), 3, 0.3,
         " 3/5  98760"},
        // "Clear The Top", "free the kitty", "score" on the panels.
        {"Panel/newFont/targetpanel.fnt", 48, hex(0xfff7c2), hex(0xffb81c), 5, ink, 3, 0.5,
         "Clear The Top free the kitty score"},
        // The level number in the panel header.
        {"Panel/newFont/levelNo.fnt", 84, hex(0xfff7c2), hex(0xffa81c), 7, ink, 5, 0.6,
         "Level 360"},
        // The number on a level button.
        {"levelbuttonfont.fnt", 80, hex(0xffffff), hex(0xd8f0ff), 7, hex(0x0a3a7a), 4, 0.3,
         "1 27 360"},
    };
    std::vector<std::pair<std::string, Canvas>> lines;
    for (const FontRecipe& recipe : recipes) {
        BuiltFont f = build(recipe);
        const std::string base = recipe.path.substr(0, recipe.path.size() - 4);
        const std::string pageFile = base.substr(base.find_last_of('/') + 1) + ".png";
        ctx.text(recipe.path, fntText(recipe, f, pageFile));
        ctx.png(base + ".png", f.page);
        if (ctx.previewing()) {
            lines.emplace_back(recipe.path, sampleLine(f, recipe.sample));
            lines.emplace_back(recipe.path + " (kerned pairs AV AW To Ty)",
                               sampleLine(f, "AVAWTo Ty 0123456789/ ?!.,:;+-"));
        }
    }
    if (ctx.previewing()) {
        int w = 0;
        int h = 0;
        for (const auto& [label, c] : lines) {
            w = std::max(w, c.pxWidth());
            h += c.pxHeight() + 24;
        }
        Canvas sheet = Canvas::pixels(w + 20, h + 10);
        cairo_set_source_rgb(sheet.cr(), 0.16, 0.16, 0.2);
        cairo_paint(sheet.cr());
        TextStyle label;
        label.font = FontId::Sans;
        label.size = 14;
        int y = 0;
        for (const auto& [text, c] : lines) {
            drawText(sheet.cr(), text, 10, y + 18, label, 0.0);
            sheet.blit(c, 10, y + 22);
            y += c.pxHeight() + 24;
        }
        ctx.previewPng("fonts.png", sheet);
    }
}

}  // namespace assetgen
