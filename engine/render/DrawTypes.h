#pragma once

#include "engine/core/Geometry.h"

namespace engine {

enum class BlendMode {
    Normal,    // source over, straight alpha
    Additive,  // source × alpha added to the destination
    None,      // opaque copy
};

struct Vertex {
    Vec2 position;  // design units, world space
    Color4B color;  // multiplies the texel (or is the colour, untextured)
    Vec2 texCoord;  // 0..1 over the texture, top-left origin
};

}  // namespace engine
