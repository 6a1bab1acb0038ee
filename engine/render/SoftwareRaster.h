#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/render/DrawTypes.h"

// Drawing into 32-bit pixels in memory, for the software target: copies one to one (the common
// case once pictures are stored at the size they appear), stretched copies and triangles, each
// with a tint and a blend mode.
//
// Every pixel is worked out from where it lies on the target alone, never from the clip, so a
// shape drawn in pieces under several clips equals the shape drawn once.
//
// Pictures and target share one layout of four 8-bit channels in a 32-bit word; only where
// each channel sits is given. A picture marked opaque has no alpha to read: its alpha byte is
// taken as 255 whatever it holds.
//
// Blending, straight alpha, with s the tinted source, d the target and x / 255 rounded:
//   None:     d = s
//   Normal:   d.rgb = s.rgb × s.a + d.rgb × (255 − s.a);  d.a = s.a + d.a × (255 − s.a)
//   Additive: d.rgb = min(255, d.rgb + s.rgb × s.a);       d.a unchanged
// A tint multiplies each source channel (x × t / 255, rounded); white leaves it exact.
namespace engine::raster {

struct Layout {
    int rShift = 16, gShift = 8, bShift = 0, aShift = 24;
};

struct Target {
    uint32_t* pixels = nullptr;
    int pitch = 0;  // pixels from one row to the next
    int width = 0, height = 0;
};

struct Picture {
    const uint32_t* pixels = nullptr;
    int pitch = 0;  // pixels
    int width = 0, height = 0;
    bool opaque = false;
};

// Pixel rectangle, x1 and y1 exclusive.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Packs a colour in the layout.
uint32_t pack(const Layout& layout, Color4B c);

// Writes `value` into every pixel of `box` within the target.
void fill(const Target& target, Box box, uint32_t value);

// A source rectangle copied one to one with its top-left corner at (dstX, dstY), flipped in
// place when asked.
struct Copy {
    Box src;
    int dstX = 0, dstY = 0;
    bool flipX = false, flipY = false;
    Color4B tint{255, 255, 255, 255};
    BlendMode blend = BlendMode::Normal;
};
void copy(const Target& target, Box clip, const Picture& picture, const Copy& c,
          const Layout& layout);

// A source rectangle stretched over a target rectangle of any size. Target pixel centres map
// into the source rectangle; `linear` samples the four nearest texels (kept within the source
// rectangle), else the one the centre falls in.
struct Stretch {
    Box src;
    float dstX = 0, dstY = 0, dstW = 0, dstH = 0;
    bool flipX = false, flipY = false;
    bool linear = true;
    Color4B tint{255, 255, 255, 255};
    BlendMode blend = BlendMode::Normal;
};
void stretch(const Target& target, Box clip, const Picture& picture, const Stretch& s,
             const Layout& layout);

// Triangles, three indices each, over vertices whose positions are in target pixels. A pixel
// belongs to a triangle when its centre lies inside it, or on a top or left edge (so triangles
// sharing an edge cover each pixel once). Colour and texture coordinates are interpolated
// across the triangle from its corners; the texel is the one the interpolated coordinate falls
// in, kept within the picture. Without a picture the colour alone is drawn.
void triangles(const Target& target, Box clip, const Picture* picture, const Vertex* vertices,
               size_t vertexCount, const int* indices, size_t indexCount, BlendMode blend,
               const Layout& layout);

}  // namespace engine::raster
