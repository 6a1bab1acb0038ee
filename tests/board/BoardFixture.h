#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/BoardHost.h"
#include "board/Bubble.h"
#include "board/LevelReadFromJson.h"
#include "board/MyGameScene.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "support/BoardPicture.h"
#include "support/GameHarness.h"

// A real board built headless from a level, with the game's generated assets in the caches:
// a scene with a physics world, a host layer in it standing where the gameplay layer stands,
// and the board builder on that layer.
class BoardFixture : public ::testing::Test {
  public:
    // What the loading screen puts into the caches before any board is built; once per run.
    static void loadGameCaches();

  protected:
    // The gameplay layer's part in the board's life: it counts targets and lends the cannon's
    // magazine colours.
    class HostLayer : public engine::Layer, public BoardHost {
      public:
        static engine::RefPtr<HostLayer> create() {
            return engine::RefPtr<HostLayer>(new HostLayer());
        }
        void addTargetCount(int count) override { targetCount += count; }
        std::vector<int> magazineImageIds() const override { return magazine; }

        int targetCount = 0;
        std::vector<int> magazine;
    };

    void SetUp() override;
    void TearDown() override;

    // File values as in a level file: 0 empty, 5-9 colours 0-4, 10 and up the special kinds.
    static std::string levelText(int type, const std::vector<int>& cells, int moves = 20);
    // Reads the level, sets the board mode's offsets and builds and dresses the board the way
    // the level scenes do, then runs one frame.
    void buildBoard(int type, const std::vector<int>& cells);
    void buildBoard(int type, const BoardPicture& picture) {
        buildBoard(type, picture.levelCells());
    }
    void buildBoardFromFile(const std::string& path);

    static int columnsFor(int type) { return type == 3 ? 15 : 11; }
    // A row-major cell list for `rows` rows of the type's width, all empty.
    static std::vector<int> emptyCells(int type, int rows) {
        return std::vector<int>(static_cast<size_t>(columnsFor(type) * rows), 0);
    }
    static void put(std::vector<int>& cells, int type, int column, int row, int value) {
        cells[static_cast<size_t>(row * columnsFor(type) + column)] = value;
    }

    Bubble* at(int column, int row) const { return board->level->bubbleAt(row, column); }

    std::unique_ptr<GameHarness> harness;
    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<HostLayer> host;
    std::unique_ptr<MyGameScene> board;
};
