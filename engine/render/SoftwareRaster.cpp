#include "engine/render/SoftwareRaster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::raster {
namespace {

// Exact round(x / 255) for x in [0, 255 * 255 + 255].
inline uint32_t div255(uint32_t x) {
    return (x + 128) * 257 >> 16;
}

struct Rgba {
    uint32_t r, g, b, a;
};

inline Rgba unpack(const Layout& l, uint32_t p) {
    return {(p >> l.rShift) & 255u, (p >> l.gShift) & 255u, (p >> l.bShift) & 255u,
            (p >> l.aShift) & 255u};
}

inline uint32_t repack(const Layout& l, Rgba c) {
    return (c.r << l.rShift) | (c.g << l.gShift) | (c.b << l.bShift) | (c.a << l.aShift);
}

inline Rgba texel(const Layout& l, uint32_t p, bool opaque) {
    Rgba c = unpack(l, p);
    if (opaque)
        c.a = 255;
    return c;
}

inline bool isWhite(Color4B t) {
    return t.r == 255 && t.g == 255 && t.b == 255 && t.a == 255;
}

inline Rgba tinted(Rgba s, Rgba t) {
    return {div255(s.r * t.r), div255(s.g * t.g), div255(s.b * t.b), div255(s.a * t.a)};
}

inline Rgba toRgba(Color4B c) {
    return {c.r, c.g, c.b, c.a};
}

inline void blendInto(uint32_t& d, Rgba s, BlendMode mode, const Layout& l) {
    switch (mode) {
        case BlendMode::None:
            d = repack(l, s);
            return;
        case BlendMode::Normal: {
            // A clear source leaves the target exactly as it was.
            if (s.a == 0)
                return;
            Rgba o = unpack(l, d);
            const uint32_t inv = 255 - s.a;
            o.r = div255(s.r * s.a + o.r * inv);
            o.g = div255(s.g * s.a + o.g * inv);
            o.b = div255(s.b * s.a + o.b * inv);
            o.a = s.a + div255(o.a * inv);
            d = repack(l, o);
            return;
        }
        case BlendMode::Additive: {
            if (s.a == 0)
                return;
            Rgba o = unpack(l, d);
            o.r = std::min(255u, o.r + div255(s.r * s.a));
            o.g = std::min(255u, o.g + div255(s.g * s.a));
            o.b = std::min(255u, o.b + div255(s.b * s.a));
            d = repack(l, o);
            return;
        }
    }
}

// The clip within the target; empty when nothing can be drawn.
Box drawable(const Target& t, Box clip) {
    if (t.pixels == nullptr || t.width <= 0 || t.height <= 0)
        return {};
    Box b{std::max(clip.x0, 0), std::max(clip.y0, 0), std::min(clip.x1, t.width),
          std::min(clip.y1, t.height)};
    if (b.x0 >= b.x1 || b.y0 >= b.y1)
        return {};
    return b;
}

inline bool empty(Box b) {
    return b.x0 >= b.x1 || b.y0 >= b.y1;
}

// Target pixels [lo, hi) whose source index, src0 + (x - dst) or flipped srcEnd - 1 - (x - dst),
// lies within [0, size) and within the destination run.
void sourceRange(int64_t dst, int64_t src0, int64_t srcEnd, int64_t size, bool flip, int64_t& lo,
                 int64_t& hi) {
    lo = std::max(lo, dst);
    hi = std::min(hi, dst + (srcEnd - src0));
    if (!flip) {
        lo = std::max(lo, dst - src0);
        hi = std::min(hi, dst - src0 + size);
    } else {
        lo = std::max(lo, dst + srcEnd - size);
        hi = std::min(hi, dst + srcEnd);
    }
}

// Pixels whose centre x + 0.5 lies in [start, start + length).
void centreRange(double start, double length, int lo, int hi, int& first, int& end) {
    const double a = std::ceil(start - 0.5), b = std::ceil(start + length - 0.5);
    first = static_cast<int>(std::clamp(a, static_cast<double>(lo), static_cast<double>(hi)));
    end = static_cast<int>(std::clamp(b, static_cast<double>(lo), static_cast<double>(hi)));
}

// One target column's or row's source: a texel and, for linear sampling, its neighbour with
// the neighbour's weight out of 256.
struct Tap {
    int i0, i1;
    uint32_t w1;
};

Tap tapAt(int pixel, double dst, double dstLen, int src0, int src1, int keep0, int keep1, bool flip,
          bool linear) {
    const double len = static_cast<double>(src1 - src0);
    double u = ((pixel + 0.5) - dst) * len / dstLen;
    if (flip)
        u = len - u;
    if (!linear) {
        const int i = std::clamp(static_cast<int>(std::floor(std::clamp(u, -1.0, len))) + src0,
                                 keep0, keep1 - 1);
        return {i, i, 0};
    }
    const double t = std::clamp(u - 0.5, -1.0, len);
    double whole = std::floor(t);
    auto w = static_cast<uint32_t>(std::lround((t - whole) * 256.0));
    if (w == 256) {
        whole += 1;
        w = 0;
    }
    const int base = static_cast<int>(whole) + src0;
    return {std::clamp(base, keep0, keep1 - 1), std::clamp(base + 1, keep0, keep1 - 1), w};
}

__extension__ typedef __int128 Wide;

Wide floorDiv(Wide a, Wide b) {
    Wide q = a / b;
    if (a % b != 0 && ((a < 0) != (b < 0)))
        --q;
    return q;
}
Wide ceilDiv(Wide a, Wide b) {
    return -floorDiv(-a, b);
}

// Positions snap to 1/256 of a pixel; beyond this no triangle is drawn.
constexpr double kSubPixels = 256.0;
constexpr double kFarthest = 1073741824.0;  // 2^30 pixels
constexpr int kFraction = 16;               // fixed-point bits of interpolated values

struct Edge {
    int64_t ax, ay, dx, dy;
    int64_t bias;  // 0 on a top or left edge, where a centre exactly on the edge is inside
};

// A value interpolated across the triangle in fixed point, value(x, y) = c0 + cx (x - ox) +
// cy (y - oy) at pixel centres, so stepping along a row is exact.
struct Plane {
    int64_t c0 = 0, cx = 0, cy = 0;
};

inline int64_t wrapMulAdd(int64_t base, int64_t k, int64_t n) {
    return static_cast<int64_t>(static_cast<uint64_t>(base) +
                                static_cast<uint64_t>(k) * static_cast<uint64_t>(n));
}

int64_t toFixed(double v) {
    constexpr double kLimit = 4503599627370496.0;  // 2^52
    if (!(v == v))
        return 0;
    return std::llround(std::clamp(v * (1 << kFraction), -kLimit, kLimit));
}

struct Setup {
    double x0, y0, x1, y1, x2, y2, det;
    int64_t ox, oy;
};

Plane planeFor(const Setup& s, double a0, double a1, double a2) {
    const double gx = ((a1 - a0) * (s.y2 - s.y0) - (a2 - a0) * (s.y1 - s.y0)) / s.det;
    const double gy = ((a2 - a0) * (s.x1 - s.x0) - (a1 - a0) * (s.x2 - s.x0)) / s.det;
    const double at = a0 + gx * (static_cast<double>(s.ox) + 0.5 - s.x0) +
                      gy * (static_cast<double>(s.oy) + 0.5 - s.y0);
    return {toFixed(at), toFixed(gx), toFixed(gy)};
}

inline uint32_t channelOf(int64_t v) {
    const int64_t c = (v + (int64_t{1} << (kFraction - 1))) >> kFraction;
    return static_cast<uint32_t>(std::clamp<int64_t>(c, 0, 255));
}

inline int texelIndex(int64_t v, int size) {
    return static_cast<int>(std::clamp<int64_t>(v >> kFraction, 0, size - 1));
}

void triangle(const Target& target, Box area, const Picture* picture, const Vertex* v0,
              const Vertex* v1, const Vertex* v2, BlendMode blend, const Layout& layout) {
    const Vertex* vs[3] = {v0, v1, v2};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        const double x = vs[i]->position.x, y = vs[i]->position.y;
        if (!(std::fabs(x) <= kFarthest && std::fabs(y) <= kFarthest))
            return;
        X[i] = std::llround(x * kSubPixels);
        Y[i] = std::llround(y * kSubPixels);
    }
    const Wide area2 = Wide{X[1] - X[0]} * (Y[2] - Y[0]) - Wide{Y[1] - Y[0]} * (X[2] - X[0]);
    if (area2 == 0)
        return;
    if (area2 < 0) {
        std::swap(vs[1], vs[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }
    Edge edges[3];
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        Edge& e = edges[i];
        e.ax = X[i];
        e.ay = Y[i];
        e.dx = X[j] - X[i];
        e.dy = Y[j] - Y[i];
        e.bias = (e.dy < 0 || (e.dy == 0 && e.dx > 0)) ? 0 : 1;
    }

    const auto sub = static_cast<int64_t>(kSubPixels);
    const int64_t half = sub / 2;
    const int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
    const int64_t minX = std::min({X[0], X[1], X[2]}), maxX = std::max({X[0], X[1], X[2]});
    const int64_t rowFirst = std::max<int64_t>(area.y0, -floorDiv(half - minY, sub));
    const int64_t rowLast = std::min<int64_t>(area.y1 - 1, floorDiv(maxY - half, sub));
    const int64_t colFirst = std::max<int64_t>(area.x0, -floorDiv(half - minX, sub));
    const int64_t colLast = std::min<int64_t>(area.x1 - 1, floorDiv(maxX - half, sub));
    if (rowFirst > rowLast || colFirst > colLast)
        return;

    Setup s{};
    s.x0 = static_cast<double>(X[0]) / kSubPixels;
    s.y0 = static_cast<double>(Y[0]) / kSubPixels;
    s.x1 = static_cast<double>(X[1]) / kSubPixels;
    s.y1 = static_cast<double>(Y[1]) / kSubPixels;
    s.x2 = static_cast<double>(X[2]) / kSubPixels;
    s.y2 = static_cast<double>(Y[2]) / kSubPixels;
    s.det = (s.x1 - s.x0) * (s.y2 - s.y0) - (s.x2 - s.x0) * (s.y1 - s.y0);
    s.ox = static_cast<int64_t>(std::floor(s.x0));
    s.oy = static_cast<int64_t>(std::floor(s.y0));

    const bool textured = picture != nullptr && picture->pixels != nullptr && picture->width > 0 &&
                          picture->height > 0;
    Plane planes[6];
    const int count = textured ? 6 : 4;
    for (int k = 0; k < 4; ++k) {
        auto channel = [&](const Vertex* v) -> double {
            const Color4B& c = v->color;
            return k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a;
        };
        planes[k] = planeFor(s, channel(vs[0]), channel(vs[1]), channel(vs[2]));
    }
    if (textured) {
        const double w = picture->width, h = picture->height;
        planes[4] =
            planeFor(s, vs[0]->texCoord.x * w, vs[1]->texCoord.x * w, vs[2]->texCoord.x * w);
        planes[5] =
            planeFor(s, vs[0]->texCoord.y * h, vs[1]->texCoord.y * h, vs[2]->texCoord.y * h);
    }

    for (int64_t y = rowFirst; y <= rowLast; ++y) {
        const Wide yc = Wide{y} * sub + half;
        Wide lo = colFirst, hi = colLast;
        for (const Edge& e : edges) {
            // dx (yc - ay) - dy (xc - ax) >= bias with xc = 256 x + 128, solved for x.
            const Wide m = -Wide{e.dy} * sub;
            const Wide k = Wide{e.bias} - Wide{e.dx} * (yc - e.ay) + Wide{e.dy} * (half - e.ax);
            if (m > 0) {
                lo = std::max(lo, ceilDiv(k, m));
            } else if (m < 0) {
                hi = std::min(hi, floorDiv(k, m));
            } else if (k > 0) {
                hi = lo - 1;
            }
        }
        if (lo > hi)
            continue;
        const auto first = static_cast<int64_t>(lo), last = static_cast<int64_t>(hi);
        int64_t values[6];
        for (int k = 0; k < count; ++k) {
            values[k] = wrapMulAdd(wrapMulAdd(planes[k].c0, planes[k].cy, y - s.oy), planes[k].cx,
                                   first - s.ox);
        }
        uint32_t* row = target.pixels + y * static_cast<int64_t>(target.pitch);
        for (int64_t x = first; x <= last; ++x) {
            const Rgba colour{channelOf(values[0]), channelOf(values[1]), channelOf(values[2]),
                              channelOf(values[3])};
            Rgba src = colour;
            if (textured) {
                const int tx = texelIndex(values[4], picture->width);
                const int ty = texelIndex(values[5], picture->height);
                src = tinted(
                    texel(layout, picture->pixels[ty * picture->pitch + tx], picture->opaque),
                    colour);
            }
            blendInto(row[x], src, blend, layout);
            for (int k = 0; k < count; ++k)
                values[k] = wrapMulAdd(values[k], planes[k].cx, 1);
        }
    }
}

}  // namespace

uint32_t pack(const Layout& layout, Color4B c) {
    return repack(layout, toRgba(c));
}

void fill(const Target& target, Box box, uint32_t value) {
    const Box b = drawable(target, box);
    for (int y = b.y0; y < b.y1; ++y) {
        uint32_t* row = target.pixels + static_cast<int64_t>(y) * target.pitch;
        std::fill(row + b.x0, row + b.x1, value);
    }
}

void copy(const Target& target, Box clip, const Picture& picture, const Copy& c,
          const Layout& layout) {
    const Box area = drawable(target, clip);
    if (empty(area) || picture.pixels == nullptr || empty(c.src))
        return;
    int64_t x0 = area.x0, x1 = area.x1, y0 = area.y0, y1 = area.y1;
    sourceRange(c.dstX, c.src.x0, c.src.x1, picture.width, c.flipX, x0, x1);
    sourceRange(c.dstY, c.src.y0, c.src.y1, picture.height, c.flipY, y0, y1);
    if (x0 >= x1 || y0 >= y1)
        return;
    const Rgba tint = toRgba(c.tint);
    const bool white = isWhite(c.tint);
    for (int64_t y = y0; y < y1; ++y) {
        const int64_t sy = c.flipY ? c.src.y1 - 1 - (y - c.dstY) : c.src.y0 + (y - c.dstY);
        const uint32_t* srcRow = picture.pixels + sy * picture.pitch;
        uint32_t* row = target.pixels + y * target.pitch;
        for (int64_t x = x0; x < x1; ++x) {
            const int64_t sx = c.flipX ? c.src.x1 - 1 - (x - c.dstX) : c.src.x0 + (x - c.dstX);
            Rgba s = texel(layout, srcRow[sx], picture.opaque);
            if (!white)
                s = tinted(s, tint);
            blendInto(row[x], s, c.blend, layout);
        }
    }
}

void stretch(const Target& target, Box clip, const Picture& picture, const Stretch& s,
             const Layout& layout) {
    const Box area = drawable(target, clip);
    if (empty(area) || picture.pixels == nullptr || empty(s.src))
        return;
    if (!(s.dstW > 0 && s.dstH > 0 && std::isfinite(s.dstX) && std::isfinite(s.dstY) &&
          std::isfinite(s.dstW) && std::isfinite(s.dstH)))
        return;
    // Texels are read only where the source rectangle overlaps the picture.
    const int keepX0 = std::max(s.src.x0, 0), keepX1 = std::min(s.src.x1, picture.width);
    const int keepY0 = std::max(s.src.y0, 0), keepY1 = std::min(s.src.y1, picture.height);
    if (keepX0 >= keepX1 || keepY0 >= keepY1)
        return;
    int x0, x1, y0, y1;
    centreRange(s.dstX, s.dstW, area.x0, area.x1, x0, x1);
    centreRange(s.dstY, s.dstH, area.y0, area.y1, y0, y1);
    if (x0 >= x1 || y0 >= y1)
        return;

    std::vector<Tap> columns(static_cast<size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x) {
        columns[static_cast<size_t>(x - x0)] =
            tapAt(x, s.dstX, s.dstW, s.src.x0, s.src.x1, keepX0, keepX1, s.flipX, s.linear);
    }
    const Rgba tint = toRgba(s.tint);
    const bool white = isWhite(s.tint);
    for (int y = y0; y < y1; ++y) {
        const Tap row =
            tapAt(y, s.dstY, s.dstH, s.src.y0, s.src.y1, keepY0, keepY1, s.flipY, s.linear);
        const uint32_t* top = picture.pixels + static_cast<int64_t>(row.i0) * picture.pitch;
        const uint32_t* bottom = picture.pixels + static_cast<int64_t>(row.i1) * picture.pitch;
        uint32_t* out = target.pixels + static_cast<int64_t>(y) * target.pitch;
        for (int x = x0; x < x1; ++x) {
            const Tap& col = columns[static_cast<size_t>(x - x0)];
            Rgba px;
            if (!s.linear) {
                px = texel(layout, top[col.i0], picture.opaque);
            } else {
                const Rgba c00 = texel(layout, top[col.i0], picture.opaque);
                const Rgba c10 = texel(layout, top[col.i1], picture.opaque);
                const Rgba c01 = texel(layout, bottom[col.i0], picture.opaque);
                const Rgba c11 = texel(layout, bottom[col.i1], picture.opaque);
                const uint32_t wx1 = col.w1, wx0 = 256 - wx1, wy1 = row.w1, wy0 = 256 - wy1;
                const uint32_t w00 = wx0 * wy0, w10 = wx1 * wy0, w01 = wx0 * wy1, w11 = wx1 * wy1;
                auto mix = [&](uint32_t a, uint32_t b, uint32_t cc, uint32_t d) {
                    return (a * w00 + b * w10 + cc * w01 + d * w11 + 32768) >> 16;
                };
                px = {mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g),
                      mix(c00.b, c10.b, c01.b, c11.b), mix(c00.a, c10.a, c01.a, c11.a)};
            }
            if (!white)
                px = tinted(px, tint);
            blendInto(out[x], px, s.blend, layout);
        }
    }
}

void triangles(const Target& target, Box clip, const Picture* picture, const Vertex* vertices,
               size_t vertexCount, const int* indices, size_t indexCount, BlendMode blend,
               const Layout& layout) {
    const Box area = drawable(target, clip);
    if (empty(area) || vertices == nullptr || indices == nullptr)
        return;
    for (size_t i = 0; i + 3 <= indexCount; i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        const auto inRange = [&](int k) { return k >= 0 && static_cast<size_t>(k) < vertexCount; };
        if (!inRange(a) || !inRange(b) || !inRange(c))
            continue;
        triangle(target, area, picture, &vertices[a], &vertices[b], &vertices[c], blend, layout);
    }
}

}  // namespace engine::raster
