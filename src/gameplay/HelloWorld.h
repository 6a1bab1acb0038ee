#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "board/BoardHost.h"
#include "board/Bubble.h"
#include "board/MyGameScene.h"
#include "effects/FallingEffect.h"
#include "engine/core/Geometry.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"
#include "engine/events/Touch.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Label.h"
#include "engine/ui/LoadingBar.h"
#include "gameplay/NeighbourReaction.h"
#include "shooting/BubbleCannon.h"
#include "shooting/MyRay.h"

namespace engine {
class PhysicsContact;
class PhysicsContactPreSolve;
class PhysicsContactPostSolve;
}  // namespace engine

// HelloWorld is the gameplay layer: the screen a level is played on. It is never used alone;
// the scroll and rotate board modes derive from it, create the board builder in their
// constructors and run this layer's set-up and per-frame step from their own. It owns the
// cannon, the aim ray, the shot in flight and the queues that pace pops and removals. The
// board modes, the cannon, the aim ray and the effects read and write its members directly.
// Main thread only.
class HelloWorld : public engine::Layer, public BoardHost {
  public:
    // Keys of the layer's scheduled tasks.
    static constexpr const char* kWinLoseTaskKey = "checkForWinLoose";
    static constexpr const char* kMatchTaskKey = "chech_matchingBubbles";
    static constexpr const char* kDebrisTaskKey = "stonefall";
    static constexpr const char* kFloatingTaskKey = "special_floatingBubbles";
    static constexpr const char* kBonusTaskKey = "kk";
    // The strip of background over the board's hidden rows, under the top panels.
    static constexpr const char* kTopCoverName = "topcover";
    // A won level fires at most this many bonus bubbles, 0.1 s apart.
    static constexpr int kMaxBonusBubbles = 50;
    // Captions of the top panels: the level's number on the score panel, its goal on the
    // target panel.
    static constexpr const char* kLevelCaptionName = "levelCaption";
    static constexpr const char* kGoalCaptionName = "goalCaption";

    // Distance within which a flying shot hits a board bubble.
    static constexpr float kHitDistance = 50.f;
    // Design units a shot moves per frame step per unit of its speed.
    static constexpr float kFlightStepFactor = 0.014f;
    // Below this y (layer coordinates) is the firing line: 50 * (ROW_GAP - 1) above the bottom
    // of the screen.
    static float firingLineY();
    // Touches below this y neither aim nor fire: the firing line, or the cannon itself where a
    // short screen puts the cannon above that line.
    float lowestAimY() const;
    // A touch at `p` (layer coordinates) may aim and fire: not below the firing line, and above
    // the cannon, so that no shot is fired level with it or into the floor.
    bool isAimPoint(engine::Vec2 p) const;

    // Direction of a board shift.
    enum SCROLL : int {
        SCROLL_UP = 1,
        SCROLL_DOWN = -1,
    };

    // Score a dropped bubble earns in the portal light with this tag; 0 for any other tag.
    static int portalLightPoints(int tag);

    // ---- set-up (gameplay layer) -------------------------------------------------------
    // Sets the members to their starting values; the board mode creates gameScene right after.
    explicit HelloWorld(int levelNumber);
    ~HelloWorld() override;

    // Builds walls, background, cannon, aim ray, portal, lights, top panels, labels,
    // listeners and the scheduled tasks. False when the layer cannot be set up. The board
    // modes run it first in their own set-up.
    virtual bool init();
    // Back leaves for the level page, storing nothing.
    void onKeyReleased(engine::KeyCode key);
    static constexpr float kBackFadeSeconds = 0.5f;

    // ---- aiming and firing ------------------------------------------------------------
    // Degrees of `to - from`, counter-clockwise from +x.
    static float getAngleOfTwoVectors(engine::Vec2 from, engine::Vec2 to);
    bool onTouchBegan(engine::Touch* touch);
    void onTouchMoved(engine::Touch* touch);
    void onTouchEnded(engine::Touch* touch);
    // Bonus bubbles, one removal, then the shot in flight moves a fixed step. The board modes
    // call it at the end of their own step; the elapsed time is not used.
    void update(float dt) override;
    // The level's target is reached. The one test of it; the count never goes back below.
    bool isTargetReached() const;
    // Back has been pressed: the level page is on its way and no results page may follow.
    bool isLeavingForMenus() const { return leavingForMenus_; }
    // Counts collected targets (a freed cage, the released character, a top-row target). True
    // when this collection is the one that reaches the target.
    bool collectTarget(int count = 1);
    // Whether a release may fire now: nothing flying, cannon idle, no pops pending, target open.
    bool canFire() const;

    // ---- contacts and snapping --------------------------------------------------------
    bool onContactBegin(engine::PhysicsContact& contact);
    // Always false: bodies pass through one another.
    bool onContactPreSolve(engine::PhysicsContact& contact, engine::PhysicsContactPreSolve& solve);
    void onContactPostSolve(engine::PhysicsContact& contact,
                            const engine::PhysicsContactPostSolve& solve);
    void onContactSeparate(engine::PhysicsContact& contact);
    // The cell (column, row) of the board bubble within 50 units of the shot, bottom row
    // first, left to right; burst bubbles in reach pop without stopping the shot. `gridCell` is
    // not used.
    std::optional<engine::Vec2> chk_Bubblescollision(Bubble* shot, engine::Vec2 gridCell);
    // Puts the shot into the matrix next to the hit cell (column, row), takes it onto the board
    // layer and ends the flight. When no cell near the hit is free the shot drops off the board
    // as a falling bubble instead; false then, and the shot is not on the board.
    bool setPosition_InGrid(engine::Vec2 hitCell, Bubble* shot);
    // A free neighbour of (row, column) on the side the shot came from, or (-1, -1).
    engine::Vec2 find_NearestSlot(int row, int column, bool isLeft, bool isAbove) const;
    // Whether the cell (column, row) lies inside the matrix.
    static bool check_IsvalidPosition(engine::Vec2 cell);
    // Moves a cell one step outside the left, right or top edge back inside.
    static engine::Vec2 correct_If_Invalid_Position(engine::Vec2 cell);

    // ---- neighbours and match groups --------------------------------------------------
    // These and the slot searches above are BoardRules over the live level.
    // Slot contents of the in-grid neighbours, in neighbour order; entries may be null.
    std::vector<engine::RefPtr<Bubble>> neighbour_BubblesList(int row, int column) const;
    // Six cells (column, row) in neighbour order; (-1, -1) for one outside the grid.
    static std::vector<engine::Vec2> neighbour_BubblesPositionList(int row, int column);
    void reset_Bubbles();
    // sameColour: the match group of `start` (empty below three); otherwise every bubble
    // joined to it. reset clears the visited marks first.
    std::vector<engine::RefPtr<Bubble>> findLinked_Bubble(Bubble* start, bool reset,
                                                          bool sameColour);
    // The match-queue task: pops the front of matchQueue.
    void chech_matchingBubbles(float dt);
    // The "stonefall" task: steps the debris and takes one node off the removal queue.
    void stoneFall(float dt);

    // ---- floating bubbles -------------------------------------------------------------
    std::vector<engine::RefPtr<Bubble>> find_floatingBubbles(std::vector<engine::Vec2> anchors);
    void findAndProcessFloatingBubbles(float dt);

    // ---- impact nudge -----------------------------------------------------------------
    // The board gives way around a landed shot and springs back.
    void addEffect_NeighbourBubbles(Bubble* landed);

    // ---- progress, stars, win/lose ----------------------------------------------------
    // Called once per level when the win/lose check decides it, with the layer as it is then
    // (the results page opens later). One callback for the process; empty: none.
    using DecidedCallback = std::function<void(const HelloWorld&)>;
    static void setDecidedCallback(DecidedCallback callback);
    void updateProgressBar(float dt);
    void checkForWinLoose(float dt);
    void checkBubbleCannonMag();
    // Nothing popping, falling, flying or on show: the win/lose check may decide.
    bool isBoardQuiet() const;
    // The "kk" task: fires one bonus bubble of a won level.
    void launchBonusBubble(float dt);

    // ---- rows -------------------------------------------------------------------------
    void shift_Rows(int rows, int direction, float secondsPerRow);
    int remove_EmptyRows();
    bool islast_RowEmpty() const;
    int getShift_rowOffset(int emptyRows);

    // ---- board mode hooks -------------------------------------------------------------
    // What differs between the board modes, asked where it matters instead of testing the
    // level type. The defaults are the scrolling board's; a rotating level overrides them.

    // The set-up adds a top edge that reflects the shot.
    virtual bool hasTopEdge() const { return false; }
    // After an effect has taken bubbles off: drops whatever hangs from nothing and removes the
    // surplus empty rows.
    virtual void settleBoard();
    // Where pop scores are shown: the board layer, so that they move with a scrolling board.
    virtual engine::Node* popScoreParent() const;
    // A pop that leaves the anchor bare frees the character held there (and counts the target).
    virtual bool popReleasesCharacter() const { return false; }
    // A row eliminator's leftovers in its row; nothing by default.
    virtual void eliminate_Row(const std::vector<engine::RefPtr<Bubble>>& bubbles);

    // Landing hooks, called by ShotLanding::resolve in this order.
    // The shot's match group (`groupSize` bubbles, 0 below three) has been queued to pop.
    virtual void onMatchQueued(size_t /*groupSize*/) {}
    // How the shot's special neighbours react; the scrolling board's table by default.
    virtual NeighbourReactionTable neighbourReactions() const;
    // After the reactions, before the gears turn; `hitCell` is the cell the shot hit.
    virtual void afterLandingReactions(engine::Vec2 /*hitCell*/) {}
    // Last: a board that grows when the shot filled its bottom row does it here.
    virtual void growAfterLanding() {}

    // ---- board host -------------------------------------------------------------------
    void addTargetCount(int count) override;
    std::vector<int> magazineImageIds() const override;

    // The level matrix, through the board builder.
    Level* level() const { return gameScene ? gameScene->level.get() : nullptr; }
    engine::Layer* boardLayer() const { return gameScene ? gameScene->boardLayer.get() : nullptr; }

    // ---- data -------------------------------------------------------------------------
    int levelNumber;
    int targetCount = 0;
    int score = 0;
    int earnedStars = 0;
    bool levelOver = false;
    // The level-complete sequence has started; it runs once.
    bool levelCompleteStarted = false;
    // The board's hash as the target was reached, before the level-complete sequence throws
    // every bubble off: a won level's final board is empty, so this is what tells wins apart.
    std::optional<uint64_t> boardHashAtTarget;
    // Back has been pressed; the level page is on its way.
    bool leavingForMenus_ = false;
    MyRay aimRay;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener;
    // Bubbles in flight; the cannon appends, the per-frame step moves element 0.
    std::vector<engine::RefPtr<Bubble>> flyingBubbles;
    // Degrees counter-clockwise from +x; 90 is straight up.
    float aimAngle = 90.f;
    std::unique_ptr<MyGameScene> gameScene;
    // Unit direction of the shot in flight.
    engine::Vec2 shotDirection;
    // Nodes to take off the scene, one per step.
    std::deque<engine::RefPtr<engine::Node>> removalQueue;
    // Bubbles of a match waiting to pop, one every 0.03 s.
    std::deque<engine::RefPtr<Bubble>> matchQueue;
    // Loose row eliminators waiting to go off.
    std::deque<engine::RefPtr<Bubble>> floatingQueue;
    engine::RefPtr<BubbleCannon> bubbleCannon;
    engine::RefPtr<engine::Node> topPanel;
    engine::RefPtr<engine::Sprite> progressBarBase;
    engine::RefPtr<engine::Sprite> scorePanel;
    engine::RefPtr<engine::Sprite> targetPanel;
    engine::RefPtr<engine::Label> movesLabel;
    engine::RefPtr<engine::LoadingBar> progressBar;
    // Debris pieces in flight, stepped by "stonefall".
    std::vector<engine::RefPtr<FallingEffect>> debrisList;
    // Bonus bubbles in flight, stepped by the per-frame step.
    std::vector<engine::RefPtr<FallingEffect>> bonusList;

  private:
    void buildWalls();
    void buildPortal();
    void buildTopPanels();
};
