#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/Bubble.h"
#include "board/Level.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "gameplay/RotateLevel.h"
#include "support/GameHarness.h"
#include "support/LayerSupport.h"

// A rotating level running headless with the generated assets, built from a picture of its
// board by RotateLevel's own scene factory.
//
// A board picture is one string per row, top row first, of whitespace-separated cells: "." is
// an empty cell, "A" the anchor bubble, 0-4 the simple colours, any other number an image id.
// Rows shorter than the board's 15 columns are filled with empty cells.
class RotateFixture : public ::testing::Test {
  protected:
    void TearDown() override;

    // Level-file cells for a board picture.
    static std::vector<int> cellsFor(const std::vector<std::string>& rows);
    static std::string levelText(const std::vector<int>& cells, int moves);

    // A fresh harness at this window size (a 9:16 phone unless told otherwise).
    void startHarness(engine::Size frame = {1080, 1920});
    // Reads the level, builds the rotating scene, runs it and lets it settle a frame.
    void startBoard(const std::vector<std::string>& rows, int moves = 20);
    void startLevelFile(const std::string& assetName);

    Level* level() const { return layer->level(); }
    engine::Layer* board() const { return layer->boardLayer(); }
    Bubble* at(int column, int row) const { return level()->bubbleAt(row, column); }
    // Where a bubble is on screen (world coordinates), through the board's turn.
    engine::Vec2 worldOf(const engine::Node* node) const;
    // The centre of a cell in the gameplay layer's coordinates, through the board's turn.
    engine::Vec2 cellInLayer(int column, int row) const;
    int bubbleCount() const;

    // Makes the loaded bubble this colour.
    void loadColour(int colour);
    // A finger down and up at a layer point, then one frame.
    void fireAt(engine::Vec2 layerPoint);
    // A bubble put in flight at a layer position along `direction`, as the cannon would.
    Bubble* launchAt(engine::Vec2 position, engine::Vec2 direction, int colour = 0);
    // Frames until `done` holds, at most `maxFrames`; the frames it took, or -1.
    template <typename Pred>
    int stepUntil(Pred done, int maxFrames = 600) {
        return LayerSupport::stepUntil(*harness, done, maxFrames);
    }
    // Frames until nothing flies and the match queue is empty.
    int settle(int maxFrames = 600);

    std::unique_ptr<GameHarness> harness;
    engine::RefPtr<engine::Scene> scene;
    RotateLevel* layer = nullptr;
};
