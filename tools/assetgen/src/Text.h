// Text drawn with DejaVu (fonts-dejavu-core) and, for titles, numbers and buttons, the rounded
// Cherry Bomb (fonts-cherrybomb), through FreeType and cairo-ft. Hinting is off and
// metrics are unhinted so the same glyphs come out on every run and every machine.
#pragma once

#include <cairo.h>

#include <string>

#include "Draw.h"

namespace assetgen {

// Display: the round, heavy face of headings, numbers and button captions.
enum class FontId { SansBold, Sans, SerifBold, Display };

// Shared cairo font faces (created once; thread-safe to use through cairo).
cairo_font_face_t* fontFace(FontId id);
const char* fontPath(FontId id);
// Sets face, size and the deterministic font options on cr.
void selectFont(cairo_t* cr, FontId id, double size);

struct TextStyle {
    FontId font = FontId::SansBold;
    double size = 40;
    Rgba top = hex(0xffffff);  // vertical fill gradient over the cap height
    Rgba bottom = hex(0xffffff);
    double outline = 0;  // outline width outside the glyph
    Rgba outlineColor = hex(0x2a1650);
    double outerOutline = 0;  // a second, wider outline behind the first
    Rgba outerOutlineColor = hex(0x000000, 0.35);
    double shadowDy = 0;  // drop shadow offset (down)
    Rgba shadowColor = hex(0x000000, 0.35);
    double gloss = 0;     // strength of a white gloss band on the upper half
    double tracking = 0;  // extra space between letters
};

// Width of the text's advance (with tracking), in the context's units.
double textWidth(cairo_t* cr, const std::string& text, const TextStyle& style);
// Draws text with its baseline at y; `align` 0 = left edge at x, 0.5 = centred, 1 = right edge.
void drawText(cairo_t* cr, const std::string& text, double x, double y, const TextStyle& style,
              double align = 0.5);
// Draws text centred on (cx, cy), using the cap height for vertical centring.
void drawTextCentered(cairo_t* cr, const std::string& text, double cx, double cy,
                      const TextStyle& style);

}  // namespace assetgen
