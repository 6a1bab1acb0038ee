#pragma once

#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/render/Sprite.h"

namespace engine {
class Node;
}

// One bubble, on the board or loaded in the cannon: a sprite that knows its grid slot and its
// image id. The image id names kind and colour at once; its tens digit is the category:
// 0 simple (colours 0-8), 1 obstacle, 2 power, 3 cage, 4 spelled, 5 freezed, 6 cage part.
//
// Bubble also keeps the process-wide grid metrics of the level being played and converts
// between grid positions (x = column, y = row, row 0 at the top) and board-layer positions.
class Bubble : public engine::Sprite {
  public:
    enum Category {
        kSimple = 0,
        kObstacle = 1,
        kPower = 2,
        kCage = 3,
        kSpelled = 4,
        kFreezed = 5,
        kCagePart = 6,
    };
    // Image ids that other code tests for by value.
    static constexpr int kHurdle = 10;
    static constexpr int kHidden = 11;
    static constexpr int kAnchor = 12;
    static constexpr int kBomb = 13;
    static constexpr int kZombie = 14;
    static constexpr int kGear = 15;
    static constexpr int kBurst = 16;
    static constexpr int kWood = 17;
    static constexpr int kCrackedWood = 18;
    static constexpr int kRowEliminator = 20;
    static constexpr int kCannonBomb = 21;
    static constexpr int kRainbow = 22;
    static constexpr int kQuestion = 23;
    static constexpr int kBonus = 24;
    static constexpr int kKittyCage = 30;
    static constexpr int kHexagonCage = 31;
    static constexpr int kReaperCell = 32;
    static constexpr int kBaseCage = 33;
    static constexpr int kCagePartId = 60;
    // Number of simple colours: the length of the category-0 image list.
    static constexpr int kColourCount = 9;

    // Cell metrics in design units.
    static constexpr float kCellWidth = 57.f;
    static constexpr float kRowPitch = 50.f;
    // From the top of the visible frame to the top edge of row 0.
    static constexpr float kTopMargin = 100.f;
    // From the top of the visible frame to the centre of the vine over a scrolling board.
    static constexpr float kVineBelowTop = 71.f;

    // A new empty bubble with the initial field values; its picture is set later.
    static engine::RefPtr<Bubble> create();

    // Stores the slot and image id; the category follows the image id when it is 0 to 5 and is
    // left alone otherwise. Row and column -1 mean "not on the board".
    void init_Bubble(int row, int column, int imageId);

    // The picture for a units digit within a category (callers pass imageId % 10); empty when
    // the category has no picture for it.
    static std::string get_Bubble_ImageName(int digit, int category);
    // Resets the colour order table to the identity; every level fill starts with it.
    static void initBubbleImageIds();
    // Sets the picture named by the image id's units digit and the category. A kind without a
    // picture, or a frame missing from the cache, leaves the picture as it is.
    void setPictureFromImageId();

    // Truncates (column, row) to the bubble's slot.
    void reset_gridPosition(engine::Vec2 gridPosition);

    // Places the bubble at the centre of its own slot.
    void set_BubblePosition();
    // Board-layer position of the centre of the cell at gridPosition.
    static engine::Vec2 calculate_Spritepos(engine::Vec2 gridPosition);
    // The cell holding a board-layer position; `layer` names that layer and is not used.
    static engine::Vec2 getPosition_InGrid(engine::Vec2 position, engine::Node* layer);
    // Grid metrics back to their values before a level (ROW_GAP 8, every other one 0).
    static void resetStaticElements();
    // The rule for bringing hidden rows back into view when `emptyRows` (above 1) rows at the
    // bottom of the matrix are empty: one empty row stays, and rowOffset gives up as many of
    // the others as it has. Returns how many rows the board moves down.
    static int shiftRowOffsetForEmptyRows(int emptyRows);

    // Runs the cached "zombie" animation forever, forwards or backwards at random.
    void simpleToZombiebubble();
    // Shows the cracked-wood picture; the caller changes the image id.
    void breakwoodBubble();
    // Thaws a freezed bubble into the simple bubble of its colour and drops its overlays; does
    // nothing to any other category.
    void freezedtoSimple();

    // Maps a colour to its index in the category-0 image list.
    static std::vector<int> simpleBubbleIMageIds;

    // ---- grid metrics of the level being played --------------------------------------------
    // Rows kept clear above the bottom of the screen for the cannon.
    static int ROW_GAP;
    // Rows of 50 units that fit the visible height.
    static int Total_ScreenRows;
    // Rows the board may show: Total_ScreenRows - ROW_GAP - 2.
    static int usable_ScreenRows;
    // Rows of the level hidden above the top of the screen.
    static int rowOffset;
    // Columns left of the play area, and columns at the right outside the play width.
    static int column_offset;
    static int column_rightoffset;
    // Extra rows of 57 units by which a rotating board is drawn higher.
    static int rotateRowoffset;
    // x of the left edge of the first play-area cell in even rows.
    static float BubbleGrid_OriginX;

    int row = 0;
    int column = 0;
    int imageId = 0;
    // Marked by the group and connectivity searches.
    bool visited = false;
    // Taken off the board by an effect; searches and the colour list skip it.
    bool destroyed = false;
    // A power bubble already queued for its effect.
    bool activated = false;
    // Already moved by a gear or reaper turn in the current step.
    bool rotated = false;
    // Used by the reaper turn only.
    bool reaperMarked = false;
    int category = 0;
    // Design units per second when shot.
    int speed = 1300;

  protected:
    Bubble() = default;
    ~Bubble() override;
};
