#include "Text.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace assetgen {

namespace {

struct Faces {
    FT_Library library = nullptr;
    static constexpr int kCount = 4;
    FT_Face ft[kCount] = {};
    cairo_font_face_t* cairo[kCount] = {};
};

Faces& faces() {
    static Faces f;
    static std::once_flag once;
    std::call_once(once, [] {
        if (FT_Init_FreeType(&f.library) != 0) {
            std::fprintf(stderr, "assetgen: FreeType init failed\n");
            std::abort();
        }
        for (int i = 0; i < Faces::kCount; ++i) {
            const char* path = fontPath(static_cast<FontId>(i));
            if (FT_New_Face(f.library, path, 0, &f.ft[i]) != 0) {
                std::fprintf(stderr,
                             "assetgen: cannot open font %s (scripts/setup-deps installs it)\n",
                             path);
                std::abort();
            }
            f.cairo[i] = cairo_ft_font_face_create_for_ft_face(f.ft[i], FT_LOAD_NO_HINTING);
        }
    });
    return f;
}

}  // namespace

const char* fontPath(FontId id) {
    switch (id) {
        case FontId::SansBold:
            return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        case FontId::Sans:
            return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        case FontId::SerifBold:
            return "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
        case FontId::Display:
            return "/usr/share/fonts/opentype/cherrybomb/CherryBomb-Regular.otf";
    }
    return "";
}

cairo_font_face_t* fontFace(FontId id) {
    return faces().cairo[static_cast<int>(id)];
}

void selectFont(cairo_t* cr, FontId id, double size) {
    cairo_set_font_face(cr, fontFace(id));
    cairo_set_font_size(cr, size);
    cairo_font_options_t* opt = cairo_font_options_create();
    cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_subpixel_order(opt, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    cairo_set_font_options(cr, opt);
    cairo_font_options_destroy(opt);
}

static void textPath(cairo_t* cr, const std::string& text, double x, double y, double tracking) {
    if (tracking == 0) {
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, text.c_str());
        return;
    }
    double pen = x;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char buf[2] = {text[i], 0};
        cairo_text_extents_t e;
        cairo_text_extents(cr, buf, &e);
        cairo_move_to(cr, pen, y);
        cairo_text_path(cr, buf);
        pen += e.x_advance + tracking;
    }
}

double textWidth(cairo_t* cr, const std::string& text, const TextStyle& style) {
    cairo_save(cr);
    selectFont(cr, style.font, style.size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    cairo_restore(cr);
    const double n = text.empty() ? 0.0 : static_cast<double>(text.size() - 1);
    return e.x_advance + style.tracking * n;
}

void drawText(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& style,
              double align) {
    cairo_save(cr);
    selectFont(cr, style.font, style.size);
    const double w = textWidth(cr, text, style);
    const double x0 = x - w * align;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    const double cap = style.size * 0.73;
    if (style.shadowDy != 0) {
        cairo_new_path(cr);
        textPath(cr, text, x0, y + style.shadowDy, style.tracking);
        setColor(cr, style.shadowColor);
        if (style.outline + style.outerOutline > 0) {
            cairo_set_line_width(cr, 2 * (style.outline + style.outerOutline));
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
    if (style.outerOutline > 0) {
        cairo_new_path(cr);
        textPath(cr, text, x0, y, style.tracking);
        setColor(cr, style.outerOutlineColor);
        cairo_set_line_width(cr, 2 * (style.outline + style.outerOutline));
        cairo_stroke(cr);
    }
    if (style.outline > 0) {
        cairo_new_path(cr);
        textPath(cr, text, x0, y, style.tracking);
        setColor(cr, style.outlineColor);
        cairo_set_line_width(cr, 2 * style.outline);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    textPath(cr, text, x0, y, style.tracking);
    {
        Pattern fill = linear(0, y - cap, 0, y, {{0.0, style.top}, {1.0, style.bottom}});
        fill.use(cr);
        cairo_fill_preserve(cr);
    }
    if (style.gloss > 0) {
        cairo_save(cr);
        cairo_clip(cr);
        Pattern g = linear(0, y - cap * 1.05, 0, y - cap * 0.45,
                           {{0.0, Rgba{1, 1, 1, 0.75 * style.gloss}},
                            {0.9, Rgba{1, 1, 1, 0.25 * style.gloss}},
                            {1.0, Rgba{1, 1, 1, 0}}});
        g.use(cr);
        cairo_rectangle(cr, x0 - style.size, y - cap * 1.3, w + 2 * style.size, cap * 0.85);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

void drawTextCentered(cairo_t* cr, const std::string& text, double cx, double cy,
                      const TextStyle& style) {
    drawText(cr, text, cx, cy + style.size * 0.73 / 2, style, 0.5);
}

}  // namespace assetgen
