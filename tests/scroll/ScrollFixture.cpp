#include "scroll/ScrollFixture.h"

#include <cstdio>
#include <cstdlib>
#include <set>

#include "app/SoundManager.h"
#include "board/LevelReadFromJson.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Image.h"
#include "engine/ui/Label.h"
#include "support/BoardPicture.h"
#include "support/SoundsPlayed.h"

void ScrollFixture::SetUp() {
    engine::AudioEngine::getInstance()->setRecording(true);
}

void ScrollFixture::TearDown() {
    GameplayFixture::TearDown();
    engine::AudioEngine::getInstance()->setRecording(false);
}

void ScrollFixture::startBoard(const std::vector<std::string>& rows, int type, int moves,
                               int target) {
    startLevel(levelText(type, BoardPicture(rows).levelCells(), moves), type);
    if (target >= 0 && layer)
        level()->levelTarget = target;
    clearSounds();
}

std::vector<int> ScrollFixture::sounds() const {
    return SoundsPlayed::ids();
}

void ScrollFixture::clearSounds() {
    SoundsPlayed::clear();
}

int ScrollFixture::soundCount(int id) const {
    return SoundsPlayed::count(id);
}

int ScrollFixture::childrenNamed(const engine::Node* parent, const std::string& name) const {
    if (!parent)
        parent = layer;
    int n = 0;
    for (const auto& child : parent->getChildren())
        n += child->getName() == name ? 1 : 0;
    return n;
}

::testing::AssertionResult ScrollFixture::matrixAgrees() const {
    const auto& matrix = level()->bubbleMatrix;
    for (size_t r = 0; r < matrix.size(); ++r) {
        for (size_t c = 0; c < matrix[r].size(); ++c) {
            const Bubble* b = matrix[r][c];
            if (b && (b->row != static_cast<int>(r) || b->column != static_cast<int>(c)))
                return ::testing::AssertionFailure()
                       << "slot (" << c << ", " << r << ") holds a bubble that says (" << b->column
                       << ", " << b->row << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

std::string ScrollFixture::panelText(engine::Node* panel, const std::string& name) const {
    auto* label = panel ? panel->getChildByName<engine::Label>(name) : nullptr;
    return label ? label->getString() : std::string("<no label>");
}

void ScrollFixture::fireAt(engine::Vec2 layerPoint) {
    release(layer->convertToWorldSpace(layerPoint));
}

void ScrollFixture::startLevelNumber(int number) {
    Bubble::resetStaticElements();
    ASSERT_TRUE(
        LevelReadFromJson::read_Json("levelData/levelData" + std::to_string(number) + ".json"));
    scene = ScrollLevel::createScene(LevelReadFromJson::levelType, number);
    ASSERT_TRUE(scene);
    layer = dynamic_cast<ScrollLevel*>(scene->getChildByName("scrollLayer"));
    ASSERT_NE(layer, nullptr);
    harness->runScene(scene);
}

void ScrollFixture::shoot(const std::string& name) {
    const char* keep = std::getenv("STARPOP_SCREENSHOT_DIR");
    const std::string dir = keep ? std::string(keep) + "/" : harness->dataDir();
    const engine::Size frame = harness->director()->getFrameSize();
    const std::string path = dir + name + "-" + std::to_string(int(frame.width)) + "x" +
                             std::to_string(int(frame.height)) + ".png";
    ASSERT_TRUE(harness->screenshot(path));
    const engine::Image image = engine::Image::loadFile(path);
    ASSERT_EQ(image.getWidth(), int(frame.width));
    ASSERT_EQ(image.getHeight(), int(frame.height));
    std::set<uint32_t> colours;
    for (int y = 0; y < image.getHeight(); y += 37)
        for (int x = 0; x < image.getWidth(); x += 37) {
            const engine::Color4B px = image.getPixel(x, y);
            colours.insert(uint32_t(px.r) << 16 | uint32_t(px.g) << 8 | px.b);
        }
    EXPECT_GT(colours.size(), 50u) << name << ": the picture is nearly blank";
    if (keep)
        std::printf("screenshot: %s\n", path.c_str());
}
