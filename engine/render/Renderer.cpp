#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <numbers>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/Texture.h"

namespace engine {

// A batch is handed to SDL without copying into SDL's own vertex type.
static_assert(sizeof(Vertex) == sizeof(SDL_Vertex));
static_assert(offsetof(Vertex, position) == offsetof(SDL_Vertex, position));
static_assert(offsetof(Vertex, color) == offsetof(SDL_Vertex, color));
static_assert(offsetof(Vertex, texCoord) == offsetof(SDL_Vertex, tex_coord));

namespace {

SDL_BlendMode sdlBlend(BlendMode b) {
    switch (b) {
        case BlendMode::Normal:
            return SDL_BLENDMODE_BLEND;
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
    }
    return SDL_BLENDMODE_BLEND;
}

bool finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Far off-screen vertices are pulled in so SDL's integer pixel maths cannot overflow.
constexpr float kMaxPixelCoordinate = 1.0e6f;

bool isSoftware(SDL_Renderer* sdl) {
    SDL_RendererInfo info;
    return sdl && SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// An axis-aligned textured quad of one colour, as a copy of a texture rectangle, turned a
// quarter when the texture runs across the screen rectangle (a rotated sheet frame shown
// upright, or a sprite turned 90°), and flipped as its corners say.
struct QuadCopy {
    SDL_Rect src;
    SDL_FRect dst;
    double angle;
    SDL_RendererFlip flip;
    SDL_Color color;
};

bool closeTo(float a, float b) {
    return std::fabs(a - b) < 1e-3f;
}

bool copyableQuad(const Vertex (&v)[4], const Texture& texture, QuadCopy& out) {
    float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
    float u0 = v[0].texCoord.x, u1 = u0, v0 = v[0].texCoord.y, v1 = v0;
    for (const Vertex& p : v) {
        if (!(p.color == v[0].color))
            return false;
        x0 = std::min(x0, p.position.x);
        x1 = std::max(x1, p.position.x);
        y0 = std::min(y0, p.position.y);
        y1 = std::max(y1, p.position.y);
        u0 = std::min(u0, p.texCoord.x);
        u1 = std::max(u1, p.texCoord.x);
        v0 = std::min(v0, p.texCoord.y);
        v1 = std::max(v1, p.texCoord.y);
    }
    if (closeTo(x0, x1) || closeTo(y0, y1) || u0 == u1 || v0 == v1)
        return false;
    int corners = 0;
    int straight = 0, turned = 0;  // bit i: that corner fits the straight / turned mapping
    int flipU = -1, flipV = -1, turnU = -1, turnV = -1;
    for (int i = 0; i < 4; ++i) {
        const Vertex& p = v[i];
        const bool onX = closeTo(p.position.x, x0) || closeTo(p.position.x, x1);
        const bool onY = closeTo(p.position.y, y0) || closeTo(p.position.y, y1);
        const bool onU = p.texCoord.x == u0 || p.texCoord.x == u1;
        const bool onV = p.texCoord.y == v0 || p.texCoord.y == v1;
        if (!onX || !onY || !onU || !onV)
            return false;
        const int sx = closeTo(p.position.x, x1), sy = closeTo(p.position.y, y1);
        const int su = p.texCoord.x == u1, sv = p.texCoord.y == v1;
        corners |= 1 << (sx + 2 * sy);
        if (i == 0) {
            flipU = su ^ sx;
            flipV = sv ^ sy;
            turnU = su ^ sy;
            turnV = sv ^ sx;
        }
        if ((su ^ sx) == flipU && (sv ^ sy) == flipV)
            straight |= 1 << i;
        if ((su ^ sy) == turnU && (sv ^ sx) == turnV)
            turned |= 1 << i;
    }
    if (corners != 0xf || (straight != 0xf && turned != 0xf))
        return false;
    const float tw = static_cast<float>(texture.getStoredPixelsWide());
    const float th = static_cast<float>(texture.getStoredPixelsHigh());
    out.src = {static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
               static_cast<int>(std::lround((u1 - u0) * tw)),
               static_cast<int>(std::lround((v1 - v0) * th))};
    if (out.src.w <= 0 || out.src.h <= 0)
        return false;
    // A texture stored at the size it appears differs from the quad by rounding alone; copied
    // at exactly its size it is a plain copy instead of a scaling.
    const bool turnedQuad = straight != 0xf;
    const int acrossPixels = turnedQuad ? out.src.h : out.src.w;
    const int downPixels = turnedQuad ? out.src.w : out.src.h;
    const bool snapAcross = std::fabs(x1 - x0 - static_cast<float>(acrossPixels)) <= 1.f;
    const bool snapDown = std::fabs(y1 - y0 - static_cast<float>(downPixels)) <= 1.f;
    // The software backend cuts copy rectangles to whole pixels by truncation, which moves a
    // rectangle at 27.99999 a pixel up; round instead.
    x0 = std::round(x0);
    x1 = snapAcross ? x0 + static_cast<float>(acrossPixels) : std::round(x1);
    y0 = std::round(y0);
    y1 = snapDown ? y0 + static_cast<float>(downPixels) : std::round(y1);
    if (x0 == x1 || y0 == y1)
        return false;
    const float w = x1 - x0, h = y1 - y0;
    out.color = {v[0].color.r, v[0].color.g, v[0].color.b, v[0].color.a};
    if (straight == 0xf) {
        out.dst = {x0, y0, w, h};
        out.angle = 0;
        out.flip = static_cast<SDL_RendererFlip>((flipU ? SDL_FLIP_HORIZONTAL : 0) |
                                                 (flipV ? SDL_FLIP_VERTICAL : 0));
        return true;
    }
    // SDL flips the source, fits it to dst, then turns dst clockwise about its centre; so dst
    // is the screen rectangle with its sides swapped.
    out.dst = {(x0 + x1) / 2 - h / 2, (y0 + y1) / 2 - w / 2, h, w};
    out.angle = turnU == 1 && turnV == 0 ? 270.0 : 90.0;
    out.flip = turnU == 0 && turnV == 0   ? SDL_FLIP_VERTICAL
               : turnU == 1 && turnV == 1 ? SDL_FLIP_HORIZONTAL
                                          : SDL_FLIP_NONE;
    return true;
}

}  // namespace

Renderer::Renderer(SDL_Renderer* sdl) : sdl_(sdl), software_(isSoftware(sdl)) {}

Renderer::Renderer(SDL_Renderer* sdl, SDL_Surface* ownedSurface)
    : sdl_(sdl), ownedSurface_(ownedSurface), ownsRenderer_(true), software_(isSoftware(sdl)) {}

std::unique_ptr<Renderer> Renderer::createHeadless(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        ENGINE_LOGE("Renderer: invalid headless size %dx%d", widthPixels, heightPixels);
        return nullptr;
    }
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        ENGINE_LOGE("Renderer: cannot make a %dx%d surface: %s", widthPixels, heightPixels,
                    SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) {
        ENGINE_LOGE("Renderer: cannot make a software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<Renderer>(new Renderer(sdl, surface));
}

Renderer::~Renderer() {
    Texture::forgetRenderer(*this);
    if (Director::hasInstance() && Director::getInstance()->getRenderer() == this) {
        Director::getInstance()->setRenderer(nullptr);
    }
    if (ownsRenderer_)
        SDL_DestroyRenderer(sdl_);
    if (ownedSurface_)
        SDL_FreeSurface(ownedSurface_);
}

Size Renderer::getOutputSize() const {
    int w = 0, h = 0;
    if (sdl_)
        SDL_GetRendererOutputSize(sdl_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// ---- frame -----------------------------------------------------------------------------------

void Renderer::drawFrame(Node& scene) {
    scene.visit(*this, AffineTransform::identity(), 255, Color3B::WHITE);
    sameAsLastFrame(currentMapping());
    drawQueued();
}

void Renderer::drawQueued() {
    if (sdl_) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(sdl_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
        SDL_RenderClear(sdl_);
    }
    flush();
    lastFrameValid_ = true;
}

void Renderer::present() {
    if (sdl_)
        SDL_RenderPresent(sdl_);
}

bool Renderer::renderScene(Node& scene) {
    scene.visit(*this, AffineTransform::identity(), 255, Color3B::WHITE);
    const bool same = sameAsLastFrame(currentMapping());
    if (skipUnchanged_ && same && pendingScreenshot_.empty()) {
        discardQueued();
        ++framesSkipped_;
        return false;
    }
    drawQueued();
    if (!pendingScreenshot_.empty()) {
        const std::string path = std::move(pendingScreenshot_);
        pendingScreenshot_.clear();
        if (saveScreenshot(path))
            ENGINE_LOGI("Renderer: screenshot written to %s", path.c_str());
    }
    present();
    return true;
}

bool Renderer::sameAsLastFrame(const ViewMapping& m) {
    keys_.clear();
    keys_.reserve(commands_.size());
    for (const Command& c : commands_) {
        keys_.push_back({c.kind, c.blend, c.texture ? c.texture->getDrawIdentity() : 0, c.globalZ,
                         c.vertexCount, c.indexCount, c.clip});
    }
    const Size out = getOutputSize();
    auto sameBytes = [](const auto& a, const auto& b) {
        return a.size() == b.size() &&
               (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(a[0])) == 0);
    };
    const bool same = lastFrameValid_ && clearColor_ == lastClearColor_ && out == lastOutputSize_ &&
                      m.scale == lastScale_ && m.origin == lastOrigin_ && keys_ == lastKeys_ &&
                      sameBytes(vertices_, lastVertices_) && sameBytes(indices_, lastIndices_);
    if (!same) {
        lastKeys_.swap(keys_);
        lastVertices_ = vertices_;
        lastIndices_ = indices_;
        lastClearColor_ = clearColor_;
        lastOutputSize_ = out;
        lastScale_ = m.scale;
        lastOrigin_ = m.origin;
    }
    return same;
}

void Renderer::discardQueued() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
}

// ---- queueing --------------------------------------------------------------------------------

void Renderer::drawTriangles(Texture* texture, BlendMode blend, const Vertex* vertices,
                             size_t vertexCount, const int* indices, size_t indexCount,
                             float globalZ) {
    if (!vertices || !indices || vertexCount == 0 || indexCount < 3)
        return;
    for (size_t i = 0; i < vertexCount; ++i) {
        if (!finite(vertices[i].position)) {
            if (!warnedBadVertex_)
                ENGINE_LOGW("Renderer: triangles with a non-finite vertex dropped");
            warnedBadVertex_ = true;
            return;
        }
    }
    for (size_t i = 0; i < indexCount; ++i) {
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= vertexCount) {
            if (!warnedBadVertex_)
                ENGINE_LOGW("Renderer: triangles with an index out of range dropped");
            warnedBadVertex_ = true;
            return;
        }
    }
    Command c{};
    c.kind = CommandKind::Triangles;
    c.blend = blend;
    c.texture = texture;
    c.globalZ = globalZ;
    c.firstVertex = vertices_.size();
    c.vertexCount = vertexCount;
    c.firstIndex = indices_.size();
    c.indexCount = indexCount - indexCount % 3;
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    indices_.insert(indices_.end(), indices, indices + c.indexCount);
    commands_.push_back(c);
}

void Renderer::drawQuad(Texture* texture, BlendMode blend, const Vertex (&quad)[4], float globalZ) {
    static const int kIdx[6] = {0, 1, 2, 2, 1, 3};
    drawTriangles(texture, blend, quad, 4, kIdx, 6, globalZ);
}

void Renderer::drawSolidPolygon(const Vec2* points, size_t count, Color4B color, float globalZ) {
    if (!points || count < 3)
        return;
    std::vector<Vertex> v(count);
    std::vector<int> idx;
    idx.reserve((count - 2) * 3);
    for (size_t i = 0; i < count; ++i)
        v[i] = {points[i], color, {}};
    for (size_t i = 1; i + 1 < count; ++i) {
        idx.push_back(0);
        idx.push_back(static_cast<int>(i));
        idx.push_back(static_cast<int>(i + 1));
    }
    drawTriangles(nullptr, BlendMode::Normal, v.data(), v.size(), idx.data(), idx.size(), globalZ);
}

void Renderer::drawSegment(Vec2 from, Vec2 to, float halfWidth, Color4B color, float globalZ) {
    const Vec2 d = (to - from).getNormalized();
    if (d == Vec2{})
        return;
    const Vec2 n{-d.y * halfWidth, d.x * halfWidth};
    const Vertex quad[4] = {
        {from - n, color, {}}, {to - n, color, {}}, {from + n, color, {}}, {to + n, color, {}}};
    drawQuad(nullptr, BlendMode::Normal, quad, globalZ);
}

void Renderer::drawSolidCircle(Vec2 centre, float radius, Color4B color, float globalZ) {
    if (!(radius > 0.f))
        return;
    constexpr int kSegments = 32;
    Vec2 points[kSegments];
    for (int i = 0; i < kSegments; ++i) {
        const float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / kSegments;
        points[i] = centre + Vec2{std::cos(a), std::sin(a)} * radius;
    }
    drawSolidPolygon(points, kSegments, color, globalZ);
}

void Renderer::pushClipRect(const Rect& worldRect, float globalZ) {
    Command c{};
    c.kind = CommandKind::PushClip;
    c.globalZ = globalZ;
    c.clip = worldRect;
    commands_.push_back(c);
}

void Renderer::popClipRect(float globalZ) {
    Command c{};
    c.kind = CommandKind::PopClip;
    c.globalZ = globalZ;
    commands_.push_back(c);
}

// ---- flushing --------------------------------------------------------------------------------

Renderer::ViewMapping Renderer::currentMapping() {
    Director* d = Director::getInstance();
    const Size out = getOutputSize();
    if (!warnedFrameSize_ && out.width > 0 && d->getFrameSize() != out) {
        ENGINE_LOGW("Renderer: drawing %gx%g pixels but the director's frame is %gx%g",
                    static_cast<double>(out.width), static_cast<double>(out.height),
                    static_cast<double>(d->getFrameSize().width),
                    static_cast<double>(d->getFrameSize().height));
        warnedFrameSize_ = true;
    }
    return {d->getViewScale(), d->designToFrame({0, 0})};
}

void Renderer::applyClip(const ViewMapping& m) {
    if (!sdl_)
        return;
    if (clipStack_.empty()) {
        SDL_RenderSetClipRect(sdl_, nullptr);
        return;
    }
    const Rect& r = clipStack_.back();
    // Design y up → pixel y down: the rectangle's top edge is its smallest pixel row.
    const float x0 = std::floor(m.origin.x + r.getMinX() * m.scale);
    const float x1 = std::ceil(m.origin.x + r.getMaxX() * m.scale);
    const float y0 = std::floor(m.origin.y - r.getMaxY() * m.scale);
    const float y1 = std::ceil(m.origin.y - r.getMinY() * m.scale);
    auto clampPx = [](float v) {
        return static_cast<int>(std::clamp(v, -kMaxPixelCoordinate, kMaxPixelCoordinate));
    };
    SDL_Rect px{clampPx(x0), clampPx(y0), std::max(0, clampPx(x1) - clampPx(x0)),
                std::max(0, clampPx(y1) - clampPx(y0))};
    if (px.w == 0 || px.h == 0) {
        // SDL treats an empty clip rectangle as "no clipping"; clip to an off-screen pixel.
        px = {-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(sdl_, &px);
}

void Renderer::drawBatch(Texture* texture, BlendMode blend, const ViewMapping& m, size_t begin,
                         size_t end) {
    if (!sdl_)
        return;
    SDL_Texture* device = nullptr;
    if (texture) {
        device = texture->deviceTextureFor(*this);
        if (!device)
            return;
        // Source-over of an opaque picture at full alpha is a copy; copying costs far less.
        bool copies = blend == BlendMode::Normal && texture->isOpaque();
        for (size_t k = begin; copies && k < end; ++k) {
            const Command& c = sorted_[k];
            for (size_t i = 0; copies && i < c.vertexCount; ++i)
                copies = vertices_[c.firstVertex + i].color.a == 255;
        }
        SDL_SetTextureBlendMode(device, sdlBlend(copies ? BlendMode::None : blend));
    } else {
        SDL_SetRenderDrawBlendMode(sdl_, sdlBlend(blend));
    }
    batchVertices_.clear();
    batchIndices_.clear();
    for (size_t k = begin; k < end; ++k) {
        const Command& c = sorted_[k];
        const size_t first = batchVertices_.size();
        for (size_t i = 0; i < c.vertexCount; ++i) {
            Vertex v = vertices_[c.firstVertex + i];
            v.position = {std::clamp(m.origin.x + v.position.x * m.scale, -kMaxPixelCoordinate,
                                     kMaxPixelCoordinate),
                          std::clamp(m.origin.y - v.position.y * m.scale, -kMaxPixelCoordinate,
                                     kMaxPixelCoordinate)};
            v.texCoord = {std::clamp(v.texCoord.x, 0.f, 1.f), std::clamp(v.texCoord.y, 0.f, 1.f)};
            batchVertices_.push_back(v);
        }
        // SDL's software backend turns axis-aligned quads into copies only when their
        // corners are exact, and then loses a quarter turn of the texture; its triangles
        // sample a texel off. Upright and turned quads go over as exact copies instead.
        QuadCopy copy;
        if (software_ && device && c.vertexCount == 4 &&
            copyableQuad(*reinterpret_cast<const Vertex(*)[4]>(&batchVertices_[first]), *texture,
                         copy)) {
            batchVertices_.resize(first);
            submitBatch(device);
            SDL_SetTextureColorMod(device, copy.color.r, copy.color.g, copy.color.b);
            SDL_SetTextureAlphaMod(device, copy.color.a);
            if (SDL_RenderCopyExF(sdl_, device, &copy.src, &copy.dst, copy.angle, nullptr,
                                  copy.flip) != 0) {
                ENGINE_LOGW("Renderer: copy refused: %s", SDL_GetError());
            }
            SDL_SetTextureColorMod(device, 255, 255, 255);
            SDL_SetTextureAlphaMod(device, 255);
            triangles_ += 2;
            continue;
        }
        const int base = static_cast<int>(first);
        for (size_t i = 0; i < c.indexCount; ++i)
            batchIndices_.push_back(base + indices_[c.firstIndex + i]);
    }
    submitBatch(device);
    ++drawCalls_;
}

void Renderer::submitBatch(SDL_Texture* device) {
    if (batchIndices_.empty()) {
        batchVertices_.clear();
        return;
    }
    const auto* sdlVertices = reinterpret_cast<const SDL_Vertex*>(batchVertices_.data());
    if (SDL_RenderGeometry(sdl_, device, sdlVertices, static_cast<int>(batchVertices_.size()),
                           batchIndices_.data(), static_cast<int>(batchIndices_.size())) != 0) {
        ENGINE_LOGW("Renderer: geometry refused: %s", SDL_GetError());
    } else {
        triangles_ += batchIndices_.size() / 3;
    }
    batchVertices_.clear();
    batchIndices_.clear();
}

void Renderer::flush() {
    drawCalls_ = 0;
    triangles_ = 0;
    sorted_ = commands_;
    std::stable_sort(sorted_.begin(), sorted_.end(),
                     [](const Command& a, const Command& b) { return a.globalZ < b.globalZ; });

    const ViewMapping m = currentMapping();
    clipStack_.clear();
    applyClip(m);
    size_t k = 0;
    while (k < sorted_.size()) {
        const Command& c = sorted_[k];
        if (c.kind == CommandKind::PushClip) {
            Rect r = c.clip;
            if (!clipStack_.empty()) {
                const Rect& o = clipStack_.back();
                const float x0 = std::max(r.getMinX(), o.getMinX());
                const float y0 = std::max(r.getMinY(), o.getMinY());
                const float x1 = std::min(r.getMaxX(), o.getMaxX());
                const float y1 = std::min(r.getMaxY(), o.getMaxY());
                r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
            }
            clipStack_.push_back(r);
            applyClip(m);
            ++k;
            continue;
        }
        if (c.kind == CommandKind::PopClip) {
            if (!clipStack_.empty())
                clipStack_.pop_back();
            applyClip(m);
            ++k;
            continue;
        }
        size_t end = k + 1;
        while (end < sorted_.size() && sorted_[end].kind == CommandKind::Triangles &&
               sorted_[end].texture == c.texture && sorted_[end].blend == c.blend) {
            ++end;
        }
        drawBatch(c.texture, c.blend, m, k, end);
        k = end;
    }
    if (!clipStack_.empty()) {
        clipStack_.clear();
        applyClip(m);
    }

    lastDrawCalls_ = drawCalls_;
    lastTriangles_ = triangles_;
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    sorted_.clear();
}

// ---- capture ---------------------------------------------------------------------------------

Image Renderer::readPixels() const {
    const Size out = getOutputSize();
    const int w = static_cast<int>(out.width), h = static_cast<int>(out.height);
    if (!sdl_ || w <= 0 || h <= 0) {
        ENGINE_LOGE("Renderer: no frame to read");
        return {};
    }
    std::vector<Color4B> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
        ENGINE_LOGE("Renderer: cannot read the frame: %s", SDL_GetError());
        return {};
    }
    // What the player sees is opaque whatever the target kept in its alpha channel.
    for (auto& p : pixels)
        p.a = 255;
    return Image(w, h, std::move(pixels));
}

bool Renderer::saveScreenshot(const std::string& path) const {
    const Image frame = readPixels();
    return !frame.empty() && frame.savePng(path);
}

}  // namespace engine
