#pragma once

struct SDL_Surface;

namespace engine {

// Changes the pixel size of a picture once, at load, so that drawing it later is a plain copy.
// A separable cubic (Catmull-Rom) filter, widened by the reduction when shrinking so every
// source pixel counts and fine detail does not alias; colours are filtered premultiplied by
// their alpha, so transparent pixels never darken an edge. Works on a few rows at a time, so
// it needs little memory beyond the two pictures. Safe on any thread.
class ImageResampler {
  public:
    // A new RGBA32 surface of width x height (the caller frees it) holding `source` (RGBA32,
    // or RGB24 as JPEG pictures decode) resampled; null (no log line; SDL_GetError says why)
    // for a size below one pixel or an unsupported source.
    static SDL_Surface* resize(const SDL_Surface* source, int width, int height);
};

}  // namespace engine
