#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class Node;
class Texture;

enum class BlendMode {
    Normal,    // source over, straight alpha
    Additive,  // source × alpha added to the destination
    None,      // opaque copy
};

struct Vertex {
    Vec2 position;  // design units, world space
    Color4B color;
    Vec2 texCoord;  // 0..1 over the texture
};

// Collects the triangles of one frame, sorts them by global z (stable), batches consecutive
// ones of the same texture and blend mode, and draws them through an SDL renderer scaled from
// design units to window pixels.
class Renderer {
public:
    // Draws into `sdl` (a window renderer, or a software renderer over a surface when headless).
    // Does not take ownership.
    explicit Renderer(SDL_Renderer* sdl);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* getSdlRenderer() const { return sdl_; }

    // One frame: clear, visit the scene, flush, present.
    void renderScene(Node& scene);

    // Queue triangles; `texture` may be null for untextured colour.
    void drawTriangles(Texture* texture, BlendMode blend, const Vertex* vertices, size_t vertexCount,
                       const int* indices, size_t indexCount, float globalZ);
    // Corners in the order bottom-left, bottom-right, top-left, top-right.
    void drawQuad(Texture* texture, BlendMode blend, const Vertex (&quad)[4], float globalZ);

    // Draw calls of the last flushed frame, after batching.
    size_t getDrawCallCount() const { return lastDrawCalls_; }

    void setClearColor(Color4B c) { clearColor_ = c; }

private:
    struct Command {
        Texture* texture;
        BlendMode blend;
        float globalZ;
        size_t firstIndex;
        size_t indexCount;
        uint64_t order;
    };
    void flush();

    SDL_Renderer* sdl_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Command> commands_;
    uint64_t nextOrder_ = 0;
    size_t lastDrawCalls_ = 0;
    Color4B clearColor_{0, 0, 0, 255};
};

}  // namespace engine
