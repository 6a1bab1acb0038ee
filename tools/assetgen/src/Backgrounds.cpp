// Group "backgrounds": the full-screen JPEG backgrounds (1536 x 2330 px = the 768 x 1165 design
// area at 2x; the no-border policy crops them on screen). Nebulae are computed per pixel at
// half resolution from seeded noise, smoothed up, then stars and bokeh bubbles are drawn on top.
#include <algorithm>
#include <cmath>
#include <string>

#include "BubbleArt.h"
#include "Context.h"
#include "Noise.h"
#include "Palette.h"

namespace assetgen {

namespace {

constexpr double kW = 768;
constexpr double kH = 1165;
constexpr double kPi = 3.14159265358979323846;

struct Nebula {
    std::uint32_t seed;
    Rgba top, bottom;     // sky gradient
    Rgba cloudA, cloudB;  // two cloud colours
    double cloudAmount;   // 0..1
    double brightness;    // overall multiplier (dimmer for play screens)
    int stars;
    int bokeh;
};

double smoothstep(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

Canvas nebula(const Nebula& n) {
    // Half-resolution noise field.
    Canvas low = Canvas::pixels(static_cast<int>(kW), static_cast<int>(kH), 1.0);
    shadePixels(low, [&](double x, double y, double* out) {
        const double u = x / kW;
        const double v = y / kH;
        Rgba c = mix(n.top, n.bottom, v);
        // Domain-warped clouds.
        const double wx = fbm(u * 2.2, v * 3.3, 3, n.seed + 11) - 0.5;
        const double wy = fbm(u * 2.2 + 5.2, v * 3.3 + 1.3, 3, n.seed + 23) - 0.5;
        const double a = fbm(u * 2.6 + wx * 1.4, v * 3.9 + wy * 1.4, 5, n.seed + 37);
        const double b = fbm(u * 3.4 - wy * 1.2 + 7.1, v * 4.8 + wx * 1.2, 5, n.seed + 51);
        const double fil = ridged(u * 3.0 + wx, v * 4.5 + wy, 4, n.seed + 77);
        const double ca = smoothstep(0.42, 0.78, a) * n.cloudAmount;
        const double cb = smoothstep(0.45, 0.8, b) * n.cloudAmount;
        c = mix(c, n.cloudA, ca * 0.85);
        c = mix(c, n.cloudB, cb * 0.7);
        const double glowAmt = std::pow(fil, 6.0) * (ca + cb) * 0.9;
        c = lighten(c, std::min(0.6, glowAmt));
        // Dark dust lanes.
        const double dust = smoothstep(0.55, 0.8, fbm(u * 5 + 3.3, v * 7 + 8.1, 4, n.seed + 91));
        c = darken(c, dust * 0.35);
        out[0] = c.r * n.brightness;
        out[1] = c.g * n.brightness;
        out[2] = c.b * n.brightness;
        out[3] = 1;
    });
    Canvas full(kW, kH);
    cairo_t* cr = full.cr();
    cairo_save(cr);
    cairo_set_source_surface(cr, low.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_restore(cr);
    // Fine grain so the JPEG has no banding in the smooth gradients.
    Rng rng(n.seed * 7 + 3);
    // Stars: many dim ones, some bright with a glow, a few with cross flares.
    for (int i = 0; i < n.stars; ++i) {
        const double x = rng.uniform(0, kW);
        const double y = rng.uniform(0, kH);
        const double m = rng.uniform();
        const double size = 0.35 + m * m * 1.3;
        const double a = rng.uniform(0.35, 1.0) * std::min(1.0, n.brightness * 1.3);
        // One draw per statement: argument evaluation order differs between compilers.
        const bool blue = rng.uniform() < 0.5;
        const double tintAmount = rng.uniform(0, 0.6);
        const Rgba tint = mix(Rgba{1, 1, 1, 1}, blue ? hex(0x9fd8ff) : hex(0xffd8f0), tintAmount);
        if (m > 0.93) {
            glow(cr, x, y, size * 7, withAlpha(tint, 0.35 * a));
            cairo_set_line_width(cr, 0.6);
            setColor(cr, withAlpha(tint, 0.6 * a));
            cairo_move_to(cr, x - size * 7, y);
            cairo_line_to(cr, x + size * 7, y);
            cairo_move_to(cr, x, y - size * 7);
            cairo_line_to(cr, x, y + size * 7);
            cairo_stroke(cr);
        }
        circlePath(cr, x, y, size);
        setColor(cr, withAlpha(tint, a));
        cairo_fill(cr);
    }
    // Bokeh bubbles drifting in the sky (the game's motif).
    for (int i = 0; i < n.bokeh; ++i) {
        const double x = rng.uniform(0, kW);
        const double y = rng.uniform(0, kH);
        const double r = rng.uniform(10, 42);
        const Rgba c = palette::kBubble[rng.range(0, 7)];
        Pattern p = radial(x, y, r * 0.2, x, y, r,
                           {{0.0, withAlpha(c, 0.02)},
                            {0.8, withAlpha(c, 0.07 * n.brightness)},
                            {0.95, withAlpha(lighten(c, 0.5), 0.16 * n.brightness)},
                            {1.0, withAlpha(c, 0)}});
        p.use(cr);
        circlePath(cr, x, y, r);
        cairo_fill(cr);
    }
    return full;
}

// The big planet horizon at the bottom of the main page.
void horizon(cairo_t* cr, const palette::Planet& p) {
    const double cx = kW / 2;
    const double cy = kH + 900;
    const double r = 1180;
    glow(cr, cx, cy, r + 120, withAlpha(p.accent, 0.35));
    Pattern ground =
        radial(cx - 200, cy - r, 50, cx, cy, r,
               {{0.0, lighten(p.base, 0.35)}, {0.5, p.base}, {1.0, darken(p.dark, 0.3)}});
    ground.use(cr);
    circlePath(cr, cx, cy, r);
    cairo_fill(cr);
    cairo_save(cr);
    circlePath(cr, cx, cy, r);
    cairo_clip(cr);
    Rng rng(404);
    // Bubble trees and hills on the horizon.
    for (int i = 0; i < 26; ++i) {
        const double a = kPi * 1.5 + rng.uniform(-0.42, 0.42);
        const double d = r - rng.uniform(10, 180);
        const double x = cx + d * std::cos(a);
        const double y = cy + d * std::sin(a);
        const double s = rng.uniform(14, 40);
        drawColourBubble(cr, x, y, s, rng.range(0, 7));
    }
    Pattern shade =
        linear(0, cy - r, 0, cy - r + 260, {{0, Rgba{0, 0, 0, 0}}, {1, Rgba{0, 0, 0.1, 0.55}}});
    shade.use(cr);
    cairo_paint(cr);
    cairo_restore(cr);
    // Atmosphere rim.
    circlePath(cr, cx, cy, r);
    setColor(cr, withAlpha(lighten(p.accent, 0.4), 0.7));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

void smallPlanet(cairo_t* cr, double x, double y, double r, const palette::Planet& p, bool ring) {
    glow(cr, x, y, r * 1.6, withAlpha(p.accent, 0.3));
    Pattern body = radial(x - r * 0.4, y - r * 0.4, r * 0.1, x, y, r,
                          {{0, lighten(p.light, 0.2)}, {0.5, p.base}, {1, darken(p.dark, 0.3)}});
    body.use(cr);
    circlePath(cr, x, y, r);
    cairo_fill(cr);
    if (ring) {
        ellipsePath(cr, x, y, r * 1.9, r * 0.45, -18);
        setColor(cr, withAlpha(p.light, 0.7));
        cairo_set_line_width(cr, r * 0.12);
        cairo_stroke(cr);
    }
}

}  // namespace

void generateBackgrounds(Context& ctx) {
    const int quality = 84;
    ContactSheet cs("backgrounds (JPEG)", 300, 5);
    auto emit = [&](const std::string& path, const Canvas& c) {
        ctx.jpeg(path, c, quality);
        if (ctx.previewing()) {
            cs.add(path, c);
        }
    };
    // Play screens: calm and dark so the bubbles stand out.
    {
        Nebula n{101, hex(0x0b0a2e), hex(0x1c0d3e), hex(0x2a3a9a), hex(0x7a2a8a), 0.9, 0.82, 900,
                 14};
        emit("bg1.jpg", nebula(n));
    }
    {
        Nebula n{202, hex(0x06182e), hex(0x12102e), hex(0x1a7a8a), hex(0x5a2a9a), 0.85, 0.8, 900,
                 14};
        emit("bg2.jpg", nebula(n));
    }
    {
        Nebula n{303, hex(0x1a0a4a), hex(0x3a0a5a), hex(0x3a5ad0), hex(0xd04aa0), 1.0, 1.0, 1100,
                 26};
        Canvas c = nebula(n);
        smallPlanet(c.cr(), 120, 200, 46, palette::kPlanets[1], true);
        smallPlanet(c.cr(), 660, 330, 28, palette::kPlanets[2], false);
        smallPlanet(c.cr(), 90, 640, 18, palette::kPlanets[5], false);
        horizon(c.cr(), palette::kPlanets[0]);
        emit("mainbg.jpg", c);
    }
    {
        Nebula n{404, hex(0x080622), hex(0x1a0a3a), hex(0x3a2aa0), hex(0x1a8aa0), 0.8, 0.95, 1400,
                 10};
        emit("res/planetpagebg.jpg", nebula(n));
    }
    {
        Nebula n{505, hex(0x2a0a5a), hex(0x0e0a3a), hex(0xa03a9a), hex(0x3a6ad0), 0.9, 0.9, 1000,
                 20};
        emit("Locked/LevelPage.jpg", nebula(n));
    }
    if (ctx.previewing()) {
        ctx.previewPng("images_backgrounds.png", cs.render());
    }
}

}  // namespace assetgen
