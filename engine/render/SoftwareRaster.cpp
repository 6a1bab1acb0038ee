#include "engine/render/SoftwareRaster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

inline int64_t floorDivBy(int64_t a, int64_t b) {  // b > 0
    int64_t q = a / b;
    if (a % b < 0)
        --q;
    return q;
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
    int64_t c0, cx, cy;  // left unset until prepared: zeroing them costs more than a small triangle
};

inline int64_t wrapMulAdd(int64_t base, int64_t k, int64_t n) {
    return static_cast<int64_t>(static_cast<uint64_t>(base) +
                                static_cast<uint64_t>(k) * static_cast<uint64_t>(n));
}

// std::llround without the library call: halves away from zero. |v| stays below 2^53, where
// taking the whole part off leaves the fraction exact.
inline int64_t roundToInt(double v) {
    auto whole = static_cast<int64_t>(v);
    const double fraction = v - static_cast<double>(whole);
    if (fraction >= 0.5)
        ++whole;
    if (fraction <= -0.5)
        --whole;
    return whole;
}

int64_t toFixed(double v) {
    constexpr double kLimit = 4503599627370496.0;  // 2^52
    if (!(v == v))
        return 0;
    return roundToInt(std::clamp(v * (1 << kFraction), -kLimit, kLimit));
}

struct Setup {
    double x0, y0, x1, y1, x2, y2, inverse;  // inverse: 1 / twice the area
    int64_t ox, oy;
};

Plane planeFor(const Setup& s, double a0, double a1, double a2) {
    const double gx = ((a1 - a0) * (s.y2 - s.y0) - (a2 - a0) * (s.y1 - s.y0)) * s.inverse;
    const double gy = ((a2 - a0) * (s.x1 - s.x0) - (a1 - a0) * (s.x2 - s.x0)) * s.inverse;
    const double at = a0 + gx * (static_cast<double>(s.ox) + 0.5 - s.x0) +
                      gy * (static_cast<double>(s.oy) + 0.5 - s.y0);
    return {toFixed(at), toFixed(gx), toFixed(gy)};
}

inline uint32_t channelOf(int64_t v) {
    const int64_t c = wrapMulAdd(v, int64_t{1} << (kFraction - 1), 1) >> kFraction;
    return static_cast<uint32_t>(std::clamp<int64_t>(c, 0, 255));
}

inline int texelIndex(int64_t v, int size) {
    return static_cast<int>(std::clamp<int64_t>(v >> kFraction, 0, size - 1));
}

inline int64_t wrapAdd(int64_t a, int64_t b) {
    return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

// Both the plain and the fast raster start from this: snapped corners in one winding, the
// edges with their fill rule, the rows and columns that can be touched and the planes.
struct Prepared {
    Edge edges[3];
    int64_t rowFirst, rowLast, colFirst, colLast;
    int64_t ox, oy;
    Plane planes[6];
    int planeCount;
    bool textured;
    bool flat;   // one colour at every corner
    bool small;  // every coordinate small enough for spans in 64 bits
    Rgba colour;
};

constexpr int64_t kSmall = int64_t{1} << 23;  // 2^15 pixels in sub-pixel units

bool prepare(Box area, const Picture* picture, const Vertex* v0, const Vertex* v1, const Vertex* v2,
             Prepared& p) {
    const Vertex* vs[3] = {v0, v1, v2};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        const double x = vs[i]->position.x, y = vs[i]->position.y;
        if (!(std::fabs(x) <= kFarthest && std::fabs(y) <= kFarthest))
            return false;
        X[i] = roundToInt(x * kSubPixels);
        Y[i] = roundToInt(y * kSubPixels);
    }
    const Wide area2 = Wide{X[1] - X[0]} * (Y[2] - Y[0]) - Wide{Y[1] - Y[0]} * (X[2] - X[0]);
    if (area2 == 0)
        return false;
    if (area2 < 0) {
        std::swap(vs[1], vs[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
    }
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        Edge& e = p.edges[i];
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
    p.rowFirst = std::max<int64_t>(area.y0, -floorDivBy(half - minY, sub));
    p.rowLast = std::min<int64_t>(area.y1 - 1, floorDivBy(maxY - half, sub));
    p.colFirst = std::max<int64_t>(area.x0, -floorDivBy(half - minX, sub));
    p.colLast = std::min<int64_t>(area.x1 - 1, floorDivBy(maxX - half, sub));
    if (p.rowFirst > p.rowLast || p.colFirst > p.colLast)
        return false;
    p.small = area.x1 <= (kSmall >> 8) && area.y1 <= (kSmall >> 8);
    for (int i = 0; i < 3; ++i) {
        p.small = p.small && std::abs(X[i]) <= kSmall && std::abs(Y[i]) <= kSmall;
    }

    Setup s{};
    s.x0 = static_cast<double>(X[0]) / kSubPixels;
    s.y0 = static_cast<double>(Y[0]) / kSubPixels;
    s.x1 = static_cast<double>(X[1]) / kSubPixels;
    s.y1 = static_cast<double>(Y[1]) / kSubPixels;
    s.x2 = static_cast<double>(X[2]) / kSubPixels;
    s.y2 = static_cast<double>(Y[2]) / kSubPixels;
    s.inverse = 1.0 / ((s.x1 - s.x0) * (s.y2 - s.y0) - (s.x2 - s.x0) * (s.y1 - s.y0));
    s.ox = static_cast<int64_t>(std::floor(s.x0));
    s.oy = static_cast<int64_t>(std::floor(s.y0));
    p.ox = s.ox;
    p.oy = s.oy;

    p.textured = picture != nullptr && picture->pixels != nullptr && picture->width > 0 &&
                 picture->height > 0;
    p.planeCount = p.textured ? 6 : 4;
    p.flat = vs[0]->color == vs[1]->color && vs[0]->color == vs[2]->color;
    p.colour = toRgba(vs[0]->color);
    for (int k = 0; k < 4; ++k) {
        auto channel = [&](const Vertex* v) -> uint32_t {
            const Color4B& c = v->color;
            return k == 0 ? c.r : k == 1 ? c.g : k == 2 ? c.b : c.a;
        };
        // One colour is that colour everywhere, exactly, however thin the triangle.
        p.planes[k] = p.flat ? Plane{int64_t{channel(vs[0])} << kFraction, 0, 0}
                             : planeFor(s, channel(vs[0]), channel(vs[1]), channel(vs[2]));
    }
    if (p.textured) {
        const double w = picture->width, h = picture->height;
        p.planes[4] =
            planeFor(s, vs[0]->texCoord.x * w, vs[1]->texCoord.x * w, vs[2]->texCoord.x * w);
        p.planes[5] =
            planeFor(s, vs[0]->texCoord.y * h, vs[1]->texCoord.y * h, vs[2]->texCoord.y * h);
    }
    return true;
}

inline int64_t planeAt(const Plane& pl, const Prepared& p, int64_t x, int64_t y) {
    return wrapMulAdd(wrapMulAdd(pl.c0, pl.cy, y - p.oy), pl.cx, x - p.ox);
}

inline Rgba colourAt(const int64_t* values) {
    return {channelOf(values[0]), channelOf(values[1]), channelOf(values[2]), channelOf(values[3])};
}

// The tinted source of one triangle pixel from its interpolated values.
inline Rgba triangleSource(const Prepared& p, const Picture* picture, const int64_t* values,
                           const Layout& layout) {
    const Rgba colour = colourAt(values);
    if (!p.textured)
        return colour;
    const int tx = texelIndex(values[4], picture->width);
    const int ty = texelIndex(values[5], picture->height);
    return tinted(texel(layout, picture->pixels[static_cast<int64_t>(ty) * picture->pitch + tx],
                        picture->opaque),
                  colour);
}

// Pixels of one row inside the triangle, [first, last] within its columns; false when none.
// Wide enough for any corners.
bool spanOf(const Prepared& p, int64_t y, int64_t& first, int64_t& last) {
    const auto sub = static_cast<int64_t>(kSubPixels);
    const int64_t half = sub / 2;
    const Wide yc = Wide{y} * sub + half;
    Wide lo = p.colFirst, hi = p.colLast;
    for (const Edge& e : p.edges) {
        // dx (yc - ay) - dy (xc - ax) >= bias with xc = 256 x + 128, solved for x.
        const Wide m = -Wide{e.dy} * sub;
        const Wide k = Wide{e.bias} - Wide{e.dx} * (yc - e.ay) + Wide{e.dy} * (half - e.ax);
        if (m > 0) {
            lo = std::max(lo, ceilDiv(k, m));
        } else if (m < 0) {
            hi = std::min(hi, floorDiv(k, m));
        } else if (k > 0) {
            return false;
        }
        if (lo > hi)
            return false;
    }
    first = static_cast<int64_t>(lo);
    last = static_cast<int64_t>(hi);
    return true;
}

// The same row ends walked down a row at a time, for corners within kSmall: each edge's bound
// moves by a whole step and a remainder, as a line is drawn, with no division per row.
class RowWalk {
  public:
    RowWalk(const Prepared& p, int64_t y) : colFirst_(p.colFirst), colLast_(p.colLast) {
        const auto sub = static_cast<int64_t>(kSubPixels);
        const int64_t half = sub / 2, yc = y * sub + half;
        for (int i = 0; i < 3; ++i) {
            const Edge& e = p.edges[i];
            Bound& b = bounds_[i];
            // m x >= k, as in spanOf; each row adds dk to k.
            const int64_t m = -e.dy * sub;
            const int64_t k = e.bias - e.dx * (yc - e.ay) + e.dy * (half - e.ax);
            const int64_t dk = -e.dx * sub;
            if (m > 0) {
                // x = ceil(k / m), rem = m x - k
                b.kind = 1;
                b.div = m;
                b.x = -floorDivBy(-k, m);
                b.rem = m * b.x - k;
                b.q = floorDivBy(dk, m);
                b.r = dk - b.q * m;
            } else if (m < 0) {
                // x = floor(-k / -m), rem = -k - (-m) x
                b.kind = -1;
                b.div = -m;
                b.x = floorDivBy(-k, b.div);
                b.rem = -k - b.div * b.x;
                b.q = floorDivBy(-dk, b.div);
                b.r = -dk - b.q * b.div;
            } else {
                b.kind = 0;
                b.k = k;
                b.dk = dk;
            }
        }
    }
    bool span(int64_t& first, int64_t& last) const {
        int64_t lo = colFirst_, hi = colLast_;
        for (const Bound& b : bounds_) {
            if (b.kind > 0) {
                lo = std::max(lo, b.x);
            } else if (b.kind < 0) {
                hi = std::min(hi, b.x);
            } else if (b.k > 0) {
                return false;
            }
        }
        first = lo;
        last = hi;
        return lo <= hi;
    }
    void next() {
        // Written to compile without branches on the remainders, which no predictor guesses.
        for (Bound& b : bounds_) {
            if (b.kind > 0) {
                const int64_t carry = b.r > b.rem ? 1 : 0;
                b.x += b.q + carry;
                b.rem += (carry ? b.div : 0) - b.r;
            } else if (b.kind < 0) {
                b.rem += b.r;
                const int64_t carry = b.rem >= b.div ? 1 : 0;
                b.x += b.q + carry;
                b.rem -= carry ? b.div : 0;
            } else {
                b.k += b.dk;
            }
        }
    }

  private:
    struct Bound {
        // Set by the constructor as far as the kind reads them.
        int kind;  // 1: x at least; -1: x at most; 0: a level edge, the row in or out
        int64_t x, rem, div, q, r;
        int64_t k, dk;
    };
    Bound bounds_[3];
    int64_t colFirst_, colLast_;
};

// Row y's ends, walked for a small triangle (whose walk then steps to the next row), solved
// for a large one; false when the row has no pixel.
bool rowSpan(const Prepared& p, RowWalk& walk, int64_t y, int64_t& first, int64_t& last) {
    if (!p.small)
        return spanOf(p, y, first, last);
    const bool any = walk.span(first, last);
    walk.next();
    return any;
}

// How a run of source pixels lands on the target.
struct RowStyle {
    Rgba tint;
    bool white;
    bool opaque;
    BlendMode mode;
    const Layout* layout;
    int alphaByte;  // the alpha channel's byte in a pixel, or -1 when channels are not bytes
};

RowStyle styleFor(const Layout& layout, Color4B tint, bool opaque, BlendMode mode) {
    RowStyle st{toRgba(tint), isWhite(tint), opaque, mode, &layout, -1};
    const int shifts[4] = {layout.rShift, layout.gShift, layout.bShift, layout.aShift};
    int seen = 0;
    for (int sh : shifts) {
        if (sh >= 0 && sh <= 24 && sh % 8 == 0)
            seen |= 1 << (sh / 8);
    }
    if (seen == 15)
        st.alphaByte = layout.aShift / 8;
    return st;
}

void blendRowPlain(uint32_t* d, const uint32_t* s, int n, const RowStyle& st) {
    for (int i = 0; i < n; ++i) {
        Rgba px = texel(*st.layout, s[i], st.opaque);
        if (!st.white)
            px = tinted(px, st.tint);
        blendInto(d[i], px, st.mode, *st.layout);
    }
}

#if defined(__SSE2__)
inline __m128i div255x8(__m128i x) {
    return _mm_mulhi_epu16(_mm_add_epi16(x, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

template <int A>
inline __m128i alphaEach(__m128i x) {
    constexpr int kPick = (A << 6) | (A << 4) | (A << 2) | A;
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, kPick), kPick);
}

// A style's blend, four pixels in a register at a time, its constants set up once. The
// sources are raw texels: the picture's opacity and the tint are applied here.
template <int A>
class Blend4 {
  public:
    explicit Blend4(const RowStyle& st)
        : alpha_(_mm_set1_epi32(static_cast<int>(0xffu << (8 * A)))),
          alphaLanes_(_mm_unpacklo_epi8(alpha_, alpha_)),
          tint_(_mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(repack(*st.layout, st.tint))),
                                  _mm_setzero_si128())),
          opaque_(st.opaque),
          white_(st.white),
          mode_(st.mode) {}

    void put(uint32_t* d, __m128i px) const {
        px = source(px);
        if (skipped(px))
            return;
        __m128i* out = reinterpret_cast<__m128i*>(d);
        if (replaces(px)) {
            _mm_storeu_si128(out, px);
            return;
        }
        _mm_storeu_si128(out, over(px, _mm_loadu_si128(out)));
    }

    // The first n of four, n in 1..3; the other lanes may hold anything.
    void put(uint32_t* d, __m128i px, int n) const {
        px = source(px);
        if (skipped(px))
            return;
        __m128i r = px;
        if (!replaces(px)) {
            __m128i dst = n == 1 ? _mm_cvtsi32_si128(static_cast<int>(d[0]))
                                 : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d));
            if (n == 3)
                dst = _mm_unpacklo_epi64(dst, _mm_cvtsi32_si128(static_cast<int>(d[2])));
            r = over(px, dst);
        }
        if (n == 1) {
            d[0] = static_cast<uint32_t>(_mm_cvtsi128_si32(r));
            return;
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(d), r);
        if (n == 3)
            d[2] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(r, 8)));
    }

  private:
    __m128i source(__m128i px) const {
        if (opaque_)
            px = _mm_or_si128(px, alpha_);
        if (!white_) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i lo = div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), tint_));
            const __m128i hi = div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), tint_));
            px = _mm_packus_epi16(lo, hi);
        }
        return px;
    }
    // Four clear pixels leave the target as it was. (A tint keeps a clear pixel clear.)
    bool skipped(__m128i px) const {
        return mode_ != BlendMode::None &&
               _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(px, alpha_), _mm_setzero_si128())) ==
                   0xffff;
    }
    bool replaces(__m128i px) const {
        return mode_ == BlendMode::None ||
               (mode_ == BlendMode::Normal &&
                _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(px, alpha_), alpha_)) == 0xffff);
    }
    __m128i over(__m128i px, __m128i dst) const {
        const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
        const __m128i sLo = _mm_unpacklo_epi8(px, zero), sHi = _mm_unpackhi_epi8(px, zero);
        const __m128i aLo = alphaEach<A>(sLo), aHi = alphaEach<A>(sHi);
        if (mode_ == BlendMode::Normal) {
            // The alpha lane takes s.a × 255 + d.a × (255 − s.a): s.a plus the rounded rest.
            const __m128i mLo =
                _mm_or_si128(_mm_andnot_si128(alphaLanes_, aLo), _mm_and_si128(alphaLanes_, full));
            const __m128i mHi =
                _mm_or_si128(_mm_andnot_si128(alphaLanes_, aHi), _mm_and_si128(alphaLanes_, full));
            const __m128i dLo = _mm_unpacklo_epi8(dst, zero), dHi = _mm_unpackhi_epi8(dst, zero);
            const __m128i oLo = div255x8(_mm_add_epi16(
                _mm_mullo_epi16(sLo, mLo), _mm_mullo_epi16(dLo, _mm_sub_epi16(full, aLo))));
            const __m128i oHi = div255x8(_mm_add_epi16(
                _mm_mullo_epi16(sHi, mHi), _mm_mullo_epi16(dHi, _mm_sub_epi16(full, aHi))));
            return _mm_packus_epi16(oLo, oHi);
        }
        const __m128i addLo = div255x8(_mm_mullo_epi16(sLo, _mm_andnot_si128(alphaLanes_, aLo)));
        const __m128i addHi = div255x8(_mm_mullo_epi16(sHi, _mm_andnot_si128(alphaLanes_, aHi)));
        return _mm_adds_epu8(dst, _mm_packus_epi16(addLo, addHi));
    }

    __m128i alpha_, alphaLanes_, tint_;
    bool opaque_, white_;
    BlendMode mode_;
};

// The first n of four pixels, n in 1..3, the rest zero.
inline __m128i loadFew(const uint32_t* s, int n) {
    __m128i px = n == 1 ? _mm_cvtsi32_si128(static_cast<int>(s[0]))
                        : _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
    if (n == 3)
        px = _mm_unpacklo_epi64(px, _mm_cvtsi32_si128(static_cast<int>(s[2])));
    return px;
}

template <int A>
void blendRowSse(uint32_t* d, const uint32_t* s, int n, const RowStyle& st) {
    const Blend4<A> blend(st);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        blend.put(d + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
    if (i < n)
        blend.put(d + i, loadFew(s + i, n - i), n - i);
}
#endif

void blendRow(uint32_t* d, const uint32_t* s, int n, const RowStyle& st) {
    if (n <= 0)
        return;
    if (st.mode == BlendMode::None && st.white && !st.opaque) {
        std::memcpy(d, s, static_cast<size_t>(n) * sizeof(uint32_t));
        return;
    }
#if defined(__SSE2__)
    switch (st.alphaByte) {
        case 0:
            return blendRowSse<0>(d, s, n, st);
        case 1:
            return blendRowSse<1>(d, s, n, st);
        case 2:
            return blendRowSse<2>(d, s, n, st);
        case 3:
            return blendRowSse<3>(d, s, n, st);
        default:
            break;
    }
#endif
    blendRowPlain(d, s, n, st);
}

constexpr int kChunk = 256;

// One source row mixed across for every target column: four 16-bit channels a column, in the
// pixel's byte order, each c0 (256 - w) + c1 w.
void mixAcross(const uint32_t* srcRow, const Tap* cols, int n, uint64_t* out) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (int k = 0; k < n; ++k) {
        const uint32_t w1 = cols[k].w1, w0 = 256 - w1;
        const __m128i pair =
            _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(srcRow[cols[k].i0])),
                               _mm_cvtsi32_si128(static_cast<int>(srcRow[cols[k].i1])));
        const __m128i w = _mm_cvtsi32_si128(static_cast<int>(w0 | (w1 << 16)));
        // Lanes 0-3 the first texel's channels by w0, lanes 4-7 the second's by w1.
        const __m128i m = _mm_mullo_epi16(
            _mm_unpacklo_epi8(pair, zero),
            _mm_unpacklo_epi64(_mm_shufflelo_epi16(w, 0x00), _mm_shufflelo_epi16(w, 0x55)));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k),
                         _mm_add_epi16(m, _mm_srli_si128(m, 8)));
    }
#else
    constexpr uint32_t kPair = 0x00ff00ffu;
    for (int k = 0; k < n; ++k) {
        const uint32_t a = srcRow[cols[k].i0], b = srcRow[cols[k].i1];
        const uint32_t w1 = cols[k].w1, w0 = 256 - w1;
        const uint32_t even = (a & kPair) * w0 + (b & kPair) * w1;
        const uint32_t odd = ((a >> 8) & kPair) * w0 + ((b >> 8) & kPair) * w1;
        out[k] = uint64_t{even & 0xffffu} | (uint64_t{odd & 0xffffu} << 16) |
                 (uint64_t{even >> 16} << 32) | (uint64_t{odd >> 16} << 48);
    }
#endif
}

// Two rows mixed across, mixed down into pixels: (top (256 - w) + bottom w + 32768) >> 16, the
// plain mix's sum and rounding.
void mixDown(const uint64_t* top, const uint64_t* bottom, uint32_t wy1, int n, uint32_t* out) {
    const uint32_t wy0 = 256 - wy1;
    int k = 0;
#if defined(__SSE2__)
    const __m128i w0 = _mm_set1_epi16(static_cast<short>(wy0));
    const __m128i w1 = _mm_set1_epi16(static_cast<short>(wy1));
    const __m128i half = _mm_set1_epi32(32768);
    for (; k + 2 <= n; k += 2) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + k));
        const __m128i tl = _mm_mullo_epi16(t, w0), th = _mm_mulhi_epu16(t, w0);
        const __m128i bl = _mm_mullo_epi16(b, w1), bh = _mm_mulhi_epu16(b, w1);
        const __m128i lo = _mm_srli_epi32(
            _mm_add_epi32(_mm_add_epi32(_mm_unpacklo_epi16(tl, th), _mm_unpacklo_epi16(bl, bh)),
                          half),
            16);
        const __m128i hi = _mm_srli_epi32(
            _mm_add_epi32(_mm_add_epi32(_mm_unpackhi_epi16(tl, th), _mm_unpackhi_epi16(bl, bh)),
                          half),
            16);
        const __m128i px = _mm_packs_epi32(lo, hi);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + k), _mm_packus_epi16(px, px));
    }
#endif
    for (; k < n; ++k) {
        uint32_t px = 0;
        for (int c = 0; c < 4; ++c) {
            const auto t = static_cast<uint32_t>((top[k] >> (16 * c)) & 0xffffu);
            const auto b = static_cast<uint32_t>((bottom[k] >> (16 * c)) & 0xffffu);
            px |= ((t * wy0 + b * wy1 + 32768) >> 16) << (8 * c);
        }
        out[k] = px;
    }
}

// The last two source rows mixed across, kept while the target rows that need them go by.
class MixedRows {
  public:
    explicit MixedRows(int width)
        : rows_{std::vector<uint64_t>(static_cast<size_t>(width)),
                std::vector<uint64_t>(static_cast<size_t>(width))} {}
    // Source row `y` mixed. The row asked for just before is the more recently used, so the
    // two rows of one target row never share a slot.
    template <class Mix>
    const uint64_t* row(int y, Mix&& mix) {
        for (int i = 0; i < 2; ++i) {
            if (tags_[i] == y) {
                used_[i] = ++clock_;
                return rows_[i].data();
            }
        }
        const int slot = used_[0] <= used_[1] ? 0 : 1;
        tags_[slot] = y;
        used_[slot] = ++clock_;
        mix(y, rows_[slot].data());
        return rows_[slot].data();
    }

  private:
    std::vector<uint64_t> rows_[2];
    int tags_[2] = {-1, -1};
    uint64_t used_[2] = {0, 0};
    uint64_t clock_ = 0;
};

inline bool tame(int64_t v) {
    constexpr int64_t kTame = int64_t{1} << 40;
    return v > -kTame && v < kTame;
}

// Texels along up to a chunk of a triangle's row, stepping the coordinates on. When both ends
// fall inside the picture so does every pixel between, the coordinates being linear, and the
// clamps are left out.
void gatherTexels(const Picture& pic, int64_t& u, int64_t& v, int64_t du, int64_t dv, int m,
                  uint32_t* out) {
    // Texel offsets within 32 bits, for the unclamped walk below.
    const bool modest = pic.width <= 32768 && int64_t{pic.height} * pic.pitch < (int64_t{1} << 31);
    if (modest && tame(u) && tame(v) && tame(du) && tame(dv)) {
        const int64_t uEnd = u + du * (m - 1), vEnd = v + dv * (m - 1);
        const int64_t w = int64_t{pic.width} << kFraction, h = int64_t{pic.height} << kFraction;
        if (std::min(u, uEnd) >= 0 && std::max(u, uEnd) < w && std::min(v, vEnd) >= 0 &&
            std::max(v, vEnd) < h) {
            // Every coordinate between fits 32 bits here.
            const auto pitch = static_cast<uint32_t>(pic.pitch);
            auto u32 = static_cast<uint32_t>(u), v32 = static_cast<uint32_t>(v);
            const auto du32 = static_cast<uint32_t>(du), dv32 = static_cast<uint32_t>(dv);
            for (int k = 0; k < m; ++k) {
                out[k] = pic.pixels[(v32 >> kFraction) * pitch + (u32 >> kFraction)];
                u32 += du32;
                v32 += dv32;
            }
            u += du * m;
            v += dv * m;
            return;
        }
    }
    for (int k = 0; k < m; ++k) {
        out[k] = pic.pixels[static_cast<int64_t>(texelIndex(v, pic.height)) * pic.pitch +
                            texelIndex(u, pic.width)];
        u = wrapAdd(u, du);
        v = wrapAdd(v, dv);
    }
}

}  // namespace

// The plain raster: every pixel worked out on its own. It is what the fast paths must equal,
// bit for bit, and the tests hold them to it.
namespace plain {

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

// Where a stretch reads, or nothing to draw.
struct StretchArea {
    int keepX0, keepX1, keepY0, keepY1;
    int x0, x1, y0, y1;
};

bool stretchArea(const Target& target, Box clip, const Picture& picture, const Stretch& s,
                 StretchArea& a) {
    const Box area = drawable(target, clip);
    if (empty(area) || picture.pixels == nullptr || empty(s.src))
        return false;
    if (!(s.dstW > 0 && s.dstH > 0 && std::isfinite(s.dstX) && std::isfinite(s.dstY) &&
          std::isfinite(s.dstW) && std::isfinite(s.dstH)))
        return false;
    // Texels are read only where the source rectangle overlaps the picture.
    a.keepX0 = std::max(s.src.x0, 0);
    a.keepX1 = std::min(s.src.x1, picture.width);
    a.keepY0 = std::max(s.src.y0, 0);
    a.keepY1 = std::min(s.src.y1, picture.height);
    if (a.keepX0 >= a.keepX1 || a.keepY0 >= a.keepY1)
        return false;
    centreRange(s.dstX, s.dstW, area.x0, area.x1, a.x0, a.x1);
    centreRange(s.dstY, s.dstH, area.y0, area.y1, a.y0, a.y1);
    return a.x0 < a.x1 && a.y0 < a.y1;
}

Rgba sample(const Picture& picture, const Layout& layout, bool linear, const Tap& col,
            const Tap& row) {
    const uint32_t* top = picture.pixels + static_cast<int64_t>(row.i0) * picture.pitch;
    if (!linear)
        return texel(layout, top[col.i0], picture.opaque);
    const uint32_t* bottom = picture.pixels + static_cast<int64_t>(row.i1) * picture.pitch;
    const Rgba c00 = texel(layout, top[col.i0], picture.opaque);
    const Rgba c10 = texel(layout, top[col.i1], picture.opaque);
    const Rgba c01 = texel(layout, bottom[col.i0], picture.opaque);
    const Rgba c11 = texel(layout, bottom[col.i1], picture.opaque);
    const uint32_t wx1 = col.w1, wx0 = 256 - wx1, wy1 = row.w1, wy0 = 256 - wy1;
    const uint32_t w00 = wx0 * wy0, w10 = wx1 * wy0, w01 = wx0 * wy1, w11 = wx1 * wy1;
    auto mix = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return (a * w00 + b * w10 + c * w01 + d * w11 + 32768) >> 16;
    };
    return {mix(c00.r, c10.r, c01.r, c11.r), mix(c00.g, c10.g, c01.g, c11.g),
            mix(c00.b, c10.b, c01.b, c11.b), mix(c00.a, c10.a, c01.a, c11.a)};
}

void stretch(const Target& target, Box clip, const Picture& picture, const Stretch& s,
             const Layout& layout) {
    StretchArea a;
    if (!stretchArea(target, clip, picture, s, a))
        return;
    const Rgba tint = toRgba(s.tint);
    const bool white = isWhite(s.tint);
    for (int y = a.y0; y < a.y1; ++y) {
        uint32_t* out = target.pixels + static_cast<int64_t>(y) * target.pitch;
        for (int x = a.x0; x < a.x1; ++x) {
            const Tap row =
                tapAt(y, s.dstY, s.dstH, s.src.y0, s.src.y1, a.keepY0, a.keepY1, s.flipY, s.linear);
            const Tap col =
                tapAt(x, s.dstX, s.dstW, s.src.x0, s.src.x1, a.keepX0, a.keepX1, s.flipX, s.linear);
            Rgba px = sample(picture, layout, s.linear, col, row);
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
    const auto sub = static_cast<int64_t>(kSubPixels);
    for (size_t i = 0; i + 3 <= indexCount; i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        const auto inRange = [&](int k) { return k >= 0 && static_cast<size_t>(k) < vertexCount; };
        if (!inRange(a) || !inRange(b) || !inRange(c))
            continue;
        Prepared p;
        if (!prepare(area, picture, &vertices[a], &vertices[b], &vertices[c], p))
            continue;
        for (int64_t y = p.rowFirst; y <= p.rowLast; ++y) {
            uint32_t* row = target.pixels + y * static_cast<int64_t>(target.pitch);
            for (int64_t x = p.colFirst; x <= p.colLast; ++x) {
                const Wide xc = Wide{x} * sub + sub / 2, yc = Wide{y} * sub + sub / 2;
                bool inside = true;
                for (const Edge& e : p.edges) {
                    inside =
                        inside && Wide{e.dx} * (yc - e.ay) - Wide{e.dy} * (xc - e.ax) >= e.bias;
                }
                if (!inside)
                    continue;
                int64_t values[6];
                for (int k = 0; k < p.planeCount; ++k)
                    values[k] = planeAt(p.planes[k], p, x, y);
                blendInto(row[x], triangleSource(p, picture, values, layout), blend, layout);
            }
        }
    }
}

}  // namespace plain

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
    const RowStyle st = styleFor(layout, c.tint, picture.opaque, c.blend);
    const int n = static_cast<int>(x1 - x0);
    uint32_t reversed[kChunk];
    for (int64_t y = y0; y < y1; ++y) {
        const int64_t sy = c.flipY ? c.src.y1 - 1 - (y - c.dstY) : c.src.y0 + (y - c.dstY);
        const uint32_t* srcRow = picture.pixels + sy * picture.pitch;
        uint32_t* row = target.pixels + y * target.pitch + x0;
        if (y + 1 < y1) {
            // A run is short and the next one a picture's row away, too far for the cache to
            // guess: ask for both next rows while this one is drawn.
            const int64_t next = c.flipY ? -picture.pitch : picture.pitch;
            const uint32_t* from =
                srcRow + next + (c.flipX ? c.src.x1 - n - (x0 - c.dstX) : c.src.x0 + (x0 - c.dstX));
            for (int k = 0; k < n; k += 16) {
                __builtin_prefetch(from + k);
                __builtin_prefetch(row + target.pitch + k, 1);
            }
        }
        if (!c.flipX) {
            blendRow(row, srcRow + c.src.x0 + (x0 - c.dstX), n, st);
            continue;
        }
        // Mirrored runs are turned round a chunk at a time, then drawn like any other.
        const uint32_t* from = srcRow + (c.src.x1 - 1 - (x0 - c.dstX));
        for (int done = 0; done < n; done += kChunk) {
            const int m = std::min(kChunk, n - done);
            for (int k = 0; k < m; ++k)
                reversed[k] = *(from - done - k);
            blendRow(row + done, reversed, m, st);
        }
    }
}

namespace {

#if defined(__SSE2__)
// A linear stretch's columns for the lanes: each reads a texel and its right-hand neighbour in
// one load, weighted [w0 × 4 | w1 × 4]. A column held to one texel gives the other no weight.
struct LaneWeights {
    __m128i w;
};
struct LaneColumns {
    std::vector<int> at;
    std::vector<LaneWeights> weights;
    bool pairs;  // false for a source one texel wide, whose texel is read alone
};

LaneColumns laneColumns(const std::vector<Tap>& taps, int keep0, int keep1, int padded) {
    LaneColumns c{std::vector<int>(static_cast<size_t>(padded)),
                  std::vector<LaneWeights>(static_cast<size_t>(padded)), keep1 - keep0 >= 2};
    for (int k = 0; k < padded; ++k) {
        const Tap& t = taps[static_cast<size_t>(std::min(k, static_cast<int>(taps.size()) - 1))];
        int at = t.i0;
        uint32_t w1 = t.w1;
        if (t.i1 == t.i0) {
            w1 = 0;
            if (c.pairs && at + 1 >= keep1) {
                at -= 1;
                w1 = 256;
            }
        }
        c.at[static_cast<size_t>(k)] = at;
        c.weights[static_cast<size_t>(k)].w = _mm_unpacklo_epi64(
            _mm_set1_epi16(static_cast<short>(256 - w1)), _mm_set1_epi16(static_cast<short>(w1)));
    }
    return c;
}

// One source row mixed across, two columns to 16 bytes: each channel c0 w0 + c1 w1, less
// 32640 so that mixing down can take it as a signed lane and finds its rounding there.
template <bool Pairs>
void mixAcrossLanes(const uint32_t* srcRow, const LaneColumns& c, int padded, uint64_t* out) {
    const __m128i zero = _mm_setzero_si128(), bias = _mm_set1_epi16(-32640);
    const int* at = c.at.data();
    const LaneWeights* w = c.weights.data();
    for (int k = 0; k < padded; k += 2) {
        __m128i x;
        if (Pairs) {
            x = _mm_unpacklo_epi64(
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(srcRow + at[k])),
                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(srcRow + at[k + 1])));
        } else {
            x = _mm_unpacklo_epi64(_mm_cvtsi32_si128(static_cast<int>(srcRow[at[k]])),
                                   _mm_cvtsi32_si128(static_cast<int>(srcRow[at[k + 1]])));
        }
        const __m128i m0 = _mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), w[k].w);
        const __m128i m1 = _mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), w[k + 1].w);
        const __m128i h = _mm_add_epi16(_mm_unpacklo_epi64(m0, m1), _mm_unpackhi_epi64(m0, m1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + k), _mm_add_epi16(h, bias));
    }
}

// Four pixels mixed down from two rows mixed across: (top (256 - w) + bottom w + 32768) >> 16
// as the plain mix. The lanes' 32640s take 256 × 32640 = 2^23 - 32768 off the sum, so the
// sum less 2^23 is what the lanes give, and shifted down it is the pixel less 128, a signed byte.
inline __m128i mixDown4(const uint64_t* top, const uint64_t* bottom, __m128i weights) {
    const auto pair = [&](int k) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + k));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + k));
        const __m128i lo = _mm_madd_epi16(_mm_unpacklo_epi16(t, b), weights);
        const __m128i hi = _mm_madd_epi16(_mm_unpackhi_epi16(t, b), weights);
        return _mm_packs_epi32(_mm_srai_epi32(lo, 16), _mm_srai_epi32(hi, 16));
    };
    return _mm_xor_si128(_mm_packs_epi16(pair(0), pair(2)), _mm_set1_epi8(-128));
}

// The stretch drawn four pixels at a time, each sample blended as soon as it is made.
template <int A>
void stretchLanes(const Target& target, const Picture& picture, const Stretch& s,
                  const plain::StretchArea& a, const std::vector<Tap>& taps, const RowStyle& st) {
    const int n = a.x1 - a.x0, padded = (n + 3) & ~3;
    const Blend4<A> blend(st);
    const auto put = [&](uint32_t* out, int k, __m128i px) {
        if (k + 4 <= n)
            blend.put(out + k, px);
        else
            blend.put(out + k, px, n - k);
    };
    if (!s.linear) {
        std::vector<int> at(static_cast<size_t>(padded));
        for (int k = 0; k < padded; ++k)
            at[static_cast<size_t>(k)] = taps[static_cast<size_t>(std::min(k, n - 1))].i0;
        for (int y = a.y0; y < a.y1; ++y) {
            const Tap row =
                tapAt(y, s.dstY, s.dstH, s.src.y0, s.src.y1, a.keepY0, a.keepY1, s.flipY, false);
            const uint32_t* src = picture.pixels + static_cast<int64_t>(row.i0) * picture.pitch;
            uint32_t* out = target.pixels + static_cast<int64_t>(y) * target.pitch + a.x0;
            for (int k = 0; k < n; k += 4) {
                const int* i = &at[static_cast<size_t>(k)];
                const __m128i lo =
                    _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(src[i[0]])),
                                       _mm_cvtsi32_si128(static_cast<int>(src[i[1]])));
                const __m128i hi =
                    _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(src[i[2]])),
                                       _mm_cvtsi32_si128(static_cast<int>(src[i[3]])));
                put(out, k, _mm_unpacklo_epi64(lo, hi));
            }
        }
        return;
    }
    const LaneColumns columns = laneColumns(taps, a.keepX0, a.keepX1, padded);
    MixedRows mixed(padded);
    const auto mix = [&](int sy, uint64_t* into) {
        const uint32_t* src = picture.pixels + static_cast<int64_t>(sy) * picture.pitch;
        if (columns.pairs)
            mixAcrossLanes<true>(src, columns, padded, into);
        else
            mixAcrossLanes<false>(src, columns, padded, into);
    };
    for (int y = a.y0; y < a.y1; ++y) {
        const Tap row =
            tapAt(y, s.dstY, s.dstH, s.src.y0, s.src.y1, a.keepY0, a.keepY1, s.flipY, true);
        const uint64_t* top = mixed.row(row.i0, mix);
        const uint64_t* bottom = mixed.row(row.i1, mix);
        const __m128i weights = _mm_set1_epi32(static_cast<int>((256 - row.w1) | (row.w1 << 16)));
        uint32_t* out = target.pixels + static_cast<int64_t>(y) * target.pitch + a.x0;
        for (int k = 0; k < n; k += 4)
            put(out, k, mixDown4(top + k, bottom + k, weights));
    }
}

// The rows of a triangle of one colour over a picture, its texels gathered four at a time and
// blended as a copy's are.
template <int A>
void texelRows(const Target& target, const Picture& pic, const Prepared& p, const RowStyle& st) {
    const Blend4<A> blend(st);
    const int64_t du = p.planes[4].cx, dv = p.planes[5].cx;
    // Texel offsets from one multiply-add of signed 16-bit lanes: v pitch + u.
    const bool lanes =
        pic.width <= 32768 && pic.height <= 32768 && pic.pitch <= 32767 && tame(du) && tame(dv);
    const int64_t w = int64_t{pic.width} << kFraction, h = int64_t{pic.height} << kFraction;
    const auto du32 = static_cast<uint32_t>(du), dv32 = static_cast<uint32_t>(dv);
    const auto lane = [](uint32_t x) { return static_cast<int>(x); };
    const __m128i du4 = _mm_set1_epi32(lane(du32 * 4u)), dv4 = _mm_set1_epi32(lane(dv32 * 4u));
    const __m128i duSteps = _mm_set_epi32(lane(du32 * 3u), lane(du32 * 2u), lane(du32), 0);
    const __m128i dvSteps = _mm_set_epi32(lane(dv32 * 3u), lane(dv32 * 2u), lane(dv32), 0);
    const __m128i pitchAndOne = _mm_set1_epi32(pic.pitch | (1 << 16));
    const __m128i high = _mm_set1_epi32(lane(0xffff0000u));
    uint32_t texels[kChunk];
    RowWalk walk(p, p.rowFirst);
    for (int64_t y = p.rowFirst; y <= p.rowLast; ++y) {
        int64_t first = 0, last = 0;
        if (!rowSpan(p, walk, y, first, last))
            continue;
        uint32_t* row = target.pixels + y * static_cast<int64_t>(target.pitch);
        int64_t u = planeAt(p.planes[4], p, first, y), v = planeAt(p.planes[5], p, first, y);
        const int64_t n = last + 1 - first;
        if (lanes && tame(u) && tame(v)) {
            const int64_t uEnd = u + du * (n - 1), vEnd = v + dv * (n - 1);
            if (std::min(u, uEnd) >= 0 && std::max(u, uEnd) < w && std::min(v, vEnd) >= 0 &&
                std::max(v, vEnd) < h) {
                // Every coordinate between lies in the picture and fits 32 bits.
                __m128i uq = _mm_add_epi32(
                    _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(u))), duSteps);
                __m128i vq = _mm_add_epi32(
                    _mm_set1_epi32(static_cast<int>(static_cast<uint32_t>(v))), dvSteps);
                uint32_t* out = row + first;
                int64_t k = 0;
                alignas(16) int at[4];
                for (; k + 4 <= n; k += 4) {
                    const __m128i uv =
                        _mm_or_si128(_mm_and_si128(uq, high), _mm_srli_epi32(vq, kFraction));
                    _mm_store_si128(reinterpret_cast<__m128i*>(at),
                                    _mm_madd_epi16(uv, pitchAndOne));
                    const __m128i lo =
                        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(pic.pixels[at[0]])),
                                           _mm_cvtsi32_si128(static_cast<int>(pic.pixels[at[1]])));
                    const __m128i hi =
                        _mm_unpacklo_epi32(_mm_cvtsi32_si128(static_cast<int>(pic.pixels[at[2]])),
                                           _mm_cvtsi32_si128(static_cast<int>(pic.pixels[at[3]])));
                    blend.put(out + k, _mm_unpacklo_epi64(lo, hi));
                    uq = _mm_add_epi32(uq, du4);
                    vq = _mm_add_epi32(vq, dv4);
                }
                if (k < n) {
                    // Lanes past the row's end may lie off the picture: they read the first.
                    const int left = static_cast<int>(n - k);
                    const __m128i uv =
                        _mm_or_si128(_mm_and_si128(uq, high), _mm_srli_epi32(vq, kFraction));
                    _mm_store_si128(reinterpret_cast<__m128i*>(at),
                                    _mm_madd_epi16(uv, pitchAndOne));
                    const uint32_t t0 = pic.pixels[at[0]];
                    const uint32_t t1 = left > 1 ? pic.pixels[at[1]] : t0;
                    const uint32_t t2 = left > 2 ? pic.pixels[at[2]] : t0;
                    blend.put(out + k,
                              _mm_set_epi32(0, static_cast<int>(t2), static_cast<int>(t1),
                                            static_cast<int>(t0)),
                              left);
                }
                continue;
            }
        }
        for (int64_t x = first; x <= last; x += kChunk) {
            const int m = static_cast<int>(std::min<int64_t>(kChunk, last + 1 - x));
            gatherTexels(pic, u, v, du, dv, m, texels);
            blendRowSse<A>(row + x, texels, m, st);
        }
    }
}
#endif

}  // namespace

void stretch(const Target& target, Box clip, const Picture& picture, const Stretch& s,
             const Layout& layout) {
    plain::StretchArea a;
    if (!plain::stretchArea(target, clip, picture, s, a))
        return;
    const int n = a.x1 - a.x0;
    std::vector<Tap> columns(static_cast<size_t>(n));
    for (int x = a.x0; x < a.x1; ++x) {
        columns[static_cast<size_t>(x - a.x0)] =
            tapAt(x, s.dstX, s.dstW, s.src.x0, s.src.x1, a.keepX0, a.keepX1, s.flipX, s.linear);
    }
    // Raw samples: the picture's opacity, the tint and the blend are the row's to apply.
    const RowStyle st = styleFor(layout, s.tint, picture.opaque, s.blend);
#if defined(__SSE2__)
    switch (st.alphaByte) {
        case 0:
            return stretchLanes<0>(target, picture, s, a, columns, st);
        case 1:
            return stretchLanes<1>(target, picture, s, a, columns, st);
        case 2:
            return stretchLanes<2>(target, picture, s, a, columns, st);
        case 3:
            return stretchLanes<3>(target, picture, s, a, columns, st);
        default:
            break;
    }
#endif
    uint32_t samples[kChunk];
    MixedRows mixed(s.linear ? n : 0);
    for (int y = a.y0; y < a.y1; ++y) {
        const Tap row =
            tapAt(y, s.dstY, s.dstH, s.src.y0, s.src.y1, a.keepY0, a.keepY1, s.flipY, s.linear);
        uint32_t* out = target.pixels + static_cast<int64_t>(y) * target.pitch;
        const uint64_t *top = nullptr, *bottom = nullptr;
        if (s.linear) {
            const auto mix = [&](int sy, uint64_t* into) {
                mixAcross(picture.pixels + static_cast<int64_t>(sy) * picture.pitch, columns.data(),
                          n, into);
            };
            top = mixed.row(row.i0, mix);
            bottom = mixed.row(row.i1, mix);
        }
        const uint32_t* srcRow = picture.pixels + static_cast<int64_t>(row.i0) * picture.pitch;
        for (int x = 0; x < n; x += kChunk) {
            const int m = std::min(kChunk, n - x);
            if (!s.linear) {
                const Tap* col = &columns[static_cast<size_t>(x)];
                for (int k = 0; k < m; ++k)
                    samples[k] = srcRow[col[k].i0];
            } else {
                mixDown(top + x, bottom + x, row.w1, m, samples);
            }
            blendRow(out + a.x0 + x, samples, m, st);
        }
    }
}

void triangles(const Target& target, Box clip, const Picture* picture, const Vertex* vertices,
               size_t vertexCount, const int* indices, size_t indexCount, BlendMode blend,
               const Layout& layout) {
    const Box area = drawable(target, clip);
    if (empty(area) || vertices == nullptr || indices == nullptr)
        return;
    // The layout's part of every triangle's style, worked out once.
    const RowStyle untinted = styleFor(layout, Color4B{}, false, blend);
    uint32_t sources[kChunk];
    // Which single colour `sources` is filled with, for triangles of one untextured colour.
    bool filled = false;
    uint32_t filledWith = 0;
    for (size_t i = 0; i + 3 <= indexCount; i += 3) {
        const int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        const auto inRange = [&](int k) { return k >= 0 && static_cast<size_t>(k) < vertexCount; };
        if (!inRange(a) || !inRange(b) || !inRange(c))
            continue;
        Prepared p;
        if (!prepare(area, picture, &vertices[a], &vertices[b], &vertices[c], p))
            continue;
        // One colour: texels go through as a copy's do, tinted by it. Else each pixel's
        // source is worked out whole and drawn untinted.
        const bool texelsAsCopy = p.flat && p.textured;
        RowStyle st = untinted;
        if (texelsAsCopy) {
            st.tint = p.colour;
            st.white =
                p.colour.r == 255 && p.colour.g == 255 && p.colour.b == 255 && p.colour.a == 255;
            st.opaque = picture->opaque;
        }
        if (!p.textured && p.flat) {
            if (!filled || filledWith != repack(layout, p.colour)) {
                filledWith = repack(layout, p.colour);
                filled = true;
                std::fill(sources, sources + kChunk, filledWith);
            }
        } else {
            filled = false;  // the rows below write their own sources
        }
#if defined(__SSE2__)
        if (texelsAsCopy && st.alphaByte >= 0) {
            switch (st.alphaByte) {
                case 0:
                    texelRows<0>(target, *picture, p, st);
                    break;
                case 1:
                    texelRows<1>(target, *picture, p, st);
                    break;
                case 2:
                    texelRows<2>(target, *picture, p, st);
                    break;
                default:
                    texelRows<3>(target, *picture, p, st);
                    break;
            }
            continue;
        }
#endif
        // The planes the rows read: texel coordinates alone when the colour is one.
        const int usedFirst = texelsAsCopy ? 4 : 0;
        const int usedEnd = texelsAsCopy || !p.flat ? p.planeCount : 0;
        RowWalk walk(p, p.rowFirst);
        for (int64_t y = p.rowFirst; y <= p.rowLast; ++y) {
            int64_t first = 0, last = 0;
            if (!rowSpan(p, walk, y, first, last))
                continue;
            uint32_t* row = target.pixels + y * static_cast<int64_t>(target.pitch);
            int64_t values[6];
            for (int k = usedFirst; k < usedEnd; ++k)
                values[k] = planeAt(p.planes[k], p, first, y);
            for (int64_t x = first; x <= last; x += kChunk) {
                const int m = static_cast<int>(std::min<int64_t>(kChunk, last + 1 - x));
                if (texelsAsCopy) {
                    gatherTexels(*picture, values[4], values[5], p.planes[4].cx, p.planes[5].cx, m,
                                 sources);
                } else if (!p.flat) {
                    for (int k = 0; k < m; ++k) {
                        sources[k] = repack(layout, triangleSource(p, picture, values, layout));
                        for (int j = 0; j < p.planeCount; ++j) {
                            values[j] = wrapAdd(values[j], p.planes[j].cx);
                        }
                    }
                }
                blendRow(row + x, sources, m, st);
            }
        }
    }
}

}  // namespace engine::raster
