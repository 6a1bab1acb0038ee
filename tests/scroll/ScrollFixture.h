#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioRequest.h"
#include "gameplay/GameplayFixture.h"
#include "support/LayerSupport.h"

// A scroll level running headless, built from a picture of its board (support/BoardPicture),
// with the sounds the game asks for recorded.
class ScrollFixture : public GameplayFixture {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the level; with `target` >= 0 the level's target is set to it afterwards (clear-
    // the-top levels draw theirs at random).
    void startBoard(const std::vector<std::string>& rows, int type = 1, int moves = 20,
                    int target = -1);

    // Sound ids asked for since the last clearSounds(), in order.
    std::vector<int> sounds() const;
    void clearSounds();
    int soundCount(int id) const;

    // Direct children of `parent` (or of the layer) with this name.
    int childrenNamed(const engine::Node* parent, const std::string& name) const;
    // Frames until `done` holds, at most `maxFrames`; the frames it took, or -1.
    template <typename Pred>
    int stepUntil(Pred done, int maxFrames = 600) {
        return LayerSupport::stepUntil(*harness, done, maxFrames);
    }
    // The cell (column, row) of each bubble's own fields, for comparing with the matrix.
    static engine::Vec2 cellOf(const Bubble* b) {
        return {static_cast<float>(b->column), static_cast<float>(b->row)};
    }
    // Whether every bubble in the matrix names its own slot.
    ::testing::AssertionResult matrixAgrees() const;
    // The label text of a panel's child.
    std::string panelText(engine::Node* panel, const std::string& name) const;

    // Fires the loaded bubble as a player would, from the cannon towards a layer point.
    void fireAt(engine::Vec2 layerPoint);

    // Starts shipped level `number` from its file, as the game does.
    void startLevelNumber(int number);
    // A picture of the running screen, named after `name` and the window size, checked for
    // its size and for not being nearly blank. Kept in STARPOP_SCREENSHOT_DIR when it is set.
    void shoot(const std::string& name);
};
