// Group "effects": the animated effect sheets (pop, lightning, electric ring, atom, debris,
// bomb blast, cage blast, reveal glare) whose frames "animations/animations.plist" names.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "BubbleArt.h"
#include "Context.h"
#include "Noise.h"
#include "SpriteSheet.h"

namespace assetgen {

namespace {

constexpr double kPi = 3.14159265358979323846;
double rad(double d) {
    return d * kPi / 180.0;
}

using Pts = std::vector<std::pair<double, double>>;

// A jagged line from a to b by midpoint displacement.
Pts jagged(double x0, double y0, double x1, double y1, double roughness, int depth, Rng& rng) {
    Pts pts{{x0, y0}, {x1, y1}};
    double amp = roughness;
    for (int d = 0; d < depth; ++d) {
        Pts next;
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            next.push_back(pts[i]);
            const double mx = (pts[i].first + pts[i + 1].first) / 2;
            const double my = (pts[i].second + pts[i + 1].second) / 2;
            const double dx = pts[i + 1].first - pts[i].first;
            const double dy = pts[i + 1].second - pts[i].second;
            const double len = std::hypot(dx, dy);
            const double off = rng.uniform(-1, 1) * amp;
            next.emplace_back(mx - dy / len * off, my + dx / len * off);
        }
        next.push_back(pts.back());
        pts = std::move(next);
        amp *= 0.55;
    }
    return pts;
}

void strokePts(cairo_t* cr, const Pts& p) {
    cairo_new_path(cr);
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (i == 0) {
            cairo_move_to(cr, p[i].first, p[i].second);
        } else {
            cairo_line_to(cr, p[i].first, p[i].second);
        }
    }
}

// Glowing bolt: wide soft halo, coloured body and white core.
void drawBolt(cairo_t* cr, const Pts& p, double width, double alpha, Rgba colour) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const double widths[4] = {width * 6, width * 3, width * 1.6, width * 0.7};
    const double alphas[4] = {0.12, 0.25, 0.7, 1.0};
    for (int k = 0; k < 4; ++k) {
        strokePts(cr, p);
        setColor(cr, k == 3 ? Rgba{1, 1, 1, alpha}
                            : withAlpha(k == 2 ? lighten(colour, 0.5) : colour, alphas[k] * alpha));
        cairo_set_line_width(cr, widths[k]);
        cairo_stroke(cr);
    }
}

void sparkle(cairo_t* cr, double x, double y, double s, double alpha, double rot = 0) {
    glow(cr, x, y, s * 1.6, Rgba{1, 1, 1, 0.5 * alpha});
    starPath(cr, x, y, 4, s, s * 0.18, rot);
    setColor(cr, Rgba{1, 1, 1, alpha});
    cairo_fill(cr);
}

// --- pop -----------------------------------------------------------------------------------

Canvas popFrame(int f) {
    const double size = 80;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double cx = size / 2;
    const double cy = size / 2;
    const double t = f / 6.0;  // 0 .. 1
    if (f == 0) {
        // The bubble stretches: a bright soap film.
        Pattern film = radial(cx, cy, 0, cx, cy, 29,
                              {{0.0, Rgba{1, 1, 1, 0.1}},
                               {0.75, Rgba{0.8, 0.95, 1, 0.35}},
                               {0.93, Rgba{1, 1, 1, 0.95}},
                               {1.0, Rgba{0.7, 0.9, 1, 0.0}}});
        film.use(cr);
        circlePath(cr, cx, cy, 29);
        cairo_fill(cr);
        drawBubbleGloss(cr, cx, cy, 28, 1.0);
        return c;
    }
    const double ringR = 28 + 10 * t;
    const double alpha = 1.0 - std::pow(t, 1.6) * 0.9;
    // Broken ring: arcs with gaps that grow.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const int arcs = 7;
    for (int i = 0; i < arcs; ++i) {
        const double a0 = 2 * kPi * i / arcs + t * 0.6;
        const double span = 2 * kPi / arcs * (1.0 - 0.75 * t);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, ringR, a0, a0 + span);
        setColor(cr, Rgba{0.75, 0.92, 1, 0.35 * alpha});
        cairo_set_line_width(cr, 5.5 * (1 - 0.6 * t));
        cairo_stroke_preserve(cr);
        setColor(cr, Rgba{1, 1, 1, alpha});
        cairo_set_line_width(cr, 2.4 * (1 - 0.6 * t));
        cairo_stroke(cr);
    }
    // Droplets flying out.
    Rng rng(90);
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * kPi * i / 12 + rng.uniform(-0.2, 0.2);
        const double speed = rng.uniform(0.8, 1.2);
        const double d = 20 + 19 * t * speed;
        const double s = (2.4 - 1.6 * t) * rng.uniform(0.7, 1.3);
        const double x = cx + d * std::cos(a);
        const double y = cy + d * std::sin(a);
        circlePath(cr, x, y, s);
        setColor(cr, Rgba{0.85, 0.97, 1, alpha});
        cairo_fill(cr);
        circlePath(cr, x - s * 0.3, y - s * 0.3, s * 0.35);
        setColor(cr, Rgba{1, 1, 1, alpha});
        cairo_fill(cr);
    }
    if (f <= 3) {
        sparkle(cr, cx - 12 + 4 * f, cy - 14 + 2 * f, 9 - f, alpha, 20.0 * f);
        sparkle(cr, cx + 15 - 2 * f, cy + 8, 6 - f, alpha, 45.0 + 15 * f);
    }
    return c;
}

// --- lightning -----------------------------------------------------------------------------

Canvas lightningFrame(int f) {
    const double w = 700;
    const double h = 120;
    Canvas c(w, h);
    cairo_t* cr = c.cr();
    Rng rng(500 + static_cast<std::uint64_t>(f) * 31);
    // Strength per frame: builds up, strikes, fades.
    const double strength[8] = {0.45, 0.9, 1.0, 0.85, 1.0, 0.8, 0.5, 0.22};
    const double s = strength[f];
    const Rgba colour = hex(0x4ad8ff);
    // A glow band along the row.
    {
        Pattern band = linear(0, 0, 0, h,
                              {{0.0, Rgba{0.3, 0.8, 1, 0}},
                               {0.5, Rgba{0.4, 0.85, 1, 0.22 * s}},
                               {1.0, Rgba{0.3, 0.8, 1, 0}}});
        band.use(cr);
        cairo_rectangle(cr, 0, 0, w, h);
        cairo_fill(cr);
    }
    const int bolts = f == 0 ? 1 : 2;
    for (int b = 0; b < bolts; ++b) {
        const double y0 = h / 2 + rng.uniform(-10, 10);
        const double y1 = h / 2 + rng.uniform(-10, 10);
        Pts main = jagged(6, y0, w - 6, y1, 34, 7, rng);
        drawBolt(cr, main, b == 0 ? 3.2 : 1.8, s * (b == 0 ? 1.0 : 0.7), colour);
        // Branches.
        for (int k = 0; k < 6; ++k) {
            const std::size_t at =
                static_cast<std::size_t>(rng.range(4, static_cast<int>(main.size()) - 5));
            const double bx = main[at].first;
            const double by = main[at].second;
            const double dir = rng.uniform() < 0.5 ? -1 : 1;
            const double reach = rng.uniform(30, 90);
            const double drop = rng.uniform(20, 48);
            Pts br =
                jagged(bx, by, bx + reach, std::clamp(by + dir * drop, 4.0, h - 4), 12, 4, rng);
            drawBolt(cr, br, 1.2, s * 0.8, colour);
        }
    }
    // Sparks at both ends.
    sparkle(cr, 10, h / 2, 16 * s, s);
    sparkle(cr, w - 10, h / 2, 16 * s, s, 45);
    return c;
}

// --- electric ring around the row eliminator -----------------------------------------------

Canvas electricFrame(int f) {
    const double size = 66;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double cx = size / 2;
    const double cy = size / 2;
    Rng rng(700 + static_cast<std::uint64_t>(f) * 13);
    const Rgba colour = hex(0x5ae0ff);
    glow(cr, cx, cy, 32, withAlpha(colour, 0.18 + 0.06 * (f % 2)));
    for (int k = 0; k < 3; ++k) {
        const double a0 = rng.uniform(0, 2 * kPi);
        const double span = rng.uniform(0.7, 1.4);
        Pts arc;
        const int n = 14;
        for (int i = 0; i <= n; ++i) {
            const double a = a0 + span * i / n;
            const double r = 25 + rng.uniform(-3.5, 3.5);
            arc.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
        }
        drawBolt(cr, arc, 0.9, 1.0, colour);
        sparkle(cr, arc.back().first, arc.back().second, 3.5, 0.9, 30.0 * f);
    }
    return c;
}

// --- debris --------------------------------------------------------------------------------

Pts shard(Rng& rng, double cx, double cy, double r) {
    Pts p;
    const int n = rng.range(5, 7);
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n + rng.uniform(-0.3, 0.3);
        const double d = r * rng.uniform(0.55, 1.0);
        p.emplace_back(cx + d * std::cos(a), cy + d * std::sin(a) * 0.8);
    }
    return p;
}

Canvas pieceFrame(int kind, int i) {
    const double size = 22;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    Rng rng(900 + static_cast<std::uint64_t>(kind) * 100 + static_cast<std::uint64_t>(i));
    const double cx = size / 2;
    const double cy = size / 2;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (kind == 0) {
        // Wood splinter: a long sliver.
        const double len = rng.uniform(7, 10);
        const double wid = rng.uniform(2.2, 3.6);
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, rng.uniform(0, kPi));
        polygonPath(cr, {{-len, -wid * 0.4},
                         {-len * 0.2, -wid},
                         {len, -wid * 0.2},
                         {len * 0.6, wid},
                         {-len * 0.7, wid * 0.8}});
        Pattern p = linear(0, -wid, 0, wid, {{0.0, hex(0xe8a868)}, {1.0, hex(0x8a4a20)}});
        p.use(cr);
        fillWithOutline(cr, hex(0x3a1a08), 0.6);
        setColor(cr, hex(0x6a3410, 0.7));
        cairo_set_line_width(cr, 0.5);
        cairo_move_to(cr, -len * 0.8, 0);
        cairo_line_to(cr, len * 0.8, -wid * 0.2);
        cairo_stroke(cr);
        cairo_restore(cr);
    } else if (kind == 1) {
        // Stone chunk.
        polygonPath(cr, shard(rng, cx, cy, rng.uniform(6, 9)));
        Pattern p = radial(cx - 2, cy - 2, 0, cx, cy, 9,
                           {{0.0, hex(0xd8d0e4)}, {0.6, hex(0x9a93a6)}, {1.0, hex(0x5a5366)}});
        p.use(cr);
        fillWithOutline(cr, hex(0x2e2838), 0.7);
        circlePath(cr, cx + 1.5, cy + 1, 1.3);
        setColor(cr, hex(0x5a5366, 0.7));
        cairo_fill(cr);
    } else {
        // Ice shard: translucent, white edge.
        Pts p = shard(rng, cx, cy, rng.uniform(6, 9));
        polygonPath(cr, p);
        Pattern g = linear(
            cx - 8, cy - 8, cx + 8, cy + 8,
            {{0.0, hex(0xffffff, 0.95)}, {0.5, hex(0xaee8ff, 0.85)}, {1.0, hex(0x5ab0f0, 0.9)}});
        g.use(cr);
        fillWithOutline(cr, hex(0x2a6aa8, 0.9), 0.6);
        cairo_set_line_width(cr, 0.7);
        setColor(cr, Rgba{1, 1, 1, 0.9});
        cairo_move_to(cr, p[0].first, p[0].second);
        cairo_line_to(cr, cx, cy);
        cairo_line_to(cr, p[2].first, p[2].second);
        cairo_stroke(cr);
    }
    return c;
}

// --- bomb ----------------------------------------------------------------------------------

void fireball(cairo_t* cr, double cx, double cy, double r, double heat, Rng& rng) {
    // Heat 1 = white hot, 0 = dull orange.
    const Rgba core = mix(hex(0xff9a20), hex(0xffffe8), heat);
    const Rgba mid = mix(hex(0xe04a10), hex(0xffc830), heat);
    const Rgba edge = mix(hex(0x701a10), hex(0xff5a10), heat);
    for (int i = 0; i < 9; ++i) {
        const double a = 2 * kPi * i / 9 + rng.uniform(-0.2, 0.2);
        const double d = r * rng.uniform(0.35, 0.6);
        const double pr = r * rng.uniform(0.42, 0.58);
        Pattern p = radial(cx + d * std::cos(a), cy + d * std::sin(a), 0, cx + d * std::cos(a),
                           cy + d * std::sin(a), pr,
                           {{0.0, withAlpha(mid, 0.95)},
                            {0.7, withAlpha(edge, 0.85)},
                            {1.0, withAlpha(edge, 0.0)}});
        p.use(cr);
        circlePath(cr, cx + d * std::cos(a), cy + d * std::sin(a), pr);
        cairo_fill(cr);
    }
    Pattern p = radial(
        cx, cy, 0, cx, cy, r * 0.75,
        {{0.0, core}, {0.5, withAlpha(mix(core, mid, 0.5), 0.95)}, {1.0, withAlpha(mid, 0.0)}});
    p.use(cr);
    circlePath(cr, cx, cy, r * 0.75);
    cairo_fill(cr);
}

Canvas boomFrame(int f) {
    const double size = 70;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double cx = size / 2;
    const double cy = size / 2;
    Rng rng(1200 + static_cast<std::uint64_t>(f));
    if (f <= 5) {
        // Flash and fireball growing.
        const double radii[5] = {9, 17, 25, 30, 33};
        const double heat[5] = {1.0, 0.95, 0.8, 0.6, 0.4};
        const double r = radii[f - 1];
        glow(cr, cx, cy, std::min(35.0, r * 1.5), hex(0xffe090, 0.6 * heat[f - 1]));
        fireball(cr, cx, cy, r, heat[f - 1], rng);
        if (f <= 2) {
            starPath(cr, cx, cy, 8, r * 1.6, r * 0.35, f * 20.0);
            setColor(cr, Rgba{1, 1, 0.9, 0.9});
            cairo_fill(cr);
        }
        // Embers.
        for (int i = 0; i < 8 * f; ++i) {
            const double a = rng.uniform(0, 2 * kPi);
            const double d = rng.uniform(0.6, 1.05) * r;
            circlePath(cr, cx + d * std::cos(a), cy + d * std::sin(a), rng.uniform(0.5, 1.3));
            setColor(cr, hex(0xfff0a0, 0.9));
            cairo_fill(cr);
        }
    } else {
        // Smoke rolling out and thinning.
        const double t = (f - 6) / 4.0;
        const double alpha = 0.85 * (1 - t * 0.85);
        for (int i = 0; i < 11; ++i) {
            const double a = 2 * kPi * i / 11 + rng.uniform(-0.25, 0.25);
            const double d = (16 + 12 * t) * rng.uniform(0.7, 1.0);
            const double pr = (9 + 5 * t) * rng.uniform(0.8, 1.2);
            const double x = cx + d * std::cos(a);
            const double y = cy + d * std::sin(a) - 3 * t;
            Pattern p = radial(x - pr * 0.3, y - pr * 0.3, 0, x, y, pr,
                               {{0.0, hex(0xb8b0c8, alpha)},
                                {0.6, hex(0x6a6278, alpha * 0.85)},
                                {1.0, hex(0x4a4258, 0.0)}});
            p.use(cr);
            circlePath(cr, x, y, pr);
            cairo_fill(cr);
        }
        if (f <= 7) {
            fireball(cr, cx, cy, 18 - 6 * (f - 6), 0.2, rng);
        }
        for (int i = 0; i < 10; ++i) {
            const double a = rng.uniform(0, 2 * kPi);
            const double d = rng.uniform(20, 33);
            circlePath(cr, cx + d * std::cos(a), cy + d * std::sin(a), rng.uniform(0.5, 1.1));
            setColor(cr, hex(0xffb040, alpha));
            cairo_fill(cr);
        }
    }
    return c;
}

Canvas shockwaveFrame(int f) {
    const double size = 70;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double cx = size / 2;
    const double cy = size / 2;
    const double t = (f - 1) / 3.0;
    const double r = 16 + 17 * t;
    const double a = 1 - 0.75 * t;
    glow(cr, cx, cy, 30, Rgba{1, 0.95, 0.8, 0.8 * a});
    Rng rng(1300 + static_cast<std::uint64_t>(f));
    fireball(cr, cx, cy, 26 - 4 * t, 0.5 - 0.3 * t, rng);
    for (int k = 0; k < 2; ++k) {
        circlePath(cr, cx, cy, r - k * 4);
        setColor(cr, Rgba{1, 1, 1, (k == 0 ? 0.9 : 0.45) * a});
        cairo_set_line_width(cr, (k == 0 ? 3.2 : 6) * (1 - 0.5 * t));
        cairo_stroke(cr);
    }
    return c;
}

// --- cage blast ----------------------------------------------------------------------------

Canvas blastFrame(int f) {
    const double size = 120;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double cx = size / 2;
    const double cy = size / 2;
    const double t = f / 7.0;
    const double a = 1 - std::pow(t, 1.5);
    glow(cr, cx, cy, 30 + 25 * t, Rgba{0.85, 0.97, 1, 0.7 * a});
    // Two shock rings.
    for (int k = 0; k < 2; ++k) {
        const double r = 14 + 44 * t - k * 10 * t;
        if (r <= 2) {
            continue;
        }
        circlePath(cr, cx, cy, r);
        setColor(cr, k == 0 ? Rgba{0.6, 0.9, 1, 0.5 * a} : Rgba{1, 0.9, 0.5, 0.5 * a});
        cairo_set_line_width(cr, 9 * (1 - 0.6 * t));
        cairo_stroke_preserve(cr);
        setColor(cr, Rgba{1, 1, 1, a});
        cairo_set_line_width(cr, 2.6 * (1 - 0.5 * t));
        cairo_stroke(cr);
    }
    // Cage bar fragments and stars flying out.
    Rng rng(1400);
    for (int i = 0; i < 10; ++i) {
        const double ang = 2 * kPi * i / 10 + rng.uniform(-0.2, 0.2);
        const double d = 12 + 44 * t * rng.uniform(0.8, 1.15);
        const double x = cx + d * std::cos(ang);
        const double y = cy + d * std::sin(ang);
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, ang + t * 4 * (i % 2 == 0 ? 1 : -1));
        roundRectPath(cr, -5, -1.4, 10, 2.8, 1.4);
        setColor(cr, withAlpha(hex(0xffd060), a));
        fillWithOutline(cr, withAlpha(hex(0x6a3a08), a), 0.5);
        cairo_restore(cr);
        if (i % 2 == 0) {
            sparkle(cr, cx + (d + 6) * std::cos(ang + 0.3), cy + (d + 6) * std::sin(ang + 0.3),
                    5 * (1 - t * 0.5), a, f * 15.0);
        }
    }
    return c;
}

// --- reveal glare --------------------------------------------------------------------------

Canvas glareFrame(int f) {
    const double size = 70;
    Canvas c(size, size);
    cairo_t* cr = c.cr();
    const double cx = size / 2;
    const double cy = size / 2;
    const double t = f / 7.0;
    const double scale = t < 0.4 ? 0.35 + t / 0.4 * 0.65 : 1.0;
    const double a = t < 0.55 ? 1.0 : 1.0 - (t - 0.55) / 0.45 * 0.9;
    glow(cr, cx, cy, 30 * scale, Rgba{1, 0.95, 0.7, 0.75 * a});
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rad(f * 11.0));
    // Eight thin rays.
    for (int i = 0; i < 8; ++i) {
        const double ang = rad(45.0 * i);
        const double len = (i % 2 == 0 ? 33 : 22) * scale;
        cairo_save(cr);
        cairo_rotate(cr, ang);
        Pattern ray =
            linear(0, 0, len, 0, {{0.0, Rgba{1, 1, 0.9, a}}, {1.0, Rgba{1, 0.9, 0.6, 0}}});
        ray.use(cr);
        polygonPath(cr, {{0, -2.2 * scale}, {len, 0}, {0, 2.2 * scale}});
        cairo_fill(cr);
        cairo_restore(cr);
    }
    starPath(cr, 0, 0, 4, 16 * scale, 3.5 * scale, 0);
    setColor(cr, Rgba{1, 1, 1, a});
    cairo_fill(cr);
    cairo_restore(cr);
    glow(cr, cx, cy, 9 * scale, Rgba{1, 1, 1, a});
    return c;
}

}  // namespace

void generateEffects(Context& ctx) {
    {
        SpriteSheet s("animations/bubblenewbirst");
        for (int f = 0; f <= 6; ++f) {
            s.add("bubblenewbirst" + std::to_string(f) + ".png", popFrame(f));
        }
        s.write(ctx, true);
    }
    {
        SpriteSheet s("animations/newlightining");
        for (int f = 0; f <= 7; ++f) {
            s.add("newlightining" + std::to_string(f) + ".png", lightningFrame(f));
        }
        s.write(ctx, true);
    }
    {
        SpriteSheet s("animations/electric-ball");
        for (int f = 0; f <= 5; ++f) {
            s.add("elec" + std::to_string(f) + ".png", electricFrame(f));
        }
        for (int f = 0; f <= 7; ++f) {
            Canvas c(50, 50);
            drawAtom(c.cr(), 25, 25, 22, f / 8.0);
            s.add("atomic" + std::to_string(f) + ".png", std::move(c));
        }
        s.write(ctx, true);
    }
    {
        SpriteSheet s("animations/bubbleseteffect");
        const char* prefixes[3] = {"piece", "hurdlepiece", "icepiece"};
        for (int k = 0; k < 3; ++k) {
            for (int i = 1; i <= 6; ++i) {
                s.add(std::string(prefixes[k]) + std::to_string(i) + ".png", pieceFrame(k, i));
            }
        }
        {
            Canvas c(52, 52);
            drawHiddenCover(c.cr(), 26, 26, 25);
            s.add("back.png", std::move(c));
        }
        for (int k = 1; k <= 3; ++k) {
            Canvas c(50, 50);
            drawBonusCounter(c.cr(), 25, 25, 24, k);
            s.add("gabrizchild" + std::to_string(k) + ".png", std::move(c));
        }
        s.write(ctx);
    }
    {
        SpriteSheet s("animations/boombastic-wh");
        for (int f = 1; f <= 10; ++f) {
            s.add("boom" + std::to_string(f) + ".png", boomFrame(f));
        }
        for (int f = 1; f <= 4; ++f) {
            s.add("ww" + std::to_string(f) + ".png", shockwaveFrame(f));
        }
        {
            // The dark overlay behind blasts: drawn at scale 2.5 or 4, so 320 x 480 covers the
            // screen.
            Canvas c(320, 480);
            cairo_set_source_rgba(c.cr(), 0.02, 0.0, 0.08, 0.62);
            cairo_paint(c.cr());
            s.add("black.png", std::move(c));
        }
        s.write(ctx, true);
    }
    {
        SpriteSheet s("animations/blastcircular");
        for (int f = 0; f <= 7; ++f) {
            s.add("blastcircular" + std::to_string(f) + ".png", blastFrame(f));
        }
        s.write(ctx, true);
    }
    {
        SpriteSheet s("animations/glare-reveal");
        for (int f = 0; f <= 7; ++f) {
            s.add("glare" + std::to_string(f) + ".png", glareFrame(f));
        }
        s.write(ctx, true);
    }
}

}  // namespace assetgen
