#pragma once

#include <memory>
#include <string>
#include <vector>

#include "board/Bubble.h"
#include "board/Level.h"
#include "engine/core/Geometry.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"

class BoardHost;

// The board builder: the board of one level. It makes the board layer (node "bubbleLayer",
// tag 10, a child of the gameplay layer, parent of every board bubble and of the top-row
// markers), builds the level matrix from the level reader's results, computes the grid metrics
// and then dresses and places every bubble. During play it offers the operations the cannon,
// the gameplay layer and the effects need on the live board.
//
// Plain class, owned by the gameplay layer for the life of the level scene. Main thread only.
class MyGameScene {
  public:
    // Creates the board layer under `parentLayer`, the level matrix, and the grid metrics.
    // The parent should implement BoardHost (the gameplay layer does).
    MyGameScene(engine::Node* parentLayer, int levelNumber, int gameType);
    ~MyGameScene();

    // The board of each mode, built in that mode's order: its grid offsets, the builder, then
    // the bubbles and the hidden rows. The levels and the board preview both build through
    // these, so the order lives in one place.
    static std::unique_ptr<MyGameScene> buildScrollBoard(engine::Node* parentLayer, int levelNumber,
                                                         int gameType);
    // Turns about the first anchor bubble, when the level has one.
    static std::unique_ptr<MyGameScene> buildRotatingBoard(engine::Node* parentLayer,
                                                           int levelNumber);
    // The kitty a rotating board holds at its first anchor bubble: added to `parent` (an
    // ancestor of the board layer that does not turn with it) over the anchor, under `name`.
    // Null when there is no anchor bubble or no kitty rig.
    engine::Node* addAnchorCharacter(engine::Node* parent, const std::string& name) const;
    // The mode the level type plays on.
    static std::unique_ptr<MyGameScene> buildBoard(engine::Node* parentLayer, int levelNumber,
                                                   int gameType);
    MyGameScene(const MyGameScene&) = delete;
    MyGameScene& operator=(const MyGameScene&) = delete;

    // Turns the big cages' neighbours into cage parts, then gives every bubble its picture,
    // decoration and place on the board layer; marks the top-row cells that start empty in
    // clear-the-top levels. Called once, right after construction.
    void add_Images_For_Bubbles();
    void editNeighboursofBigCageBubble();
    // The cells a big cage covers besides its own: the six neighbours of a hexagon cage or
    // reaper cell ((-1, -1) for those outside the grid), three cells on one side of a base
    // cage; empty for any other bubble.
    std::vector<engine::Vec2> getGroupBubblesPos_CageBubble(const Bubble* bubble) const;

    // ---- grid metrics --------------------------------------------------------------------
    // Computes the level's metrics from the visible frame and narrows the design rectangle to
    // the play area, whose left and right edges are the side walls.
    void setGrid_Dimensions();
    // Hides the rows of a level taller than the usable screen above the top.
    void set_Rowoffset();
    // Makes the board layer turn about the cell at gridPosition.
    void setLayer_AnchorPoint(engine::Vec2 gridPosition);

    // ---- board services ------------------------------------------------------------------
    // The distinct colours of the rows in view, bottom row first, left to right, in the order
    // found; the magazine's image ids when the board holds none.
    std::vector<int> getBubbleTypeinMainbubbleMatrix() const;
    // A new simple bubble off the board (row and column -1, in no node) of a colour from
    // `colours`, every distinct colour equally likely. An empty list falls back to a colour of
    // the level files' palette (0-4).
    engine::RefPtr<Bubble> createSimpleBubble(std::vector<int> colours);
    // Reveals a hidden bubble as a simple bubble of a colour from the colour list.
    void hiddenBubbleToSimpleBubble(Bubble* bubble);
    // Turns a question bubble into the simple bubble of `newImageId`.
    void hiddenBubbleToSimpleBubble(Bubble* bubble, int newImageId);
    // Gives every spelled bubble on the board a new colour from the colour list.
    void spelled();
    // Hands bubbles to the physics world to fall off the board, thrown up and towards the
    // middle. Does not touch the matrix: the caller takes them out of it.
    void convert_ToPhysicsBubbles(const std::vector<engine::RefPtr<Bubble>>& bubbles);
    void convert_ToPhysicsBubbles(Bubble* bubble);
    // Collects the ring around the gear cluster holding `gear`: every gear of the cluster into
    // gearList, every non-gear cell touching it once into ringList, the empty ones among them
    // also into emptyRingList. Sets the rotated flag of what it collects.
    void processBubbleGear(Bubble* gear, std::vector<engine::Vec2>& ringList,
                           std::vector<engine::Vec2>& emptyRingList,
                           std::vector<engine::Vec2>& gearList);

    static constexpr int kBoardLayerTag = 10;

    std::unique_ptr<Level> level;
    engine::RefPtr<engine::Layer> boardLayer;

  private:
    BoardHost* host() const;
    void dress(Bubble* bubble);
    void addTopRowMarkers();
    void makeFall(Bubble* bubble, const char* bodyName);

    mutable bool warnedNoHost_ = false;
};
