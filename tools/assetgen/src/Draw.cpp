#include "Draw.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {
constexpr double kPi = 3.14159265358979323846;
double rad(double deg) {
    return deg * kPi / 180.0;
}
}  // namespace

Rgba mix(Rgba a, Rgba b, double t) {
    return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                a.a + (b.a - a.a) * t};
}
Rgba lighten(Rgba c, double t) {
    return mix(c, Rgba{1, 1, 1, c.a}, t);
}
Rgba darken(Rgba c, double t) {
    return mix(c, Rgba{0, 0, 0, c.a}, t);
}
Rgba withAlpha(Rgba c, double a) {
    return Rgba{c.r, c.g, c.b, a};
}

void setColor(cairo_t* cr, Rgba c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

static void addStops(cairo_pattern_t* p, Stops stops) {
    for (const auto& [offset, c] : stops) {
        cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
    }
}

Pattern linear(double x0, double y0, double x1, double y1, Stops stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStops(p, stops);
    return Pattern(p);
}

Pattern radial(double cx0, double cy0, double r0, double cx1, double cy1, double r1, Stops stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1);
    addStops(p, stops);
    return Pattern(p);
}

void circlePath(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry, double angleDeg) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rad(angleDeg));
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void roundRectPath(cairo_t* cr, double x, double y, double w, double h, double r) {
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, int points, double outer, double inner,
              double rotationDeg) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double a = rad(rotationDeg - 90 + 180.0 * i / points);
        const double r = (i % 2 == 0) ? outer : inner;
        const double x = cx + r * std::cos(a);
        const double y = cy + r * std::sin(a);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + 0.42 * s);
    cairo_curve_to(cr, cx - 0.12 * s, cy + 0.3 * s, cx - 0.5 * s, cy + 0.06 * s, cx - 0.5 * s,
                   cy - 0.16 * s);
    cairo_curve_to(cr, cx - 0.5 * s, cy - 0.42 * s, cx - 0.18 * s, cy - 0.52 * s, cx,
                   cy - 0.26 * s);
    cairo_curve_to(cr, cx + 0.18 * s, cy - 0.52 * s, cx + 0.5 * s, cy - 0.42 * s, cx + 0.5 * s,
                   cy - 0.16 * s);
    cairo_curve_to(cr, cx + 0.5 * s, cy + 0.06 * s, cx + 0.12 * s, cy + 0.3 * s, cx, cy + 0.42 * s);
    cairo_close_path(cr);
}

void dropPath(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - 0.5 * s);
    cairo_curve_to(cr, cx + 0.08 * s, cy - 0.3 * s, cx + 0.36 * s, cy - 0.06 * s, cx + 0.36 * s,
                   cy + 0.14 * s);
    cairo_curve_to(cr, cx + 0.36 * s, cy + 0.36 * s, cx + 0.2 * s, cy + 0.5 * s, cx, cy + 0.5 * s);
    cairo_curve_to(cr, cx - 0.2 * s, cy + 0.5 * s, cx - 0.36 * s, cy + 0.36 * s, cx - 0.36 * s,
                   cy + 0.14 * s);
    cairo_curve_to(cr, cx - 0.36 * s, cy - 0.06 * s, cx - 0.08 * s, cy - 0.3 * s, cx, cy - 0.5 * s);
    cairo_close_path(cr);
}

void polygonPath(cairo_t* cr, const std::vector<std::pair<double, double>>& pts) {
    cairo_new_sub_path(cr);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (i == 0) {
            cairo_move_to(cr, pts[i].first, pts[i].second);
        } else {
            cairo_line_to(cr, pts[i].first, pts[i].second);
        }
    }
    cairo_close_path(cr);
}

void regularPolygonPath(cairo_t* cr, double cx, double cy, double r, int n, double rotationDeg) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < n; ++i) {
        const double a = rad(rotationDeg + 360.0 * i / n);
        const double x = cx + r * std::cos(a);
        const double y = cy + r * std::sin(a);
        if (i == 0) {
            cairo_move_to(cr, x, y);
        } else {
            cairo_line_to(cr, x, y);
        }
    }
    cairo_close_path(cr);
}

void hexagonRoundPath(cairo_t* cr, double cx, double cy, double r, double corner,
                      double rotationDeg) {
    // A regular hexagon of circumradius r whose corners are rounded with radius `corner`.
    cairo_new_sub_path(cr);
    const double inset = corner / std::cos(rad(30));  // centre of each corner arc, from the tip
    for (int i = 0; i < 6; ++i) {
        const double a = rad(rotationDeg + 60.0 * i);
        const double ccx = cx + (r - inset) * std::cos(a);
        const double ccy = cy + (r - inset) * std::sin(a);
        cairo_arc(cr, ccx, ccy, corner, a - rad(30), a + rad(30));
    }
    cairo_close_path(cr);
}

void glow(cairo_t* cr, double cx, double cy, double r, Rgba c) {
    Pattern p = radial(cx, cy, 0, cx, cy, r,
                       {{0.0, c},
                        {0.35, withAlpha(c, c.a * 0.45)},
                        {0.7, withAlpha(c, c.a * 0.12)},
                        {1.0, withAlpha(c, 0)}});
    p.use(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * kPi);
    cairo_fill(cr);
}

void drawBubbleGloss(cairo_t* cr, double cx, double cy, double r, double strength) {
    // Bottom rim light: a crescent of reflected light along the lower edge.
    {
        Pattern p = radial(cx, cy - 0.3 * r, 0, cx, cy - 0.3 * r, 1.3 * r,
                           {{0.0, Rgba{1, 1, 1, 0}},
                            {0.78, Rgba{1, 1, 1, 0}},
                            {0.93, Rgba{1, 1, 1, 0.32 * strength}},
                            {1.0, Rgba{1, 1, 1, 0.08 * strength}}});
        p.use(cr);
        circlePath(cr, cx, cy, r * 0.985);
        cairo_fill(cr);
    }
    // Main specular highlight, a tilted soft ellipse at the top left.
    {
        const double hx = cx - 0.3 * r;
        const double hy = cy - 0.46 * r;
        Pattern p = linear(hx, hy - 0.26 * r, hx, hy + 0.26 * r,
                           {{0.0, Rgba{1, 1, 1, 0.95 * strength}},
                            {0.55, Rgba{1, 1, 1, 0.45 * strength}},
                            {1.0, Rgba{1, 1, 1, 0.0}}});
        p.use(cr);
        ellipsePath(cr, hx, hy, 0.4 * r, 0.23 * r, -32);
        cairo_fill(cr);
    }
    // A small round glint.
    {
        const double gx = cx - 0.66 * r;
        const double gy = cy - 0.05 * r;
        glow(cr, gx, gy, 0.13 * r, Rgba{1, 1, 1, 0.75 * strength});
    }
}

void drawBubble(cairo_t* cr, double cx, double cy, double r, const BubbleLook& look) {
    const Rgba base = look.base;
    if (look.glassy) {
        Pattern body = radial(cx - 0.3 * r, cy - 0.35 * r, 0.05 * r, cx, cy, r,
                              {{0.0, withAlpha(lighten(base, 0.6), 0.05)},
                               {0.6, withAlpha(base, 0.12)},
                               {0.88, withAlpha(base, 0.32)},
                               {1.0, withAlpha(darken(base, 0.2), 0.7)}});
        body.use(cr);
        circlePath(cr, cx, cy, r);
        cairo_fill(cr);
        cairo_set_line_width(cr, r * 0.05);
        setColor(cr, withAlpha(lighten(base, 0.5), 0.9));
        circlePath(cr, cx, cy, r - r * 0.025);
        cairo_stroke(cr);
        cairo_set_line_width(cr, r * 0.025);
        setColor(cr, withAlpha(darken(base, 0.5), 0.45));
        circlePath(cr, cx, cy, r - r * 0.075);
        cairo_stroke(cr);
        drawBubbleGloss(cr, cx, cy, r, look.highlight * 1.1);
        return;
    }
    const Rgba dark = darken(base, look.rimDarkness);
    {
        Pattern body = radial(cx - 0.34 * r, cy - 0.42 * r, 0.04 * r, cx, cy, r * 1.02,
                              {{0.0, lighten(base, 0.62)},
                               {0.32, lighten(base, 0.18)},
                               {0.68, base},
                               {0.9, mix(base, dark, 0.6)},
                               {1.0, dark}});
        body.use(cr);
        circlePath(cr, cx, cy, r);
        cairo_fill(cr);
    }
    drawBubbleGloss(cr, cx, cy, r, look.highlight);
    cairo_set_line_width(cr, r * 0.05);
    setColor(cr, withAlpha(darken(base, 0.7), 0.75));
    circlePath(cr, cx, cy, r - r * 0.025);
    cairo_stroke(cr);
}

void drawPanel(cairo_t* cr, double x, double y, double w, double h, const PanelLook& look) {
    if (look.shadow) {
        cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
        roundRectPath(cr, x + 1, y + 6, w - 2, h - 5, look.radius);
        cairo_fill(cr);
        h -= 6;
    }
    {
        Pattern rim = linear(
            0, y, 0, y + h, {{0.0, lighten(look.rim, 0.35)}, {0.5, look.rim}, {1.0, look.rimDark}});
        rim.use(cr);
        roundRectPath(cr, x, y, w, h, look.radius);
        cairo_fill(cr);
    }
    const double rw = look.rimWidth;
    {
        Pattern face = linear(0, y + rw, 0, y + h - rw, {{0.0, look.top}, {1.0, look.bottom}});
        face.use(cr);
        roundRectPath(cr, x + rw, y + rw, w - 2 * rw, h - 2 * rw, std::max(2.0, look.radius - rw));
        cairo_fill(cr);
    }
    {
        Pattern gloss = linear(0, y + rw, 0, y + rw + (h - 2 * rw) * 0.45,
                               {{0.0, Rgba{1, 1, 1, 0.16}}, {1.0, Rgba{1, 1, 1, 0.0}}});
        gloss.use(cr);
        roundRectPath(cr, x + rw + 3, y + rw + 2, w - 2 * rw - 6, (h - 2 * rw) * 0.45,
                      std::max(2.0, look.radius - rw - 2));
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    roundRectPath(cr, x + rw, y + rw, w - 2 * rw, h - 2 * rw, std::max(2.0, look.radius - rw));
    cairo_stroke(cr);
}

void drawButtonBase(cairo_t* cr, double x, double y, double w, double h, double radius,
                    Rgba colour) {
    const double lip = std::max(3.0, h * 0.06);
    // Outline + lip.
    setColor(cr, darken(colour, 0.62));
    roundRectPath(cr, x, y, w, h, radius);
    cairo_fill(cr);
    const double o = std::max(2.5, h * 0.035);
    {
        Pattern lipP =
            linear(0, y, 0, y + h, {{0, darken(colour, 0.25)}, {1, darken(colour, 0.45)}});
        lipP.use(cr);
        roundRectPath(cr, x + o, y + o, w - 2 * o, h - 2 * o, radius - o);
        cairo_fill(cr);
    }
    {
        Pattern body =
            linear(0, y + o, 0, y + h - o - lip,
                   {{0.0, lighten(colour, 0.35)}, {0.5, colour}, {1.0, darken(colour, 0.1)}});
        body.use(cr);
        roundRectPath(cr, x + o, y + o, w - 2 * o, h - 2 * o - lip, radius - o);
        cairo_fill(cr);
    }
    {
        const double gx = x + o + (w - 2 * o) * 0.07;
        const double gy = y + o + (h - 2 * o) * 0.05;
        const double gw = (w - 2 * o) * 0.86;
        const double gh = (h - 2 * o - lip) * 0.42;
        Pattern gloss =
            linear(0, gy, 0, gy + gh, {{0.0, Rgba{1, 1, 1, 0.55}}, {1.0, Rgba{1, 1, 1, 0.05}}});
        gloss.use(cr);
        roundRectPath(cr, gx, gy, gw, gh, std::max(1.0, std::min(radius - o, gh / 2)));
        cairo_fill(cr);
    }
}

void fillWithOutline(cairo_t* cr, Rgba outline, double w) {
    cairo_pattern_t* src = cairo_pattern_reference(cairo_get_source(cr));
    cairo_save(cr);
    setColor(cr, outline);
    cairo_set_line_width(cr, w * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_restore(cr);
    cairo_set_source(cr, src);
    cairo_fill(cr);
    cairo_pattern_destroy(src);
}

void iconPlay(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - 0.3 * s, cy - 0.42 * s);
    cairo_line_to(cr, cx + 0.42 * s, cy);
    cairo_line_to(cr, cx - 0.3 * s, cy + 0.42 * s);
    cairo_close_path(cr);
}

void iconHome(cairo_t* cr, double cx, double cy, double s) {
    polygonPath(cr, {{cx, cy - 0.45 * s},
                     {cx + 0.48 * s, cy - 0.02 * s},
                     {cx + 0.33 * s, cy - 0.02 * s},
                     {cx + 0.33 * s, cy + 0.42 * s},
                     {cx + 0.1 * s, cy + 0.42 * s},
                     {cx + 0.1 * s, cy + 0.14 * s},
                     {cx - 0.1 * s, cy + 0.14 * s},
                     {cx - 0.1 * s, cy + 0.42 * s},
                     {cx - 0.33 * s, cy + 0.42 * s},
                     {cx - 0.33 * s, cy - 0.02 * s},
                     {cx - 0.48 * s, cy - 0.02 * s}});
}

void iconReload(cairo_t* cr, double cx, double cy, double s) {
    // A circular arrow: thick arc plus arrow head, as one fillable outline.
    const double ro = 0.42 * s;
    const double ri = 0.25 * s;
    const double a0 = rad(-60);
    const double a1 = rad(230);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, ro, a0, a1);
    cairo_arc_negative(cr, cx, cy, ri, a1, a0);
    cairo_close_path(cr);
    // Arrow head at a0.
    const double mx = cx + (ro + ri) / 2 * std::cos(a0);
    const double my = cy + (ro + ri) / 2 * std::sin(a0);
    const double tx = std::cos(a0 + kPi / 2);  // tangent (direction of travel reversed)
    const double ty = std::sin(a0 + kPi / 2);
    const double nx = std::cos(a0);
    const double ny = std::sin(a0);
    const double hw = 0.27 * s;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, mx + nx * hw, my + ny * hw);
    cairo_line_to(cr, mx - nx * hw, my - ny * hw);
    cairo_line_to(cr, mx - tx * hw * 1.1, my - ty * hw * 1.1);
    cairo_close_path(cr);
}

void iconNext(cairo_t* cr, double cx, double cy, double s) {
    polygonPath(cr, {{cx - 0.42 * s, cy - 0.13 * s},
                     {cx + 0.02 * s, cy - 0.13 * s},
                     {cx + 0.02 * s, cy - 0.38 * s},
                     {cx + 0.45 * s, cy},
                     {cx + 0.02 * s, cy + 0.38 * s},
                     {cx + 0.02 * s, cy + 0.13 * s},
                     {cx - 0.42 * s, cy + 0.13 * s}});
}

void iconLock(cairo_t* cr, double cx, double cy, double s, Rgba body, Rgba shackle) {
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    // Shackle.
    cairo_set_line_width(cr, 0.13 * s);
    setColor(cr, darken(shackle, 0.5));
    cairo_set_line_width(cr, 0.19 * s);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy - 0.12 * s, 0.22 * s, kPi, 2 * kPi);
    cairo_line_to(cr, cx + 0.22 * s, cy + 0.05 * s);
    cairo_move_to(cr, cx - 0.22 * s, cy + 0.05 * s);
    cairo_line_to(cr, cx - 0.22 * s, cy - 0.12 * s);
    cairo_stroke(cr);
    setColor(cr, shackle);
    cairo_set_line_width(cr, 0.11 * s);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy - 0.12 * s, 0.22 * s, kPi, 2 * kPi);
    cairo_line_to(cr, cx + 0.22 * s, cy + 0.05 * s);
    cairo_move_to(cr, cx - 0.22 * s, cy + 0.05 * s);
    cairo_line_to(cr, cx - 0.22 * s, cy - 0.12 * s);
    cairo_stroke(cr);
    // Body.
    roundRectPath(cr, cx - 0.36 * s, cy - 0.04 * s, 0.72 * s, 0.5 * s, 0.09 * s);
    {
        Pattern p = linear(0, cy - 0.04 * s, 0, cy + 0.46 * s,
                           {{0, lighten(body, 0.35)}, {0.5, body}, {1, darken(body, 0.25)}});
        p.use(cr);
        fillWithOutline(cr, darken(body, 0.6), 0.035 * s);
    }
    // Key hole.
    setColor(cr, darken(body, 0.65));
    circlePath(cr, cx, cy + 0.16 * s, 0.07 * s);
    cairo_fill(cr);
    polygonPath(cr, {{cx - 0.035 * s, cy + 0.18 * s},
                     {cx + 0.035 * s, cy + 0.18 * s},
                     {cx + 0.05 * s, cy + 0.33 * s},
                     {cx - 0.05 * s, cy + 0.33 * s}});
    cairo_fill(cr);
    cairo_restore(cr);
}

void iconNote(cairo_t* cr, double cx, double cy, double s) {
    // Two beamed eighth notes.
    ellipsePath(cr, cx - 0.24 * s, cy + 0.3 * s, 0.15 * s, 0.11 * s, -20);
    ellipsePath(cr, cx + 0.22 * s, cy + 0.22 * s, 0.15 * s, 0.11 * s, -20);
    polygonPath(cr, {{cx - 0.13 * s, cy + 0.3 * s},
                     {cx - 0.13 * s, cy - 0.3 * s},
                     {cx + 0.37 * s, cy - 0.42 * s},
                     {cx + 0.37 * s, cy + 0.22 * s},
                     {cx + 0.29 * s, cy + 0.22 * s},
                     {cx + 0.29 * s, cy - 0.2 * s},
                     {cx - 0.05 * s, cy - 0.12 * s},
                     {cx - 0.05 * s, cy + 0.3 * s}});
}

void iconHeart(cairo_t* cr, double cx, double cy, double s) {
    heartPath(cr, cx, cy + 0.04 * s, s);
}

void iconGrid(cairo_t* cr, double cx, double cy, double s) {
    const double q = 0.36 * s;
    const double g = 0.08 * s;
    roundRectPath(cr, cx - q - g / 2, cy - q - g / 2, q, q, 0.08 * s);
    roundRectPath(cr, cx + g / 2, cy - q - g / 2, q, q, 0.08 * s);
    roundRectPath(cr, cx - q - g / 2, cy + g / 2, q, q, 0.08 * s);
    circlePath(cr, cx + g / 2 + q / 2, cy + g / 2 + q / 2, q / 2);
}

void iconShield(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - 0.46 * s);
    cairo_curve_to(cr, cx + 0.15 * s, cy - 0.36 * s, cx + 0.3 * s, cy - 0.34 * s, cx + 0.4 * s,
                   cy - 0.34 * s);
    cairo_curve_to(cr, cx + 0.4 * s, cy + 0.05 * s, cx + 0.3 * s, cy + 0.32 * s, cx, cy + 0.48 * s);
    cairo_curve_to(cr, cx - 0.3 * s, cy + 0.32 * s, cx - 0.4 * s, cy + 0.05 * s, cx - 0.4 * s,
                   cy - 0.34 * s);
    cairo_curve_to(cr, cx - 0.3 * s, cy - 0.34 * s, cx - 0.15 * s, cy - 0.36 * s, cx,
                   cy - 0.46 * s);
    cairo_close_path(cr);
}

void drawStar(cairo_t* cr, double cx, double cy, double r, bool filled, double rotationDeg) {
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (filled) {
        starPath(cr, cx, cy + r * 0.04, 5, r, r * 0.5, rotationDeg);
        setColor(cr, hex(0x8a3d00));
        cairo_set_line_width(cr, r * 0.2);
        cairo_stroke(cr);
        starPath(cr, cx, cy, 5, r, r * 0.5, rotationDeg);
        Pattern body = linear(0, cy - r, 0, cy + r,
                              {{0.0, hex(0xfff6a8)},
                               {0.35, hex(0xffd62e)},
                               {0.75, hex(0xffa412)},
                               {1.0, hex(0xf07c00)}});
        body.use(cr);
        cairo_fill(cr);
        // Bevel: the upper facets lighter.
        starPath(cr, cx, cy, 5, r * 0.72, r * 0.36, rotationDeg);
        Pattern inner = linear(0, cy - r * 0.7, 0, cy + r * 0.6,
                               {{0.0, Rgba{1, 1, 0.85, 0.85}}, {1.0, Rgba{1, 0.8, 0.2, 0.0}}});
        inner.use(cr);
        cairo_fill(cr);
        glow(cr, cx - r * 0.28, cy - r * 0.3, r * 0.3, Rgba{1, 1, 1, 0.8});
    } else {
        starPath(cr, cx, cy, 5, r, r * 0.5, rotationDeg);
        setColor(cr, hex(0x140c33, 0.9));
        cairo_set_line_width(cr, r * 0.2);
        cairo_stroke_preserve(cr);
        Pattern body = linear(0, cy - r, 0, cy + r, {{0.0, hex(0x2a1f5c)}, {1.0, hex(0x4a3b8c)}});
        body.use(cr);
        cairo_fill(cr);
        starPath(cr, cx, cy + r * 0.06, 5, r * 0.78, r * 0.39, rotationDeg);
        setColor(cr, hex(0x1b1340, 0.6));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

}  // namespace assetgen
