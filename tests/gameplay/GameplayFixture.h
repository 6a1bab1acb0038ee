#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/Bubble.h"
#include "board/Level.h"
#include "engine/core/Geometry.h"
#include "engine/core/Layer.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Scene.h"
#include "gameplay/HelloWorld.h"
#include "gameplay/ScrollLevel.h"
#include "support/GameHarness.h"

// A real scroll level running headless with the generated assets: the harness, the caches the
// loading screen fills, the level read from a text or a fixture file, and the level scene
// made by ScrollLevel's own scene factory.
class GameplayFixture : public ::testing::Test {
  public:
    // The sheets and animations the loading screen puts into the caches.
    static void loadGameCaches();
    // A level file's text: 0 empty, 5-9 colours 0-4, 10 and up the special kinds.
    static std::string levelText(int type, const std::vector<int>& cells, int moves = 20);
    // `rows` empty rows of an 11-column board.
    static std::vector<int> emptyCells(int rows) {
        return std::vector<int>(static_cast<size_t>(11 * rows), 0);
    }
    static void put(std::vector<int>& cells, int column, int row, int value) {
        cells[static_cast<size_t>(row * 11 + column)] = value;
    }
    static std::string fixturePath(const std::string& name) {
        return std::string(STARPOP_TEST_FIXTURE_DIR) + "/gameplay/" + name;
    }

    void TearDown() override;

    // A fresh harness at this window size (a 9:16 phone unless told otherwise).
    void startHarness(engine::Size frame = {1080, 1920});
    // Reads the level, builds the scroll level scene, runs it and lets it settle.
    void startLevel(const std::string& text, int type = Level::CLEAR_TOP);
    void startLevelFile(const std::string& fixtureName);

    Level* level() const { return layer->level(); }
    engine::Layer* board() const { return layer->boardLayer(); }
    Bubble* at(int column, int row) const { return level()->bubbleAt(row, column); }
    // The centre of a cell in the gameplay layer's coordinates (where a finger aims at it).
    engine::Vec2 cellInLayer(int column, int row) const;
    int bubbleCount() const;

    // Makes the loaded bubble this colour (the rest of the shot stays real).
    void loadColour(int colour);
    // A finger down and up at one point, then one frame.
    void release(engine::Vec2 point);
    // Frames until no shot flies, the cannon is idle and the match queue is empty.
    int settle(int maxFrames = 600);
    // The sound ids asked for since the level started, in order.
    std::vector<int> soundsPlayed() const;

    // A bubble placed in the layer as if in flight, at a layer position, moving along `direction`.
    Bubble* launchAt(engine::Vec2 position, engine::Vec2 direction, int colour = 0);

    std::unique_ptr<GameHarness> harness;
    engine::RefPtr<engine::Scene> scene;
    ScrollLevel* layer = nullptr;
};
