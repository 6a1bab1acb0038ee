#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "app/AppVisibleGameFrame.h"
#include "board/BoardFixture.h"
#include "board/BoardPreview.h"
#include "board/Bubble.h"
#include "board/LevelReadFromJson.h"
#include "support/GameHarness.h"
#include "support/LogCapture.h"

namespace {

const std::string kLevels = STARPOP_TEST_FIXTURE_DIR "/levels/";

class BoardPreviewTest : public ::testing::Test {
  protected:
    void SetUp() override { BoardFixture::loadGameCaches(); }
    void TearDown() override {
        harness.runScene(engine::Scene::create());
        harness.step(1);
        LevelReadFromJson::clear();
        Bubble::resetStaticElements();
    }

    BoardPreview* show(const std::string& file) {
        engine::RefPtr<engine::Scene> scene = BoardPreview::createScene(file);
        BoardPreview* preview = nullptr;
        for (const auto& child : scene->getChildren())
            if (auto* p = dynamic_cast<BoardPreview*>(child.get()))
                preview = p;
        harness.runScene(scene);
        harness.step(30);
        return preview;
    }

    GameHarness harness;
};

// The board of a level that holds every kind of bubble, drawn headless. The screenshot is
// written next to the test binary for a person to look at.
TEST_F(BoardPreviewTest, EveryKindOfBubbleOnOneBoard) {
    BoardPreview* preview = show(kLevels + "every_kind.json");
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->isLevelLoaded());
    MyGameScene* board = preview->getBoard();
    ASSERT_NE(board, nullptr);

    std::set<int> ids;
    int shown = 0;
    for (const auto& row : board->level->bubbleMatrix)
        for (const auto& b : row) {
            if (!b)
                continue;
            ids.insert(b->imageId);
            EXPECT_EQ(b->getParent(), board->boardLayer.get());
            if (b->category != Bubble::kCagePart && b->imageId != 26) {
                EXPECT_NE(b->getSpriteFrame(), nullptr) << "image id " << b->imageId;
                ++shown;
            }
        }
    for (int id : {0,  1,  2,  3,  4,  10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 21,
                   22, 23, 24, 26, 30, 31, 32, 33, 40, 41, 45, 48, 50, 54, 58, 60})
        EXPECT_EQ(ids.count(id), 1u) << "image id " << id;
    EXPECT_GT(shown, 80);
    // Three empty top cells, each marked as cleared.
    EXPECT_EQ(preview->getTargetCount(), 3);
    EXPECT_EQ(harness.findNodes("pikaachoo").size(), 2u);

    const std::string shot = (std::filesystem::current_path() / "board_every_kind.png").string();
    ASSERT_TRUE(harness.screenshot(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);
    std::printf("board screenshot: %s\n", shot.c_str());
}

TEST_F(BoardPreviewTest, BoardsOfEveryShape) {
    struct Case {
        const char* name;
        std::string file;
        bool loaded;
        int type, rows, rowOffset, bubbles;
    } cases[] = {
        {"a scroll level taller than the screen starts slid up", kLevels + "tall_scroll.json", true,
         2, 18, 5, -1},
        {"a rotating level turns about its anchor bubble", kLevels + "rotating_anchor.json", true,
         3, 7, 0, 25},
        {"a missing file shows an empty board", kLevels + "no_such_level.json", false, 1, 0, 0, 0},
        {"a damaged file shows an empty board", kLevels + "brace_in_later_string.json", false, 1, 0,
         0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whatever was read before must not show through a file that cannot be read.
        ASSERT_TRUE(LevelReadFromJson::read_Json(kLevels + "every_kind.json"));
        LogCapture log;
        BoardPreview* preview = show(c.file);
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->isLevelLoaded(), c.loaded);
        if (!c.loaded) {
            EXPECT_GE(log.countContaining(c.file), 1);
        }
        const MyGameScene* board = preview->getBoard();
        EXPECT_EQ(static_cast<int>(board->level->gameType), c.type);
        EXPECT_EQ(static_cast<int>(board->level->bubbleMatrix.size()), c.rows);
        EXPECT_EQ(Bubble::rowOffset, c.rowOffset);
        EXPECT_FLOAT_EQ(board->boardLayer->getPositionY(), 50.f * c.rowOffset);
        int bubbles = 0;
        for (const auto& row : board->level->bubbleMatrix)
            for (const auto& b : row)
                bubbles += b ? 1 : 0;
        if (c.bubbles >= 0) {
            EXPECT_EQ(bubbles, c.bubbles);
        }
        // The walls always frame a 655-unit play area.
        EXPECT_FLOAT_EQ(g_visibleframeRect.getDesignRect().getMinX(), 56.5f);
        EXPECT_FLOAT_EQ(g_visibleframeRect.getDesignRect().getMaxX(), 711.5f);
        if (c.type == 3) {
            // The anchor point sits on the anchor bubble (6, 3).
            const engine::Vec2 pivot = Bubble::calculate_Spritepos({6, 3});
            EXPECT_FLOAT_EQ(board->boardLayer->getAnchorPoint().x, pivot.x / 768.f);
            EXPECT_FLOAT_EQ(board->boardLayer->getAnchorPoint().y, pivot.y / 1165.f);
        }
    }
}

}  // namespace

namespace {

TEST(BoardPreviewFileTest, ANameRelativeToTheWorkingFolderIsFound) {
    GameHarness harness;
    const std::filesystem::path fixture = kLevels + "rotating_anchor.json";
    const std::string relative = std::filesystem::relative(fixture).string();
    ASSERT_FALSE(std::filesystem::path(relative).is_absolute());
    EXPECT_TRUE(std::filesystem::equivalent(BoardPreview::resolveLevelFile(relative), fixture));
    // Asset names and absolute paths are kept as they are.
    EXPECT_EQ(BoardPreview::resolveLevelFile("portal.json"), "portal.json");
    EXPECT_EQ(BoardPreview::resolveLevelFile(fixture.string()), fixture.string());
    EXPECT_EQ(BoardPreview::resolveLevelFile("levelData/levelData9999.json"),
              "levelData/levelData9999.json");
}

}  // namespace
