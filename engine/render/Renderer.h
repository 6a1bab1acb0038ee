#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/Image.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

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
    Color4B color;  // multiplies the texel (or is the colour, untextured)
    Vec2 texCoord;  // 0..1 over the texture, top-left origin
};

// Collects the triangles of one frame, sorts them by global z (stable), batches consecutive
// ones of the same texture and blend mode, and draws them through an SDL renderer scaled from
// design units to window pixels by the director's view (the no-border mapping).
//
// Drawing calls (drawTriangles, drawQuad, clip) are meant for Node::draw during renderScene;
// anything queued is drawn at the next flush, i.e. the end of the frame.
class Renderer {
  public:
    // Draws into `sdl` (a window renderer, or a software renderer over a surface when headless).
    // Does not take ownership; destroy this Renderer before `sdl`.
    explicit Renderer(SDL_Renderer* sdl);
    // A software renderer over its own RGBA surface of the given pixel size; no video driver
    // needed. Null, with one log line, if SDL cannot make one.
    static std::unique_ptr<Renderer> createHeadless(int widthPixels, int heightPixels);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* getSdlRenderer() const { return sdl_; }
    // The target's size in pixels.
    Size getOutputSize() const;

    // One frame: clear, visit the scene, flush, write a requested screenshot, present.
    // With skipping on (below), a frame whose drawing is exactly the last drawn frame's is
    // neither drawn nor presented: the target already shows it. Returns whether it drew.
    bool renderScene(Node& scene);
    // The same without presenting, for callers that read the pixels of a window's frame.
    // Always draws (and is the last drawn frame from then on).
    void drawFrame(Node& scene);
    void present();

    // Skip frames that show nothing new (off by default). A frame is the same when its
    // draw list is: every command, vertex, index, texture (by draw identity), clip, the clear
    // colour, the output size and the view mapping. Whatever changed the scene, be it a node's
    // transform, frame, colour, opacity, visibility or children, a running action, a particle
    // system or a custom draw, shows there; so a skipped frame is pixel-identical to a redraw.
    void setSkipUnchangedFrames(bool skip) { skipUnchanged_ = skip; }
    bool getSkipUnchangedFrames() const { return skipUnchanged_; }
    // The target no longer holds the last frame (a window exposed or resized): draw the next.
    void invalidateLastFrame() { lastFrameValid_ = false; }
    uint64_t getFramesSkipped() const { return framesSkipped_; }

    // Queue triangles; `texture` may be null for untextured colour. Vertices with a
    // non-finite position are refused (the whole call is dropped, logged once).
    void drawTriangles(Texture* texture, BlendMode blend, const Vertex* vertices,
                       size_t vertexCount, const int* indices, size_t indexCount, float globalZ);
    // Corners in the order bottom-left, bottom-right, top-left, top-right.
    void drawQuad(Texture* texture, BlendMode blend, const Vertex (&quad)[4], float globalZ);

    // Untextured helpers for colour fills and debug drawing; world design units.
    void drawSolidPolygon(const Vec2* points, size_t count, Color4B color, float globalZ);
    void drawSegment(Vec2 from, Vec2 to, float halfWidth, Color4B color, float globalZ);
    void drawSolidCircle(Vec2 centre, float radius, Color4B color, float globalZ);

    // Restricts what is drawn after it (in drawing order) to a world-space rectangle,
    // intersected with any enclosing clip, until the matching pop.
    void pushClipRect(const Rect& worldRect, float globalZ);
    void popClipRect(float globalZ);

    // Draw calls of the last flushed frame: one per batch (consecutive triangles of one
    // texture and blend mode, in global-z order), however the backend carries it out.
    size_t getDrawCallCount() const { return lastDrawCalls_; }
    size_t getTriangleCount() const { return lastTriangles_; }

    void setClearColor(Color4B c) { clearColor_ = c; }
    Color4B getClearColor() const { return clearColor_; }

    // The pixels now in the target (opaque RGBA). For a window renderer, call between
    // drawFrame and present; a software renderer keeps its frame after present too.
    Image readPixels() const;
    // readPixels written as PNG; false (and a log line) on failure.
    bool saveScreenshot(const std::string& path) const;
    // Writes the next frame rendered by renderScene to `path`, before it is presented.
    void requestScreenshot(std::string path) { pendingScreenshot_ = std::move(path); }
    bool hasPendingScreenshot() const { return !pendingScreenshot_.empty(); }

  private:
    enum class CommandKind : uint8_t { Triangles, PushClip, PopClip };
    struct Command {
        CommandKind kind;
        BlendMode blend;
        Texture* texture;
        float globalZ;
        size_t firstVertex;
        size_t vertexCount;
        size_t firstIndex;
        size_t indexCount;
        Rect clip;
    };
    struct ViewMapping {
        float scale;
        Vec2 origin;  // pixel position of design (0, 0)
    };

    Renderer(SDL_Renderer* sdl, SDL_Surface* ownedSurface);
    void flush();
    ViewMapping currentMapping();
    void applyClip(const ViewMapping& m);
    void drawBatch(Texture* texture, BlendMode blend, const ViewMapping& m, size_t begin,
                   size_t end);
    void submitBatch(SDL_Texture* device);
    // Compares the queued frame with the last drawn one; remembers it when it differs.
    bool sameAsLastFrame(const ViewMapping& m);
    void discardQueued();
    // Clears the target and draws what is queued.
    void drawQueued();

    SDL_Renderer* sdl_;
    SDL_Surface* ownedSurface_ = nullptr;
    bool ownsRenderer_ = false;
    bool software_ = false;

    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
    std::vector<Command> commands_;
    std::vector<Command> sorted_;
    std::vector<Rect> clipStack_;
    // Scratch for one batch, kept to avoid reallocating every frame.
    std::vector<Vertex> batchVertices_;  // in window pixels
    std::vector<int> batchIndices_;

    size_t lastDrawCalls_ = 0;
    size_t lastTriangles_ = 0;
    size_t drawCalls_ = 0;
    size_t triangles_ = 0;
    Color4B clearColor_{0, 0, 0, 255};
    // The last drawn frame, for skipping: its commands with texture identities instead of
    // pointers (a freed texture's address may come back), vertices and indices.
    struct FrameKey {
        CommandKind kind;
        BlendMode blend;
        uint64_t texture;
        float globalZ;
        size_t vertexCount;
        size_t indexCount;
        Rect clip;
        bool operator==(const FrameKey&) const = default;
    };
    bool skipUnchanged_ = false;
    bool lastFrameValid_ = false;
    uint64_t framesSkipped_ = 0;
    std::vector<FrameKey> lastKeys_;
    std::vector<FrameKey> keys_;
    std::vector<Vertex> lastVertices_;
    std::vector<int> lastIndices_;
    Color4B lastClearColor_;
    Size lastOutputSize_;
    float lastScale_ = 0;
    Vec2 lastOrigin_;
    std::string pendingScreenshot_;
    bool warnedBadVertex_ = false;
    bool warnedFrameSize_ = false;
};

}  // namespace engine
