#include "BubbleArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "CatArt.h"
#include "Noise.h"
#include "Palette.h"
#include "Text.h"

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
double rad(double d) {
    return d * kPi / 180.0;
}

void clipCircle(cairo_t* cr, double cx, double cy, double r) {
    circlePath(cr, cx, cy, r);
    cairo_clip(cr);
}

void rimStroke(cairo_t* cr, double cx, double cy, double r, Rgba c) {
    cairo_set_line_width(cr, r * 0.05);
    setColor(cr, c);
    circlePath(cr, cx, cy, r - r * 0.025);
    cairo_stroke(cr);
}

// A body filled with the house radial shading of `base` (no gloss, no rim).
void shadedBody(cairo_t* cr, double cx, double cy, double r, Rgba base, double dark = 0.55) {
    Pattern body = radial(cx - 0.34 * r, cy - 0.42 * r, 0.04 * r, cx, cy, r * 1.02,
                          {{0.0, lighten(base, 0.6)},
                           {0.32, lighten(base, 0.16)},
                           {0.68, base},
                           {0.9, mix(base, darken(base, dark), 0.6)},
                           {1.0, darken(base, dark)}});
    body.use(cr);
    circlePath(cr, cx, cy, r);
    cairo_fill(cr);
}

Rgba hue(double h) {
    h = h - std::floor(h);
    const double r = std::clamp(std::fabs(h * 6 - 3) - 1, 0.0, 1.0);
    const double g = std::clamp(2 - std::fabs(h * 6 - 2), 0.0, 1.0);
    const double b = std::clamp(2 - std::fabs(h * 6 - 4), 0.0, 1.0);
    return Rgba{r, g, b, 1};
}

}  // namespace

void symbolPath(cairo_t* cr, int colour, double cx, double cy, double s) {
    switch (colour) {
        case 0:
            heartPath(cr, cx, cy + 0.03 * s, s * 1.05);
            break;
        case 1:
            cairo_new_sub_path(cr);
            cairo_move_to(cr, cx, cy - 0.46 * s);
            cairo_line_to(cr, cx + 0.48 * s, cy + 0.36 * s);
            cairo_line_to(cr, cx - 0.48 * s, cy + 0.36 * s);
            cairo_close_path(cr);
            break;
        case 2:
            starPath(cr, cx, cy + 0.03 * s, 5, 0.52 * s, 0.24 * s, 0);
            break;
        case 3: {
            const double a = 0.16 * s;
            const double b = 0.46 * s;
            roundRectPath(cr, cx - a, cy - b, 2 * a, 2 * b, a * 0.7);
            roundRectPath(cr, cx - b, cy - a, 2 * b, 2 * a, a * 0.7);
            break;
        }
        case 4:
            dropPath(cr, cx, cy - 0.02 * s, s * 0.98);
            break;
        case 5:
            polygonPath(
                cr,
                {{cx, cy - 0.5 * s}, {cx + 0.36 * s, cy}, {cx, cy + 0.5 * s}, {cx - 0.36 * s, cy}});
            break;
        case 6: {
            // Crescent: outer circle minus an offset circle, as one closed outline.
            const double r1 = 0.44 * s;
            const double ox = cx + 0.2 * s;
            const double oy = cy - 0.14 * s;
            const double r2 = 0.36 * s;
            const double dx = ox - cx;
            const double dy = oy - cy;
            const double d = std::hypot(dx, dy);
            const double a = (r1 * r1 - r2 * r2 + d * d) / (2 * d);
            const double h = std::sqrt(std::max(0.0, r1 * r1 - a * a));
            const double px = cx + a * dx / d;
            const double py = cy + a * dy / d;
            const double ix1 = px + h * dy / d;
            const double iy1 = py - h * dx / d;
            const double ix2 = px - h * dy / d;
            const double iy2 = py + h * dx / d;
            const double a1 = std::atan2(iy1 - cy, ix1 - cx);
            const double a2 = std::atan2(iy2 - cy, ix2 - cx);
            const double b1 = std::atan2(iy1 - oy, ix1 - ox);
            const double b2 = std::atan2(iy2 - oy, ix2 - ox);
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, cy, r1, a2, a1 + (a1 < a2 ? 2 * kPi : 0));
            cairo_arc_negative(cr, ox, oy, r2, b1, b2);
            cairo_close_path(cr);
            break;
        }
        case 7:
            for (int k = 0; k < 5; ++k) {
                const double a = rad(-90 + 72.0 * k);
                circlePath(cr, cx + 0.26 * s * std::cos(a), cy + 0.26 * s * std::sin(a), 0.2 * s);
            }
            circlePath(cr, cx, cy, 0.2 * s);
            break;
        default:
            roundRectPath(cr, cx - 0.34 * s, cy - 0.34 * s, 0.68 * s, 0.68 * s, 0.12 * s);
            break;
    }
}

void drawColourBubble(cairo_t* cr, double cx, double cy, double r, int colour) {
    const Rgba base = palette::kBubble[colour];
    BubbleLook look;
    look.base = base;
    drawBubble(cr, cx, cy, r, look);
    // Embossed symbol: a soft dark drop shadow, then a light fill with a dark outline.
    const double s = r * 0.92;
    const double sy = cy + r * 0.06;
    cairo_save(cr);
    symbolPath(cr, colour, cx + r * 0.03, sy + r * 0.05, s);
    setColor(cr, withAlpha(darken(base, 0.65), 0.35));
    cairo_fill(cr);
    symbolPath(cr, colour, cx, sy, s);
    Pattern fill =
        linear(0, sy - s / 2, 0, sy + s / 2,
               {{0.0, Rgba{1, 1, 1, 0.95}}, {1.0, withAlpha(lighten(base, 0.55), 0.92)}});
    fill.use(cr);
    if (colour == 7) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
    fillWithOutline(cr, withAlpha(darken(base, 0.6), 0.8), r * 0.045);
    cairo_restore(cr);
}

void drawStoneBubble(cairo_t* cr, double cx, double cy, double r) {
    const Rgba base = hex(0x9a93a6);
    shadedBody(cr, cx, cy, r, base, 0.6);
    cairo_save(cr);
    clipCircle(cr, cx, cy, r);
    // Speckles and craters.
    Rng rng(1017);
    for (int i = 0; i < 70; ++i) {
        const double a = rng.uniform(0, 2 * kPi);
        const double d = std::sqrt(rng.uniform()) * r;
        const double s = rng.uniform(0.02, 0.06) * r;
        setColor(cr, rng.uniform() < 0.5 ? hex(0x5a5366, 0.45) : hex(0xe8e2f0, 0.35));
        circlePath(cr, cx + d * std::cos(a), cy + d * std::sin(a), s);
        cairo_fill(cr);
    }
    const double craters[4][3] = {
        {0.3, 0.25, 0.17}, {-0.35, 0.35, 0.12}, {-0.1, -0.1, 0.09}, {0.42, -0.28, 0.08}};
    for (const auto& c : craters) {
        const double x = cx + c[0] * r;
        const double y = cy + c[1] * r;
        const double cr0 = c[2] * r;
        Pattern p = radial(
            x + cr0 * 0.3, y + cr0 * 0.3, 0, x, y, cr0,
            {{0.0, hex(0x6a6378, 0.7)}, {0.8, hex(0x5a5366, 0.6)}, {1.0, hex(0xd8d0e4, 0.6)}});
        p.use(cr);
        circlePath(cr, x, y, cr0);
        cairo_fill(cr);
    }
    // Cracks.
    setColor(cr, hex(0x3e3748, 0.7));
    cairo_set_line_width(cr, r * 0.035);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, cx - 0.9 * r, cy - 0.1 * r);
    cairo_line_to(cr, cx - 0.55 * r, cy - 0.05 * r);
    cairo_line_to(cr, cx - 0.4 * r, cy + 0.12 * r);
    cairo_line_to(cr, cx - 0.15 * r, cy + 0.15 * r);
    cairo_move_to(cr, cx - 0.55 * r, cy - 0.05 * r);
    cairo_line_to(cr, cx - 0.5 * r, cy - 0.3 * r);
    cairo_stroke(cr);
    cairo_restore(cr);
    drawBubbleGloss(cr, cx, cy, r, 0.55);
    rimStroke(cr, cx, cy, r, hex(0x3e3748, 0.85));
}

void drawGlassBubble(cairo_t* cr, double cx, double cy, double r) {
    BubbleLook look;
    look.base = hex(0x9fe6ff);
    look.glassy = true;
    drawBubble(cr, cx, cy, r, look);
}

void drawBombBubble(cairo_t* cr, double cx, double cy, double r, int frame) {
    const double br = r * 0.86;
    const double by = cy + r * 0.1;
    // Warning glow pulsing with the frame.
    const double pulse = 0.5 + 0.5 * std::sin(frame * kPi / 2);
    glow(cr, cx, by, r * 1.0, hex(0xff3a2a, 0.25 + 0.3 * pulse));
    // Fuse cap and fuse.
    roundRectPath(cr, cx + 0.32 * r, cy - 0.72 * r, 0.34 * r, 0.26 * r, 0.06 * r);
    cairo_save(cr);
    cairo_translate(cr, 0, 0);
    setColor(cr, hex(0x8a8fa8));
    fillWithOutline(cr, hex(0x1c1a2a), 0.03 * r);
    cairo_restore(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, hex(0x6a4a2a));
    cairo_set_line_width(cr, 0.09 * r);
    cairo_move_to(cr, cx + 0.5 * r, cy - 0.74 * r);
    cairo_curve_to(cr, cx + 0.55 * r, cy - 0.95 * r, cx + 0.75 * r, cy - 0.92 * r, cx + 0.78 * r,
                   cy - 0.8 * r);
    cairo_stroke(cr);
    // Body.
    BubbleLook look;
    look.base = hex(0x3c3858);
    look.rimDarkness = 0.7;
    drawBubble(cr, cx, by, br, look);
    // A friendly "!" mark that glows with the pulse.
    TextStyle t;
    t.size = r * 0.95;
    t.top = mix(hex(0xffe080), hex(0xffffff), pulse);
    t.bottom = mix(hex(0xff5030), hex(0xffa040), pulse);
    t.outline = r * 0.06;
    t.outlineColor = hex(0x1c1a2a);
    drawTextCentered(cr, "!", cx, by + r * 0.02, t);
    // Spark at the fuse tip: a star that changes size and turn every frame.
    const double sx = cx + 0.8 * r;
    const double sy = cy - 0.8 * r;
    const double sizes[4] = {0.22, 0.3, 0.19, 0.27};
    const double s = sizes[frame % 4] * r;
    glow(cr, sx, sy, s * 1.9, hex(0xffd040, 0.8));
    starPath(cr, sx, sy, 6, s, s * 0.38, frame * 17.0);
    setColor(cr, hex(0xfff6c0));
    cairo_fill(cr);
    starPath(cr, sx, sy, 4, s * 1.3, s * 0.2, 45 + frame * 23.0);
    setColor(cr, hex(0xffffff, 0.9));
    cairo_fill(cr);
}

void drawZombieBubble(cairo_t* cr, double cx, double cy, double r, int frame) {
    // The lazy bubble: a sleepy green blob that yawns (frame 1 is the "oh!" of a hit).
    const double squash[4] = {0.0, 0.03, 0.05, 0.02};
    const double sq = squash[frame % 4];
    cairo_save(cr);
    cairo_translate(cr, cx, cy + r * sq * 0.5);
    cairo_scale(cr, 1 + sq, 1 - sq);
    BubbleLook look;
    look.base = hex(0x7fcf4e);
    drawBubble(cr, 0, 0, r * 0.98, look);
    const Rgba ink = hex(0x1f3a1a);
    // Eyes: heavy lids.
    const double lid[4] = {0.55, 0.15, 0.0, 0.7};  // how open (0 closed, 1 wide)
    for (int s = -1; s <= 1; s += 2) {
        const double ex = s * 0.34 * r;
        const double ey = -0.12 * r;
        const double open = lid[frame % 4];
        // Dark circles under the eyes.
        setColor(cr, hex(0x4a8a30, 0.6));
        ellipsePath(cr, ex, ey + 0.16 * r, 0.2 * r, 0.07 * r);
        cairo_fill(cr);
        if (open > 0.05) {
            ellipsePath(cr, ex, ey, 0.17 * r, 0.17 * r * (0.35 + 0.65 * open));
            setColor(cr, Rgba{1, 1, 1, 1});
            fillWithOutline(cr, ink, 0.03 * r);
            circlePath(cr, ex + s * 0.02 * r, ey + 0.03 * r, 0.07 * r * (0.6 + 0.4 * open));
            setColor(cr, ink);
            cairo_fill(cr);
            // The lid.
            cairo_save(cr);
            ellipsePath(cr, ex, ey, 0.19 * r, 0.2 * r);
            cairo_clip(cr);
            setColor(cr, hex(0x5fae36));
            cairo_rectangle(cr, ex - 0.3 * r, ey - 0.4 * r, 0.6 * r,
                            0.4 * r * (1 - open) + 0.2 * r * (1 - open));
            cairo_fill(cr);
            cairo_restore(cr);
            setColor(cr, ink);
            cairo_set_line_width(cr, 0.035 * r);
            cairo_move_to(cr, ex - 0.19 * r, ey - 0.2 * r * open + 0.02 * r);
            cairo_line_to(cr, ex + 0.19 * r, ey - 0.2 * r * open + 0.02 * r);
            cairo_stroke(cr);
        } else {
            setColor(cr, ink);
            cairo_set_line_width(cr, 0.045 * r);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, ex, ey - 0.05 * r, 0.14 * r, kPi * 0.9, kPi * 0.1);
            cairo_stroke(cr);
        }
    }
    // Mouth.
    const double mouth[4] = {0.05, 0.2, 0.26, 0.07};
    const double m = mouth[frame % 4];
    ellipsePath(cr, 0.04 * r, 0.32 * r, 0.12 * r + m * 0.3 * r, 0.04 * r + m * r * 0.7);
    setColor(cr, hex(0x3a1a2a));
    fillWithOutline(cr, ink, 0.02 * r);
    if (m > 0.1) {
        setColor(cr, hex(0xff8fa8));
        ellipsePath(cr, 0.04 * r, 0.32 * r + m * r * 0.35, 0.08 * r, m * r * 0.3);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    if (frame == 3) {
        TextStyle z;
        z.size = r * 0.4;
        z.top = hex(0xffffff);
        z.bottom = hex(0xd0ffd0);
        z.outline = r * 0.04;
        z.outlineColor = hex(0x2a5a20);
        drawTextCentered(cr, "z", cx + 0.62 * r, cy - 0.62 * r, z);
    }
}

void drawGearBubble(cairo_t* cr, double cx, double cy, double r) {
    BubbleLook look;
    look.base = hex(0x4f7fb8);
    drawBubble(cr, cx, cy, r, look);
    // A golden cog with 8 teeth.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_new_sub_path(cr);
    const int teeth = 8;
    const double ro = 0.72 * r;
    const double ri = 0.55 * r;
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = rad(360.0 * i / (teeth * 4) - 90);
        const int k = i % 4;
        const double rr = (k == 1 || k == 2) ? ro : ri;
        const double x = rr * std::cos(a);
        const double y = rr * std::sin(a);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
    circlePath(cr, 0, 0, 0.22 * r);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Pattern gold =
        linear(0, -ro, 0, ro, {{0.0, hex(0xfff0a0)}, {0.5, hex(0xffc23a)}, {1.0, hex(0xc07010)}});
    gold.use(cr);
    fillWithOutline(cr, hex(0x5a3208), 0.035 * r);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Bolt heads.
    for (int i = 0; i < 4; ++i) {
        const double a = rad(45 + 90.0 * i);
        circlePath(cr, 0.38 * r * std::cos(a), 0.38 * r * std::sin(a), 0.06 * r);
        setColor(cr, hex(0x8a5010));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    drawBubbleGloss(cr, cx, cy, r, 0.6);
}

void drawWoodBubble(cairo_t* cr, double cx, double cy, double r, bool cracked) {
    const Rgba base = hex(0xc48245);
    shadedBody(cr, cx, cy, r, base, 0.55);
    cairo_save(cr);
    clipCircle(cr, cx, cy, r);
    // Grain: rings around a knot below the centre, wobbling.
    setColor(cr, hex(0x7a4420, 0.55));
    cairo_set_line_width(cr, r * 0.04);
    for (int k = 1; k <= 7; ++k) {
        const double rr = k * 0.17 * r;
        cairo_new_sub_path(cr);
        for (int i = 0; i <= 48; ++i) {
            const double a = 2 * kPi * i / 48;
            const double wob = 1 + 0.06 * std::sin(a * 3 + k) + 0.04 * std::sin(a * 5 - k * 2);
            const double x = cx + 0.15 * r + rr * wob * std::cos(a) * 1.25;
            const double y = cy + 0.2 * r + rr * wob * std::sin(a) * 0.85;
            if (i == 0) {
                cairo_move_to(cr, x, y);
            } else {
                cairo_line_to(cr, x, y);
            }
        }
        cairo_close_path(cr);
        cairo_stroke(cr);
    }
    setColor(cr, hex(0x5a3018, 0.8));
    ellipsePath(cr, cx + 0.15 * r, cy + 0.2 * r, 0.1 * r, 0.07 * r);
    cairo_fill(cr);
    // Planks: two darker seams.
    setColor(cr, hex(0x5a3018, 0.5));
    cairo_set_line_width(cr, r * 0.05);
    cairo_move_to(cr, cx - r, cy - 0.45 * r);
    cairo_line_to(cr, cx + r, cy - 0.52 * r);
    cairo_stroke(cr);
    if (cracked) {
        setColor(cr, hex(0x2a1408, 0.95));
        cairo_set_line_width(cr, r * 0.07);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_move_to(cr, cx - 0.2 * r, cy - 1.0 * r);
        cairo_line_to(cr, cx - 0.05 * r, cy - 0.55 * r);
        cairo_line_to(cr, cx - 0.25 * r, cy - 0.2 * r);
        cairo_line_to(cr, cx + 0.05 * r, cy + 0.15 * r);
        cairo_line_to(cr, cx - 0.1 * r, cy + 0.5 * r);
        cairo_line_to(cr, cx + 0.1 * r, cy + 1.0 * r);
        cairo_move_to(cr, cx - 0.25 * r, cy - 0.2 * r);
        cairo_line_to(cr, cx - 0.7 * r, cy - 0.05 * r);
        cairo_line_to(cr, cx - 0.95 * r, cy + 0.2 * r);
        cairo_move_to(cr, cx + 0.05 * r, cy + 0.15 * r);
        cairo_line_to(cr, cx + 0.55 * r, cy + 0.1 * r);
        cairo_line_to(cr, cx + 0.8 * r, cy - 0.2 * r);
        cairo_stroke(cr);
        setColor(cr, hex(0xf0c090, 0.6));
        cairo_set_line_width(cr, r * 0.02);
        cairo_move_to(cr, cx - 0.17 * r, cy - 0.98 * r);
        cairo_line_to(cr, cx - 0.01 * r, cy - 0.55 * r);
        cairo_line_to(cr, cx - 0.21 * r, cy - 0.2 * r);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    drawBubbleGloss(cr, cx, cy, r, 0.6);
    rimStroke(cr, cx, cy, r, hex(0x4a2410, 0.85));
}

void drawRowBubble(cairo_t* cr, double cx, double cy, double r) {
    BubbleLook look;
    look.base = hex(0x18a8ff);
    drawBubble(cr, cx, cy, r, look);
    glow(cr, cx, cy, r * 0.8, hex(0xbff4ff, 0.55));
    // Double arrow across, and a bolt through it.
    polygonPath(cr, {{cx - 0.8 * r, cy},
                     {cx - 0.5 * r, cy - 0.26 * r},
                     {cx - 0.5 * r, cy - 0.1 * r},
                     {cx + 0.5 * r, cy - 0.1 * r},
                     {cx + 0.5 * r, cy - 0.26 * r},
                     {cx + 0.8 * r, cy},
                     {cx + 0.5 * r, cy + 0.26 * r},
                     {cx + 0.5 * r, cy + 0.1 * r},
                     {cx - 0.5 * r, cy + 0.1 * r},
                     {cx - 0.5 * r, cy + 0.26 * r}});
    setColor(cr, Rgba{1, 1, 1, 0.95});
    fillWithOutline(cr, hex(0x0a3a80, 0.9), 0.04 * r);
    polygonPath(cr, {{cx + 0.12 * r, cy - 0.62 * r},
                     {cx - 0.28 * r, cy + 0.08 * r},
                     {cx - 0.02 * r, cy + 0.08 * r},
                     {cx - 0.14 * r, cy + 0.62 * r},
                     {cx + 0.3 * r, cy - 0.1 * r},
                     {cx + 0.04 * r, cy - 0.1 * r}});
    Pattern bolt =
        linear(0, cy - 0.6 * r, 0, cy + 0.6 * r, {{0.0, hex(0xfffbd0)}, {1.0, hex(0xffd020)}});
    bolt.use(cr);
    fillWithOutline(cr, hex(0x0a3a80), 0.045 * r);
}

void drawCannonBombBubble(cairo_t* cr, double cx, double cy, double r) {
    BubbleLook look;
    look.base = hex(0xd8412a);
    drawBubble(cr, cx, cy, r, look);
    setColor(cr, Rgba{1, 1, 1, 0.95});
    cairo_set_line_width(cr, 0.09 * r);
    circlePath(cr, cx, cy, 0.45 * r);
    cairo_stroke(cr);
    circlePath(cr, cx, cy, 0.12 * r);
    cairo_fill(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 4; ++i) {
        const double a = rad(90.0 * i);
        cairo_move_to(cr, cx + 0.28 * r * std::cos(a), cy + 0.28 * r * std::sin(a));
        cairo_line_to(cr, cx + 0.7 * r * std::cos(a), cy + 0.7 * r * std::sin(a));
    }
    cairo_stroke(cr);
    drawBubbleGloss(cr, cx, cy, r, 0.5);
}

void drawRainbowBubble(cairo_t* cr, double cx, double cy, double r) {
    cairo_pattern_t* mesh = cairo_pattern_create_mesh();
    const int n = 24;
    const double R = r * 1.12;
    for (int i = 0; i < n; ++i) {
        const double a0 = 2 * kPi * i / n - kPi / 2;
        const double a1 = 2 * kPi * (i + 1) / n - kPi / 2;
        const Rgba c0 = lighten(hue(static_cast<double>(i) / n), 0.15);
        const Rgba c1 = lighten(hue(static_cast<double>(i + 1) / n), 0.15);
        cairo_mesh_pattern_begin_patch(mesh);
        cairo_mesh_pattern_move_to(mesh, cx, cy);
        cairo_mesh_pattern_line_to(mesh, cx + R * std::cos(a0), cy + R * std::sin(a0));
        cairo_mesh_pattern_line_to(mesh, cx + R * std::cos(a1), cy + R * std::sin(a1));
        cairo_mesh_pattern_line_to(mesh, cx, cy);
        cairo_mesh_pattern_set_corner_color_rgb(mesh, 0, 1, 1, 1);
        cairo_mesh_pattern_set_corner_color_rgb(mesh, 1, c0.r, c0.g, c0.b);
        cairo_mesh_pattern_set_corner_color_rgb(mesh, 2, c1.r, c1.g, c1.b);
        cairo_mesh_pattern_set_corner_color_rgb(mesh, 3, 1, 1, 1);
        cairo_mesh_pattern_end_patch(mesh);
    }
    cairo_set_source(cr, mesh);
    circlePath(cr, cx, cy, r);
    cairo_fill(cr);
    cairo_pattern_destroy(mesh);
    // Depth shading over the colours.
    Pattern shade = radial(
        cx - 0.3 * r, cy - 0.35 * r, 0, cx, cy, r,
        {{0.0, Rgba{1, 1, 1, 0.25}}, {0.65, Rgba{0, 0, 0, 0}}, {1.0, Rgba{0.2, 0, 0.3, 0.45}}});
    shade.use(cr);
    circlePath(cr, cx, cy, r);
    cairo_fill(cr);
    starPath(cr, cx, cy + 0.04 * r, 5, 0.36 * r, 0.16 * r);
    setColor(cr, Rgba{1, 1, 1, 0.95});
    fillWithOutline(cr, hex(0x5a2a8a, 0.7), 0.04 * r);
    drawBubbleGloss(cr, cx, cy, r, 0.9);
    rimStroke(cr, cx, cy, r, hex(0x4a1a6a, 0.7));
}

void drawQuestionBubble(cairo_t* cr, double cx, double cy, double r) {
    BubbleLook look;
    look.base = hex(0xc040e0);
    drawBubble(cr, cx, cy, r, look);
    TextStyle q;
    q.size = r * 1.3;
    q.top = hex(0xffffff);
    q.bottom = hex(0xffd8ff);
    q.outline = r * 0.07;
    q.outlineColor = hex(0x4a0a6a);
    drawTextCentered(cr, "?", cx, cy + 0.04 * r, q);
    drawBubbleGloss(cr, cx, cy, r, 0.45);
}

void drawBonusBubble(cairo_t* cr, double cx, double cy, double r) {
    BubbleLook look;
    look.base = hex(0xffb81c);
    drawBubble(cr, cx, cy, r, look);
    // Small stars around the rim and a big one in the middle (the counter ring spins above).
    for (int i = 0; i < 6; ++i) {
        const double a = rad(60.0 * i + 30);
        starPath(cr, cx + 0.7 * r * std::cos(a), cy + 0.7 * r * std::sin(a), 5, 0.1 * r, 0.045 * r,
                 60.0 * i);
        setColor(cr, hex(0xfff6c8, 0.9));
        cairo_fill(cr);
    }
    starPath(cr, cx, cy + 0.03 * r, 5, 0.3 * r, 0.14 * r);
    setColor(cr, hex(0xffffff, 0.95));
    fillWithOutline(cr, hex(0xa05a00, 0.8), 0.035 * r);
}

void drawBonusCounter(cairo_t* cr, double cx, double cy, double r, int count) {
    // A ring in three segments, `count` of them lit.
    for (int i = 0; i < 3; ++i) {
        const double a0 = rad(-90 + 120.0 * i + 8);
        const double a1 = rad(-90 + 120.0 * (i + 1) - 8);
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, cy, 0.86 * r, a0, a1);
        cairo_arc_negative(cr, cx, cy, 0.6 * r, a1, a0);
        cairo_close_path(cr);
        if (i < count) {
            Pattern lit =
                radial(cx, cy, 0.55 * r, cx, cy, 0.9 * r,
                       {{0.0, hex(0xfff8d0)}, {0.6, hex(0xffe060)}, {1.0, hex(0xff9a10)}});
            lit.use(cr);
            fillWithOutline(cr, hex(0x8a4a00), 0.035 * r);
        } else {
            setColor(cr, hex(0x7a4a18, 0.55));
            fillWithOutline(cr, hex(0x5a3208, 0.6), 0.03 * r);
        }
        // A pip on each lit segment.
        if (i < count) {
            const double am = (a0 + a1) / 2;
            glow(cr, cx + 0.73 * r * std::cos(am), cy + 0.73 * r * std::sin(am), 0.16 * r,
                 Rgba{1, 1, 1, 0.9});
        }
    }
}

void drawCageBackdrop(cairo_t* cr, double cx, double cy, double r) {
    Pattern p = radial(cx, cy - 0.1 * r, 0, cx, cy, r,
                       {{0.0, hex(0xf4fbff, 0.95)},
                        {0.55, hex(0xb8e4ff, 0.85)},
                        {0.9, hex(0x6aa8f0, 0.8)},
                        {1.0, hex(0x4a78d0, 0.85)}});
    p.use(cr);
    circlePath(cr, cx, cy, r);
    cairo_fill(cr);
    // Sparkles of hope.
    for (int i = 0; i < 5; ++i) {
        const double a = rad(40 + 72.0 * i);
        starPath(cr, cx + 0.7 * r * std::cos(a), cy + 0.7 * r * std::sin(a), 4, 0.1 * r, 0.03 * r);
        setColor(cr, Rgba{1, 1, 1, 0.9});
        cairo_fill(cr);
    }
}

void drawSpelledBubble(cairo_t* cr, double cx, double cy, double r) {
    BubbleLook look;
    look.base = hex(0xb9a0ff);
    drawBubble(cr, cx, cy, r, look);
    cairo_save(cr);
    clipCircle(cr, cx, cy, r);
    // Swirl of stardust.
    Rng rng(404);
    for (int i = 0; i < 26; ++i) {
        const double t = i / 26.0;
        const double a = t * 5.5 * kPi;
        const double d = (0.15 + 0.75 * t) * r;
        const double x = cx + d * std::cos(a);
        const double y = cy + d * std::sin(a);
        glow(cr, x, y, (0.06 + 0.08 * rng.uniform()) * r, Rgba{1, 1, 1, 0.8});
    }
    cairo_restore(cr);
    // Wand star.
    starPath(cr, cx, cy, 5, 0.34 * r, 0.15 * r, 10);
    Pattern s =
        linear(0, cy - 0.3 * r, 0, cy + 0.3 * r, {{0.0, hex(0xfffbe0)}, {1.0, hex(0xffc8f8)}});
    s.use(cr);
    fillWithOutline(cr, hex(0x5a2aa0, 0.8), 0.04 * r);
    drawBubbleGloss(cr, cx, cy, r, 0.5);
}

void drawFrozenBubble(cairo_t* cr, double cx, double cy, double r) {
    BubbleLook look;
    look.base = hex(0x8fdcff);
    look.rimDarkness = 0.35;
    drawBubble(cr, cx, cy, r, look);
    cairo_save(cr);
    clipCircle(cr, cx, cy, r);
    // Ice facets.
    Rng rng(77);
    for (int i = 0; i < 9; ++i) {
        const double a = rng.uniform(0, 2 * kPi);
        const double d = rng.uniform(0.2, 0.85) * r;
        const double x = cx + d * std::cos(a);
        const double y = cy + d * std::sin(a);
        const double s = rng.uniform(0.18, 0.34) * r;
        const int sides = rng.range(3, 5);
        const double turn = rng.uniform(0, 360);
        regularPolygonPath(cr, x, y, s, sides, turn);
        setColor(cr, Rgba{1, 1, 1, rng.uniform(0.12, 0.3)});
        cairo_fill_preserve(cr);
        setColor(cr, Rgba{1, 1, 1, 0.35});
        cairo_set_line_width(cr, 0.02 * r);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // Snowflake.
    cairo_save(cr);
    cairo_translate(cr, cx, cy + 0.02 * r);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        setColor(cr, pass == 0 ? hex(0x1a5a9a, 0.7) : hex(0xffffff));
        cairo_set_line_width(cr, (pass == 0 ? 0.14 : 0.07) * r);
        for (int i = 0; i < 6; ++i) {
            const double a = rad(60.0 * i + 90);
            const double ca = std::cos(a);
            const double sa = std::sin(a);
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, 0.55 * r * ca, 0.55 * r * sa);
            const double bx = 0.34 * r * ca;
            const double by = 0.34 * r * sa;
            for (int s = -1; s <= 1; s += 2) {
                const double b = a + s * rad(45);
                cairo_move_to(cr, bx, by);
                cairo_line_to(cr, bx + 0.16 * r * std::cos(b), by + 0.16 * r * std::sin(b));
            }
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    drawBubbleGloss(cr, cx, cy, r, 1.0);
    rimStroke(cr, cx, cy, r, hex(0xffffff, 0.8));
}

void drawHiddenCover(cairo_t* cr, double cx, double cy, double r) {
    // A little spiral galaxy behind the glass of a hidden bubble (it spins).
    Pattern bg = radial(
        cx, cy, 0, cx, cy, r,
        {{0.0, hex(0xfff0ff)}, {0.2, hex(0xc080ff)}, {0.6, hex(0x4a2a9a)}, {1.0, hex(0x1a1050)}});
    bg.use(cr);
    circlePath(cr, cx, cy, r);
    cairo_fill(cr);
    cairo_save(cr);
    clipCircle(cr, cx, cy, r);
    for (int arm = 0; arm < 2; ++arm) {
        for (int i = 0; i < 40; ++i) {
            const double t = i / 40.0;
            const double a = arm * kPi + t * 3.2 * kPi;
            const double d = (0.1 + 0.85 * t) * r;
            glow(cr, cx + d * std::cos(a), cy + d * std::sin(a), (0.2 - 0.12 * t) * r,
                 hex(arm == 0 ? 0xffb8f0 : 0x9fd8ff, 0.45));
        }
    }
    Rng rng(12);
    for (int i = 0; i < 18; ++i) {
        const double a = rng.uniform(0, 2 * kPi);
        const double d = rng.uniform(0.2, 0.95) * r;
        setColor(cr, Rgba{1, 1, 1, rng.uniform(0.5, 1.0)});
        circlePath(cr, cx + d * std::cos(a), cy + d * std::sin(a), rng.uniform(0.015, 0.04) * r);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawAtom(cairo_t* cr, double cx, double cy, double r, double phase) {
    glow(cr, cx, cy, r, hex(0x7ff0ff, 0.45));
    cairo_set_line_width(cr, 0.07 * r);
    for (int k = 0; k < 3; ++k) {
        ellipsePath(cr, cx, cy, 0.85 * r, 0.32 * r, 60.0 * k + 15);
        setColor(cr, hex(0x0a3a6a, 0.8));
        cairo_set_line_width(cr, 0.13 * r);
        cairo_stroke(cr);
        ellipsePath(cr, cx, cy, 0.85 * r, 0.32 * r, 60.0 * k + 15);
        setColor(cr, hex(0xbff8ff));
        cairo_set_line_width(cr, 0.06 * r);
        cairo_stroke(cr);
    }
    // Nucleus.
    Pattern n = radial(cx - 0.06 * r, cy - 0.06 * r, 0, cx, cy, 0.26 * r,
                       {{0.0, hex(0xffffff)}, {0.5, hex(0xffe060)}, {1.0, hex(0xff8a20)}});
    n.use(cr);
    circlePath(cr, cx, cy, 0.24 * r);
    fillWithOutline(cr, hex(0x7a3a00), 0.04 * r);
    // Electrons.
    for (int k = 0; k < 3; ++k) {
        const double t = 2 * kPi * (phase + k / 3.0);
        const double ex = 0.85 * r * std::cos(t);
        const double ey = 0.32 * r * std::sin(t);
        const double rot = rad(60.0 * k + 15);
        const double x = cx + ex * std::cos(rot) - ey * std::sin(rot);
        const double y = cy + ex * std::sin(rot) + ey * std::cos(rot);
        glow(cr, x, y, 0.22 * r, hex(0xffffff, 0.8));
        circlePath(cr, x, y, 0.09 * r);
        setColor(cr, hex(0xff5cb6));
        fillWithOutline(cr, hex(0x6a0a3a), 0.025 * r);
    }
}

namespace {

void cageBars(cairo_t* cr, double x0, double x1, double y0, double y1, double step, double w) {
    for (double x = x0; x <= x1 + 1e-6; x += step) {
        roundRectPath(cr, x - w / 2, y0, w, y1 - y0, w / 2);
        Pattern bar = linear(x - w / 2, 0, x + w / 2, 0,
                             {{0.0, hex(0x8a6a20)},
                              {0.35, hex(0xfff0b0)},
                              {0.6, hex(0xffc840)},
                              {1.0, hex(0x8a5a10)}});
        bar.use(cr);
        fillWithOutline(cr, hex(0x3a2008, 0.9), w * 0.15);
    }
}

}  // namespace

void drawHexCage(cairo_t* cr, double cx, double cy, bool reaper) {
    const double R = 90;  // circumradius of the flat-topped hexagon around the 7 cells
    const Rgba frame = reaper ? hex(0x6a2aa8) : hex(0xffc03a);
    const Rgba frameDark = reaper ? hex(0x2a0a50) : hex(0x8a4a08);
    // Drop shadow.
    hexagonRoundPath(cr, cx + 1.5, cy + 3, R, 14, 0);
    setColor(cr, Rgba{0, 0, 0, 0.3});
    cairo_fill(cr);
    // Glass interior.
    hexagonRoundPath(cr, cx, cy, R - 6, 12, 0);
    {
        Pattern g = reaper ? radial(cx, cy, 0, cx, cy, R,
                                    {{0.0, hex(0xff9af0, 0.85)},
                                     {0.35, hex(0x8a3ad0, 0.8)},
                                     {1.0, hex(0x1a0a40, 0.85)}})
                           : radial(cx, cy - 10, 0, cx, cy, R,
                                    {{0.0, hex(0xffffff, 0.85)},
                                     {0.5, hex(0xbfe8ff, 0.7)},
                                     {1.0, hex(0x5a8ae0, 0.75)}});
        g.use(cr);
        cairo_fill(cr);
    }
    if (reaper) {
        // A slow vortex of stars inside.
        cairo_save(cr);
        hexagonRoundPath(cr, cx, cy, R - 8, 12, 0);
        cairo_clip(cr);
        for (int arm = 0; arm < 3; ++arm) {
            for (int i = 0; i < 30; ++i) {
                const double t = i / 30.0;
                const double a = arm * 2 * kPi / 3 + t * 2.6 * kPi;
                const double d = (0.08 + 0.9 * t) * (R - 10);
                glow(cr, cx + d * std::cos(a), cy + d * std::sin(a), 14 - 9 * t,
                     hex(0xffc8ff, 0.35));
            }
        }
        cairo_restore(cr);
        // Rune ring.
        setColor(cr, hex(0xffe0ff, 0.75));
        cairo_set_line_width(cr, 2.2);
        circlePath(cr, cx, cy, 40);
        cairo_stroke(cr);
        for (int i = 0; i < 12; ++i) {
            const double a = rad(30.0 * i);
            starPath(cr, cx + 40 * std::cos(a), cy + 40 * std::sin(a), 4, 4.5, 1.5, 30.0 * i);
            cairo_fill(cr);
        }
        // Glowing core.
        glow(cr, cx, cy, 30, hex(0xffffff, 0.9));
        drawAtom(cr, cx, cy, 16, 0.1);
    } else {
        // A kitty waiting inside.
        catFace(cr, cx, cy + 6, 30, kittyLook(), CatEyes::Worried, CatMouth::Wail, 0);
        cageBars(cr, cx - 60, cx + 60, cy - 70, cy + 70, 24, 7);
    }
    // Frame.
    hexagonRoundPath(cr, cx, cy, R, 14, 0);
    hexagonRoundPath(cr, cx, cy, R - 10, 8, 0);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    {
        Pattern f = linear(0, cy - R, 0, cy + R,
                           {{0.0, lighten(frame, 0.5)}, {0.5, frame}, {1.0, frameDark}});
        f.use(cr);
        fillWithOutline(cr, darken(frameDark, 0.5), 1.6);
    }
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Rivets at the corners.
    for (int i = 0; i < 6; ++i) {
        const double a = rad(60.0 * i);
        const double x = cx + (R - 5) * std::cos(a);
        const double y = cy + (R - 5) * std::sin(a) * 0.98;
        circlePath(cr, x, y, 4.2);
        Pattern rv = radial(x - 1, y - 1, 0, x, y, 4.2,
                            {{0.0, hex(0xffffff)}, {1.0, reaper ? hex(0xa060e0) : hex(0xc08020)}});
        rv.use(cr);
        fillWithOutline(cr, darken(frameDark, 0.4), 0.8);
    }
    // Glass gloss.
    cairo_save(cr);
    hexagonRoundPath(cr, cx, cy, R - 10, 8, 0);
    cairo_clip(cr);
    Pattern gl =
        linear(cx - R, cy - R, cx, cy, {{0.0, Rgba{1, 1, 1, 0.45}}, {1.0, Rgba{1, 1, 1, 0}}});
    gl.use(cr);
    ellipsePath(cr, cx - 30, cy - 45, 50, 22, -25);
    cairo_fill(cr);
    cairo_restore(cr);
    // A padlock on the bottom edge.
    if (!reaper) {
        iconLock(cr, cx, cy + R * 0.84, 26, hex(0xffc83a), hex(0xd0d4e0));
    }
}

void drawBaseCage(cairo_t* cr, double cx, double cy) {
    // Covers its own cell (cx, cy) and the cells at (-57, 0) and (-28.5, +-50).
    const double lx = cx - 28.5;  // middle of the covered cluster
    const double pts[4][2] = {{cx, cy}, {cx - 57, cy}, {cx - 28.5, cy - 50}, {cx - 28.5, cy + 50}};
    auto pod = [&](double grow) {
        // Rounded rhombus: the hull of the four cells, offset outwards by the bubble radius.
        const double rr = 28.5 + grow;
        cairo_new_sub_path(cr);
        const int order[4] = {2, 0, 3, 1};
        for (int k = 0; k < 4; ++k) {
            const double* p = pts[order[k]];
            const double* prev = pts[order[(k + 3) % 4]];
            const double* nxt = pts[order[(k + 1) % 4]];
            const double a0 = std::atan2(p[1] - prev[1], p[0] - prev[0]) - kPi / 2;
            const double a1 = std::atan2(nxt[1] - p[1], nxt[0] - p[0]) - kPi / 2;
            double b = a1;
            while (b < a0) {
                b += 2 * kPi;
            }
            cairo_arc(cr, p[0], p[1], rr, a0, b);
        }
        cairo_close_path(cr);
    };
    cairo_save(cr);
    cairo_translate(cr, 1.5, 3);
    pod(1.5);
    setColor(cr, Rgba{0, 0, 0, 0.3});
    cairo_fill(cr);
    cairo_restore(cr);
    pod(-4);
    Pattern g =
        radial(lx, cy - 8, 0, lx, cy, 80,
               {{0.0, hex(0xffffff, 0.85)}, {0.5, hex(0xc8f0d8, 0.7)}, {1.0, hex(0x3a9a7a, 0.75)}});
    g.use(cr);
    cairo_fill(cr);
    catFace(cr, lx, cy + 4, 24, kittyLook(), CatEyes::Worried, CatMouth::Wail, -0.3);
    cairo_save(cr);
    pod(-4);
    cairo_clip(cr);
    cageBars(cr, lx - 60, lx + 60, cy - 80, cy + 80, 22, 6);
    cairo_restore(cr);
    // Frame ring.
    pod(1.5);
    pod(-7);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Pattern f = linear(0, cy - 80, 0, cy + 80,
                       {{0.0, hex(0xa8ffd8)}, {0.5, hex(0x2fc08a)}, {1.0, hex(0x0a5a40)}});
    f.use(cr);
    fillWithOutline(cr, hex(0x05301f), 1.6);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    iconLock(cr, lx, cy + 66, 24, hex(0xffc83a), hex(0xd0d4e0));
}

}  // namespace assetgen
