#include "rotate/RotateFixture.h"

#include <sstream>

#include "board/LevelReadFromJson.h"
#include "engine/audio/AudioEngine.h"
#include "gameplay/GameplayFixture.h"
#include "support/LayerSupport.h"

void RotateFixture::TearDown() {
    layer = nullptr;
    scene = nullptr;
    harness.reset();
    LevelReadFromJson::clear();
    Bubble::resetStaticElements();
    engine::AudioEngine::getInstance()->setRecording(false);
}

std::vector<int> RotateFixture::cellsFor(const std::vector<std::string>& rows) {
    std::vector<int> cells;
    for (const std::string& row : rows) {
        std::istringstream in(row);
        std::string token;
        int column = 0;
        while (in >> token) {
            int value = 0;
            if (token == "A") {
                value = Bubble::kAnchor;
            } else if (token != ".") {
                const int id = std::stoi(token);
                value = id < 5 ? id + 5 : id;
            }
            cells.push_back(value);
            ++column;
        }
        for (; column < LevelReadFromJson::kRotatingColumns; ++column)
            cells.push_back(0);
    }
    return cells;
}

std::string RotateFixture::levelText(const std::vector<int>& cells, int moves) {
    return GameplayFixture::levelText(Level::ROTATING, cells, moves);
}

void RotateFixture::startHarness(engine::Size frame) {
    layer = nullptr;
    scene = nullptr;
    harness.reset();
    GameHarness::Options options;
    options.frameSize = frame;
    harness = std::make_unique<GameHarness>(options);
    GameplayFixture::loadGameCaches();
}

namespace {
RotateLevel* rotateLayerOf(engine::Scene* scene) {
    for (const auto& child : scene->getChildren())
        if (auto* layer = dynamic_cast<RotateLevel*>(child.get()))
            return layer;
    return nullptr;
}
}  // namespace

void RotateFixture::startBoard(const std::vector<std::string>& rows, int moves) {
    if (!harness)
        startHarness();
    Bubble::resetStaticElements();
    ASSERT_TRUE(LevelReadFromJson::readFromText(levelText(cellsFor(rows), moves), "test level"));
    scene = RotateLevel::createScene(Level::ROTATING, 1);
    ASSERT_TRUE(scene);
    layer = rotateLayerOf(scene.get());
    ASSERT_NE(layer, nullptr);
    harness->runScene(scene);
    harness->step(1);
    engine::AudioEngine::getInstance()->setRecording(true);
}

void RotateFixture::startLevelFile(const std::string& assetName) {
    if (!harness)
        startHarness();
    Bubble::resetStaticElements();
    ASSERT_TRUE(LevelReadFromJson::read_Json(assetName));
    scene = RotateLevel::createScene(LevelReadFromJson::levelType, 1);
    ASSERT_TRUE(scene);
    layer = rotateLayerOf(scene.get());
    ASSERT_NE(layer, nullptr);
    harness->runScene(scene);
    harness->step(1);
}

engine::Vec2 RotateFixture::worldOf(const engine::Node* node) const {
    const engine::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

engine::Vec2 RotateFixture::cellInLayer(int column, int row) const {
    return LayerSupport::cellInLayer(*layer, column, row);
}

int RotateFixture::bubbleCount() const {
    return LayerSupport::bubbleCount(*level());
}

void RotateFixture::loadColour(int colour) {
    LayerSupport::loadColour(*layer, colour);
}

void RotateFixture::fireAt(engine::Vec2 layerPoint) {
    const engine::Vec2 p = layer->convertToWorldSpace(layerPoint);
    harness->touchBegan(p);
    harness->touchEnded(p);
    harness->step(1);
}

Bubble* RotateFixture::launchAt(engine::Vec2 position, engine::Vec2 direction, int colour) {
    return LayerSupport::launchAt(*layer, position, direction, colour);
}

int RotateFixture::settle(int maxFrames) {
    return LayerSupport::settle(*harness, *layer, maxFrames);
}
