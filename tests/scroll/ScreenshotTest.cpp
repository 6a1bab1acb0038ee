#include <functional>
#include <string>
#include <vector>

#include "effects/BombExlodeEffect.h"
#include "effects/BubbleExplode.h"
#include "effects/ScoreEffect.h"
#include "scroll/ScrollFixture.h"

namespace {

using engine::Vec2;

const Vec2 kUp{0, 1};

// Headless pictures of the big moments of a scroll level on three phone shapes. Set
// STARPOP_SCREENSHOT_DIR to keep them.
class Screenshots : public ScrollFixture {
  protected:
    // A shot that sticks in `column, row`, coming up from just below it.
    void land(int column, int row, int colour) {
        launchAt(cellInLayer(column, row), kUp, colour);
        harness->step(2);
    }
};

const std::vector<engine::Size> kShapes = {{1080, 1920}, {1080, 2400}, {1536, 2048}};

TEST_F(Screenshots, TheBigMomentsOfAScrollLevel) {
    for (const engine::Size& shape : kShapes) {
        SCOPED_TRACE(std::to_string(int(shape.width)) + "x" + std::to_string(int(shape.height)));

        startHarness(shape);
        startLevelNumber(1);
        harness->step(60);  // the slide up and the first idle second
        shoot("level-start");

        startHarness(shape);
        startBoard({"0 0 1 1 2 2 3 3 4 4 0", "2 2 2 2 2 2 2 2 2 2", "1 2 2 2 2 2 2 2 2 1",
                    "1 1 3 3 . . 3 3 1", "0 0 0 0 . . 0 0 0 0", ". . . . . . . . . . ."},
                   1, 20, 10);
        land(4, 3, 2);  // into the gap under the 2s: twenty of them go
        harness->step(10);
        shoot("big-pop");

        startHarness(shape);
        startBoard({"0 0 1 1 2 2 3 3 4 4 0", "4 1 2 3 4 1 2 3 4 1", "2 3 4 1 13 3 4 1 2",
                    "3 4 1 2 3 4 1 2 3 4", ". . . . . . . . . . ."},
                   1, 20, 10);
        land(5, 4, 0);  // beside the bomb's lower neighbours, matching nothing
        harness->step(1);
        BombExlodeEffect().createExplosion(at(4, 2));
        harness->step(10);
        shoot("bomb-blast");

        startHarness(shape);
        startBoard({"0 0 1 1 2 2 3 3 4 4 0", "1 2 3 4 1 2 3 4 1 2", "3 4 20 1 2 3 4 1 2 3",
                    ". . . . . . . . . . ."},
                   1, 20, 10);
        land(2, 3, 0);  // beside the row eliminator
        harness->step(20);
        shoot("row-eliminator");

        startHarness(shape);
        startBoard({"0 0 1 1 2 2 3 3 4 4 0", "1 2 3 4 1 2 3 4 1 2", "3 4 1 2 15 4 1 2 3",
                    "4 1 2 3 4 1 2 3 4 1", "1 2 . . . . . . 2 1", ". . . . . . . . . . ."},
                   1, 20, 10);
        land(3, 4, 0);
        harness->step(13);  // halfway through the 0.5 s turn
        shoot("gear-turn");

        startHarness(shape);
        startBoard({"0 1 2 3 4 . 1 2 3 4 0", "1 2 3 4 0 1 2 3 4 1", "2 3 4 0 1 2 3 4 0 2",
                    ". . . . . . . . . . ."},
                   1, 5, 2);
        BubbleExplode().createExplosion(at(0, 0));  // collects the last target
        harness->step(75);  // the burst, the flight to the panel, then the lightning
        shoot("win-lightning");
        ASSERT_GE(stepUntil([&] { return layer->bonusList.size() >= 3; }, 200), 0);
        harness->step(12);
        shoot("win-bonus-bubbles");
    }
}

}  // namespace
