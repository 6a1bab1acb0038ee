#include "engine/render/Renderer.h"

#include "engine/core/Node.h"

namespace engine {

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl) {}
Renderer::~Renderer() = default;

void Renderer::renderScene(Node& scene) {
    scene.visit(*this, AffineTransform::identity(), 255, Color3B::WHITE);
    flush();
}

void Renderer::drawTriangles(Texture* texture, BlendMode blend, const Vertex* vertices, size_t vertexCount,
                             const int* indices, size_t indexCount, float globalZ) {
    const int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    const size_t first = indices_.size();
    for (size_t i = 0; i < indexCount; ++i) indices_.push_back(base + indices[i]);
    commands_.push_back({texture, blend, globalZ, first, indexCount, nextOrder_++});
}

void Renderer::drawQuad(Texture* texture, BlendMode blend, const Vertex (&quad)[4], float globalZ) {
    static const int kIdx[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(texture, blend, quad, 4, kIdx, 6, globalZ);
}

void Renderer::flush() {
    // The SDL backend lands with the renderer work; until then frames are collected and dropped.
    lastDrawCalls_ = commands_.size();
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

}  // namespace engine
