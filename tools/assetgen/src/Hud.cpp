// Group "hud": the play-screen furniture. The sheet "Panel/Panels" (cannon barrel, stand, glass
// ring, portal front and back, target symbol), the plain images of the gameplay layer (side
// shade, aim dot, portal light, ceiling vine, progress bar, stars, top panels) and "portal.json",
// the physics outline of the portal.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "BubbleArt.h"
#include "Context.h"
#include "Noise.h"
#include "Palette.h"
#include "SpriteSheet.h"
#include "Text.h"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Portal geometry (design units, image coordinates with y down): six pillars between the five
// lights at centre x + {-260, -130, 0, 130, 260}.
constexpr double kPortalW = 700;
constexpr double kPortalH = 120;
constexpr double kPillarX[6] = {25, 155, 285, 415, 545, 675};
constexpr double kPillarHalfW = 11;
constexpr double kPillarTop = 28;  // top of the rounded cap

Rgba metal(double t) {
    return mix(hex(0x3a2a78), hex(0x8a7ae8), t);
}

Canvas barrel() {
    // Pivot at the centre: the glass ring (and the loaded bubble) sits there; the muzzle points up.
    Canvas c(120, 200);
    cairo_t* cr = c.cr();
    const double cx = 60;
    const double cy = 100;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Side fins.
    for (int s = -1; s <= 1; s += 2) {
        polygonPath(cr, {{cx + s * 34, cy - 30},
                         {cx + s * 56, cy + 6},
                         {cx + s * 52, cy + 34},
                         {cx + s * 30, cy + 22}});
        Pattern f = linear(0, cy - 30, 0, cy + 34, {{0, hex(0xff7ab8)}, {1, hex(0xb02a6a)}});
        f.use(cr);
        fillWithOutline(cr, hex(0x2a0a30), 2);
    }
    // Muzzle tube.
    polygonPath(cr, {{cx - 26, cy - 20}, {cx - 21, 22}, {cx + 21, 22}, {cx + 26, cy - 20}});
    {
        Pattern p =
            linear(cx - 26, 0, cx + 26, 0,
                   {{0, metal(0.1)}, {0.3, metal(0.9)}, {0.55, metal(0.6)}, {1, metal(0.0)}});
        p.use(cr);
        fillWithOutline(cr, hex(0x140a30), 2.2);
    }
    // Muzzle rim.
    roundRectPath(cr, cx - 28, 6, 56, 20, 8);
    {
        Pattern p = linear(0, 6, 0, 26,
                           {{0, hex(0xfff0a0)}, {0.5, palette::kGold}, {1, palette::kGoldDark}});
        p.use(cr);
        fillWithOutline(cr, hex(0x4a2a08), 2);
    }
    // Stripe on the tube.
    roundRectPath(cr, cx - 23, 44, 46, 8, 3);
    setColor(cr, hex(0x5ae0ff));
    cairo_fill(cr);
    // Turret.
    circlePath(cr, cx, cy, 46);
    {
        Pattern p = radial(cx - 14, cy - 16, 4, cx, cy, 48,
                           {{0, metal(1.0)}, {0.6, metal(0.55)}, {1, metal(0.05)}});
        p.use(cr);
        fillWithOutline(cr, hex(0x140a30), 2.4);
    }
    circlePath(cr, cx, cy, 36);
    setColor(cr, hex(0x140a30, 0.8));
    cairo_fill(cr);
    // Rivets on the turret ring.
    for (int i = 0; i < 10; ++i) {
        const double a = 2 * kPi * i / 10;
        circlePath(cr, cx + 41 * std::cos(a), cy + 41 * std::sin(a), 2.2);
        setColor(cr, hex(0xd8d0ff));
        cairo_fill(cr);
    }
    return c;
}

Canvas glassRing() {
    Canvas c(80, 80);
    cairo_t* cr = c.cr();
    const double cx = 40;
    const double cy = 40;
    cairo_new_path(cr);
    circlePath(cr, cx, cy, 38);
    circlePath(cr, cx, cy, 30);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Pattern gold =
        linear(0, 2, 0, 78, {{0, hex(0xfff4b0)}, {0.45, palette::kGold}, {1, palette::kGoldDark}});
    gold.use(cr);
    fillWithOutline(cr, hex(0x4a2a08), 1.2);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Glass gloss over the held bubble.
    cairo_set_line_width(cr, 2);
    setColor(cr, Rgba{1, 1, 1, 0.7});
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, 27, kPi * 1.05, kPi * 1.45);
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {
        const double a = 2 * kPi * i / 8 + kPi / 8;
        circlePath(cr, cx + 34 * std::cos(a), cy + 34 * std::sin(a), 1.6);
        setColor(cr, hex(0xfffbe0));
        cairo_fill(cr);
    }
    return c;
}

Canvas stand() {
    // The stand under the turret, centred on the cannon position like the barrel; its lower
    // part carries the moves window that the moves label (leg height / 3 below) sits in.
    Canvas c(200, 300);
    cairo_t* cr = c.cr();
    const double cx = 100;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Legs.
    for (int s = -1; s <= 1; s += 2) {
        polygonPath(
            cr, {{cx + s * 20, 150}, {cx + s * 40, 150}, {cx + s * 86, 262}, {cx + s * 58, 262}});
        Pattern p = linear(0, 150, 0, 262, {{0, metal(0.7)}, {1, metal(0.15)}});
        p.use(cr);
        fillWithOutline(cr, hex(0x140a30), 2.2);
    }
    // Column.
    polygonPath(cr, {{cx - 30, 150}, {cx + 30, 150}, {cx + 40, 250}, {cx - 40, 250}});
    {
        Pattern p =
            linear(cx - 40, 0, cx + 40, 0,
                   {{0, metal(0.05)}, {0.35, metal(0.85)}, {0.6, metal(0.5)}, {1, metal(0.0)}});
        p.use(cr);
        fillWithOutline(cr, hex(0x140a30), 2.2);
    }
    for (int k = 0; k < 3; ++k) {
        roundRectPath(cr, cx - 32 - k * 2.5, 176 + k * 22, 64 + k * 5, 6, 3);
        setColor(cr, k == 1 ? hex(0x5ae0ff) : hex(0xffc93c));
        cairo_fill(cr);
    }
    // Foot plate with the moves window.
    roundRectPath(cr, cx - 96, 252, 192, 47, 18);
    {
        Pattern p = linear(0, 252, 0, 299,
                           {{0, hex(0xfff0a0)}, {0.4, palette::kGold}, {1, palette::kGoldDark}});
        p.use(cr);
        fillWithOutline(cr, hex(0x4a2a08), 1.6);
    }
    roundRectPath(cr, cx - 58, 258, 116, 37, 14);
    {
        Pattern p = linear(0, 258, 0, 295, {{0, hex(0x0e0830)}, {1, hex(0x2a1a6a)}});
        p.use(cr);
        fillWithOutline(cr, hex(0xfff4c0, 0.9), 1.0);
    }
    // Little bubble icons beside the window (the moves are bubbles).
    drawColourBubble(cr, cx - 77, 275.5, 9, 4);
    drawColourBubble(cr, cx + 77, 275.5, 9, 7);
    return c;
}

void pillar(cairo_t* cr, double x, bool front) {
    const double w = kPillarHalfW;
    cairo_new_path(cr);
    cairo_move_to(cr, x - w, kPortalH - 4);
    cairo_line_to(cr, x - w, kPillarTop + w);
    cairo_arc(cr, x, kPillarTop + w, w, kPi, 2 * kPi);
    cairo_line_to(cr, x + w, kPortalH - 4);
    cairo_close_path(cr);
    if (front) {
        Pattern p =
            linear(x - w, 0, x + w, 0,
                   {{0, metal(0.1)}, {0.35, metal(1.0)}, {0.65, metal(0.55)}, {1, metal(0.0)}});
        p.use(cr);
        fillWithOutline(cr, hex(0x140a30), 1.8);
        circlePath(cr, x, kPillarTop + w, 5);
        Pattern g = radial(x - 1.5, kPillarTop + w - 1.5, 0, x, kPillarTop + w, 5,
                           {{0, hex(0xffffff)}, {1, hex(0x5ae0ff)}});
        g.use(cr);
        cairo_fill(cr);
        glow(cr, x, kPillarTop + w, 12, hex(0x5ae0ff, 0.5));
    }
}

Canvas portalFront() {
    Canvas c(kPortalW, kPortalH);
    cairo_t* cr = c.cr();
    // The base rail.
    roundRectPath(cr, 4, kPortalH - 20, kPortalW - 8, 18, 9);
    Pattern p = linear(0, kPortalH - 20, 0, kPortalH - 2,
                       {{0, hex(0xfff0a0)}, {0.45, palette::kGold}, {1, palette::kGoldDark}});
    p.use(cr);
    fillWithOutline(cr, hex(0x4a2a08), 1.6);
    for (double x : kPillarX) {
        pillar(cr, x, true);
    }
    return c;
}

Canvas portalBack() {
    Canvas c(kPortalW, kPortalH);
    cairo_t* cr = c.cr();
    const char* points[5] = {"100", "300", "500", "300", "100"};
    for (int i = 0; i < 5; ++i) {
        const double x0 = kPillarX[i] + kPillarHalfW - 2;
        const double x1 = kPillarX[i + 1] - kPillarHalfW + 2;
        const double mx = (x0 + x1) / 2;
        roundRectPath(cr, x0, 40, x1 - x0, kPortalH - 42, 16);
        Pattern bin = linear(
            0, 40, 0, kPortalH,
            {{0, hex(0x1a0a4a, 0.0)}, {0.35, hex(0x1a0a4a, 0.75)}, {1, hex(0x3a1a8a, 0.95)}});
        bin.use(cr);
        cairo_fill(cr);
        // Glowing pad the light sits on.
        Pattern pad = radial(
            mx, kPortalH - 20, 0, mx, kPortalH - 20, 52,
            {{0, i == 2 ? hex(0xffe070, 0.9) : hex(0x7ae8ff, 0.8)}, {1, hex(0x7ae8ff, 0.0)}});
        pad.use(cr);
        ellipsePath(cr, mx, kPortalH - 20, 54, 16);
        cairo_fill(cr);
        TextStyle t;
        t.font = FontId::Display;
        t.size = 20;
        t.top = i == 2 ? hex(0xfff6b0) : hex(0xffffff);
        t.bottom = i == 2 ? hex(0xffb020) : hex(0x9af0ff);
        t.outline = 2.2;
        t.outlineColor = hex(0x1a0a40);
        drawText(cr, points[i], mx, kPortalH - 26, t, 0.5);
    }
    return c;
}

std::string portalBodyJson() {
    using nlohmann::json;
    json polygons = json::array();
    for (double x : kPillarX) {
        // One convex piece per pillar, in fractions of the image width for both axes (y up
        // from the bottom edge), listed clockwise; the loader reverses the order.
        const double top = kPortalH - kPillarTop;  // cap top, from the bottom
        const double shoulder = kPortalH - kPillarTop - kPillarHalfW;
        const double pts[7][2] = {{x - kPillarHalfW, 0},
                                  {x - kPillarHalfW, shoulder},
                                  {x - kPillarHalfW * 0.55, top - 2},
                                  {x, top},
                                  {x + kPillarHalfW * 0.55, top - 2},
                                  {x + kPillarHalfW, shoulder},
                                  {x + kPillarHalfW, 0}};
        json poly = json::array();
        for (const auto& p : pts) {
            poly.push_back({{"x", std::round(p[0] / kPortalW * 1e6) / 1e6},
                            {"y", std::round(p[1] / kPortalW * 1e6) / 1e6}});
        }
        polygons.push_back(poly);
    }
    json body = {{"name", "portalbody"},
                 {"imagePath", "baseportal.png"},
                 {"origin", {{"x", 0}, {"y", 0}}},
                 {"polygons", polygons},
                 {"circles", json::array()}};
    json root = {{"rigidBodies", json::array({body})},
                 {"dynamicBodies", json::array()},
                 {"joints", json::array()}};
    return root.dump(2) + "\n";
}

Canvas sideShade() {
    // Right-hand margin beside the board (flipped for the left); its left edge faces the board.
    Canvas c(30, 600);
    cairo_t* cr = c.cr();
    Pattern p = linear(0, 0, 30, 0, {{0, hex(0x1a0a4a, 0.95)}, {1, hex(0x05021a, 0.9)}});
    p.use(cr);
    cairo_rectangle(cr, 0, 0, 30, 600);
    cairo_fill(cr);
    for (double y = 20; y < 600; y += 50) {
        polygonPath(cr, {{15, y - 7}, {21, y}, {15, y + 7}, {9, y}});
        setColor(cr, hex(0x7ae8ff, 0.8));
        cairo_fill(cr);
    }
    Pattern edge = linear(0, 0, 5, 0, {{0, hex(0xbff6ff)}, {1, hex(0x5ae0ff, 0)}});
    edge.use(cr);
    cairo_rectangle(cr, 0, 0, 5, 600);
    cairo_fill(cr);
    return c;
}

Canvas aimDot() {
    // 12 design units; the ray's pulse scales it by 4.
    Canvas c(12, 12);
    glow(c.cr(), 6, 6, 6, Rgba{0.6, 0.95, 1, 1.0});
    circlePath(c.cr(), 6, 6, 3.4);
    setColor(c.cr(), Rgba{1, 1, 1, 1});
    fillWithOutline(c.cr(), hex(0x1a6aa8, 0.8), 0.6);
    return c;
}

Canvas portalLight() {
    // The lamp fades in and out for the whole level, so every pixel of it is blended again on
    // every frame: the picture ends where its glow stops showing. The core, the rays and the
    // glow out to 2/3 of the radius keep the look of a wider lamp; the faint purple rim closes
    // in faster.
    constexpr double kRadius = 42;
    constexpr double kCentre = kRadius;
    Canvas c(2 * kRadius, 2 * kRadius);
    cairo_t* cr = c.cr();
    Pattern p = radial(kCentre, kCentre, 0, kCentre, kCentre, kRadius,
                       {{0.0, hex(0xffffff, 1.0)},
                        {6.6 / kRadius, hex(0xfff6c0, 0.95)},
                        {19.25 / kRadius, hex(0x7ae8ff, 0.55)},
                        {33.0 / kRadius, hex(0xb06aff, 0.18)},
                        {1.0, hex(0xb06aff, 0.0)}});
    p.use(cr);
    cairo_paint(cr);
    for (int i = 0; i < 4; ++i) {
        starPath(cr, kCentre, kCentre, 4, 40 - i * 6, 2.5, i * 22.5);
        setColor(cr, Rgba{1, 1, 1, 0.18});
        cairo_fill(cr);
    }
    return c;
}

Canvas vine() {
    const double w = 768;
    const double h = 48;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    auto stemY = [](double x) { return 22 + 6 * std::sin(x / 64.0) + 2.5 * std::sin(x / 23.0); };
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int pass = 0; pass < 2; ++pass) {
        cairo_new_path(cr);
        for (double x = 0; x <= w; x += 4) {
            if (x == 0) {
                cairo_move_to(cr, x, stemY(x));
            } else {
                cairo_line_to(cr, x, stemY(x));
            }
        }
        setColor(cr, pass == 0 ? hex(0x0a3a20) : hex(0x4ac86a));
        cairo_set_line_width(cr, pass == 0 ? 9 : 5);
        cairo_stroke(cr);
    }
    Rng rng(321);
    for (double x = 12; x < w; x += rng.uniform(26, 40)) {
        const double y = stemY(x);
        const bool up = rng.uniform() < 0.5;
        const double ang = (up ? -1 : 1) * rng.uniform(0.5, 1.0);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, ang);
        cairo_new_path(cr);
        cairo_move_to(cr, 0, 0);
        cairo_curve_to(cr, 5, -7, 15, -7, 19, 0);
        cairo_curve_to(cr, 15, 7, 5, 7, 0, 0);
        Pattern leaf = linear(0, -7, 0, 7, {{0, hex(0x9af07a)}, {1, hex(0x2a9a4a)}});
        leaf.use(cr);
        fillWithOutline(cr, hex(0x0a3a20), 1.0);
        cairo_restore(cr);
        if (rng.uniform() < 0.4) {
            const double bx = x + rng.uniform(-6, 6);
            const double by = y + (up ? 8 : -8);
            glow(cr, bx, by, 8, hex(0xffe070, 0.6));
            circlePath(cr, bx, by, 3.2);
            setColor(cr, hex(0xfff6c0));
            fillWithOutline(cr, hex(0x8a5a08), 0.6);
        }
    }
    return c;
}

Canvas barBase() {
    Canvas c(280, 66);
    cairo_t* cr = c.cr();
    PanelLook look;
    look.radius = 22;
    look.rimWidth = 4;
    look.top = palette::kPanelTop;
    look.bottom = palette::kPanelBottom;
    drawPanel(cr, 0, 0, 280, 66, look);
    // Groove for the fill at 70 % of the height from the bottom (y = 66 - 46 = 20 from the top).
    roundRectPath(cr, 6, 9, 268, 24, 12);
    Pattern g = linear(0, 9, 0, 33, {{0, hex(0x05021a)}, {1, hex(0x1a0f4a)}});
    g.use(cr);
    fillWithOutline(cr, hex(0x7a6ad0, 0.6), 1.0);
    return c;
}

Canvas barFill() {
    Canvas c(264, 20);
    cairo_t* cr = c.cr();
    roundRectPath(cr, 0.5, 0.5, 263, 19, 9.5);
    Pattern p = linear(
        0, 0, 264, 0,
        {{0, hex(0x3af0c8)}, {0.35, hex(0x5ac8ff)}, {0.7, hex(0xd070ff)}, {1, hex(0xffc040)}});
    p.use(cr);
    cairo_fill(cr);
    roundRectPath(cr, 4, 2, 256, 7, 3.5);
    setColor(cr, Rgba{1, 1, 1, 0.45});
    cairo_fill(cr);
    roundRectPath(cr, 0.5, 0.5, 263, 19, 9.5);
    setColor(cr, Rgba{0, 0, 0, 0.25});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return c;
}

Canvas scorePanel() {
    Canvas c(210, 84);
    PanelLook look;
    look.radius = 24;
    look.rimWidth = 5;
    drawPanel(c.cr(), 0, 0, 210, 84, look);
    return c;
}

}  // namespace

void generateHud(Context& ctx) {
    SpriteSheet sheet("Panel/Panels");
    sheet.add("cannon-new.png", barrel());
    sheet.add("leg-new.png", stand());
    sheet.add("glass-trim.png", glassRing());
    sheet.add("baseportal.png", portalFront());
    sheet.add("baseportaltop.png", portalBack());
    {
        Canvas c(60, 60);
        drawAtom(c.cr(), 30, 30, 27, 0.1);
        sheet.add("symbol.png", std::move(c));
    }
    sheet.write(ctx);
    ctx.text("portal.json", portalBodyJson());

    ctx.png("rect.png", sideShade());
    ctx.png("particle.png", aimDot());
    ctx.png("light.png", portalLight());
    ctx.png("vine.png", vine());
    ctx.png("newPanels/bar_base.png", barBase());
    ctx.png("newPanels/bar_top.png", barFill());
    ctx.png("newPanels/scorepanel.png", scorePanel());
    {
        Canvas c(34, 34);
        drawStar(c.cr(), 17, 17.5, 15, false);
        ctx.png("newPanels/star1.png", c);
    }
    {
        Canvas c(34, 34);
        drawStar(c.cr(), 17, 17.5, 15, true);
        ctx.png("newPanels/star.png", c);
    }
    if (ctx.previewing()) {
        ContactSheet cs("gameplay images (hud)", 260, 4);
        for (const char* p :
             {"rect.png", "particle.png", "light.png", "vine.png", "newPanels/bar_base.png",
              "newPanels/bar_top.png", "newPanels/scorepanel.png", "newPanels/star1.png",
              "newPanels/star.png"}) {
            (void)p;
        }
        cs.add("rect.png", sideShade(), true);
        cs.add("particle.png (aim dot)", aimDot(), true);
        cs.add("light.png", portalLight(), true);
        cs.add("vine.png", vine(), true);
        cs.add("bar_base.png", barBase(), true);
        cs.add("bar_top.png", barFill(), true);
        cs.add("scorepanel.png", scorePanel(), true);
        ctx.previewPng("images_hud.png", cs.render());
    }
}

}  // namespace assetgen
