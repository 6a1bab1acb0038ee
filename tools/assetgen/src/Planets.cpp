// Group "planets": the planet buttons "res/planet_0.png" .. "res/planet_6.png" (six worlds and
// the bonus world), each shaded per pixel as a lit sphere with its own surface and palette.
#include <algorithm>
#include <cmath>
#include <string>

#include "BubbleArt.h"
#include "Context.h"
#include "Noise.h"
#include "Palette.h"
#include "Text.h"

namespace assetgen {

namespace {

constexpr double kSize = 460;
constexpr double kR = 168;
constexpr double kPi = 3.14159265358979323846;

double sstep(double a, double b, double x) {
    const double t = std::clamp((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Surface colour at sphere coordinates (lon, lat in radians) for planet i.
Rgba surface(int i, const palette::Planet& p, double lon, double lat, double u, double v) {
    const std::uint32_t seed = 1000 + static_cast<std::uint32_t>(i) * 97;
    switch (i) {
        case 0: {  // continents, seas, clouds
            const double land = fbm(u * 3.2, v * 3.2, 5, seed);
            Rgba c = land > 0.52 ? mix(p.base, p.light, sstep(0.52, 0.75, land))
                                 : mix(hex(0x1a5ad0), hex(0x3fa8ff), land);
            const double cloud = fbm(u * 4 + 9, v * 6, 4, seed + 5);
            c = mix(c, Rgba{1, 1, 1, 1}, sstep(0.58, 0.8, cloud) * 0.85);
            return c;
        }
        case 1: {  // dunes in bands
            const double band = std::sin(lat * 9 + fbm(u * 3, v * 3, 4, seed) * 4);
            Rgba c = mix(p.base, p.light, 0.5 + 0.5 * band);
            return mix(c, p.dark, sstep(0.6, 0.85, fbm(u * 5, v * 5, 4, seed + 3)) * 0.6);
        }
        case 2: {  // ice with cracks and poles
            Rgba c = mix(p.base, p.light, fbm(u * 4, v * 4, 4, seed));
            const double crack = std::pow(ridged(u * 4, v * 4, 4, seed + 9), 8);
            c = mix(c, p.dark, crack * 0.8);
            return mix(c, Rgba{1, 1, 1, 1}, sstep(0.75, 0.95, std::fabs(std::sin(lat))));
        }
        case 3: {  // gas giant bands and a storm
            const double warp = fbm(u * 2, v * 8, 4, seed) * 2.5;
            const double band = 0.5 + 0.5 * std::sin(lat * 14 + warp);
            Rgba c = mix(p.dark, p.light, band);
            const double sx = lon - 0.5;
            const double sy = lat + 0.35;
            const double storm = std::exp(-(sx * sx * 10 + sy * sy * 60));
            return mix(c, hex(0xffc8f0), storm * 0.9);
        }
        case 4: {  // dark crust, glowing lava
            const double crack = std::pow(ridged(u * 3.5, v * 3.5, 5, seed), 5);
            Rgba c = mix(hex(0x2a0a0a), p.dark, fbm(u * 6, v * 6, 3, seed + 1));
            return mix(c, mix(p.base, p.accent, crack), sstep(0.25, 0.7, crack));
        }
        case 5: {  // candy swirl with sprinkles
            const double swirl = std::sin((lon * 3 + lat * 5) * 2 + fbm(u * 2, v * 2, 3, seed) * 3);
            Rgba c = mix(p.base, p.light, 0.5 + 0.5 * swirl);
            const double dots =
                hash01(static_cast<std::int64_t>(u * 40), static_cast<std::int64_t>(v * 40), seed);
            if (dots > 0.93) {
                c = mix(c, palette::kBubble[static_cast<int>(dots * 1000) % 8], 0.8);
            }
            return c;
        }
        default: {  // gold, shimmering
            const double f = fbm(u * 5, v * 5, 5, seed);
            return mix(p.dark, p.light, sstep(0.3, 0.8, f));
        }
    }
}

Canvas planet(int i) {
    const palette::Planet& p = palette::kPlanets[i];
    Canvas c(kSize, kSize);
    cairo_t* cr = c.cr();
    const double cx = kSize / 2;
    const double cy = kSize / 2;
    const bool ring = i == 1 || i == 3 || i == 6;
    const double tilt = (i == 3 ? -16 : 14) * kPi / 180;
    auto ringPath = [&](double scale) {
        ellipsePath(cr, cx, cy, kR * 1.32 * scale, kR * 0.36 * scale, tilt * 180 / kPi);
    };
    // Halo.
    glow(cr, cx, cy, kR * 1.35, withAlpha(p.accent, 0.45));
    // Back half of the ring.
    auto drawRing = [&](bool front) {
        cairo_save(cr);
        cairo_rectangle(cr, 0, front ? cy : 0, kSize, kSize / 2);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, tilt);
        cairo_translate(cr, -cx, -cy);
        cairo_clip(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -tilt);
        cairo_translate(cr, -cx, -cy);
        for (int k = 0; k < 4; ++k) {
            ringPath(1.0 - k * 0.08);
            setColor(cr, withAlpha(k % 2 == 0 ? p.light : p.accent, 0.75 - k * 0.1));
            cairo_set_line_width(cr, k == 0 ? 10 : 7);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    };
    if (ring) {
        drawRing(false);
    }
    // The sphere, shaded per pixel.
    Canvas sphere(kSize, kSize);
    const double lx = -0.5;
    const double ly = -0.55;
    const double lz = 0.67;
    shadePixels(sphere, [&](double x, double y, double* out) {
        const double dx = (x - cx) / kR;
        const double dy = (y - cy) / kR;
        const double d2 = dx * dx + dy * dy;
        if (d2 > 1.0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            return;
        }
        const double dz = std::sqrt(1 - d2);
        const double lat = std::asin(std::clamp(dy, -1.0, 1.0));
        const double lon = std::atan2(dx, dz);
        const double u = lon * 1.2 + 4;
        const double v = lat * 1.2 + 4;
        Rgba s = surface(i, p, lon, lat, u, v);
        const double lambert = std::max(0.0, dx * lx + dy * ly + dz * lz);
        const double shade = 0.28 + 0.85 * lambert;
        const double rim = std::pow(1 - dz, 3);
        Rgba col{s.r * shade, s.g * shade, s.b * shade, 1};
        col = mix(col, p.accent, rim * 0.7);
        // Edge anti-aliasing.
        const double edge = std::clamp((1.0 - std::sqrt(d2)) * kR * 2.0, 0.0, 1.0);
        out[0] = col.r;
        out[1] = col.g;
        out[2] = col.b;
        out[3] = edge;
    });
    c.blit(sphere, 0, 0);
    // Specular glint and outline.
    glow(cr, cx - kR * 0.42, cy - kR * 0.45, kR * 0.35, Rgba{1, 1, 1, 0.35});
    circlePath(cr, cx, cy, kR);
    setColor(cr, withAlpha(darken(p.dark, 0.5), 0.6));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    if (ring) {
        drawRing(true);
    }
    // Moons / decorations.
    if (i == 0 || i == 2 || i == 5) {
        drawColourBubble(cr, cx + kR * 1.05, cy - kR * 0.85, 20, i == 0 ? 4 : (i == 2 ? 5 : 7));
    }
    if (i == 6) {
        TextStyle t;
        t.size = 150;
        t.top = hex(0xffffff, 0.95);
        t.bottom = hex(0xfff0b0, 0.9);
        t.outline = 8;
        t.outlineColor = hex(0x6a4a08);
        drawTextCentered(cr, "?", cx, cy, t);
    }
    return c;
}

}  // namespace

void generatePlanets(Context& ctx) {
    ContactSheet cs("planets", 260, 7);
    for (int i = 0; i <= 6; ++i) {
        Canvas c = planet(i);
        ctx.png("res/planet_" + std::to_string(i) + ".png", c);
        if (ctx.previewing()) {
            cs.add(std::string("planet_") + std::to_string(i) + " " + palette::kPlanets[i].name, c,
                   true);
        }
    }
    if (ctx.previewing()) {
        ctx.previewPng("images_planets.png", cs.render());
    }
}

}  // namespace assetgen
