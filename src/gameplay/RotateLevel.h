#pragma once

#include "board/Bubble.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "gameplay/HelloWorld.h"

// The gameplay layer of the rotating board. The cluster hangs from one anchor bubble, where
// the kitty is held; every shot that sticks swings the board about the anchor, and bubbles the
// swing carries into the bands along the screen's edges burst. Popping every neighbour of the
// anchor frees the kitty and wins the level.
class RotateLevel : public HelloWorld {
  public:
    // Seconds a board turn takes.
    static constexpr float kTurnSeconds = 2.f;
    // Action tag of a board turn on the board layer.
    static constexpr int kTurnActionTag = 30;
    // Seconds between two edge checks.
    static constexpr float kEdgeCheckSeconds = 0.2f;
    static constexpr const char* kEdgeTaskKey = "chkWallCollision";
    // The kitty shown at the anchor until it is freed: a child of this layer.
    static constexpr const char* kCharacterName = "GogoChar";

    // Half widths of the edge bands: a bubble within this distance of an edge line bursts.
    static constexpr float kSideBand = 30.f;
    static constexpr float kBottomBand = 40.f;
    // The top line lies this far below the top of the screen.
    static constexpr float kTopLineDrop = 100.f;

    // Where the edge lines lie now, in world coordinates.
    struct EdgeLines {
        float left;
        float right;
        float top;
        float bottom;
    };
    static EdgeLines edgeLines();
    // Whether a bubble at world position `w` lies in one of the bands.
    static bool isInEdgeBand(engine::Vec2 w);

    // Degrees (clockwise-positive) a shot turns the board by: `hit`, `shot` and `anchor` are
    // world positions of the bubble hit, the shot and the anchor bubble; `direction` is the
    // unit shot direction.
    static float turnDegrees(engine::Vec2 hit, engine::Vec2 shot, engine::Vec2 anchor,
                             engine::Vec2 direction);

    // Builds the layer part and the board, pivoted on the first anchor bubble.
    RotateLevel(int levelNumber, int gameType);
    ~RotateLevel() override;

    // Constructed and set up; null when the set-up fails (a board without its anchor bubble).
    static engine::RefPtr<RotateLevel> create(int levelNumber, int gameType);
    // A physics scene (gravity (0, -700)) holding the layer; the layer steps the world itself.
    // Null when the layer cannot be set up.
    static engine::RefPtr<engine::Scene> createScene(int gameType, int levelNumber);

    bool init() override;
    // Resolves a landed shot (growth, turn, snap and what the landing sets off), runs the
    // gameplay layer's step, ends a shot that left the play area and steps physics.
    void update(float dt) override;

    // Starts the board turn for a shot that has just hit the bubble in `hitCell` (column,
    // row); called before the shot is snapped. No turn when the anchor bubble is gone.
    void rotate_Layer(engine::Vec2 hitCell, Bubble* shot);
    // The edge check: bursts the bubbles in the edge bands, then drops what hangs from nothing.
    void chkWallCollision(float dt);
    // Sets off the next loose row eliminator.
    void special_floatingBubbles(float dt);

    // The bubble in the first anchor slot, or null.
    Bubble* anchorBubble() const;

    // ---- board mode hooks -------------------------------------------------------------
    // A shot may leave over the top of a rotating board: an edge turns it back.
    bool hasTopEdge() const override { return true; }
    // Nothing settles after an effect: the edge check drops loose bubbles every 0.2 s, and
    // the board never scrolls.
    void settleBoard() override {}
    // Pop scores stay upright on the layer instead of turning with the board.
    engine::Node* popScoreParent() const override;
    bool popReleasesCharacter() const override { return true; }
    // No bonus bubbles or cage parts on this board to react to a landing.
    NeighbourReactionTable neighbourReactions() const override;

  private:
    void endStrayShot();
};
